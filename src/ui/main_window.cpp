/*
 * Hosts a centred, wrapping status label and turns window events into messages for dispatch. A
 * close request is refused and sent as CloseRequested unless close_for_real has set closing_
 * first; resizes and the four arrow keys are sent on, other keys go to QMainWindow.
 */
#include "ui/main_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "ui/qt_text.h"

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
}  // namespace

MainWindow::MainWindow(std::function<void(Message)> dispatch, QWidget* parent)
    : QMainWindow(parent), dispatch_(std::move(dispatch)) {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  status_ = new QLabel(central);
  status_->setObjectName("status_text");
  status_->setAlignment(Qt::AlignCenter);
  status_->setWordWrap(true);
  layout->addWidget(status_);
  setCentralWidget(central);
  // Strong focus lets the window itself receive the arrow keys.
  setFocusPolicy(Qt::StrongFocus);
}

void MainWindow::render(const App& app) {
  const QString status = to_qt(app.status_text);
  // The text is set only when it differs, avoiding needless relayout.
  if (status_->text() != status) status_->setText(status);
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
  // Ignoring keeps the window open; closing happens only via close_for_real.
  event->ignore();
  dispatch_(msg::EventOccurred{event::CloseRequested{}});
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  dispatch_(msg::EventOccurred{event::Resized{static_cast<float>(event->size().width()), static_cast<float>(event->size().height())}});
}

// Only keys that no focused widget took arrive here.
void MainWindow::keyPressEvent(QKeyEvent* event) {
  const event::Key key = named_key(event->key());
  if (key == event::Key::Other) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  // The auto-repeat flag lets a held arrow be told apart from a fresh press.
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
