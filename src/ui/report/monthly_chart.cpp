#include "ui/report/monthly_chart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QScrollBar>
#include <QValueAxis>
#include <cmath>

#include <fmt/format.h>

#include "ui/frame_painter.h"
#include "ui/qt_text.h"

namespace {

constexpr int chart_height = 300;
constexpr int width_per_month = 64;

QBarSet* bar_set(const char* name, const Rgba& fill, const Rgba& text) {
  auto* set = new QBarSet(name);
  set->setColor(to_qcolor(fill));
  set->setBorderColor(to_qcolor(fill));
  set->setLabelColor(to_qcolor(text));
  return set;
}

void style_axis(QAbstractAxis* axis, const QColor& text, const QColor& grid) {
  axis->setLabelsColor(text);
  axis->setTitleBrush(text);
  axis->setLinePenColor(grid);
  axis->setGridLineColor(grid);
  QFont font = axis->labelsFont();
  font.setPixelSize(11);
  axis->setLabelsFont(font);
  QFont title = axis->titleFont();
  title.setPixelSize(12);
  title.setBold(true);
  axis->setTitleFont(title);
}

}  // namespace

MonthlyChart::MonthlyChart(const std::vector<ChartMonth>& months, const ReportColours& colours, const Rgba& text,
                           QWidget* parent)
    : QScrollArea(parent) {
  setObjectName("monthly_chart");
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setStyleSheet("QScrollArea#monthly_chart { background: transparent; }");
  viewport()->setAutoFillBackground(false);

  QBarSet* white = bar_set("White Win %", colours.white_bar, colours.percent_text);
  if (colours.white_bar_outlined) white->setBorderColor(to_qcolor(colours.white_bar_border));
  QBarSet* black = bar_set("Black Win %", colours.black_bar, colours.percent_text);
  QStringList categories;
  for (const ChartMonth& m : months) {
    // Whole percentages, as the labels above the bars print them.
    *white << std::round(m.white_pct);
    *black << std::round(m.black_pct);
    categories << to_qt(fmt::format("{}<br>{}g · {}g", m.label, m.white_games, m.black_games));
  }
  auto* series = new QBarSeries;
  series->append(white);
  series->append(black);
  series->setBarWidth(0.8);
  series->setLabelsVisible(true);
  series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
  series->setLabelsFormat("@value%");
  series->setLabelsPrecision(3);

  auto* chart = new QChart;
  chart->addSeries(series);
  chart->legend()->hide();
  chart->setBackgroundVisible(false);
  chart->setPlotAreaBackgroundVisible(false);
  chart->setMargins(QMargins(4, 4, 4, 4));
  chart->setAnimationOptions(QChart::NoAnimation);

  const QColor text_colour = to_qcolor(text);
  QColor grid = text_colour;
  grid.setAlphaF(0.15f);
  auto* x = new QBarCategoryAxis;
  x->append(categories);
  x->setTitleText("Month (games: White · Black)");
  style_axis(x, text_colour, grid);
  x->setGridLineVisible(false);
  auto* y = new QValueAxis;
  y->setRange(0, 110);  // room for the labels above a 100 % bar
  y->setTickType(QValueAxis::TicksDynamic);
  y->setTickAnchor(0);
  y->setTickInterval(25);
  y->setLabelFormat("%d%%");
  y->setTitleText("Win %");
  style_axis(y, text_colour, grid);
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  series->attachAxis(x);
  series->attachAxis(y);

  auto* view = new QChartView(chart);
  view->setObjectName("monthly_chart_view");
  view->setRenderHint(QPainter::Antialiasing);
  view->setStyleSheet("background: transparent;");
  view->setMinimumWidth(std::max(360, 70 + width_per_month * static_cast<int>(months.size())));
  view->setFixedHeight(chart_height);
  setWidget(view);
  setFixedHeight(chart_height + horizontalScrollBar()->sizeHint().height());
}
