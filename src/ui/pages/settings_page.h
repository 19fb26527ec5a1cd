/*
 * Declares the settings page widget, which builds its controls once and refreshes them from a
 * SettingsTab through render. It keeps the last SettingsPageView so that the language pick list's
 * index can be mapped back to a language item. The accessors hand out the page's own widgets and
 * give no ownership.
 */
#pragma once
// The side panel's settings page. Every widget sends a SettingsMessage wrapped as
// Message::SettingsPage; the token box is masked.
#include <QWidget>
#include <functional>
#include <vector>

#include "app/app.h"
#include "app/pages/settings_page_view.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class SettingsPage : public QWidget {
  Q_OBJECT
 public:
  explicit SettingsPage(std::function<void(Message)> dispatch, QWidget* parent = nullptr);

  // Builds a view from the tab, stores it, and updates every field, label, pick list and colour
  // from it.
  void render(const SettingsTab& tab);

  QLineEdit* engine_path() const { return engine_path_; }
  QLineEdit* pgn_path() const { return pgn_path_; }
  QLineEdit* token() const { return token_; }
  QLineEdit* pages() const { return pages_; }
  QLineEdit* first_puzzles() const { return first_puzzles_; }
  QPushButton* browse_engine() const { return browse_engine_; }
  QPushButton* browse_pgn() const { return browse_pgn_; }
  QPushButton* save() const { return save_; }
  QComboBox* piece_themes() const { return piece_themes_; }
  QComboBox* board_themes() const { return board_themes_; }
  QComboBox* languages() const { return languages_; }
  QLabel* status() const { return status_; }

 private:
  // Wraps a page message as Message::SettingsPage and passes it to the dispatch function given at
  // construction.
  void send(SettingsMessage m) { dispatch_(msg::SettingsPage{std::move(m)}); }

  std::function<void(Message)> dispatch_;
  // The view from the last render. The language handler reads its languages by index.
  SettingsPageView view_;
  QLabel *engine_label_, *pgn_label_, *piece_label_, *board_label_, *language_label_, *pages_label_, *first_before_,
      *first_after_, *status_;
  QLineEdit *engine_path_, *pgn_path_, *token_, *pages_, *first_puzzles_;
  QPushButton *browse_engine_, *browse_pgn_, *save_;
  QComboBox *piece_themes_, *board_themes_, *languages_;
  // The section titles made by header(), in the order they were built, for recolouring in render.
  std::vector<QLabel*> titles_;
};
