/*
 * Opens file dialogs without blocking the message loop. show_file_dialog builds a QFileDialog from
 * a platform::FileDialog request, gives it the theme's palette and style sheet when colours are
 * passed, opens it window-modal and returns at once. When the dialog finishes, its answer function
 * turns the chosen path, or none, into one Message handed to post. A start folder shared by every
 * dialog remembers where the last chosen file lay, so the next dialog opens there.
 */
#include "ui/shell/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPalette>
#include <QStringList>
#include <memory>

#include "app/shell/styles.h"
#include "ui/frame_painter.h"
#include "ui/qt_text.h"
#include "ui/style_sheet.h"

namespace {

// Where the next dialog opens: the user's home at first (the working folder holds the program's
// own assets), then the folder of the last file chosen.
QString& start_folder() {
  // The static is made on the first call only, and later assignments through the returned
  // reference last for the rest of the process.
  static QString folder = QDir::homePath();
  return folder;
}

// Each filter becomes one Qt name filter: a filter named Games with extensions pgn and txt gives
// "Games (*.pgn *.txt)". A request with no filters yields an empty list, which the caller then
// leaves unset.
QStringList name_filters(const platform::FileDialog& d) {
  QStringList filters;
  for (const auto& [name, exts] : d.filters) {
    QStringList patterns;
    for (const auto& e : exts) patterns << "*." + to_qt(e);
    filters << to_qt(name) + " (" + patterns.join(' ') + ")";
  }
  return filters;
}

// The dialog's own widgets (labels, fields, lists, tool buttons) draw from the palette.
QPalette dialog_palette(const DialogColours& c) {
  QPalette p;
  const QColor button = to_qcolor(c.button);
  // All three groups get the same colours, so the dialog keeps its look when it loses focus; only
  // the text roles below differ for the disabled group.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(group, QPalette::Window, to_qcolor(c.window));
    p.setColor(group, QPalette::Base, to_qcolor(c.base));
    p.setColor(group, QPalette::AlternateBase, to_qcolor(c.alternate_base));
    p.setColor(group, QPalette::Button, button);
    // The bevel shades come from the button colour: lighter(150) is half as bright again, and
    // darker(200) is half as bright.
    p.setColor(group, QPalette::Light, button.lighter(150));
    p.setColor(group, QPalette::Midlight, button.lighter(125));
    p.setColor(group, QPalette::Mid, button.darker(150));
    p.setColor(group, QPalette::Dark, button.darker(200));
    p.setColor(group, QPalette::Shadow, Qt::black);
    p.setColor(group, QPalette::Highlight, to_qcolor(c.highlight));
    p.setColor(group, QPalette::HighlightedText, to_qcolor(c.highlighted_text));
    p.setColor(group, QPalette::PlaceholderText, to_qcolor(c.placeholder));
    p.setColor(group, QPalette::ToolTipBase, to_qcolor(c.base));
    p.setColor(group, QPalette::ToolTipText, to_qcolor(c.base_text));
    const bool off = group == QPalette::Disabled;
    p.setColor(group, QPalette::WindowText, to_qcolor(off ? c.disabled_text : c.window_text));
    p.setColor(group, QPalette::Text, to_qcolor(off ? c.disabled_text : c.base_text));
    p.setColor(group, QPalette::ButtonText, to_qcolor(off ? c.disabled_text : c.button_text));
    p.setColor(group, QPalette::BrightText, to_qcolor(c.highlighted_text));
  }
  return p;
}

// The window's style sheet reaches the dialog too and paints fields by its own rules; the
// dialog's sheet comes closer and gives its fields, lists and buttons the theme's colours.
QString dialog_style_sheet(const DialogColours& c) {
  const QString window = qss_colour(c.window), window_text = qss_colour(c.window_text);
  const QString base = qss_colour(c.base), base_text = qss_colour(c.base_text);
  const QString button = qss_colour(c.button), button_text = qss_colour(c.button_text);
  const QString highlight = qss_colour(c.highlight), highlighted = qss_colour(c.highlighted_text);
  // The border colour for header sections and buttons is a blend of the button colour and its text
  // colour.
  const QString disabled = qss_colour(c.disabled_text), line = qss_colour(mix_colours(c.button, c.button_text, 0.3f));
  QString qss;
  qss += QString("QFileDialog { background-color: %1; color: %2; }\n").arg(window, window_text);
  qss += QString("QFileDialog QLabel { color: %1; }\n").arg(window_text);
  qss += QString("QFileDialog QLineEdit, QFileDialog QComboBox, QFileDialog QAbstractItemView { background-color: %1; "
                 "color: %2; selection-background-color: %3; selection-color: %4; }\n")
             .arg(base, base_text, highlight, highlighted);
  qss += QString("QFileDialog QHeaderView::section { background-color: %1; color: %2; border: none; "
                 "border-right: 1px solid %3; padding: 2px 6px; }\n")
             .arg(button, button_text, line);
  qss += QString("QFileDialog QPushButton { background-color: %1; color: %2; border: 1px solid %3; border-radius: 3px; "
                 "padding: 4px 12px; }\n")
             .arg(button, button_text, line);
  qss += QString("QFileDialog QPushButton:disabled, QFileDialog QLabel:disabled { color: %1; }\n").arg(disabled);
  return qss;
}

}  // namespace

void show_file_dialog(QWidget* parent, platform::FileDialog d, std::function<void(Message)> post,
                      const std::optional<DialogColours>& colours) {
  auto* dialog = new QFileDialog(parent, to_qt(d.title));
  if (colours) {
    dialog->setPalette(dialog_palette(*colours));
    dialog->setStyleSheet(dialog_style_sheet(*colours));
  }
  // The dialog deletes itself once closed, so no other code holds or frees it; window-modal blocks
  // only the parent window.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  const bool save = d.kind == platform::DialogKind::Save;
  dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // A save accepts a name that does not exist yet; an open accepts only an existing file.
  dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (const QStringList filters = name_filters(d); !filters.isEmpty()) dialog->setNameFilters(filters);
  dialog->setDirectory(start_folder());
  if (!d.default_name.empty()) dialog->selectFile(to_qt(d.default_name));
  // The answer is held in a shared pointer so the copied lambda can clear it after its first use.
  auto answer = std::make_shared<std::function<Message(std::optional<std::string>)>>(std::move(d.answer));
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog, answer, post = std::move(post)](int result) {
    // A cleared answer means a message was already posted, so a repeated finished signal posts
    // nothing.
    if (!*answer) return;
    std::optional<std::string> path;
    if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) path = from_qt(dialog->selectedFiles().front());
    // An empty selected path counts as a cancel.
    if (path && path->empty()) path.reset();
    // Only a chosen file moves the start folder; a cancel leaves it where it was.
    if (path) start_folder() = QFileInfo(dialog->selectedFiles().front()).absolutePath();
    post((*answer)(std::move(path)));
    *answer = nullptr;  // one answer, however the dialog ends
  });
  // open() shows the dialog and returns at once; the result arrives later through finished.
  dialog->open();
}
