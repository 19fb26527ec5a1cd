/*
 * Builds the engine installer screen as one centred column: the title, the explanatory text, an
 * optional settings-file problem box, the download panel, an error box and the install button.
 * render reads an InstallerView from the app and swaps between the download panel and the install
 * button. It shows the error only when no download runs, and the file problem whenever there is
 * one. The install button is the only widget that sends a message.
 */
#include "ui/shell/installer_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/shell/installer_view.h"
#include "ui/pages/page_widgets.h"
#include "ui/qt_text.h"
#include "ui/style_sheet.h"

namespace {
// The width of the file problem's text: the body text's 550 less the box's padding.
constexpr int problem_text_width = 550 - 2 * 12;

// Two labels of the download panel, one at either end of a row.
QHBoxLayout* label_ends(QWidget* parent, int pixel_size, QLabel*& left, const Rgba& left_colour, QLabel*& right,
                        const Rgba& right_colour) {
  // Both labels come back through the reference arguments so the constructor can keep them as
  // members; the stretch between them pushes them to the row's ends.
  left = sized_label(parent, pixel_size);
  set_text_colour(left, left_colour);
  right = sized_label(parent, pixel_size);
  set_text_colour(right, right_colour);
  auto* row = new QHBoxLayout;
  row->addWidget(left);
  row->addStretch(1);
  row->addWidget(right);
  return row;
}
}  // namespace

InstallerScreen::InstallerScreen(std::function<void(Message)> dispatch, QWidget* parent) : QWidget(parent) {
  setObjectName("installer_screen");
  setProperty(style_property, "installer_backdrop_style");
  setAttribute(Qt::WA_StyledBackground, true);
  auto* outer = new QVBoxLayout(this);
  // The stretches above and below centre the column vertically, and the column centres each of its
  // widgets horizontally.
  outer->addStretch(1);
  auto* col = new QVBoxLayout;
  col->setSpacing(10);
  col->setAlignment(Qt::AlignHCenter);
  outer->addLayout(col);
  outer->addStretch(1);

  QLabel* title = sized_label(this, 32);
  title->setText("🚀 Stockfish Engine Structural Integrity Core");
  title->setAlignment(Qt::AlignCenter);
  set_text_colour(title, Rgba{1, 1, 1, 1});
  col->addWidget(title, 0, Qt::AlignHCenter);
  col->addSpacing(8);
  QLabel* body = sized_label(this, 14);
  body->setText(
      "Talvoric has detected that your configured engine path is invalid or the file is missing. The system will "
      "automatically sync the settings to repair the required components.");
  body->setWordWrap(true);
  body->setFixedWidth(550);
  set_text_colour(body, Rgba{0.5f, 0.6f, 0.7f, 1});
  // The height the text needs at its fixed 550 pixels is reserved up front, so the wrapped lines
  // are not cut.
  body->setMinimumHeight(body->heightForWidth(550));
  col->addWidget(body, 0, Qt::AlignHCenter);
  col->addSpacing(25);

  download_ = styled_box(this, "download_panel_style");
  auto* panel = new QVBoxLayout(download_);
  panel->setContentsMargins(20, 20, 20, 20);
  panel->setSpacing(5);
  panel->addLayout(label_ends(download_, 14, data_, Rgba{0.7f, 0.75f, 0.8f, 1}, speed_, Rgba{0.1f, 0.75f, 0.35f, 1}));
  panel->addSpacing(6);
  progress_ = new QProgressBar(download_);
  // A range of 0 to 1000 gives steps of a tenth of a percent: render turns 42.5 percent into 425.
  progress_->setRange(0, 1000);
  progress_->setTextVisible(false);
  progress_->setFixedWidth(450);
  panel->addWidget(progress_);
  panel->addSpacing(8);
  panel->addLayout(label_ends(download_, 15, phase_, Rgba{1, 1, 1, 1}, percent_, Rgba{0.12f, 0.52f, 0.92f, 1}));
  // 450 for the bar plus 20 of margin on each side gives the panel's 490.
  download_->setFixedWidth(490);
  col->addWidget(download_, 0, Qt::AlignHCenter);

  // Above the rest: a settings file that could not be read is why the engine path is missing.
  file_problem_box_ = styled_box(this, "error_box_style");
  auto* problem_row = new QVBoxLayout(file_problem_box_);
  problem_row->setContentsMargins(12, 12, 12, 12);
  file_problem_ = sized_label(file_problem_box_, 14);
  file_problem_->setWordWrap(true);
  file_problem_->setTextFormat(Qt::PlainText);  // quotes the file's reader
  file_problem_->setFixedWidth(problem_text_width);
  set_text_colour(file_problem_, Rgba{0.9f, 0.3f, 0.3f, 1});
  problem_row->addWidget(file_problem_);
  file_problem_box_->hide();
  // Inserted at the download panel's index, so the box sits just above the panel; it stays hidden
  // until render has a problem to show.
  col->insertWidget(col->indexOf(download_), file_problem_box_, 0, Qt::AlignHCenter);

  error_box_ = styled_box(this, "error_box_style");
  auto* error_row = new QVBoxLayout(error_box_);
  error_row->setContentsMargins(12, 12, 12, 12);
  error_ = sized_label(error_box_, 14);
  error_->setWordWrap(true);
  error_->setMinimumWidth(400);
  set_text_colour(error_, Rgba{0.9f, 0.3f, 0.3f, 1});
  error_row->addWidget(error_);
  error_box_->setMaximumWidth(550);
  col->addWidget(error_box_, 0, Qt::AlignHCenter);

  install_ = styled_button(this, "install_button_style", 15);
  set_button_text(install_, "🔍 Repair Integrity & Install Engine");
  // Padding through the style sheet: it is what sizes a styled button.
  install_->setStyleSheet("padding: 14px 32px;");
  connect(install_, &QPushButton::clicked, this,
          [dispatch] { dispatch(msg::EngineInstaller{installer_msg::InstallPressed{}}); });
  col->addWidget(install_, 0, Qt::AlignHCenter);
}

void InstallerScreen::render(const App& app) {
  const InstallerView v = installer_view(app);
  // The panel and the install button never show together, and the error box shows only while no
  // download runs.
  download_->setVisible(v.downloading);
  install_->setVisible(!v.downloading);
  error_box_->setVisible(!v.downloading && v.error_text.has_value());
  file_problem_box_->setVisible(v.file_problem_text.has_value());
  // The text and its height are redone only when the label's current text differs from the new
  // one.
  if (v.file_problem_text && file_problem_->text() != to_qt(*v.file_problem_text)) {
    set_label_text(file_problem_, *v.file_problem_text);
    // A wrapped label gets the lines it needs only when asked for them.
    file_problem_->setMinimumHeight(file_problem_->heightForWidth(problem_text_width));
  }
  if (v.downloading) {
    set_label_text(data_, v.data_text);
    set_label_text(speed_, v.speed_text);
    // Percent times ten fits the 0 to 1000 range: 37.46 becomes 374, since the cast truncates
    // toward zero.
    progress_->setValue(static_cast<int>(v.percent * 10.0f));
    set_label_text(phase_, v.phase_text);
    set_label_text(percent_, v.percent_text);
  } else if (v.error_text) {
    set_label_text(error_, *v.error_text);
  }
}
