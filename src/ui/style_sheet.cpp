#include "ui/style_sheet.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStackedWidget>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace {

int channel(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

QString border_declarations(const Border& b) {
  QString out;
  if (b.width > 0)
    out += QString("border: %1px solid %2; ").arg(b.width, 0, 'g', 3).arg(qss_colour(b.colour));
  else
    out += "border: none; ";
  const auto& r = b.radius;
  // One declaration when the corners agree: the sheet is parsed on the way to the first frame.
  if (r[0] == r[1] && r[1] == r[2] && r[2] == r[3]) return out + QString("border-radius: %1px; ").arg(r[0], 0, 'g', 3);
  out += QString("border-top-left-radius: %1px; border-top-right-radius: %2px; border-bottom-right-radius: %3px; "
                 "border-bottom-left-radius: %4px; ")
             .arg(r[0], 0, 'g', 3)
             .arg(r[1], 0, 'g', 3)
             .arg(r[2], 0, 'g', 3)
             .arg(r[3], 0, 'g', 3);
  return out;
}

float luminance(const Rgba& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

QString rule(const QString& selector, const QString& declarations) { return selector + " { " + declarations + "}\n"; }

QString selector_for(const char* widget, const std::string& name, const char* state = "") {
  return QString("%1[%2=\"%3\"]%4").arg(widget, style_property, QString::fromStdString(name), state);
}

// Scroll bars 10 wide: every part is given, so the sheet draws them whole (a partly styled bar is
// drawn half by the sheet and half by the platform style, which turned them upside down). The
// handle is a mix of the theme's text and background, so it shows on light and dark themes alike.
QString scroll_bar_rules(const AppTheme& t) {
  const QString groove = qss_colour(mix_colours(t.background, t.text, 0.08f));
  const QString handle = qss_colour(mix_colours(t.background, t.text, 0.4f));
  const QString hover = qss_colour(mix_colours(t.background, t.text, 0.6f));
  QString out;
  out += rule("QScrollBar:vertical", QString("width: 10px; margin: 0; border: none; background: %1; ").arg(groove));
  out += rule("QScrollBar:horizontal", QString("height: 10px; margin: 0; border: none; background: %1; ").arg(groove));
  out += rule("QScrollBar::handle:vertical", QString("min-height: 30px; border-radius: 5px; background: %1; ").arg(handle));
  out += rule("QScrollBar::handle:horizontal", QString("min-width: 30px; border-radius: 5px; background: %1; ").arg(handle));
  out += rule("QScrollBar::handle:hover, QScrollBar::handle:pressed", QString("background: %1; ").arg(hover));
  out += rule("QScrollBar::add-line, QScrollBar::sub-line", "width: 0; height: 0; border: none; background: none; ");
  out += rule("QScrollBar::add-page, QScrollBar::sub-page", "background: none; ");
  return out;
}

}  // namespace

QString qss_colour(const Rgba& c) {
  return QString("rgba(%1, %2, %3, %4)").arg(channel(c.r)).arg(channel(c.g)).arg(channel(c.b)).arg(std::clamp(c.a, 0.0f, 1.0f), 0, 'g', 3);
}

QString button_declarations(const ButtonStyle& s) {
  QString out = QString("background-color: %1; color: %2; ")
                    .arg(s.background ? qss_colour(*s.background) : QString("transparent"), qss_colour(s.text));
  return out + border_declarations(s.border);
}

QString container_declarations(const ContainerStyle& s) {
  QString out;
  if (s.background) out += QString("background-color: %1; ").arg(qss_colour(*s.background));
  if (s.text) out += QString("color: %1; ").arg(qss_colour(*s.text));
  if (s.background || s.border.width > 0) out += border_declarations(s.border);
  return out;
}

namespace {

QString make_style_sheet(BoardTheme board_theme) {
  const AppTheme t = app_theme_for(board_theme);
  QString qss;
  qss += rule("QMainWindow, QWidget#main_screen", QString("background-color: %1; color: %2; ").arg(qss_colour(t.background), qss_colour(t.text)));
  qss += rule("QLabel", QString("color: %1; ").arg(qss_colour(t.text)));
  // Scrolled pages let the window's theme colour through; otherwise they keep the light system
  // colour under the theme's text colour, which is unreadable in the dark themes.
  qss += rule("QScrollArea, QScrollArea > QWidget#qt_scrollarea_viewport, QScrollArea > QWidget#qt_scrollarea_viewport > QWidget", "background: transparent; ");
  qss += scroll_bar_rules(t);
  for (const NamedButtonStyle& b : named_button_styles(t)) {
    qss += rule(selector_for("QPushButton", b.name), button_declarations(b.active));
    qss += rule(selector_for("QPushButton", b.name, ":hover"), button_declarations(b.hovered));
    qss += rule(selector_for("QPushButton", b.name, ":pressed"), button_declarations(b.pressed));
    qss += rule(selector_for("QPushButton", b.name, ":disabled"), button_declarations(b.disabled));
  }
  // The toolbar's stop button keeps the danger colours but the padding of the buttons beside it.
  qss += rule(selector_for("QPushButton", "danger_button_style"), "padding: 4px 12px; ");
  for (const NamedContainerStyle& c : named_container_styles(t)) {
    const QString sel = selector_for("QWidget", c.name);
    qss += rule(sel, container_declarations(c.style));
    // A card with its own fixed colour and no text colour would show the theme's text; in the dark
    // themes that is light text on a light card. Such cards get a text colour that reads on them.
    if (c.style.background && !c.style.text && std::abs(luminance(*c.style.background) - luminance(t.text)) < 0.4f) {
      const Rgba readable = luminance(*c.style.background) > 0.5f ? Rgba{0.1f, 0.1f, 0.1f, 1} : Rgba{1, 1, 1, 1};
      qss += rule(sel + " QLabel, " + sel + " QRadioButton, " + sel + " QCheckBox", QString("color: %1; ").arg(qss_colour(readable)));
    }
  }

  const RadioStyle radio = radio_style(t, false), radio_hover = radio_style(t, true);
  const QString radio_sel = selector_for("QRadioButton", "radio_style");
  qss += rule(radio_sel, QString("color: %1; spacing: 6px; ").arg(qss_colour(radio.label)));
  auto indicator = [&](const RadioStyle& r, bool checked) {
    const QString fill = checked ? QString("qradialgradient(cx: 0.5, cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5, stop: 0 %1, "
                                           "stop: 0.5 %1, stop: 0.56 %2, stop: 1 %2)")
                                       .arg(qss_colour(r.dot), qss_colour(r.background))
                                 : qss_colour(r.background);
    return QString("width: 13px; height: 13px; border-radius: 8px; border: %1px solid %2; background: %3; ")
        .arg(r.border_width, 0, 'g', 3)
        .arg(qss_colour(r.border), fill);
  };
  qss += rule(radio_sel + "::indicator", indicator(radio, false));
  qss += rule(radio_sel + "::indicator:hover", indicator(radio_hover, false));
  qss += rule(radio_sel + "::indicator:checked", indicator(radio, true));

  const PickListStyle pick = pick_list_style(t, ButtonStatus::Active), pick_hover = pick_list_style(t, ButtonStatus::Hovered);
  const QString pick_sel = selector_for("QComboBox", "pick_list_style");
  qss += rule(pick_sel, QString("background-color: %1; color: %2; ").arg(qss_colour(pick.background), qss_colour(pick.text)) +
                            border_declarations(pick.border));
  qss += rule(pick_sel + ":hover", QString("background-color: %1; color: %2; ").arg(qss_colour(pick_hover.background), qss_colour(pick_hover.text)));
  const PickListMenuStyle menu = pick_list_menu_style(t);
  qss += rule(pick_sel + " QAbstractItemView",
              QString("background-color: %1; color: %2; selection-background-color: %3; selection-color: %4; ")
                      .arg(qss_colour(menu.background), qss_colour(menu.text), qss_colour(menu.selected_background),
                           qss_colour(menu.selected_text)) +
                  border_declarations(menu.border));

  const SliderStyle slider = slider_style(t, SliderStatus::Active);
  const QString slider_sel = selector_for("QSlider", "slider_style");
  qss += rule(slider_sel + "::groove:horizontal", QString("height: %1px; background: %2; ").arg(slider.rail_width).arg(qss_colour(slider.rail_rest)) +
                                                      border_declarations(slider.rail_border));
  qss += rule(slider_sel + "::sub-page:horizontal", QString("background: %1; border-radius: %2px; ").arg(qss_colour(slider.rail_filled)).arg(slider.rail_radius));
  // A minimum slider keeps the values right of its knob, drawn as the bordered rail; a maximum
  // slider keeps those on its left, so the two parts trade places.
  const QString below_sel = slider_sel + QString("[%1=\"below\"]").arg(kept_range_property);
  qss += rule(below_sel + "::sub-page:horizontal",
              QString("background: %1; ").arg(qss_colour(slider.rail_rest)) + border_declarations(slider.rail_border));
  qss += rule(below_sel + "::add-page:horizontal", QString("background: %1; border-radius: %2px; ").arg(qss_colour(slider.rail_filled)).arg(slider.rail_radius));
  qss += rule(slider_sel + "::handle:horizontal",
              QString("width: %1px; margin: -%2px 0; border-radius: %3px; background: %4; border: %5px solid %6; ")
                  .arg(2 * slider.handle_radius - 2 * slider.handle_border_width)
                  .arg(slider.handle_radius - slider.rail_width / 2)
                  .arg(slider.handle_radius)
                  .arg(qss_colour(slider.handle_fill))
                  .arg(slider.handle_border_width)
                  .arg(qss_colour(slider.handle_border)));
  return qss;
}

}  // namespace

QString style_sheet(BoardTheme board_theme) {
  static std::mutex mutex;
  static std::map<BoardTheme, QString> made;
  const std::lock_guard lock(mutex);
  auto it = made.find(board_theme);
  if (it == made.end()) it = made.emplace(board_theme, make_style_sheet(board_theme)).first;
  return it->second;
}

void add_later_page(QStackedWidget* stack, QWidget* page) {
  QList<QWidget*> widgets = page->findChildren<QWidget*>();
  widgets.prepend(page);
  for (QWidget* w : widgets) {
    QEvent change(QEvent::StyleChange);
    QCoreApplication::sendEvent(w, &change);
  }
  stack->addWidget(page);
}
