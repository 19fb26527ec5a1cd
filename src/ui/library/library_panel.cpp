/*
 * Builds the library side page and refreshes it from the app. The constructor lays out a title,
 * the open and paste buttons, an info card, a search field, a header row, and a stack that holds
 * either the table or an empty-state page. render updates the card and the search text, and
 * re-themes the row delegate when the theme changes. It rebuilds the search index only when the
 * library's identity key changes, and re-filters only when the search text differs from the one
 * the rows were built for. It then shows either the table or the empty text. Header widths follow
 * the table's columns through columns_resized.
 */
#include "ui/library/library_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <functional>

#include "app/shell/theme.h"
#include "ui/library/library_model.h"
#include "ui/library/library_table.h"
#include "ui/pages/page_widgets.h"
#include "ui/qt_text.h"
#include "ui/style_sheet.h"

namespace {

// A cheap fingerprint of a few games, so a new library of the same size in the same memory is not
// mistaken for the old one.
std::uint64_t sample_of(const std::vector<PgnGame>& games) {
  // The hash is seeded with the count. The step is size/7, so 70 games sample games 0, 10, ...,
  // 60, and the last game is mixed in afterwards. Fewer than 7 games sample every game.
  std::uint64_t h = games.size();
  const std::hash<std::string> hash;
  const std::size_t step = std::max<std::size_t>(1, games.size() / 7);
  for (std::size_t i = 0; i < games.size(); i += step) {
    const PgnGame& g = games[i];
    // The shifts keep white and black from cancelling under xor when the two names are swapped.
    h = h * 1'000'003 ^ hash(g.white) ^ (hash(g.black) << 1) ^ (hash(g.date) << 2) ^ (hash(g.result) << 3) ^ g.moves.size();
  }
  if (!games.empty()) h = h * 1'000'003 ^ hash(games.back().white) ^ hash(games.back().black) ^ games.back().moves.size();
  return h;
}

QLabel* grey_line(QWidget* parent) {
  QLabel* l = sized_label(parent, 12);
  set_text_colour(l, Rgba{0.4f, 0.4f, 0.4f, 1});
  return l;
}

}  // namespace

LibraryPanel::LibraryPanel(std::function<void(Message)> dispatch, QWidget* parent)
    : SidePage(parent), dispatch_(std::move(dispatch)) {
  setObjectName("library_panel");
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(12, 12, 12, 12);
  col->setSpacing(10);

  QLabel* title = sized_label(this, 22, true);
  title->setText("Library");
  col->addWidget(title);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(10);
  open_ = styled_button(this, "navy_button_style", 14);
  open_->setText("📁 Open File");
  paste_ = styled_button(this, "teal_button_style", 14);
  paste_->setText("📋 Paste && Analyze");  // "&&": a single one would be a mnemonic
  for (QPushButton* b : {open_, paste_}) {
    b->setMinimumHeight(34);
    b->setStyleSheet("padding: 0 12px;");
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  connect(open_, &QPushButton::clicked, this, [this] { dispatch_(msg::OpenPgnFile{}); });
  connect(paste_, &QPushButton::clicked, this, [this] { dispatch_(msg::AnalyzePgnText{}); });
  col->addLayout(buttons);

  auto* card = new QWidget(this);
  card->setObjectName("library_card");
  card->setProperty(style_property, "soft_card_style");
  card->setAttribute(Qt::WA_StyledBackground, true);
  auto* card_row = new QHBoxLayout(card);
  card_row->setContentsMargins(14, 14, 14, 14);
  card_row->setSpacing(20);
  auto* first = new QVBoxLayout;
  auto* second = new QVBoxLayout;
  first->setSpacing(4);
  second->setSpacing(4);
  // The first three lines go in the left column and the rest in the right, above left_out_.
  for (std::size_t i = 0; i < card_lines_.size(); ++i) {
    card_lines_[i] = grey_line(card);
    // The side column is narrow: a line wraps rather than being cut at its edge.
    card_lines_[i]->setWordWrap(true);
    (i < 3 ? first : second)->addWidget(card_lines_[i]);
  }
  left_out_ = sized_label(card, 12);
  left_out_->setObjectName("library_left_out");
  left_out_->setWordWrap(true);
  // Stays hidden until render has a left-out text to show.
  left_out_->hide();
  second->addWidget(left_out_);
  second->addStretch(1);
  card_row->addLayout(first, 1);
  card_row->addLayout(second, 1);
  col->addWidget(card);

  search_ = new QLineEdit(this);
  search_->setObjectName("library_search");
  search_->setPlaceholderText("🔍 Search by Player, Event, Result, or Eco...");
  search_->setClearButtonEnabled(true);
  search_->setMinimumHeight(32);
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) {
    // Programmatic changes in render() are signal-blocked; this is the user typing or clearing.
    dispatch_(msg::LibrarySearchChanged{from_qt(t)});
  });
  col->addWidget(search_);

  auto* header = new QWidget(this);
  header->setObjectName("library_header");
  header->setProperty(style_property, "grey_card_style");
  header->setAttribute(Qt::WA_StyledBackground, true);
  auto* header_row = new QHBoxLayout(header);
  header_row->setContentsMargins(0, 6, 0, 6);
  header_row->setSpacing(0);
  // Header labels in the order of LibraryModel's Column values, which the table's column_widths
  // indexes follow.
  const char* const names[] = {"#", "Date", "White Player", "Result", "Black Player", "Eco"};
  for (std::size_t i = 0; i < header_.size(); ++i) {
    header_[i] = sized_label(header, 12, true);
    header_[i]->setText(names[i]);
    header_[i]->setIndent(i == 0 ? 8 : 0);
    if (i == LibraryModel::Result) {
      // Centred over the badges below it, whose texts are centred too.
      header_[i]->setAlignment(Qt::AlignCenter);
      // The right margin is the column width minus the badge width, so the text is centred over
      // the badge's span at the left of the column.
      header_[i]->setContentsMargins(0, 0, LibraryTable::column_widths(0)[i] - LibraryTable::badge_width, 0);
    }
    header_row->addWidget(header_[i]);
  }
  // The labels take the rows' column widths; what is left (the scroll bar's width) stays at the
  // end, so the labels sit over their columns instead of spreading apart.
  header_row->addStretch(1);
  col->addWidget(header);

  table_area_ = new QStackedWidget(this);
  model_ = new LibraryModel(this);
  table_ = new LibraryTable(table_area_);
  table_->setModel(model_);
  connect(table_, &LibraryTable::row_chosen, this, [this](int row) {
    // The row is a model row. PositionRole maps it to the library position, and an invalid value
    // means the row is stale, in which case nothing is dispatched.
    const QVariant position = model_->data(model_->index(row, 0), LibraryModel::PositionRole);
    if (position.isValid()) dispatch_(msg::ExplorerGameSelected{position.value<std::uint32_t>()});
  });
  connect(table_, &LibraryTable::columns_resized, this, [this](std::array<int, 6> widths) {
    // Each header label takes the table's width for its column, so it stays above that column.
    for (std::size_t i = 0; i < header_.size(); ++i) header_[i]->setFixedWidth(widths[i]);
  });
  auto* empty_page = new QWidget(table_area_);
  auto* empty_col = new QVBoxLayout(empty_page);
  empty_col->setContentsMargins(0, 12, 0, 0);
  empty_ = sized_label(empty_page, 13);
  empty_->setObjectName("library_empty");
  empty_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  empty_->setWordWrap(true);
  empty_col->addWidget(empty_);
  empty_col->addStretch(1);
  // Index 0 is the table and index 1 the empty page; render picks index 1 for the empty text.
  table_area_->addWidget(table_);
  table_area_->addWidget(empty_page);
  col->addWidget(table_area_, 1);
}

bool LibraryPanel::showing_rows() const { return table_area_->currentWidget() == table_; }

void LibraryPanel::render(const App& app) {
  const LibraryCardView card = library_card_view(app, today_local_date());
  const std::string* lines[] = {&card.event, &card.date_track, &card.source, &card.file_name, &card.loaded};
  for (std::size_t i = 0; i < card_lines_.size(); ++i) set_label_text(card_lines_[i], *lines[i]);
  // The text and colour are set only when there is a left-out text; visibility follows either way.
  if (card.left_out) {
    set_label_text(left_out_, *card.left_out);
    set_text_colour(left_out_, card.left_out_colour);
  }
  left_out_->setVisible(card.left_out.has_value());
  set_line_text(search_, app.library_search);

  // Only on a theme change: the delegate gets the new theme and the viewport repaints, since the
  // model's data has not changed.
  if (theme_of_ != app.settings_tab.board_theme) {
    theme_of_ = app.settings_tab.board_theme;
    table_->row_delegate()->set_theme(theme(app));
    table_->viewport()->update();
  }

  // The key is the data pointer, the size and a sampled fingerprint. A reload of the same size at
  // the same address is caught by the sample.
  const LibraryKey key{app.loaded_games.data(), app.loaded_games.size(), sample_of(app.loaded_games)};
  if (library_key_ != key) {
    index_ = library_search_index(app.loaded_games);
    library_key_ = key;
    // Forgetting rows_search_ makes the filter below run against the new index even when the
    // search text has not changed.
    rows_search_.reset();
    // Filtered or not, a row shows its place in the whole library: the last one is the widest.
    table_->fit_row_numbers(app.loaded_games.size());
  }
  if (rows_search_ != app.library_search) {
    // The model keeps a pointer to app.loaded_games, so that vector has to outlive the rows set
    // here.
    model_->set_rows(&app.loaded_games, filter_library(index_, app.library_search));
    rows_search_ = app.library_search;
  }
  // A text here means the empty page replaces the table. Its font is 13 pixels when no games are
  // loaded and 12 when games are loaded but the text still applies.
  const auto empty = library_empty_text(app.loaded_games.size(), model_->listed_count(), app.library_search);
  if (empty) {
    set_label_text(empty_, *empty);
    set_pixel_size(empty_, app.loaded_games.empty() ? 13 : 12);
    table_area_->setCurrentIndex(1);
  } else {
    table_area_->setCurrentWidget(table_);
  }
}
