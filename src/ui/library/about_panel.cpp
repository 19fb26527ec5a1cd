/*
 * Builds a scrollable About page. Its content column is capped at 700 pixels and sits between two
 * equal stretches, with the title at the top and a stretch below it.
 */
#include "ui/library/about_panel.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/library/download_games_view.h"
#include "ui/pages/page_widgets.h"
#include "ui/qt_text.h"

AboutPanel::AboutPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("about_panel");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  // Resizable, so the holder takes the viewport's width and the stretches can centre the column.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* holder = new QWidget(scroll);
  auto* centre = new QHBoxLayout(holder);
  centre->setContentsMargins(0, 0, 0, 0);
  auto* content = new QWidget(holder);
  content->setMaximumWidth(700);
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(20, 20, 20, 20);
  col->setSpacing(12);
  title_ = sized_label(content, 28, true);
  title_->setText(to_qt(about_title()));
  title_->setAlignment(Qt::AlignHCenter);
  col->addWidget(title_);
  col->addStretch(1);
  centre->addStretch(1);
  // In a window wider than 700 pixels, the column stops growing and the two stretches share what
  // is left.
  centre->addWidget(content, 1);
  centre->addStretch(1);
  scroll->setWidget(holder);
  outer->addWidget(scroll);
}
