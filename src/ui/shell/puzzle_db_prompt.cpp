/*
 * A centred column of wrapped labels with one download button. The constructor builds it once and
 * stores each part in a member, and render copies the texts of puzzle_db_prompt_view(app) into
 * those parts on every call. The button sends DownloadPuzzleDb through the dispatch function it
 * was given.
 */
#include "ui/shell/puzzle_db_prompt.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/downloads/puzzle_db_prompt_view.h"
#include "ui/pages/page_widgets.h"

namespace {

// An empty text hides the label, so an empty progress or error line takes no space in the column;
// a hidden label keeps its previous text.
void show_text(QLabel* label, const std::string& text) {
  label->setVisible(!text.empty());
  if (!text.empty()) set_label_text(label, text);
}

}  // namespace

PuzzleDbPrompt::PuzzleDbPrompt(std::function<void(Message)> dispatch, QWidget* parent) : QWidget(parent) {
  setObjectName("puzzle_db_prompt");
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(20, 1, 20, 1);
  // Together with the stretch at the end, this keeps the content centred vertically however tall
  // the screen is.
  col->addStretch(1);
  title_ = sized_label(this, 30);
  question_ = new QLabel(this);
  size_info_ = new QLabel(this);
  // The title, question and size lines share plain-text, centred, word-wrapped settings and are
  // added in this order.
  for (QLabel* l : {title_, question_, size_info_}) {
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    col->addWidget(l);
  }
  col->addSpacing(20);
  download_ = styled_button(this, nullptr, 16);
  download_->setMinimumWidth(160);
  // The lambda captures its own copy of dispatch, so it does not depend on the constructor's
  // argument after this returns.
  connect(download_, &QPushButton::clicked, this, [dispatch] { dispatch(msg::DownloadPuzzleDb{}); });
  col->addWidget(download_, 0, Qt::AlignHCenter);
  col->addSpacing(20);
  progress_ = sized_label(this, 20);
  progress_->setAlignment(Qt::AlignCenter);
  col->addWidget(progress_);
  error_ = sized_label(this, 14);
  error_->setAlignment(Qt::AlignCenter);
  error_->setWordWrap(true);
  error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  error_->setTextFormat(Qt::PlainText);  // the reason may quote what a server sent
  set_text_colour(error_, Rgba{0.9f, 0.3f, 0.3f, 1});
  col->addWidget(error_);
  col->addSpacing(20);
  location_caption_ = sized_label(this, 13);
  // Selectable, so a user who has the file can copy where it goes.
  location_path_ = sized_label(this, 13);
  location_path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  location_path_->setTextFormat(Qt::PlainText);
  for (QLabel* l : {location_caption_, location_path_}) {
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    col->addWidget(l);
  }
  col->addStretch(1);
}

void PuzzleDbPrompt::render(const App& app) {
  const PuzzleDbPromptView v = puzzle_db_prompt_view(app);
  set_label_text(title_, v.title);
  set_label_text(question_, v.question);
  set_label_text(size_info_, v.size_info);
  set_button_text(download_, v.button_text);
  download_->setEnabled(v.button_enabled);
  // Only progress and error are shown or hidden by their text; the other labels are set every
  // render, even to empty text.
  show_text(progress_, v.progress_text);
  show_text(error_, v.error_text);
  set_label_text(location_caption_, v.location_caption);
  set_label_text(location_path_, v.location_path);
}
