#pragma once
// Shown while the puzzle file is missing: offers the download, shows its progress or why it failed
// (with a retry), and where the puzzle file is expected.
#include <QWidget>
#include <functional>

#include "app/app.h"

class QLabel;
class QPushButton;

class PuzzleDbPrompt : public QWidget {
  Q_OBJECT
 public:
  explicit PuzzleDbPrompt(std::function<void(Message)> dispatch, QWidget* parent = nullptr);

  void render(const App& app);

  QPushButton* download_button() const { return download_; }
  QLabel* progress_text() const { return progress_; }
  QLabel* error_text() const { return error_; }
  QLabel* location_path() const { return location_path_; }
  QLabel* title() const { return title_; }

 private:
  QLabel *title_, *question_, *size_info_, *progress_, *error_, *location_caption_, *location_path_;
  QPushButton* download_;
};
