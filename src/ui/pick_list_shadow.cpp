#include "ui/pick_list_shadow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/styles.h"

#ifdef TALVORIC_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace {

struct MenuLook {
  Shadow shadow;
  float radius = 0;
  QColor window;  // under the band when the screen cannot be copied
};

MenuLook& look() {
  static MenuLook l;
  return l;
}

int band_for(const Shadow& s) {
  const float reach = std::max(s.offset_x, s.offset_y) + s.blur / 2;
  return std::max(0, static_cast<int>(std::ceil(reach)));
}

#ifdef TALVORIC_HAVE_XCB
// A compositing manager owns the selection _NET_WM_CM_S<screen>.
bool x11_compositor_running() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return false;
  char* host = nullptr;
  int display = 0, screen = 0;
  if (xcb_parse_display(nullptr, &host, &display, &screen)) std::free(host);
  const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 1, static_cast<uint16_t>(name.size()), name.data()), nullptr);
  if (!atom) return false;
  const xcb_atom_t selection = atom->atom;
  std::free(atom);
  if (selection == XCB_ATOM_NONE) return false;
  xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
  const bool running = owner && owner->owner != XCB_WINDOW_NONE;
  std::free(owner);
  return running;
}
#else
bool x11_compositor_running() { return false; }
#endif

// Whether a see-through window shows what lies beneath it. Wayland, Windows and macOS always
// composite; X11 only while a compositing manager runs; the headless platforms never.
bool windows_compose() {
  const QString platform = QGuiApplication::platformName();
  if (platform == "xcb") return x11_compositor_running();
  for (const char* opaque : {"offscreen", "minimal", "minimalegl", "linuxfb", "vnc", "eglfs", "vkkhrdisplay"})
    if (platform == QLatin1String(opaque)) return false;
  return true;
}

// The window that holds a pick list's open list.
QFrame* list_window(QComboBox* combo) { return qobject_cast<QFrame*>(combo->view()->parentWidget()); }

// Without a meta object of its own, the frame is found by name.
constexpr const char* frame_name = "pick_list_shadow";
bool has_frame(const QWidget* window) {
  return window->findChild<QObject*>(frame_name, Qt::FindDirectChildrenOnly) != nullptr;
}

// Sits on the open list's window: keeps a band free at the right and bottom and paints the shadow
// into it after the window has painted itself.
class ShadowFrame : public QObject {
 public:
  explicit ShadowFrame(QFrame* window) : QObject(window), window_(window) {
    setObjectName(frame_name);
    // Only takes effect before the native window exists; once it does, the band stays opaque.
    see_through_ = !window->testAttribute(Qt::WA_WState_Created) && windows_compose();
    if (see_through_) window->setAttribute(Qt::WA_TranslucentBackground);
    keep_band();
    window->installEventFilter(this);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
        keep_band();
        widen();
        if (!see_through_) copy_screen();
        break;
      case QEvent::Resize:
        // The pick list sets the list's own width again (it does when it adds a scroll bar); a
        // size the platform chose is left alone, or the two would take turns.
        if (window_->isVisible() && window_->width() + band_width() == widened_.width()) widen();
        break;
      case QEvent::Hide:
        beneath_ = QPixmap();
        break;
      case QEvent::Paint:
        // The window paints first (its panel covers the whole window), then the band over it.
        static_cast<QObject*>(window_)->event(event);
        paint_band();
        return true;
      default:
        break;
    }
    return false;
  }

 private:
  // The list's height already counts the contents margins, so the band at the bottom comes with
  // it; the width follows the pick list and gets the band added here.
  void keep_band() {
    const int band = band_for(look().shadow);
    const int fw = window_->frameWidth();
    const QMargins want(fw, fw, fw + band, fw + band);
    if (window_->contentsMargins() != want) window_->setContentsMargins(want);
  }

  int band_width() const { return window_->contentsMargins().right() - window_->frameWidth(); }

  void widen() {
    QRect g = window_->geometry();
    if (g == widened_) return;
    g.setWidth(g.width() + band_width());
    widened_ = g;
    window_->setGeometry(g);
  }

  void copy_screen() {
    beneath_ = QPixmap();
    QScreen* screen = window_->screen();
    if (!screen) return;
    // Desktop coordinates: X11 grabs from the root window across all screens, and it is the only
    // platform with several screens that comes here (the others composite).
    const QRect g = window_->geometry();
    beneath_ = screen->grabWindow(0, g.x(), g.y(), g.width(), g.height());
    if (beneath_.size() != g.size() * beneath_.devicePixelRatio()) beneath_ = QPixmap();
  }

  void paint_band() {
    const QRect list = window_->frameRect();
    const QRegion band = QRegion(window_->rect()) - list;
    if (band.isEmpty()) return;
    QPainter p(window_);
    p.setClipRegion(band);
    if (see_through_) {
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.fillRect(window_->rect(), Qt::transparent);
      p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else if (!beneath_.isNull()) {
      p.drawPixmap(0, 0, beneath_);
    } else {
      p.fillRect(window_->rect(), look().window);
    }
    paint_menu_shadow(p, list, look().shadow, look().radius);
  }

  QFrame* window_;
  bool see_through_ = false;
  QRect widened_;
  QPixmap beneath_;
};

// Gives every pick list's open-list window the frame when the pick list is first shown, before the
// window is created natively (see-through can only be chosen then).
class PickListWatcher : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Polish)
      if (auto* combo = qobject_cast<QComboBox*>(watched)) frame_when_released(combo);
    return false;
  }

  static void frame_when_released(QComboBox* combo) {
    if (held())
      waiting().emplace_back(combo);
    else
      frame_for(combo);
  }

  static bool& held() {
    static bool h = false;
    return h;
  }
  static std::vector<QPointer<QComboBox>>& waiting() {
    static std::vector<QPointer<QComboBox>> w;
    return w;
  }

  static QFrame* frame_for(QComboBox* combo) {
    QFrame* window = list_window(combo);
    if (!window || !window->isWindow()) return nullptr;
    if (!has_frame(window)) new ShadowFrame(window);
    return window;
  }
};

}  // namespace

void paint_menu_shadow(QPainter& p, const QRect& list, const Shadow& s, float radius) {
  // Nested rounded rectangles around the list's outline, moved by the offset: where more of them
  // overlap the shadow is darker, which grades it from the list's edge outwards.
  const int spread = std::max(1, static_cast<int>(std::lround(s.blur / 2)));
  const int layers = 2 * spread;
  const double step = 1.0 - std::pow(1.0 - std::clamp<double>(s.colour.a, 0, 1), 1.0 / layers);
  QColor colour = QColor::fromRgbF(s.colour.r, s.colour.g, s.colour.b);
  colour.setAlphaF(static_cast<float>(step));
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  // There is no room above or left of the list, so the shadow starts inset there and fades in
  // along the band instead of being cut off at the window's edge.
  const QRectF body = QRectF(list).adjusted(spread, spread, 0, 0).translated(s.offset_x, s.offset_y);
  for (int i = 0; i < layers; ++i) {
    const double grow = spread - i - 0.5;
    const double r = std::max(0.0, radius + grow);
    p.drawRoundedRect(body.adjusted(-grow, -grow, grow, grow), r, r);
  }
  p.restore();
}

void use_pick_list_shadows(BoardTheme board_theme) {
  const AppTheme theme = app_theme_for(board_theme);
  const PickListMenuStyle menu = pick_list_menu_style(theme);
  look() = MenuLook{menu.shadow, menu.border.radius[0],
                    QColor::fromRgbF(theme.background.r, theme.background.g, theme.background.b)};
  static PickListWatcher* watcher = [] {
    // Owned by the application, so it goes when the application does.
    auto* w = new PickListWatcher;
    w->setParent(qApp);
    qApp->installEventFilter(w);
    // Pick lists already shown before the watcher came.
    for (QWidget* widget : QApplication::allWidgets())
      if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->testAttribute(Qt::WA_WState_Polished))
        PickListWatcher::frame_when_released(combo);
    return w;
  }();
  (void)watcher;
}

void hold_pick_list_frames() { PickListWatcher::held() = true; }

void release_pick_list_frames() {
  PickListWatcher::held() = false;
  for (const QPointer<QComboBox>& combo : std::exchange(PickListWatcher::waiting(), {}))
    if (combo) PickListWatcher::frame_for(combo);
}

int pick_list_shadow_band() { return band_for(look().shadow); }

QWidget* pick_list_shadow_frame(QComboBox* combo) {
  QFrame* window = list_window(combo);
  if (!window || !has_frame(window)) return nullptr;
  return window;
}
