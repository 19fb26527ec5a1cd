#pragma once
// The reference-database panel: the header with the online toggle, the database's moves at the
// position with win/draw/loss bars, and the games that reached it (both lists item views).
#include <array>
#include <functional>
#include <optional>

#include "app/shell/theme.h"
#include "app/side/reference_db_view.h"
#include "ui/side/side_page.h"

class CellList;
class QLabel;
class QPushButton;

class ReferenceDbPanel : public SidePage {
  Q_OBJECT
 public:
  explicit ReferenceDbPanel(std::function<void(Message)> dispatch, QWidget* parent = nullptr);

  void render(const App& app) override;
  void render(const ReferenceDbView& view, const AppTheme& theme);

  QPushButton* online_toggle() const { return online_; }
  CellList* move_rows() const { return moves_; }
  CellList* game_rows() const { return games_; }
  QLabel* no_moves_label() const { return no_moves_; }
  QLabel* no_games_label() const { return no_games_; }
  QLabel* left_out_label() const { return left_out_; }
  QLabel* explorer_problem_label() const { return explorer_problem_; }

 private:
  std::function<void(Message)> dispatch_;
  std::optional<ReferenceDbView> shown_;
  QLabel* opening_;
  QLabel* left_out_;
  QLabel* explorer_problem_;
  QPushButton* online_;
  CellList* moves_;
  QLabel* no_moves_;
  QLabel* heading_;
  CellList* games_;
  QLabel* no_games_;
};
