#include "ui/shell/main_window.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QTextEdit>
#include <QTimer>

#include "ui/board/board_widget.h"
#include "ui/shell/main_screen.h"
#include "ui/setup/setup_page.h"
#include "ui/pick_list_shadow.h"
#include "ui/style_shadows.h"
#include "ui/style_sheet.h"
#include "ui/shell/top_level_view.h"

namespace {
event::Key named_key(int key) {
  switch (key) {
    case Qt::Key_Left: return event::Key::ArrowLeft;
    case Qt::Key_Right: return event::Key::ArrowRight;
    case Qt::Key_Up: return event::Key::ArrowUp;
    case Qt::Key_Down: return event::Key::ArrowDown;
    default: return event::Key::Other;
  }
}
// Widgets that keep the arrow keys: they move a text cursor there, or a slider's value; a list or
// table keeps Up and Down to move through its rows (the board has no use for them), Left and Right
// still walk the game.
bool takes_arrow_keys(const QWidget* focus, event::Key key) {
  if (!focus) return false;
  if (key == event::Key::ArrowUp || key == event::Key::ArrowDown) {
    if (qobject_cast<const QAbstractItemView*>(focus)) return true;
  }
  if (qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QAbstractSpinBox*>(focus) ||
      qobject_cast<const QAbstractSlider*>(focus))
    return true;
  if (const auto* text = qobject_cast<const QTextEdit*>(focus)) return !text->isReadOnly();
  if (const auto* text = qobject_cast<const QPlainTextEdit*>(focus)) return !text->isReadOnly();
  if (const auto* combo = qobject_cast<const QComboBox*>(focus)) return combo->isEditable();
  return false;
}

}  // namespace

MainWindow::MainWindow(std::function<void(Message)> dispatch, std::optional<BoardTheme> theme, QWidget* parent)
    : QMainWindow(parent), dispatch_(std::move(dispatch)) {
  hold_pick_list_frames();
  if (theme) use_theme(*theme);
  view_ = new TopLevelView(dispatch_, this, theme);
  screen_ = view_->main_screen();
  setCentralWidget(view_);
  setFocusPolicy(Qt::StrongFocus);
  // Seen before the focused widget gets them (see eventFilter).
  qApp->installEventFilter(this);
}

MainWindow::~MainWindow() { release_pick_list_frames(); }

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return QMainWindow::eventFilter(watched, event);
  const auto* widget = qobject_cast<QWidget*>(watched);
  const event::Key key = named_key(static_cast<QKeyEvent*>(event)->key());
  // Only this window's widgets; dialogs and open pick lists are windows of their own.
  if (key == event::Key::Other || !widget || widget->window() != this || QApplication::activePopupWidget() ||
      takes_arrow_keys(QApplication::focusWidget(), key))
    return QMainWindow::eventFilter(watched, event);
  const auto* key_event = static_cast<QKeyEvent*>(event);
  if (type == QEvent::KeyPress)
    dispatch_(msg::EventOccurred{event::KeyPressed{key, key_event->isAutoRepeat()}});
  else
    dispatch_(msg::EventOccurred{event::KeyReleased{key}});
  return true;
}

void MainWindow::use_theme(BoardTheme board_theme) {
  setStyleSheet(style_sheet(board_theme));
  use_style_shadows(board_theme);
  use_pick_list_shadows(board_theme);
  styled_theme_ = board_theme;
}

void MainWindow::render(const App& app) {
  if (styled_theme_ != app.settings_tab.board_theme) use_theme(app.settings_tab.board_theme);
  view_->render(app);
}

std::vector<WidgetId> MainWindow::drop_zones_at(Point point) const {
  if (view_->shown_screen() == Screen::Setup) return view_->setup_page()->zones_at(QPointF(point.x, point.y));
  const BoardWidget* board = screen_->board();
  if (!board->isVisible()) return {};
  return board->zones_at(board->mapFrom(this, QPointF(point.x, point.y)));
}

bool MainWindow::event(QEvent* event) {
  if (event->type() == QEvent::Paint && !painted_) {
    painted_ = true;
    // The window's frame is flushed to the screen after the paint events of this turn.
    QTimer::singleShot(0, this, [this] {
      release_pick_list_frames();
      view_->build_all();
      Q_EMIT first_frame_shown();
    });
  }
  return QMainWindow::event(event);
}

void MainWindow::close_for_real() {
  closing_ = true;
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->accept();
    return;
  }
  event->ignore();
  dispatch_(msg::EventOccurred{event::CloseRequested{}});
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The size kept for the next start (and for leaving the maximised state then) is the normal one;
  // a maximised or full-screen window has the screen's size.
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  dispatch_(msg::EventOccurred{event::Resized{static_cast<float>(event->size().width()), static_cast<float>(event->size().height())}});
}

// Only keys that no focused widget took arrive here.
void MainWindow::keyPressEvent(QKeyEvent* event) {
  // Escape leaves the full-window pages as their Cancel / Close buttons do.
  if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
    if (view_->shown_screen() == Screen::Setup) return dispatch_(msg::SetupPage{setup_msg::CancelSetup{}});
    if (view_->shown_screen() == Screen::Report) return dispatch_(msg::Report{report_msg::CloseDashboard{}});
  }
  const event::Key key = named_key(event->key());
  if (key == event::Key::Other) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  dispatch_(msg::EventOccurred{event::KeyPressed{key, event->isAutoRepeat()}});
}

void MainWindow::keyReleaseEvent(QKeyEvent* event) {
  const event::Key key = named_key(event->key());
  if (key == event::Key::Other) {
    QMainWindow::keyReleaseEvent(event);
    return;
  }
  dispatch_(msg::EventOccurred{event::KeyReleased{key}});
}
