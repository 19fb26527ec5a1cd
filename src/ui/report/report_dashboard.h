#pragma once
// The read-only dashboard of one player report: header, results, phases, openings, advice and the
// monthly win-rate chart. Built once per report and theme; it sends no messages.
#include <QWidget>

#include "app/report/report_dashboard_view.h"
#include "app/shell/theme.h"

class QBoxLayout;

class ReportDashboard : public QWidget {
  Q_OBJECT
 public:
  ReportDashboard(const PlayerReport& report, const AppTheme& theme, QWidget* parent = nullptr);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* body_ = nullptr;
  QBoxLayout* body_layout_ = nullptr;
  QWidget* left_ = nullptr;
  QWidget* right_ = nullptr;
};
