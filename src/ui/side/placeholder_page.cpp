/*
 * Fills a side-column page for a tab that has no panel yet. It shows a title and a wrapped line of
 * text, both taken once from placeholder_view at construction. Its render does nothing, so the
 * page never changes afterwards.
 */
#include "ui/side/placeholder_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/side/side_column_view.h"
#include "ui/pages/page_widgets.h"

PlaceholderPage::PlaceholderPage(PanelTab tab, QWidget* parent) : SidePage(parent) {
  setObjectName("placeholder_page");
  // The view is read once here, and the labels are never updated again.
  const PlaceholderView v = placeholder_view(tab);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(20, 20, 20, 20);
  col->setSpacing(10);
  title_ = sized_label(this, 18, true);
  text_ = sized_label(this, 14);
  text_->setWordWrap(true);
  set_label_text(title_, v.title);
  set_label_text(text_, v.text);
  col->addWidget(title_);
  col->addWidget(text_);
  col->addStretch(1);
}
