/*
 * Builds the settings form once, with path fields and browse buttons, a masked token field, theme
 * and language pick lists, two number fields and a Save button with a status line, and refreshes
 * it from a SettingsTab in render. Text boxes report only user edits through textEdited, so
 * render's set_line_text never echoes back as a message. Enter in any field presses Save. The
 * language handler indexes into the view stored by the last render. Section titles are collected
 * so that render can recolour them all together.
 */
#include "ui/pages/settings_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/pages/page_widgets.h"
#include "ui/qt_text.h"
#include "ui/style_sheet.h"

namespace st = settings_msg;

namespace {

// Builds a section heading row with a 20-pixel icon label and an 18-pixel bold title. The title is
// appended to `titles` so that render can give every heading the view's title colour.
QHBoxLayout* header(QWidget* parent, const char* icon, const char* title, std::vector<QLabel*>& titles) {
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  QLabel* i = sized_label(parent, 20);
  i->setText(QString::fromUtf8(icon));
  QLabel* t = sized_label(parent, 18, true);
  t->setText(QString::fromUtf8(title));
  titles.push_back(t);
  row->addWidget(i);
  row->addWidget(t);
  row->addStretch(1);
  return row;
}

}  // namespace

SettingsPage::SettingsPage(std::function<void(Message)> dispatch, QWidget* parent)
    : QWidget(parent), dispatch_(std::move(dispatch)) {
  setObjectName("settings_page");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  outer->addWidget(scroll);
  auto* content = new QWidget(scroll);
  scroll->setWidget(content);
  auto* page = new QVBoxLayout(content);
  page->setContentsMargins(24, 24, 32 + 8, 24);
  page->setSpacing(20);

  // Adds a caption above a stretching line edit and returns the edit's row. The caller can then
  // put a browse button beside the edit, as the engine and PGN fields do.
  auto field = [&](QVBoxLayout* section, QLabel*& label, QLineEdit*& edit, const char* placeholder) {
    auto* c = new QVBoxLayout;
    c->setSpacing(6);
    label = sized_label(content, 14);
    edit = new QLineEdit(content);
    edit->setPlaceholderText(QString::fromUtf8(placeholder));
    edit->setTextMargins(4, 4, 4, 4);
    c->addWidget(label);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(edit, 1);
    c->addLayout(row);
    section->addLayout(c);
    return row;
  };

  auto* dirs = new QVBoxLayout;
  dirs->setSpacing(14);
  dirs->addLayout(header(content, "📁", "Directories, Engines & APIs", titles_));
  browse_engine_ = styled_button(content, "palette_button_style", 14);
  field(dirs, engine_label_, engine_path_, "Path to chess engine...")->addWidget(browse_engine_);
  browse_pgn_ = styled_button(content, "palette_button_style", 14);
  // Both browse buttons share an inline padding that overrides their palette style's padding.
  for (QPushButton* b : {browse_engine_, browse_pgn_}) b->setStyleSheet("padding: 8px 16px;");
  field(dirs, pgn_label_, pgn_path_, "Path to master database...")->addWidget(browse_pgn_);
  QLabel* token_label = nullptr;
  // The token caption is set once here rather than in render, so it does not follow the view's
  // texts.
  field(dirs, token_label, token_, token_placeholder);
  token_label->setText("Lichess Personal API Token");
  // Password echo mode shows mask characters instead of the typed token.
  token_->setEchoMode(QLineEdit::Password);
  page->addLayout(dirs);
  page->addSpacing(10);

  // A fixed 180-pixel caption beside a stretching pick list, so the pick lists in a section line
  // up.
  auto pick_row = [&](QVBoxLayout* section, QLabel*& label, QComboBox*& combo) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    label = sized_label(content, 14);
    label->setFixedWidth(180);
    combo = pick_list(content);
    row->addWidget(label);
    row->addWidget(combo, 1);
    section->addLayout(row);
  };
  auto* looks = new QVBoxLayout;
  looks->setSpacing(12);
  looks->addLayout(header(content, "🎨", "Board Appearance", titles_));
  pick_row(looks, piece_label_, piece_themes_);
  pick_row(looks, board_label_, board_themes_);
  // Items are added in all_values order, and the activated handlers below cast the index straight
  // back to the enum. Render also sets the current index from the enum's integer value, so the
  // item order must match the enum values.
  for (PieceTheme t : all_values<PieceTheme>()) piece_themes_->addItem(to_qt(display_name(t)));
  for (BoardTheme t : all_values<BoardTheme>()) board_themes_->addItem(to_qt(display_name(t)));
  page->addLayout(looks);
  page->addSpacing(10);

  auto* general = new QVBoxLayout;
  general->setSpacing(12);
  general->addLayout(header(content, "⚙️", "General Preferences", titles_));
  pick_row(general, language_label_, languages_);
  auto* pages_row = new QHBoxLayout;
  pages_row->setSpacing(10);
  pages_label_ = sized_label(content, 14);
  pages_ = new QLineEdit(content);
  pages_->setFixedWidth(100);
  // Long translations wrap instead of pushing the page wider than the panel.
  pages_label_->setWordWrap(true);
  pages_row->addWidget(pages_label_);
  pages_row->addWidget(pages_);
  pages_row->addStretch(1);
  general->addLayout(pages_row);
  auto* first_row = new QHBoxLayout;
  first_row->setSpacing(8);
  // The first-puzzles number sits inside a sentence: text before it, the field, and text after it.
  // Both halves wrap so that long translations stay within the panel.
  first_before_ = sized_label(content, 14);
  first_puzzles_ = new QLineEdit(content);
  first_puzzles_->setFixedWidth(100);
  first_after_ = sized_label(content, 14);
  first_before_->setWordWrap(true);
  first_after_->setWordWrap(true);
  first_row->addWidget(first_before_);
  first_row->addWidget(first_puzzles_);
  first_row->addWidget(first_after_);
  first_row->addStretch(1);
  general->addLayout(first_row);
  page->addLayout(general);
  page->addSpacing(15);

  auto* save_col = new QVBoxLayout;
  save_col->setSpacing(8);
  save_ = styled_button(content, "palette_button_style", 16, true);
  save_->setMinimumHeight(44);
  status_ = sized_label(content, 14);
  status_->setMinimumHeight(18);  // an empty status still takes its line
  save_col->addWidget(save_);
  save_col->addWidget(status_);
  page->addLayout(save_col);
  page->addStretch(1);

  // Every field sends its whole text, converted back to std::string, on each user edit. The
  // parsing of numbers is left to whoever handles the message.
  const auto text_of = [](const QString& t) { return from_qt(t); };
  connect(engine_path_, &QLineEdit::textEdited, this, [=, this](const QString& t) { send(st::EnginePathChanged{text_of(t)}); });
  connect(pgn_path_, &QLineEdit::textEdited, this, [=, this](const QString& t) { send(st::PgnPathChanged{text_of(t)}); });
  connect(token_, &QLineEdit::textEdited, this, [=, this](const QString& t) { send(st::LichessTokenChanged{text_of(t)}); });
  connect(pages_, &QLineEdit::textEdited, this, [=, this](const QString& t) { send(st::ExportPagesChanged{text_of(t)}); });
  connect(first_puzzles_, &QLineEdit::textEdited, this,
          [=, this](const QString& t) { send(st::FirstPuzzlesChanged{text_of(t)}); });
  connect(browse_engine_, &QPushButton::clicked, this, [this] { send(st::BrowseEngine{}); });
  connect(browse_pgn_, &QPushButton::clicked, this, [this] { send(st::BrowsePgnDatabase{}); });
  connect(save_, &QPushButton::clicked, this, [this] { send(st::SaveSettings{}); });
  // Enter in any of the page's fields is the Save button (a click does nothing while it is disabled).
  for (QLineEdit* edit : {engine_path_, pgn_path_, token_, pages_, first_puzzles_})
    connect(edit, &QLineEdit::returnPressed, save_, &QPushButton::click);
  connect(piece_themes_, &QComboBox::activated, this,
          [this](int i) { send(st::PieceThemeSelected{static_cast<PieceTheme>(i)}); });
  connect(board_themes_, &QComboBox::activated, this,
          [this](int i) { send(st::BoardThemeSelected{static_cast<BoardTheme>(i)}); });
  // The index is checked against the stored view's language list, so nothing is sent before a
  // render has filled it or when the index is out of range.
  connect(languages_, &QComboBox::activated, this, [this](int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= view_.languages.size()) return;
    const LanguageItem& item = view_.languages[i];
    send(st::LanguageSelected{item.display_language, item.language});
  });
}

void SettingsPage::render(const SettingsTab& tab) {
  // The view is kept so that the language handler reads the same list the pick list shows.
  view_ = settings_page_view(tab);
  const SettingsPageView& v = view_;
  set_label_text(engine_label_, v.engine_path_label);
  set_line_text(engine_path_, v.engine_path);
  set_label_text(pgn_label_, v.pgn_path_label);
  set_line_text(pgn_path_, v.pgn_path);
  set_line_text(token_, v.token);
  set_button_text(browse_engine_, v.select_text);
  set_button_text(browse_pgn_, v.select_text);
  set_label_text(piece_label_, v.piece_theme_label);
  set_label_text(board_label_, v.board_theme_label);
  set_label_text(language_label_, v.language_label);
  {
    // Blocks both theme combos while their current index is set to the view's themes, so the
    // change is not reported back.
    const QSignalBlocker block_pieces(piece_themes_), block_boards(board_themes_);
    piece_themes_->setCurrentIndex(static_cast<int>(v.piece_theme));
    board_themes_->setCurrentIndex(static_cast<int>(v.board_theme));
  }
  QStringList languages;
  int current = -1;
  // The current language is the first item whose language equals the view's language. If none
  // matches, `current` stays -1 and nothing is selected.
  for (std::size_t i = 0; i < v.languages.size(); ++i) {
    languages << to_qt(display_text(v.languages[i]));
    if (v.languages[i].language == v.language.language) current = static_cast<int>(i);
  }
  set_combo(languages_, languages, current);
  set_label_text(pages_label_, v.pages_label);
  set_line_text(pages_, v.pages);
  // The placeholder repeats the current value, so that value still shows, greyed, when the user
  // empties the box.
  pages_->setPlaceholderText(to_qt(v.pages));
  set_label_text(first_before_, v.first_puzzles_before);
  set_line_text(first_puzzles_, v.first_puzzles);
  first_puzzles_->setPlaceholderText(to_qt(v.first_puzzles));
  set_label_text(first_after_, v.first_puzzles_after);
  set_button_text(save_, v.save_text);
  set_label_text(status_, v.status);
  set_text_colour(status_, v.status_colour);
  // Headings are recoloured on every render, so a change of title colour in the view reaches all
  // of them.
  for (QLabel* t : titles_) set_text_colour(t, v.title_colour);
}
