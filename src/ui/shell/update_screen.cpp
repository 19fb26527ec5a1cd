#include "ui/shell/update_screen.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <fmt/format.h>

#include "app/shell/installer_view.h"
#include "ui/pages/page_widgets.h"
#include "ui/style_sheet.h"

UpdateScreen::UpdateScreen(std::function<void(Message)> dispatch, QWidget* parent)
    : QWidget(parent), dispatch_(std::move(dispatch)) {
  setObjectName("update_screen");
  setProperty(style_property, "backdrop_style");
  setAttribute(Qt::WA_StyledBackground, true);
  auto* outer = new QVBoxLayout(this);
  outer->addStretch(1);
  auto* card = new QWidget(this);
  card->setProperty(style_property, "update_card_style");
  card->setAttribute(Qt::WA_StyledBackground, true);
  card->setFixedWidth(400);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(25, 25, 25, 25);
  col->setSpacing(15);
  QLabel* title = sized_label(card, 24, true);
  title->setText("🚀 Update Available!");
  title->setAlignment(Qt::AlignCenter);
  // The card is white on every theme; left to the sheet, the dark backdrop around it would make
  // the title white too.
  set_text_colour(title, Rgba{0.1f, 0.1f, 0.1f, 1});
  version_ = sized_label(card, 16);
  version_->setAlignment(Qt::AlignCenter);
  version_->setWordWrap(true);
  set_text_colour(version_, Rgba{0.4f, 0.4f, 0.4f, 1});
  download_ = styled_button(card, nullptr, 16);
  download_->setText("Download Update Now");
  download_->setFixedWidth(200);
  download_->setMinimumHeight(16 + 20);
  connect(download_, &QPushButton::clicked, this, [this] {
    if (url_) dispatch_(msg::OpenUrl{*url_});
  });
  col->addWidget(title);
  col->addWidget(version_);
  col->addSpacing(10);
  col->addWidget(download_, 0, Qt::AlignHCenter);
  outer->addWidget(card, 0, Qt::AlignHCenter);
  outer->addStretch(1);
}

void UpdateScreen::render(const App& app) {
  if (!app.update_info) return;
  set_label_text(version_, fmt::format("Version {} is now available for download.", app.update_info->latest_version));
  // A wrapped label in a fixed-width card is given one line's height unless told how many it takes.
  version_->setMinimumHeight(version_->heightForWidth(400 - 2 * 25));
  url_ = update_download_url(*app.update_info);
  download_->setEnabled(url_.has_value());
}
