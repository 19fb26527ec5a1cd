#pragma once
// The opening trainer that fills the side column in Course mode: book choice, the book's candidate
// moves as rows to play, and the line played so far.
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "app/shell/theme.h"
#include "app/side/trainer_view.h"

class CellList;
class QComboBox;
class QLabel;
class QPushButton;

class TrainerPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TrainerPanel(std::function<void(Message)> dispatch, QWidget* parent = nullptr);

  void render(const App& app);
  void render(const TrainerView& view, const AppTheme& theme);

  QComboBox* book_list() const { return books_; }
  QPushButton* load_button() const { return load_; }
  CellList* candidates() const { return candidates_; }
  QLabel* end_of_theory() const { return end_; }
  QLabel* current_line() const { return line_; }

 private:
  std::function<void(Message)> dispatch_;
  std::optional<TrainerView> shown_;
  QLabel* title_;
  QLabel* opening_;
  QLabel* book_label_;
  QComboBox* books_;
  QPushButton* load_;
  QLabel* total_;
  QLabel* candidates_title_;
  std::array<QLabel*, 3> header_{};
  CellList* candidates_;
  QLabel* end_;
  QLabel* line_title_;
  QLabel* line_;
};
