/*
 * Declares the current puzzle page widget, accessors that expose its inner widgets, and send,
 * which wraps every page message in msg::CurrentPuzzlePage before dispatch. view_ keeps the view
 * from the last render for the buttons' click handlers.
 */
#pragma once
// The side panel's current puzzle page: its links, position and numbers with copy and open
// buttons, and the screenshot and export buttons. Messages are CurrentPuzzleMessage values.
#include <QWidget>
#include <functional>

#include "app/app.h"
#include "app/pages/current_puzzle_view.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

class CurrentPuzzlePage : public QWidget {
  Q_OBJECT
 public:
  explicit CurrentPuzzlePage(std::function<void(Message)> dispatch, QWidget* parent = nullptr);

  void render(const App& app);

  // True when the stack shows entry 1, the puzzle's details rather than the empty text.
  bool showing_puzzle() const;
  QLabel* no_puzzle() const { return no_puzzle_; }
  QLineEdit* link_field() const { return link_; }
  QLineEdit* fen_field() const { return fen_; }
  QLineEdit* url_field() const { return url_; }
  QPushButton* copy_link() const { return copy_link_; }
  QPushButton* open_link() const { return open_link_; }
  QPushButton* copy_fen() const { return copy_fen_; }
  QPushButton* copy_url() const { return copy_url_; }
  QPushButton* open_url() const { return open_url_; }
  QPushButton* screenshot() const { return screenshot_; }
  QPushButton* export_pdf() const { return export_pdf_; }
  QPushButton* export_pgn() const { return export_pgn_; }
  QLabel* popularity() const { return popularity_; }

 private:
  // Every message from this page passes through here, so all reach dispatch in the same wrapper.
  void send(CurrentPuzzleMessage m) { dispatch_(msg::CurrentPuzzlePage{std::move(m)}); }

  std::function<void(Message)> dispatch_;
  // Overwritten on each render; click handlers read their URL or FEN from it.
  CurrentPuzzleView view_;
  QStackedWidget* states_;
  QLabel *no_puzzle_, *link_label_, *fen_label_, *rating_, *rd_, *popularity_, *plays_, *themes_label_, *themes_, *url_label_;
  QLineEdit *link_, *fen_, *url_;
  QPushButton *copy_link_, *open_link_, *copy_fen_, *copy_url_, *open_url_, *screenshot_, *export_pdf_, *export_pgn_;
};
