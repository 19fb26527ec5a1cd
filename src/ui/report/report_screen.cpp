/*
 * Builds the report screen once and refreshes it from the App on each render. Inside a scroll
 * area, the constructor lays out a centred column at most 1400 wide. The column holds the header
 * with the close button, the card with the two ID boxes and the save and generate buttons, a line
 * for ID problems, the status line and a holder for the dashboards. Edits and clicks only send
 * report messages through dispatch. render writes texts, enabled state and colours back, and it
 * rebuilds the dashboards only when the reports, darkness or text colour differ from the last
 * render.
 */
#include "ui/report/report_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/report/report_overlay_view.h"
#include "app/shell/contrast.h"
#include "app/shell/styles.h"
#include "app/shell/theme.h"
#include "ui/pages/page_widgets.h"
#include "ui/report/report_dashboard.h"
#include "ui/style_sheet.h"

namespace {

using namespace report_msg;

// The 220-pixel minimum width keeps both ID boxes wide enough to type in when the row gets narrow.
QLineEdit* id_input(QWidget* parent, const char* placeholder) {
  auto* edit = new QLineEdit(parent);
  edit->setPlaceholderText(placeholder);
  edit->setTextMargins(6, 6, 6, 6);
  set_pixel_size(edit, 14);
  edit->setMinimumWidth(220);
  return edit;
}

QWidget* labelled(QWidget* parent, const char* caption, QLineEdit* edit) {
  auto* box = new QWidget(parent);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(5);
  QLabel* label = sized_label(box, 14);
  label->setText(caption);
  label->setBuddy(edit);
  col->addWidget(label);
  col->addWidget(edit);
  return box;
}

// As wide as it may be (at most 1400), so the centring keeps only the spare width beside it.
class CappedColumn : public QWidget {
 public:
  // The width comes from maximumWidth, which the constructor sets to 1400, while the height stays
  // the one Qt computes.
  QSize sizeHint() const override { return {maximumWidth(), QWidget::sizeHint().height()}; }
};

// The padding is appended to the button's current style sheet, so any rules it already has stay in
// place.
void pad_button(QPushButton* button) {
  button->setStyleSheet(button->styleSheet() + "padding: 10px 20px;");
}

}  // namespace

ReportScreen::ReportScreen(std::function<void(Message)> dispatch, QWidget* parent)
    : QWidget(parent), dispatch_(std::move(dispatch)) {
  setObjectName("report_screen");
  setProperty(style_property, "dashboard_background_style");
  setAttribute(Qt::WA_StyledBackground, true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName("report_scroll");
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll_->setStyleSheet("QScrollArea#report_scroll, QWidget#report_content { background: transparent; }");
  outer->addWidget(scroll_);

  auto* content = new CappedColumn;
  content->setObjectName("report_content");
  content->setMaximumWidth(1400);
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(40, 40, 40, 40);
  col->setSpacing(20);

  auto* header = new QHBoxLayout;
  QLabel* title = sized_label(content, 28, true);
  title->setText("📊 Master Chess Analytics Dashboard");
  title->setProperty(style_property, "dashboard_title_style");
  title->setWordWrap(true);
  close_ = styled_button(content, "close_button_style", 15, true);
  close_->setText("❌ Close Dashboard");
  pad_button(close_);
  // The close button only sends CloseDashboard and changes nothing on the screen itself.
  connect(close_, &QPushButton::clicked, this, [this] { dispatch_(msg::Report{CloseDashboard{}}); });
  header->addWidget(title, 1, Qt::AlignVCenter);
  header->addStretch(0);
  header->addWidget(close_, 0, Qt::AlignVCenter);
  col->addLayout(header);

  auto* card = new QWidget(content);
  card->setProperty(style_property, "ids_card_style");
  card->setAttribute(Qt::WA_StyledBackground, true);
  auto* card_col = new QVBoxLayout(card);
  card_col->setContentsMargins(25, 25, 25, 25);
  card_col->setSpacing(15);
  auto* inputs = new QHBoxLayout;
  inputs->setSpacing(20);
  lichess_ = id_input(card, "Enter Lichess ID");
  chesscom_ = id_input(card, "Enter Chess.com ID");
  // textEdited fires only for the user's own edits and not for programmatic text changes, so
  // filling the boxes during render sends none of these messages back.
  connect(lichess_, &QLineEdit::textEdited, this,
          [this](const QString& t) { dispatch_(msg::Report{LichessIdChanged{t.toStdString()}}); });
  connect(chesscom_, &QLineEdit::textEdited, this,
          [this](const QString& t) { dispatch_(msg::Report{ChessComIdChanged{t.toStdString()}}); });
  // Enter in either box starts the report, as the generate button would.
  for (QLineEdit* edit : {lichess_, chesscom_})
    connect(edit, &QLineEdit::returnPressed, this, [this] {
      // render sets the enabled state from generate_enabled, so Enter is refused in exactly the
      // states where the button is disabled.
      if (generate_->isEnabled()) dispatch_(msg::Report{GenerateReport{}});
    });
  inputs->addWidget(labelled(card, "Lichess ID:", lichess_), 1);
  inputs->addWidget(labelled(card, "Chess.com ID:", chesscom_), 1);
  card_col->addLayout(inputs);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(15);
  save_ = styled_button(card, nullptr, 14);
  save_->setText("💾 Save IDs");
  pad_button(save_);
  connect(save_, &QPushButton::clicked, this, [this] { dispatch_(msg::Report{SaveIds{}}); });
  // The label is left empty here; render fills it from generate_text.
  generate_ = styled_button(card, "generate_button_style", 14);
  pad_button(generate_);
  connect(generate_, &QPushButton::clicked, this, [this] { dispatch_(msg::Report{GenerateReport{}}); });
  buttons->addWidget(save_);
  buttons->addWidget(generate_);
  buttons->addStretch(1);
  card_col->addLayout(buttons);
  col->addWidget(card);

  ids_problem_ = sized_label(content, 14);
  ids_problem_->setWordWrap(true);
  // It stays hidden until render has an ID problem to show.
  ids_problem_->hide();
  col->addWidget(ids_problem_);

  status_ = sized_label(content, 16);
  QFont font = status_->font();
  font.setWeight(QFont::DemiBold);
  status_->setFont(font);
  status_->setWordWrap(true);
  col->addWidget(status_);

  dashboards_ = new QWidget(content);
  dashboards_layout_ = new QVBoxLayout(dashboards_);
  dashboards_layout_->setContentsMargins(0, 0, 0, 0);
  dashboards_layout_->setSpacing(30);
  // With an ignored width, the holder takes the column's width instead of asking for its own, and
  // each ReportDashboard then arranges itself to fit.
  dashboards_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  col->addWidget(dashboards_);
  col->addStretch(1);

  // Centred inside the scroll, at most 1400 wide.
  auto* holder = new QWidget;
  // It has the same object name as the column, so the transparent background rule in the scroll's
  // style sheet covers the holder as well.
  holder->setObjectName("report_content");
  auto* centre = new QHBoxLayout(holder);
  centre->setContentsMargins(0, 0, 0, 0);
  // With stretch 1 and centring, CappedColumn's size hint asks for 1400, so the column takes the
  // whole width up to that and any spare width is split on both sides.
  centre->addWidget(content, 1, Qt::AlignHCenter | Qt::AlignTop);
  scroll_->setWidget(holder);
  // The close button comes last in the tab order, even though it sits above the ID boxes on
  // screen.
  setTabOrder(lichess_, chesscom_);
  setTabOrder(chesscom_, save_);
  setTabOrder(save_, generate_);
  setTabOrder(generate_, close_);
}

// Layout items that hold no widget are skipped, so the list holds only widgets, in layout order.
QList<QWidget*> ReportScreen::dashboards() const {
  QList<QWidget*> out;
  for (int i = 0; i < dashboards_layout_->count(); ++i)
    if (QWidget* w = dashboards_layout_->itemAt(i)->widget()) out << w;
  return out;
}

void ReportScreen::render(const App& app) {
  const ReportOverlayView v = report_overlay_view(app);
  set_line_text(lichess_, app.lichess_id);
  set_line_text(chesscom_, app.chesscom_id);
  set_button_text(generate_, v.generate_text);
  generate_->setEnabled(v.generate_enabled);
  set_label_text(status_, v.status);
  const AppTheme t = theme(app);
  // The status sits on the dashboard's background, the theme's own.
  if (v.failed) set_text_colour(status_, error_text_on(t, t.background));
  else if (const auto colour = report_status_style(t, v.running).text) set_text_colour(status_, *colour);
  set_label_text(ids_problem_, v.ids_problem);
  ids_problem_->setVisible(!v.ids_problem.empty());
  set_text_colour(ids_problem_, error_text_on(t, t.background));

  // Darkness and text colour are part of the comparison because both go into the dashboards'
  // colours, so a theme change that alters either also rebuilds them.
  Shown now{app.lichess_report, app.chesscom_report, is_dark_theme(t), t.text};
  if (shown_ == now) return;
  // The reports change only when a run delivers one, so rebuilding them then is cheap enough.
  for (QWidget* w : dashboards()) delete w;
  if (now.lichess) dashboards_layout_->addWidget(new ReportDashboard(*now.lichess, t, dashboards_));
  if (now.chesscom) dashboards_layout_->addWidget(new ReportDashboard(*now.chesscom, t, dashboards_));
  // The holder is hidden when neither report exists, so the empty holder takes no space in the
  // column.
  dashboards_->setVisible(now.lichess || now.chesscom);
  shown_ = std::move(now);
}
