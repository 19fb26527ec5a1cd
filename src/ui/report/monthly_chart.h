#pragma once
// The monthly win-rate bar chart: a White and a Black bar per month, percentages above the bars and
// the games of each colour under the month. Wider than its place, it scrolls sideways.
#include <QScrollArea>

#include "app/report/report_dashboard_view.h"

class MonthlyChart : public QScrollArea {
  Q_OBJECT
 public:
  MonthlyChart(const std::vector<ChartMonth>& months, const ReportColours& colours, const Rgba& text,
               QWidget* parent = nullptr);
};
