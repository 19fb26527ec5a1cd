#pragma once
// The update notice: stays on screen once a newer version is announced. Its button opens the
// download address for this platform, only when that is a web address.
#include <QWidget>
#include <functional>

#include "app/app.h"

class QLabel;
class QPushButton;

class UpdateScreen : public QWidget {
  Q_OBJECT
 public:
  explicit UpdateScreen(std::function<void(Message)> dispatch, QWidget* parent = nullptr);

  void render(const App& app);

  QPushButton* download_button() const { return download_; }
  QLabel* version_text() const { return version_; }

 private:
  std::function<void(Message)> dispatch_;
  std::optional<std::string> url_;
  QLabel* version_;
  QPushButton* download_;
};
