/*
 * Declares the search page widget, which builds its controls once and is refreshed by render from
 * a SearchTab. It keeps the last SearchPageView so that signal handlers can map combo indexes and
 * button positions back to view values. The public accessors hand out the page's own widgets and
 * give no ownership.
 */
#pragma once
// The side panel's search page: the filter form, or the progress card while a search runs. Every
// widget sends a SearchMessage wrapped as Message::SearchPage.
#include <QWidget>
#include <functional>
#include <vector>

#include "app/app.h"
#include "app/pages/search_page_view.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;

class SearchPage : public QWidget {
  Q_OBJECT
 public:
  explicit SearchPage(std::function<void(Message)> dispatch, QWidget* parent = nullptr);

  // Builds a fresh view from the tab and brings the widgets up to date, showing either the form or
  // the progress card.
  void render(const SearchTab& tab);

  // One slider row: caption, slider and current-value label. All three pointers are owned by the
  // page's widget tree.
  struct Threshold {
    QLabel* label;
    QSlider* slider;
    QLabel* value;
  };
  const Threshold& min_rating() const { return min_rating_; }
  const Threshold& max_rating() const { return max_rating_; }
  const Threshold& min_popularity() const { return min_popularity_; }
  QRadioButton* source_radio(DatabaseSource s) const;
  QRadioButton* side_radio(OpeningSide s) const;
  QComboBox* themes() const { return themes_; }
  QComboBox* openings() const { return openings_; }
  QComboBox* variations() const { return variations_; }
  // `i` must index one of the four buttons the constructor made; the vector lookup is not checked.
  QPushButton* promotion_button(std::size_t i) const { return promotion_[i]; }
  QPushButton* search_button() const { return search_; }
  QProgressBar* progress() const { return progress_; }
  QLabel* scanned() const { return scanned_; }
  bool showing_progress() const;

 private:
  // Wraps a page message as Message::SearchPage and hands it to the dispatch function given at
  // construction.
  void send(SearchMessage m) { dispatch_(msg::SearchPage{std::move(m)}); }
  Threshold threshold(QWidget* parent, std::function<SearchMessage(int)> message);

  std::function<void(Message)> dispatch_;
  // The view from the last render. Handlers read its theme, opening, variation and promotion lists
  // by index.
  SearchPageView view_;
  // Index 0 is the scrolling form and index 1 the progress card.
  QStackedWidget* states_;
  QWidget* form_;
  QWidget* searching_card_;
  QProgressBar* progress_;
  QLabel *scanned_, *matched_;
  QButtonGroup *sources_, *sides_;
  Threshold min_rating_, max_rating_, min_popularity_;
  QLabel *theme_label_, *opening_label_, *variation_label_, *side_label_, *promotion_label_;
  QComboBox *themes_, *openings_, *variations_;
  QWidget* variation_box_;
  // Four buttons, where position i matches view_.promotion_buttons[i].
  std::vector<QPushButton*> promotion_;
  QPushButton* search_;
};
