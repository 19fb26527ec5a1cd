#pragma once
// The report screen: a header with the close button, the two ids with save and generate, the status
// line, then one dashboard per stored report (Lichess first), all in one vertical scroll.
#include <QWidget>
#include <functional>
#include <optional>

#include "app/app.h"
#include "app/shell/theme_palette.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class ReportScreen : public QWidget {
  Q_OBJECT
 public:
  explicit ReportScreen(std::function<void(Message)> dispatch, QWidget* parent = nullptr);

  void render(const App& app);

  QPushButton* close_button() const { return close_; }
  QPushButton* save_button() const { return save_; }
  QPushButton* generate_button() const { return generate_; }
  QLineEdit* lichess_input() const { return lichess_; }
  QLineEdit* chesscom_input() const { return chesscom_; }
  QLabel* status_line() const { return status_; }
  QLabel* ids_problem_line() const { return ids_problem_; }
  QScrollArea* scroll_area() const { return scroll_; }
  // The dashboards shown, in order.
  QList<QWidget*> dashboards() const;

 private:
  struct Shown {
    std::optional<PlayerReport> lichess, chesscom;
    bool dark = false;
    Rgba text;
    bool operator==(const Shown&) const = default;
  };

  std::function<void(Message)> dispatch_;
  QScrollArea* scroll_;
  QLineEdit* lichess_;
  QLineEdit* chesscom_;
  QPushButton* close_;
  QPushButton* save_;
  QPushButton* generate_;
  QLabel* status_;
  QLabel* ids_problem_;
  QWidget* dashboards_;
  QVBoxLayout* dashboards_layout_;
  std::optional<Shown> shown_;
};
