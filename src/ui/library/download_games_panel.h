#pragma once
// The Download Games page: a Lichess and a Chess.com card, each with a user name, the colour the
// user played, the fetch button (a waiting text while fetching) and the last status.
#include <functional>

#include "app/app.h"
#include "ui/side/side_page.h"
#include "app/library/download_games_view.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class DownloadGamesPanel : public SidePage {
  Q_OBJECT
 public:
  explicit DownloadGamesPanel(std::function<void(Message)> dispatch, QWidget* parent = nullptr);

  void render(const App& app) override;

  struct Card {
    QLineEdit* username = nullptr;
    QButtonGroup* colours = nullptr;
    QRadioButton *white = nullptr, *black = nullptr;
    QPushButton* fetch = nullptr;
    QLabel* waiting = nullptr;
    QLabel* status = nullptr;
    Rgba status_colour;  // the card's own, for a status that is no failure
  };
  const Card& lichess() const { return lichess_; }
  const Card& chesscom() const { return chesscom_; }

 private:
  struct CardTexts {
    const char *style, *icon, *title, *description, *label, *placeholder, *waiting, *button, *button_style;
    Rgba waiting_colour, status_colour;
  };
  Card build_card(QWidget* parent, const CardTexts& texts, std::function<Message(std::string)> username_changed,
                  std::function<Message(std::uint8_t)> colour_selected, Message fetch);
  static void render_card(Card& card, const FetchCardView& view);

  std::function<void(Message)> dispatch_;
  Card lichess_, chesscom_;
};
