#pragma once
// The one application window. It never closes itself: the close button, resizes and the arrow keys
// become messages. Arrow keys go to the board whatever has focus in the window, except a text
// field or an open pick list: a focused button, check box or radio never moves focus or changes
// the mode with them.
#include <QMainWindow>
#include <functional>
#include <optional>

#include "app/app.h"

class MainScreen;
class TopLevelView;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // With a theme its style is set before the widgets are made, so each is polished once;
  // without one the first render sets it.
  explicit MainWindow(std::function<void(Message)> dispatch, std::optional<BoardTheme> theme = std::nullopt,
                      QWidget* parent = nullptr);
  // A window gone before its first frame lets the held pick lists go (see hold_pick_list_frames).
  ~MainWindow() override;

  void render(const App& app);
  MainScreen& main_screen() { return *screen_; }
  TopLevelView& top_level_view() { return *view_; }
  // The drop zones under a point in window coordinates (the board's or the setup editor's squares).
  std::vector<WidgetId> drop_zones_at(Point point) const;
  // The application decided to close: the next close event is let through.
  void close_for_real();

 Q_SIGNALS:
  // Once, right after the first frame is on screen: the time for what that frame did not need.
  // The screens and pages not shown yet are made then.
  void first_frame_shown();

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void use_theme(BoardTheme board_theme);

  std::function<void(Message)> dispatch_;
  TopLevelView* view_ = nullptr;
  MainScreen* screen_ = nullptr;
  std::optional<BoardTheme> styled_theme_;
  bool closing_ = false;
  bool painted_ = false;
};
