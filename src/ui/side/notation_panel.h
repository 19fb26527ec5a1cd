#pragma once
// The notation panel: opening name, the move list (one item view, so a long game costs no widgets),
// the review summary with its detail toggle, and the PGN box with Analyze, Save and Update.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/theme.h"
#include "app/side/notation_view.h"
#include "ui/side/cell_list.h"
#include "ui/side/side_page.h"

class LayoutFence;
class NoteReader;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class NotationPanel : public SidePage {
  Q_OBJECT
 public:
  explicit NotationPanel(std::function<void(Message)> dispatch, QWidget* parent = nullptr);

  void render(const App& app) override;
  // Rebuilds only what differs from the last view.
  void render(const NotationView& view, const AppTheme& theme);

  CellList* move_list() const { return moves_; }
  QPushButton* summary_toggle() const { return summary_toggle_; }
  QWidget* summary_details() const { return details_; }
  QWidget* summary() const { return summary_; }
  QLineEdit* pgn_box() const { return pgn_; }
  QPushButton* analyze_button() const { return analyze_; }
  QPushButton* save_button() const { return save_; }
  QPushButton* update_button() const { return update_; }
  int rebuilds() const { return rebuilds_; }
  // The pop-up that shows a note cut short in the list whole; none before the first is opened.
  NoteReader* note_reader() const { return reader_; }

 private:
  std::function<void(Message)> dispatch_;
  std::optional<NotationInputs> inputs_;  // what shown_ was computed from
  std::optional<NotationView> shown_;
  std::vector<std::string> typed_;  // texts typed into the box that the app state has not shown yet
  std::vector<CellRow> cell_rows_;  // the move list's rows, made from shown_
  AppTheme theme_{};
  int rebuilds_ = 0;
  NoteReader* reader_ = nullptr;
  // The whole of a note cut short in the list, for the list's click id (0: the start note).
  const std::string* whole_note(int click) const;
  void read_whole(const std::string& text);
  void update_move_list(const NotationView& v);
  LayoutFence* opening_box_;
  QLabel* opening_;
  CellList* moves_;
  QWidget* summary_;
  QPushButton* summary_toggle_;
  QLabel* summary_title_;
  QLabel* summary_toggle_text_;
  QWidget* details_;
  std::array<QLabel*, 2> side_names_{};
  std::array<std::array<QLabel*, 7>, 2> side_lines_{};
  QLineEdit* pgn_;
  QPushButton* analyze_;
  QPushButton* save_;
  QPushButton* update_;
};
