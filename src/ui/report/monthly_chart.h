#pragma once
// The monthly win-rate chart: per month a White and a Black bar, each with its percentage above and
// its games below, and the month under both. Wider than its place, it scrolls sideways.
#include <QScrollArea>

#include "app/report/monthly_chart_layout.h"

// Paints the columns that monthly_chart_layout places.
class MonthlyChartCanvas : public QWidget {
  Q_OBJECT
 public:
  MonthlyChartCanvas(const std::vector<ChartMonth>& months, const ReportColours& colours, const Rgba& text,
                     QWidget* parent = nullptr);
  const MonthlyChartLayout& chart_layout() const { return layout_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  MonthlyChartLayout layout_;
};

class MonthlyChart : public QScrollArea {
  Q_OBJECT
 public:
  MonthlyChart(const std::vector<ChartMonth>& months, const ReportColours& colours, const Rgba& text,
               QWidget* parent = nullptr);
  const MonthlyChartCanvas* canvas() const { return canvas_; }

 private:
  MonthlyChartCanvas* canvas_;
};
