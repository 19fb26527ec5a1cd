/*
 * Builds two fetch cards from one template and keeps them in step with the app. build_card adds
 * each card to the parent's vertical layout and wires its controls: user edits, colour clicks, the
 * button and Enter in the name field each become a message through dispatch_. render_card sets the
 * widgets from a FetchCardView without sending anything back. Each card captures its own fetch
 * message and its own two message makers, so the same code serves both services.
 */
#include "ui/library/download_games_panel.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/pages/page_widgets.h"
#include "ui/qt_text.h"
#include "ui/style_sheet.h"

DownloadGamesPanel::DownloadGamesPanel(std::function<void(Message)> dispatch, QWidget* parent)
    : SidePage(parent), dispatch_(std::move(dispatch)) {
  setObjectName("download_games_panel");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget(scroll);
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(24, 24, 24, 24);
  col->setSpacing(24);
  scroll->setWidget(content);
  outer->addWidget(scroll);

  // The texts follow CardTexts field order: style, icon, title, description, label, placeholder,
  // waiting text, button text and button style, then the waiting and status colours.
  lichess_ = build_card(
      content,
      {"raised_card_style", "🌐", "Lichess Game Fetcher",
       "Download Lichess games directly into your local PGN library database.", "Lichess Username:", "e.g. DrNykterstein",
       "⏳ Fetching games from Lichess APIs... Please wait...", "📥 Fetch & Analyze Games", "blue_button_style",
       lichess_waiting_colour, lichess_status_colour},
      [](std::string t) -> Message { return msg::LichessUsernameChanged{std::move(t)}; },
      [](std::uint8_t c) -> Message { return msg::LichessColorSelected{c}; }, msg::FetchLichessGames{});
  // Chess.com uses one colour for both the waiting text and the status.
  chesscom_ = build_card(
      content,
      {"green_card_style", "♟", "Chess.com Game Fetcher",
       "Download your historical Chess.com games instantly into custom PGN structures.", "Chess.com Username:",
       "e.g. Hikaru", "⏳ Connecting to Chess.com server pipelines...", "📥 Fetch Chess.com Games", "green_button_style",
       chesscom_colour, chesscom_colour},
      [](std::string t) -> Message { return msg::ChessComUsernameChanged{std::move(t)}; },
      [](std::uint8_t c) -> Message { return msg::ChessComColorSelected{c}; }, msg::FetchChessComGames{});
  col->addStretch(1);
}

DownloadGamesPanel::Card DownloadGamesPanel::build_card(QWidget* parent, const CardTexts& texts,
                                                        std::function<Message(std::string)> username_changed,
                                                        std::function<Message(std::uint8_t)> colour_selected,
                                                        Message fetch) {
  auto* box = new QWidget(parent);
  box->setProperty(style_property, texts.style);
  box->setAttribute(Qt::WA_StyledBackground, true);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(24, 24, 24, 24);
  col->setSpacing(16);
  // Precondition: the parent already has a QVBoxLayout. Cards stack in call order, so Lichess sits
  // above Chess.com.
  static_cast<QVBoxLayout*>(parent->layout())->addWidget(box);

  auto* header = new QHBoxLayout;
  header->setSpacing(10);
  QLabel* icon = sized_label(box, 24);
  // The texts are UTF-8 and include emoji, so they are decoded with fromUtf8.
  icon->setText(QString::fromUtf8(texts.icon));
  QLabel* title = sized_label(box, 20, true);
  title->setText(QString::fromUtf8(texts.title));
  header->addWidget(icon);
  header->addWidget(title);
  header->addStretch(1);
  col->addLayout(header);

  QLabel* description = sized_label(box, 13);
  description->setText(QString::fromUtf8(texts.description));
  description->setWordWrap(true);
  set_text_colour(description, Rgba{0.4f, 0.4f, 0.4f, 1});
  col->addWidget(description);

  Card card;
  auto* name_row = new QHBoxLayout;
  name_row->setSpacing(10);
  QLabel* label = sized_label(box, 14);
  label->setText(QString::fromUtf8(texts.label));
  card.username = new QLineEdit(box);
  card.username->setPlaceholderText(QString::fromUtf8(texts.placeholder));
  card.username->setMinimumHeight(30);
  name_row->addWidget(label);
  name_row->addWidget(card.username, 1);
  col->addLayout(name_row);
  // textEdited fires only on user edits, not on programmatic changes, so text set while rendering
  // is not dispatched back.
  connect(card.username, &QLineEdit::textEdited, this,
          [this, username_changed](const QString& t) { dispatch_(username_changed(from_qt(t))); });

  auto* colour_row = new QHBoxLayout;
  colour_row->setSpacing(20);
  QLabel* play_as = sized_label(box, 14);
  play_as->setText("Play as:");
  colour_row->addWidget(play_as);
  card.colours = new QButtonGroup(box);
  card.white = new QRadioButton("White", box);
  card.black = new QRadioButton("Black", box);
  // The ids 0 and 1 are the values colour_selected receives: 0 for White and 1 for Black, matching
  // as_black in render_card.
  for (auto [radio, id] : {std::pair{card.white, 0}, std::pair{card.black, 1}}) {
    radio->setProperty(style_property, "radio_style");
    card.colours->addButton(radio, id);
    colour_row->addWidget(radio);
  }
  colour_row->addStretch(1);
  col->addLayout(colour_row);
  // idClicked fires only on a click, not on setChecked; render_card also blocks the group while it
  // checks a button.
  connect(card.colours, &QButtonGroup::idClicked, this,
          [this, colour_selected](int id) { dispatch_(colour_selected(static_cast<std::uint8_t>(id))); });

  card.waiting = sized_label(box, 13);
  card.waiting->setText(QString::fromUtf8(texts.waiting));
  card.waiting->setWordWrap(true);
  set_text_colour(card.waiting, texts.waiting_colour);
  col->addWidget(card.waiting);
  card.fetch = styled_button(box, texts.button_style, 14);
  set_button_text(card.fetch, texts.button);
  card.fetch->setMinimumHeight(40);
  col->addWidget(card.fetch);
  // The fetch message is copied into the lambda, and each click dispatches that copy.
  connect(card.fetch, &QPushButton::clicked, this, [this, fetch] { dispatch_(fetch); });
  // Enter in the name field is the button, and like it does nothing while a fetch runs.
  connect(card.username, &QLineEdit::returnPressed, this, [this, fetch, button = card.fetch] {
    // render_card hides the button while a fetch runs, so a hidden button means Enter does
    // nothing.
    if (!button->isHidden()) dispatch_(fetch);
  });
  card.status = sized_label(box, 13);
  card.status->setWordWrap(true);
  // Kept so that render_card can return the status to it after a failure colour.
  card.status_colour = texts.status_colour;
  set_text_colour(card.status, texts.status_colour);
  col->addWidget(card.status);
  return card;
}

void DownloadGamesPanel::render_card(Card& card, const FetchCardView& view) {
  set_line_text(card.username, view.username);
  QRadioButton* chosen = view.as_black ? card.black : card.white;
  // Only an unchecked choice is set. The group makes the two buttons exclusive, so checking one
  // unchecks the other.
  if (!chosen->isChecked()) {
    const QSignalBlocker block(card.colours);
    chosen->setChecked(true);
  }
  // The waiting text and the fetch button swap places: exactly one of them is visible.
  card.waiting->setVisible(view.fetching);
  card.fetch->setVisible(!view.fetching);
  card.status->setVisible(view.status.has_value());
  // With no status the label is only hidden and keeps its old text.
  if (view.status) set_label_text(card.status, *view.status);
  // A failure colour overrides the card's own colour; without one, the status goes back to
  // status_colour.
  set_text_colour(card.status, view.failure_colour.value_or(card.status_colour));
}

void DownloadGamesPanel::render(const App& app) {
  render_card(lichess_, lichess_card_view(app));
  render_card(chesscom_, chesscom_card_view(app));
}
