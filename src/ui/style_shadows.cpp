/*
 * Gives each widget a drop shadow effect when its style property names a container style whose
 * shadow is visible in the current theme. use_style_shadows makes one ShadowWatcher on its first
 * call and installs it as a filter on the whole application. Each call refills the name-to-shadow
 * table and reapplies it to all existing widgets. After that, polish and dynamic property change
 * events reapply it one widget at a time, so widgets made or renamed later follow.
 */
#include "ui/style_shadows.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include "app/shell/styles.h"
#include "ui/style_sheet.h"
#include "ui/frame_painter.h"

namespace {

class ShadowWatcher : public QObject {
 public:
  void set_theme(BoardTheme board_theme) {
    shadows_.clear();
    // Fully transparent shadows get no entry, so apply removes an effect it made from widgets with
    // such styles.
    for (const NamedContainerStyle& c : named_container_styles(app_theme_for(board_theme)))
      if (c.style.shadow.colour.a > 0) shadows_.insert(QString::fromStdString(c.name), c.style.shadow);
    for (QWidget* w : QApplication::allWidgets()) apply(w);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Polish || event->type() == QEvent::DynamicPropertyChange)
      if (auto* w = qobject_cast<QWidget*>(watched)) apply(w);
    return false;
  }

 private:
  void apply(QWidget* w) {
    const QVariant name = w->property(style_property);
    auto* current = qobject_cast<QGraphicsDropShadowEffect*>(w->graphicsEffect());
    // The object name marks effects made here; an effect the widget set for itself is never
    // replaced or removed.
    const bool ours = current && current->objectName() == "style_shadow";
    const auto found = name.isValid() ? shadows_.constFind(name.toString()) : shadows_.constEnd();
    if (found == shadows_.constEnd()) {
      if (ours) w->setGraphicsEffect(nullptr);
      return;
    }
    if (w->graphicsEffect() && !ours) return;  // the widget has an effect of its own
    if (!current) {
      current = new QGraphicsDropShadowEffect(w);
      current->setObjectName("style_shadow");
      w->setGraphicsEffect(current);
    }
    const Shadow& s = *found;
    current->setColor(to_qcolor(s.colour));
    current->setOffset(s.offset_x, s.offset_y);
    current->setBlurRadius(s.blur);
  }

  QHash<QString, Shadow> shadows_;
};

}  // namespace

void use_style_shadows(BoardTheme board_theme) {
  static ShadowWatcher* watcher = [] {
    auto* w = new ShadowWatcher;
    qApp->installEventFilter(w);
    return w;
  }();
  watcher->set_theme(board_theme);
}
