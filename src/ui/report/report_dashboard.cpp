/*
 * Builds the dashboard of one player report from the values that report_dashboard_view derives, as
 * nested framed boxes made of Qt layouts and labels. Builder holds the report colours and the text
 * colour and makes the pieces that repeat: stat cells, phase cards, titled cards of cells and
 * opening cards, each one a Box made by box(). The constructor lays out a shadowed panel holding a
 * title, the period, a body of two columns and the monthly chart card. resizeEvent then switches
 * the body between side by side and stacked, by comparing the width inside the panel's padding
 * with the minimum widths of both columns.
 */
#include "ui/report/report_dashboard.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QResizeEvent>

#include "app/shell/styles.h"
#include "ui/frame_painter.h"
#include "ui/pages/page_widgets.h"
#include "ui/qt_text.h"
#include "ui/report/monthly_chart.h"
#include "ui/style_sheet.h"

namespace {

// The frame is what goes into the parent's layout; children are added to layout, which fills the
// frame.
struct Box {
  QFrame* frame;
  QBoxLayout* layout;
};

// A framed box with its own background, border and radius; the rule names the box only, so its
// children keep their own look.
Box box(QWidget* parent, const char* name, const Rgba& background, const Rgba& border, int radius, int pad_v,
        int pad_h, QBoxLayout::Direction direction, int spacing) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(name);
  // The radius is filled by a second arg call, so the integer goes into %4 after the three strings
  // have filled %1 to %3.
  frame->setStyleSheet(QString("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
                           .arg(name, qss_colour(background), qss_colour(border))
                           .arg(radius));
  auto* layout = new QBoxLayout(direction, frame);
  // pad_h goes on the left and right and pad_v on the top and bottom; the box() parameters take
  // the vertical padding first.
  layout->setContentsMargins(pad_h, pad_v, pad_h, pad_v);
  layout->setSpacing(spacing);
  return {frame, layout};
}

// The value goes through shown_text, so bidirectional controls in report data cannot turn a
// label's text around.
QLabel* text(QWidget* parent, const std::string& value, int size, const Rgba& colour, bool bold = false) {
  QLabel* label = sized_label(parent, size, bold);
  label->setText(shown_text(value));
  set_text_colour(label, colour);
  return label;
}

// The row and column helpers have no margins, so the space between boxes comes only from the given
// spacing and the boxes' own padding.
QBoxLayout* row(int spacing) {
  auto* layout = new QHBoxLayout;
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

QBoxLayout* column(int spacing) {
  auto* layout = new QVBoxLayout;
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

class Builder {
 public:
  Builder(const ReportColours& c, const Rgba& text_colour) : c_(c), text_(text_colour) {}

  // The label sits above the value, both centred; the value's colour is chosen by stat_colour from
  // the cell's kind.
  QWidget* stat_cell(QWidget* parent, const StatCell& cell) {
    Box b = box(parent, "report_stat", c_.stat_background, c_.stat_border, 6, 10, 5, QBoxLayout::TopToBottom, 4);
    b.layout->addWidget(text(b.frame, cell.label, 12, c_.label), 0, Qt::AlignHCenter);
    b.layout->addWidget(text(b.frame, cell.value, 16, stat_colour(c_, cell.kind), true), 0, Qt::AlignHCenter);
    return b.frame;
  }

  // Shows the label, then the wins in the win colour and the losses in the loss colour, one line
  // each.
  QWidget* phase_card(QWidget* parent, const PhaseCard& card) {
    Box b = box(parent, "report_stat", c_.stat_background, c_.stat_border, 6, 8, 4, QBoxLayout::TopToBottom, 3);
    b.layout->addWidget(text(b.frame, card.label, 12, c_.label), 0, Qt::AlignHCenter);
    b.layout->addWidget(text(b.frame, card.wins, 15, c_.win), 0, Qt::AlignHCenter);
    b.layout->addWidget(text(b.frame, card.losses, 15, c_.loss), 0, Qt::AlignHCenter);
    return b.frame;
  }

  // A card: the title above a row of cells.
  Box card(QWidget* parent, int pad) {
    // The padding is the same on every side and the radius is 8; callers add the title and the
    // contents themselves.
    return box(parent, "report_card", c_.card_background, c_.card_border, 8, pad, pad, QBoxLayout::TopToBottom, 8);
  }

  // Unlike card(), the padding comes separately for top and bottom and for the sides: the
  // time-control cards pass 10 and 15, the colour cards 15 and 15.
  QWidget* cells_card(QWidget* parent, const std::string& title, const Rgba& title_colour, int title_size, bool bold,
                      const std::vector<StatCell>& cells, int pad_v, int pad_h) {
    Box b = box(parent, "report_card", c_.card_background, c_.card_border, 8, pad_v, pad_h, QBoxLayout::TopToBottom, 8);
    b.layout->addWidget(text(b.frame, title, title_size, title_colour, bold), 0, Qt::AlignHCenter);
    QBoxLayout* cells_row = row(8);
    for (const StatCell& cell : cells) cells_row->addWidget(stat_cell(b.frame, cell));
    b.layout->addLayout(cells_row);
    return b.frame;
  }

  // The phase cards come first and any stat cells follow in the same row; the rating card passes
  // one vs_higher card and the rating cells.
  QWidget* phases_card(QWidget* parent, const std::string& title, const Rgba& title_colour,
                       const std::vector<PhaseCard>& cards, const std::vector<StatCell>& cells = {}) {
    Box b = card(parent, 12);
    b.layout->addWidget(text(b.frame, title, 14, title_colour), 0, Qt::AlignHCenter);
    QBoxLayout* contents = row(6);
    for (const PhaseCard& p : cards) contents->addWidget(phase_card(b.frame, p));
    for (const StatCell& cell : cells) contents->addWidget(stat_cell(b.frame, cell));
    b.layout->addLayout(contents);
    return b.frame;
  }

  // The closing stretch keeps the title, name and note at the top when the card is stretched
  // taller than its texts, as happens beside a card whose text wraps onto more lines.
  QWidget* opening_card(QWidget* parent, const std::string& title, const Rgba& title_colour, const std::string& opening,
                        const std::string& note) {
    Box b = card(parent, 12);
    b.layout->addWidget(text(b.frame, title, 16, title_colour));
    QLabel* name = text(b.frame, opening, 14, text_);
    name->setWordWrap(true);
    b.layout->addWidget(name);
    QLabel* hint = text(b.frame, note, 12, c_.note);
    hint->setWordWrap(true);
    b.layout->addWidget(hint);
    b.layout->addStretch(1);
    return b.frame;
  }

  // The colours are held by reference, so the ReportColours must outlive the Builder; in the
  // constructor both are locals of the same scope.
  const ReportColours& c_;
  Rgba text_;
};

QLabel* heading(QWidget* parent, const char* value, int size, const Rgba& colour) {
  return text(parent, value, size, colour);
}

// A 12-pixel legend square: a null border gives "border: none", any other gives a solid 1-pixel
// line in that colour.
QWidget* swatch(QWidget* parent, const Rgba& colour, int radius, const Rgba* border) {
  auto* w = new QFrame(parent);
  w->setObjectName("report_swatch");
  w->setFixedSize(12, 12);
  w->setStyleSheet(QString("QFrame#report_swatch { background: %1; border: %2; border-radius: %3px; }")
                       .arg(qss_colour(colour), border ? "1px solid " + qss_colour(*border) : QString("none"))
                       .arg(radius));
  return w;
}

}  // namespace

ReportDashboard::ReportDashboard(const PlayerReport& report, const AppTheme& theme, QWidget* parent) : QWidget(parent) {
  const bool dark = is_dark_theme(theme);
  const ReportColours c = report_colours(dark);
  const ReportDashboardView v = report_dashboard_view(report);
  Builder b(c, theme.text);

  // The screen gives the dashboard its width; the dashboard arranges itself to fit it.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // The padding is 30 on every side; resizeEvent subtracts these 60 pixels from the dashboard's
  // width.
  Box panel = box(this, "report_panel", c.panel_background, c.panel_border, 12, 30, 30, QBoxLayout::TopToBottom, 15);
  auto* shadow = new QGraphicsDropShadowEffect(panel.frame);
  // shadow_opacity is a fraction, and multiplied by 255 it becomes the alpha: 0.1 gives 25.5, cut
  // to 25.
  shadow->setColor(QColor(0, 0, 0, static_cast<int>(c.shadow_opacity * 255)));
  shadow->setOffset(0, 4);
  shadow->setBlurRadius(12);
  panel.frame->setGraphicsEffect(shadow);
  outer->addWidget(panel.frame);
  QWidget* p = panel.frame;
  QBoxLayout* col = panel.layout;

  col->addWidget(text(p, v.title, 24, theme.text));
  col->addWidget(text(p, v.period, 14, c.note));

  // The two body columns sit side by side when they fit, else one above the other.
  body_ = new QWidget(p);
  // The columns start side by side; resizeEvent sets the direction that fits.
  body_layout_ = new QBoxLayout(QBoxLayout::LeftToRight, body_);
  body_layout_->setContentsMargins(0, 0, 0, 0);
  body_layout_->setSpacing(30);
  left_ = new QWidget(body_);
  right_ = new QWidget(body_);
  body_layout_->addWidget(left_, 0, Qt::AlignTop);
  body_layout_->addWidget(right_, 0, Qt::AlignTop);
  // The stretch takes up spare width, so both columns keep their own width and stay at the left.
  body_layout_->addStretch(1);
  col->addWidget(body_);

  QBoxLayout* left = column(15);
  left_->setLayout(left);
  left->addWidget(heading(left_, "📈 General Performance", 18, theme.text));
  QBoxLayout* general = row(10);
  // One stat cell for each entry in v.general; the stretch after them keeps the cells at their own
  // width instead of spreading them across the column.
  for (const StatCell& cell : v.general) general->addWidget(b.stat_cell(left_, cell));
  general->addStretch(1);
  left->addLayout(general);
  left->addSpacing(5);
  left->addWidget(heading(left_, "⏱ Time Controls Form", 16, theme.text));
  QBoxLayout* classes = row(10);
  for (const WdlColumn& w : v.time_controls)
    classes->addWidget(b.cells_card(left_, w.title, theme.text, 15, true, w.cells, 10, 15));
  classes->addStretch(1);
  left->addLayout(classes);
  left->addSpacing(5);
  left->addWidget(heading(left_, "♟️ Color & Form", 16, theme.text));
  QBoxLayout* colours = row(10);
  colours->addWidget(b.cells_card(left_, "⚪ White", theme.text, 15, true, v.white_cells, 15, 15));
  colours->addWidget(b.cells_card(left_, "⚫ Black", theme.text, 15, true, v.black_cells, 15, 15));
  colours->addWidget(b.cells_card(left_, "🔥 Streaks", c.streak_title, 15, true, v.streak_cells, 15, 15));
  colours->addStretch(1);
  left->addLayout(colours);
  left->addStretch(1);

  QBoxLayout* right = column(15);
  right_->setLayout(right);
  right->addWidget(heading(right_, "🧠 Deep Phase Analysis", 18, theme.text));
  QBoxLayout* phases = row(15);
  phases->addWidget(b.phases_card(right_, "⏱ Overall Phases", c.phases_title, v.overall_phases));
  // Putting vs_higher in braces wraps the single card in a vector, so it goes through the same
  // phases_card path as the phase lists, with the rating cells after it.
  phases->addWidget(b.phases_card(right_, "🥊 Opponent & Rating", c.opponent_title, {v.vs_higher}, v.rating_cells));
  phases->addStretch(1);
  right->addLayout(phases);
  QBoxLayout* colour_phases = row(15);
  colour_phases->addWidget(b.phases_card(right_, "⚪ White Phases", theme.text, v.white_phases));
  colour_phases->addWidget(b.phases_card(right_, "⚫ Black Phases", theme.text, v.black_phases));
  colour_phases->addStretch(1);
  right->addLayout(colour_phases);
  QBoxLayout* openings = row(15);
  // Both opening cards get stretch 1, so they share the row's width equally and their wrapped
  // texts break inside it.
  openings->addWidget(b.opening_card(right_, "🌟 Best Opening", c.best_title, v.best_opening,
                                     "Recommendation: Play this more often!"), 1);
  openings->addWidget(b.opening_card(right_, "⚠️ Needs Improvement", c.needs_title, v.worst_opening,
                                     "Action: Review lines or switch defense."), 1);
  right->addLayout(openings);
  Box advice = box(right_, "report_advice", c.advice_background, c.advice_border, 10, 20, 20, QBoxLayout::TopToBottom, 8);
  advice.layout->addWidget(text(advice.frame, "💡 Master Coach Advice:", 16, theme.text, true));
  // One row for each insight: the bullet is held at the top and the wrapping text takes the rest
  // of the width, so a long insight wraps beside its bullet.
  for (const std::string& insight : v.insights) {
    QBoxLayout* line = row(8);
    line->addWidget(text(advice.frame, "🔹", 14, theme.text), 0, Qt::AlignTop);
    QLabel* entry = text(advice.frame, insight, 14, theme.text);
    entry->setWordWrap(true);
    line->addWidget(entry, 1);
    advice.layout->addLayout(line);
  }
  QLabel* assessment = text(advice.frame, v.assessment, 15, c.assessment);
  assessment->setWordWrap(true);
  advice.layout->addWidget(assessment);
  right->addWidget(advice.frame);
  right->addStretch(1);

  col->addSpacing(15);
  Box monthly = b.card(p, 20);
  monthly.layout->addWidget(text(monthly.frame, "📊 Monthly Win Rate Trend", 18, theme.text));
  QBoxLayout* legend = row(0);
  legend->addWidget(swatch(monthly.frame, c.white_bar, 2, c.white_bar_outlined ? &c.white_bar_border : nullptr));
  legend->addWidget(text(monthly.frame, " White Win %", 12, theme.text));
  legend->addSpacing(12);
  legend->addWidget(swatch(monthly.frame, c.black_swatch, 2, nullptr));
  legend->addWidget(text(monthly.frame, " Black Win %", 12, theme.text));
  legend->addSpacing(12);
  legend->addWidget(text(monthly.frame, " (g = Games Played)", 11, c.label));
  legend->addStretch(1);
  monthly.layout->addLayout(legend);
  // With no months to plot, a line of text takes the chart's place, so a MonthlyChart is only made
  // when there is at least one month.
  if (v.chart.empty()) monthly.layout->addWidget(text(monthly.frame, "No date data available to plot graph.", 14, c.empty_chart));
  else monthly.layout->addWidget(new MonthlyChart(v.chart, c, theme.text, monthly.frame));
  col->addWidget(monthly.frame);
}

void ReportDashboard::resizeEvent(QResizeEvent* event) {
  // For example, at width 900 the room is 840; with column minimums of 500 and 300 plus spacing
  // 30, side_by_side is 830 and the columns stay side by side. At width 880 the room is 820, which
  // falls short, so they stack.
  QWidget::resizeEvent(event);
  // The panel's padding is inside this widget's width.
  const int room = event->size().width() - 60;
  // Minimum size hints are used instead of current widths, so the test does not depend on which
  // direction the body has now.
  const int side_by_side = left_->minimumSizeHint().width() + right_->minimumSizeHint().width() + body_layout_->spacing();
  const auto direction = room >= side_by_side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
  // The direction is set only when it changes, so repeated resizes on the same side of the
  // threshold leave the layout as it is.
  if (body_layout_->direction() != direction) body_layout_->setDirection(direction);
}
