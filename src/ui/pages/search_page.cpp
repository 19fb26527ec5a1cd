/*
 * Builds the search page's widgets once and refreshes them from a SearchTab in render. A two-page
 * stack holds the scrollable filter form at index 0 and the progress card at index 1, and render
 * shows one or the other. Radios, sliders, pick lists and buttons turn user actions into
 * SearchMessages through send. Handlers that carry an index look the value up in the view that
 * render last stored, and send nothing when the index falls outside it. Render blocks signals
 * while it writes values back, so its own updates are not sent as user changes.
 */
#include "ui/pages/search_page.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include "app/overloaded.h"
#include "ui/pages/page_widgets.h"
#include "ui/board/piece_pixmaps.h"
#include "ui/qt_text.h"
#include "ui/style_sheet.h"

namespace sm = search_msg;

namespace {

// Makes a padded card in the soft card style and hands back its vertical layout through `column`.
// The constructor reuses one `col` pointer for every card, so rows go into whichever card was made
// last. WA_StyledBackground lets the style sheet paint the card's background on a plain QWidget.
QWidget* card(QWidget* parent, QVBoxLayout*& column, int spacing) {
  auto* c = new QWidget(parent);
  c->setProperty(style_property, "soft_card_style");
  c->setAttribute(Qt::WA_StyledBackground, true);
  column = new QVBoxLayout(c);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(spacing);
  return c;
}

// A grey 12-pixel caption that heads a card; the promotion card passes an empty text and fills it
// in render.
QLabel* section(QWidget* parent, const char* text) {
  QLabel* l = sized_label(parent, 12);
  l->setText(QString::fromUtf8(text));
  set_text_colour(l, Rgba{0.4f, 0.4f, 0.4f, 1});
  return l;
}

// Linear search that returns the first matching position, or -1 when nothing matches. For example,
// themes {a, b, c} with current b gives 1, and a current not in the list gives -1, which set_combo
// takes as no selection.
template <class Items, class Current>
int index_of(const Items& items, const Current& current) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i] == current) return static_cast<int>(i);
  return -1;
}

}  // namespace

// Stack order matters: the scroll area is added first (index 0) and the progress holder last
// (index 1). Both render and showing_progress rely on those two indexes.
SearchPage::SearchPage(std::function<void(Message)> dispatch, QWidget* parent)
    : QWidget(parent), dispatch_(std::move(dispatch)) {
  setObjectName("search_page");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  states_ = new QStackedWidget(this);
  outer->addWidget(states_);

  // The filter form, scrollable.
  auto* scroll = new QScrollArea(states_);
  // A resizable scroll widget makes the form follow the viewport's width, so the form scrolls only
  // vertically as long as its contents fit that width.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  form_ = new QWidget(scroll);
  form_->setObjectName("search_form");
  auto* form = new QVBoxLayout(form_);
  form->setContentsMargins(20, 0, 20, 20);
  form->setSpacing(16);
  scroll->setWidget(form_);
  states_->addWidget(scroll);

  QVBoxLayout* col = nullptr;
  QWidget* source_card = card(form_, col, 8);
  col->addWidget(section(source_card, "Database Source Selection"));
  auto* source_row = new QHBoxLayout;
  source_row->setSpacing(24);
  // Each radio's id in the group is its DatabaseSource value. That lets idClicked cast the id
  // straight back, and lets source_radio find the button again by the same cast.
  sources_ = new QButtonGroup(this);
  for (auto [source, text] : {std::pair{DatabaseSource::PuzzlesDb, "🌐 Puzzles DB"}, std::pair{DatabaseSource::Favorites, "⭐ Favorites"}}) {
    auto* radio = new QRadioButton(QString::fromUtf8(text), source_card);
    radio->setProperty(style_property, "radio_style");
    sources_->addButton(radio, static_cast<int>(source));
    source_row->addWidget(radio);
  }
  source_row->addStretch(1);
  // idClicked fires only on a user click. Render's setChecked therefore never reaches this
  // handler.
  connect(sources_, &QButtonGroup::idClicked, this, [this](int id) { send(sm::SourceSelected{static_cast<DatabaseSource>(id)}); });
  col->addLayout(source_row);
  form->addWidget(source_card);

  QWidget* threshold_card = card(form_, col, 14);
  col->addWidget(section(threshold_card, "Performance & ELO Thresholds"));
  // Each threshold gets a function that wraps the slider's integer in the matching message. That
  // keeps one slider-building routine for all three rows.
  min_rating_ = threshold(threshold_card, [](int v) -> SearchMessage { return sm::MinRatingChanged{v}; });
  max_rating_ = threshold(threshold_card, [](int v) -> SearchMessage { return sm::MaxRatingChanged{v}; });
  // The ratings kept lie below this knob: its rail shows them on the left, where the minimum
  // sliders show theirs on the right.
  max_rating_.slider->setProperty(kept_range_property, "below");
  min_popularity_ = threshold(threshold_card, [](int v) -> SearchMessage { return sm::MinPopularityChanged{v}; });
  // Every threshold is laid out the same way: a fixed-width caption, a stretching slider and a
  // fixed-width value label.
  for (const Threshold* t : {&min_rating_, &max_rating_, &min_popularity_}) {
    auto* row = new QHBoxLayout;
    row->setSpacing(15);
    row->addWidget(t->label);
    row->addWidget(t->slider, 1);
    row->addWidget(t->value);
    col->addLayout(row);
  }
  form->addWidget(threshold_card);

  QWidget* filter_card = card(form_, col, 12);
  col->addWidget(section(filter_card, "Tactical Context Filters"));
  // Puts a caption above a pick list in a box that it adds to the current card's column. It
  // returns the box so the variation row can be hidden as a whole.
  auto labelled = [&](QLabel*& label, QComboBox*& combo, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* c = new QVBoxLayout(box);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(5);
    label = sized_label(box, 13);
    combo = pick_list(box);
    c->addWidget(label);
    c->addWidget(combo);
    col->addWidget(box);
    return box;
  };
  labelled(theme_label_, themes_, filter_card);
  labelled(opening_label_, openings_, filter_card);
  // Only the variations box is kept, because render shows or hides it according to
  // show_variations.
  variation_box_ = labelled(variation_label_, variations_, filter_card);
  // `activated` fires only on user choice. The index is checked against the stored view, because
  // the items come from the view that render last stored and there may be none yet.
  connect(themes_, &QComboBox::activated, this, [this](int i) {
    if (i >= 0 && static_cast<std::size_t>(i) < view_.themes.size()) send(sm::ThemeSelected{view_.themes[i]});
  });
  connect(openings_, &QComboBox::activated, this, [this](int i) {
    if (i >= 0 && static_cast<std::size_t>(i) < view_.openings.size()) send(sm::OpeningSelected{view_.openings[i]});
  });
  connect(variations_, &QComboBox::activated, this, [this](int i) {
    if (i >= 0 && static_cast<std::size_t>(i) < view_.variations.size()) send(sm::VariationSelected{view_.variations[i]});
  });
  auto* side_box = new QWidget(filter_card);
  auto* side_col = new QVBoxLayout(side_box);
  side_col->setContentsMargins(0, 0, 0, 0);
  side_col->setSpacing(6);
  side_label_ = sized_label(side_box, 13);
  side_col->addWidget(side_label_);
  auto* side_row = new QHBoxLayout;
  side_row->setSpacing(20);
  sides_ = new QButtonGroup(this);
  // One radio per OpeningSide in all_values order, each with its enum value as id. The radios
  // start without text because render fills in their labels.
  for (OpeningSide s : all_values<OpeningSide>()) {
    auto* radio = new QRadioButton(side_box);
    radio->setProperty(style_property, "radio_style");
    sides_->addButton(radio, static_cast<int>(s));
    side_row->addWidget(radio);
  }
  side_row->addStretch(1);
  side_col->addLayout(side_row);
  connect(sides_, &QButtonGroup::idClicked, this, [this](int id) { send(sm::SideSelected{static_cast<OpeningSide>(id)}); });
  col->addWidget(side_box);
  form->addWidget(filter_card);

  QWidget* promotion_card = card(form_, col, 8);
  promotion_label_ = section(promotion_card, "");
  col->addWidget(promotion_label_);
  auto* piece_row = new QHBoxLayout;
  piece_row->setSpacing(10);
  // Four promotion buttons. Button i stands for view_.promotion_buttons[i], and a click sends
  // nothing when the view holds fewer entries than that.
  for (int i = 0; i < 4; ++i) {
    auto* b = styled_button(promotion_card, "light_square_button_style", 12);
    b->setIconSize(QSize(50, 50));
    b->setFixedSize(70, 60);
    connect(b, &QPushButton::clicked, this, [this, i] {
      if (static_cast<std::size_t>(i) < view_.promotion_buttons.size())
        send(sm::PromotionPieceSelected{view_.promotion_buttons[i].piece});
    });
    promotion_.push_back(b);
    piece_row->addWidget(b);
  }
  piece_row->addStretch(1);
  col->addLayout(piece_row);
  form->addWidget(promotion_card);

  // The search button sits under the cards. The trailing stretch keeps everything pushed to the
  // top when the form is shorter than the viewport.
  form->addSpacing(5);
  search_ = styled_button(form_, "palette_button_style", 16);
  search_->setMinimumHeight(44);
  connect(search_, &QPushButton::clicked, this, [this] { send(sm::SearchPressed{}); });
  form->addWidget(search_);
  form->addStretch(1);

  // The progress card while a search runs.
  auto* progress_holder = new QWidget(states_);
  auto* holder = new QVBoxLayout(progress_holder);
  holder->setContentsMargins(16, 16, 16, 16);
  // `col` is reused once more for the progress card, and its margins are widened to 20 after
  // card() set them to 16.
  searching_card_ = card(progress_holder, col, 12);
  col->setContentsMargins(20, 20, 20, 20);
  QLabel* title = sized_label(searching_card_, 22);
  title->setText("🔍 Database Analytics Active");
  col->addWidget(title);
  progress_ = new QProgressBar(searching_card_);
  // The bar works in percent, and render feeds it the view's percent truncated to an int.
  progress_->setRange(0, 100);
  progress_->setTextVisible(false);
  col->addWidget(progress_);
  auto* counts = new QHBoxLayout;
  scanned_ = sized_label(searching_card_, 13);
  matched_ = sized_label(searching_card_, 13);
  set_text_colour(matched_, Rgba{0.1f, 0.6f, 0.1f, 1});
  counts->addWidget(scanned_);
  counts->addStretch(1);
  counts->addWidget(matched_);
  col->addLayout(counts);
  QLabel* note = sized_label(searching_card_, 12);
  note->setText("Background query execution running safely. You can browse other features concurrently.");
  note->setWordWrap(true);
  set_text_colour(note, Rgba{0.5f, 0.5f, 0.5f, 1});
  col->addWidget(note);
  holder->addWidget(searching_card_);
  holder->addStretch(1);
  states_->addWidget(progress_holder);
}

// Builds one slider row. The slider ignores the wheel until focused. Every valueChanged, whether
// from a drag, a key or a click on the rail, is sent through `message`, which is why render blocks
// the slider while it sets range and value.
SearchPage::Threshold SearchPage::threshold(QWidget* parent, std::function<SearchMessage(int)> message) {
  Threshold t{sized_label(parent, 14), new QSlider(Qt::Horizontal, parent), sized_label(parent, 12)};
  t.label->setFixedWidth(120);
  t.label->setWordWrap(true);
  t.slider->setProperty(style_property, "slider_style");
  t.slider->setFixedHeight(16);
  wheel_only_when_focused(t.slider);
  t.value->setFixedWidth(75);
  t.value->setContentsMargins(8, 4, 8, 4);
  connect(t.slider, &QSlider::valueChanged, this, [this, message = std::move(message)](int v) { send(message(v)); });
  return t;
}

QRadioButton* SearchPage::source_radio(DatabaseSource s) const {
  // The cast is sound because only QRadioButtons were added to the group. The id lookup mirrors
  // how the constructor numbered them.
  return static_cast<QRadioButton*>(sources_->button(static_cast<int>(s)));
}
QRadioButton* SearchPage::side_radio(OpeningSide s) const { return static_cast<QRadioButton*>(sides_->button(static_cast<int>(s))); }
// Index 1 is the progress holder, the second widget added to the stack.
bool SearchPage::showing_progress() const { return states_->currentIndex() == 1; }

void SearchPage::render(const SearchTab& tab) {
  // The view is stored before anything else, so that the signal handlers map indexes onto the same
  // lists the widgets now show.
  view_ = search_page_view(tab);
  const SearchPageView& v = view_;
  states_->setCurrentIndex(v.searching ? 1 : 0);
  // While a search runs only the progress card is updated. The form keeps its old values and is
  // refreshed on the first render after the search ends.
  if (v.searching) {
    progress_->setValue(static_cast<int>(v.progress.percent));
    set_label_text(scanned_, v.progress.scanned_text);
    set_label_text(matched_, v.progress.matched_text);
    return;
  }
  {
    // Blocks the group's signals while the radio for the view's source is checked, so the update
    // is not reported back.
    const QSignalBlocker block(sources_);
    source_radio(v.source)->setChecked(true);
  }
  for (auto [t, s] : {std::pair{&min_rating_, &v.min_rating}, std::pair{&max_rating_, &v.max_rating},
                      std::pair{&min_popularity_, &v.min_popularity}}) {
    set_label_text(t->label, s->label);
    const QSignalBlocker block(t->slider);
    // Range is set before value because setValue clamps to the current range. For example, with an
    // old range of 0–100 and a new position of 1500, setting the value first would leave it at
    // 100. The blocker also swallows the valueChanged that either call may emit.
    t->slider->setRange(s->min, s->max);
    t->slider->setValue(s->position);
    set_label_text(t->value, s->value_text);
  }
  set_label_text(theme_label_, v.theme_label);
  set_label_text(opening_label_, v.opening_label);
  set_label_text(variation_label_, v.variation_label);
  set_label_text(side_label_, v.side_label);
  // Turns any list of view items into their display texts for set_combo.
  auto texts = [](const auto& items) {
    QStringList out;
    for (const auto& item : items) out << to_qt(display_text(item));
    return out;
  };
  set_combo(themes_, texts(v.themes), index_of(v.themes, v.theme));
  set_combo(openings_, texts(v.openings), index_of(v.openings, v.opening));
  // The variation box is hidden when it is not wanted, and its combo is left as it was.
  variation_box_->setVisible(v.show_variations);
  if (v.show_variations) {
    // An empty variation_index means no item is selected, which becomes -1.
    set_combo(variations_, texts(v.variations), v.variation_index ? static_cast<int>(*v.variation_index) : -1);
  }
  for (OpeningSide s : all_values<OpeningSide>())
    side_radio(s)->setText(to_qt(s == OpeningSide::Any ? v.any_text : s == OpeningSide::White ? v.white_text : v.black_text));
  {
    // No radio is selected while the side is none.
    const QSignalBlocker block(sides_);
    // An exclusive group will not uncheck its checked button. Exclusivity is therefore turned off
    // so that every radio, including all of them at once, can be set to the view's side, and then
    // it is turned back on.
    sides_->setExclusive(false);
    for (OpeningSide s : all_values<OpeningSide>()) side_radio(s)->setChecked(v.side == s);
    sides_->setExclusive(true);
  }
  set_label_text(promotion_label_, v.promotion_label);
  // First pass: collect the image paths that differ from what each button shows now. The needed
  // pixmaps are then prepared in one call at 50 pixels and this widget's pixel ratio, before the
  // second pass fetches them.
  std::vector<std::string> new_icons;
  for (std::size_t i = 0; i < promotion_.size() && i < v.promotion_buttons.size(); ++i)
    if (promotion_[i]->property("image_path").toString() != to_qt(v.promotion_buttons[i].image.path))
      new_icons.push_back(v.promotion_buttons[i].image.path);
  prepare_piece_pixmaps(new_icons, 50, devicePixelRatioF());
  // Second pass: restyle every button by whether it is selected, and replace an icon only when its
  // path changed. The "image_path" property records the path the button last showed. Buttons
  // beyond the view's count are left untouched.
  for (std::size_t i = 0; i < promotion_.size() && i < v.promotion_buttons.size(); ++i) {
    const PromotionButtonView& b = v.promotion_buttons[i];
    set_style_name(promotion_[i], b.selected ? "dark_square_button_style" : "light_square_button_style");
    const QString key = to_qt(b.image.path);
    if (promotion_[i]->property("image_path").toString() != key) {
      promotion_[i]->setIcon(QIcon(piece_pixmap(b.image.path, 50, devicePixelRatioF())));
      promotion_[i]->setProperty("image_path", key);
    }
  }
  set_button_text(search_, v.search_text);
}
