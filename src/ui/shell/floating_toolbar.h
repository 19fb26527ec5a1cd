#pragma once
// The bar of quick switches and the current mode's actions above every screen but the installer.
// Every widget sends a ToolbarMessage wrapped as Message::Toolbar.
#include <QFrame>
#include <functional>
#include <optional>

#include "app/app.h"
#include "app/shell/toolbar_view.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class FloatingToolbar : public QFrame {
  Q_OBJECT
 public:
  // With a theme the bar's colours are set before its widgets are made (each is styled once);
  // without one the first render sets them.
  explicit FloatingToolbar(std::function<void(Message)> dispatch, QWidget* parent = nullptr,
                           std::optional<BoardTheme> theme = std::nullopt);

  void render(const ToolbarView& view);

  // For tests: the widgets by what they do.
  QCheckBox* flip() const { return flip_; }
  QCheckBox* coordinates() const { return coordinates_; }
  QCheckBox* panel() const { return panel_; }
  QCheckBox* sound() const { return sound_; }
  QCheckBox* training() const { return training_; }
  QCheckBox* course() const { return course_; }
  QCheckBox* auto_load() const { return auto_load_; }
  QCheckBox* eval_bar() const { return eval_bar_; }
  QCheckBox* hints() const { return hints_; }
  QPushButton* setup() const { return setup_; }
  QPushButton* report() const { return report_; }
  QLabel* mode_label() const { return mode_label_; }
  QComboBox* play_as() const { return play_as_; }
  // The engine button shown in the current mode.
  QPushButton* engine() const;
  QPushButton* reset() const { return reset_; }
  QPushButton* takeback() const { return takeback_; }
  QPushButton* review() const { return review_; }
  QPushButton* main_line() const { return main_line_; }
  QPushButton* prev() const { return prev_; }
  QPushButton* next() const { return next_; }
  QPushButton* redo() const { return redo_; }
  QPushButton* favorite() const { return favorite_; }
  QPushButton* hint() const { return hint_; }
  QLineEdit* puzzle_number() const { return puzzle_number_; }
  QPushButton* go() const { return go_; }
  QWidget* puzzle_number_row() const { return puzzle_row_; }

 private:
  void use_sheet(BoardTheme board_theme);
  void use_box_palettes(BoardTheme board_theme);
  void send(ToolbarMessage message) { dispatch_(msg::Toolbar{std::move(message)}); }
  QCheckBox* check(const char* text, std::function<ToolbarMessage(bool)> message);
  QPushButton* action(ToolbarMessage message);

  std::function<void(Message)> dispatch_;
  QCheckBox *flip_, *coordinates_, *panel_, *sound_, *training_, *course_, *auto_load_, *eval_bar_, *hints_;
  QPushButton *setup_, *report_;
  QLabel* mode_label_;
  QComboBox* play_as_;
  QPushButton *engine_first_, *engine_last_;
  QPushButton *reset_, *takeback_, *review_, *main_line_;
  QLabel *separator_one_, *separator_two_;
  QPushButton *prev_, *next_, *redo_, *favorite_, *hint_;
  QWidget* puzzle_row_;
  QLabel *puzzle_word_, *puzzle_count_;
  QLineEdit* puzzle_number_;
  QPushButton* go_;
  bool engine_running_ = false;
  std::optional<BoardTheme> styled_theme_;
};
