/*
 * Keeps the content filling the holder and reports the content's size hints through a QWidgetItem
 * of it. A layout request from the content is passed up with updateGeometry only when the holder's
 * hints, as seen_now reads them, differ from the last ones recorded.
 */
#include "ui/layout_fence.h"

#include <QEvent>
#include <QLayoutItem>

LayoutFence::LayoutFence(QWidget* parent) : QWidget(parent) {}

void LayoutFence::set_content(QWidget* content) {
  if (content_ == content) return;
  // The old content is deleted along with its children. Passing the current pointer again returns
  // early above, so the widget in use is never deleted.
  delete content_;
  content_ = content;
  if (content_) {
    content_->setParent(this);
    content_->setGeometry(rect());
    content_->show();
  }
  // Forgetting seen_ means the next layout request is passed up whatever it finds.
  seen_.reset();
  updateGeometry();
}

// QWidgetItem applies the content's size policy and limits in the same way a layout would.
QSize LayoutFence::sizeHint() const { return content_ ? QWidgetItem(content_).sizeHint() : QSize(); }

QSize LayoutFence::minimumSizeHint() const { return content_ ? QWidgetItem(content_).minimumSize() : QSize(); }

bool LayoutFence::hasHeightForWidth() const { return content_ && QWidgetItem(content_).hasHeightForWidth(); }

int LayoutFence::heightForWidth(int width) const { return content_ ? QWidgetItem(content_).heightForWidth(width) : -1; }

LayoutFence::Seen LayoutFence::seen_now() const {
  // Reads the holder itself through a QWidgetItem, the same way the layout above reads it.
  const QWidgetItem item(const_cast<LayoutFence*>(this));
  return {item.sizeHint(), item.minimumSize(), item.maximumSize(), item.hasHeightForWidth() ? item.heightForWidth(width()) : -1};
}

bool LayoutFence::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::LayoutRequest: {
      // Posted by the content when its sizes may have changed.
      if (content_) content_->setGeometry(rect());
      const Seen now = seen_now();
      if (seen_ != now) {
        seen_ = now;
        updateGeometry();
      }
      // Handled here and not passed to QWidget, which would otherwise process the request as well.
      return true;
    }
    case QEvent::Show:
      // The layout above reads the holder afresh when it appears; while hidden the content's
      // changes were not posted here.
      seen_ = seen_now();
      break;
    default: break;
  }
  return QWidget::event(event);
}

void LayoutFence::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (content_) content_->setGeometry(rect());
}
