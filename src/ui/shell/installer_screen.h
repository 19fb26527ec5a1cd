#pragma once
// The engine installer screen: shown while no engine exists at the configured path or a download
// runs. Its button sends InstallerMessage values wrapped as Message::EngineInstaller.
#include <QWidget>
#include <functional>

#include "app/app.h"

class QLabel;
class QProgressBar;
class QPushButton;

class InstallerScreen : public QWidget {
  Q_OBJECT
 public:
  explicit InstallerScreen(std::function<void(Message)> dispatch, QWidget* parent = nullptr);

  void render(const App& app);

  QPushButton* install_button() const { return install_; }
  QWidget* download_panel() const { return download_; }
  QWidget* error_box() const { return error_box_; }
  QLabel* error_text() const { return error_; }
  QLabel* phase_text() const { return phase_; }
  QLabel* data_text() const { return data_; }
  QWidget* file_problem_box() const { return file_problem_box_; }
  QLabel* file_problem_text() const { return file_problem_; }

 private:
  QWidget* download_;
  QLabel *data_, *speed_, *phase_, *percent_, *error_;
  QProgressBar* progress_;
  QWidget* error_box_;
  QWidget* file_problem_box_;
  QLabel* file_problem_;
  QPushButton* install_;
};
