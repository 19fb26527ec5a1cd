#include "ui/shell/puzzle_db_prompt.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "services/lang.h"
#include "ui/pages/page_widgets.h"

PuzzleDbPrompt::PuzzleDbPrompt(std::function<void(Message)> dispatch, QWidget* parent) : QWidget(parent) {
  setObjectName("puzzle_db_prompt");
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(1, 1, 1, 1);
  col->addStretch(1);
  title_ = sized_label(this, 30);
  question_ = new QLabel(this);
  size_info_ = new QLabel(this);
  for (QLabel* l : {title_, question_, size_info_}) {
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    col->addWidget(l);
  }
  col->addSpacing(20);
  download_ = styled_button(this, nullptr, 16);
  download_->setMinimumWidth(160);
  connect(download_, &QPushButton::clicked, this, [dispatch] { dispatch(msg::DownloadPuzzleDb{}); });
  col->addWidget(download_, 0, Qt::AlignHCenter);
  col->addSpacing(20);
  progress_ = sized_label(this, 20);
  progress_->setAlignment(Qt::AlignCenter);
  col->addWidget(progress_);
  col->addStretch(1);
}

void PuzzleDbPrompt::render(const App& app) {
  const Language lang = app.ui_lang;
  set_label_text(title_, ::tr(lang, "db_not_found"));
  set_label_text(question_, ::tr(lang, "do_you_wanna_download"));
  set_label_text(size_info_, ::tr(lang, "download_size_info"));
  set_button_text(download_, ::tr(lang, app.db_downloading ? "downloading" : "download_btn"));
  download_->setEnabled(!app.db_downloading);
  progress_->setVisible(app.db_downloading);
  if (app.db_downloading) set_label_text(progress_, app.download_progress_text);
}
