#pragma once
// The About App page: the program's title and version.
#include <QWidget>

class QLabel;

class AboutPanel : public QWidget {
  Q_OBJECT
 public:
  explicit AboutPanel(QWidget* parent = nullptr);
  QLabel* title() const { return title_; }

 private:
  QLabel* title_;
};
