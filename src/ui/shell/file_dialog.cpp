#include "ui/shell/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <memory>

#include "ui/qt_text.h"

namespace {

// Where the next dialog opens: the user's home at first (the working folder holds the program's
// own assets), then the folder of the last file chosen.
QString& start_folder() {
  static QString folder = QDir::homePath();
  return folder;
}

QStringList name_filters(const platform::FileDialog& d) {
  QStringList filters;
  for (const auto& [name, exts] : d.filters) {
    QStringList patterns;
    for (const auto& e : exts) patterns << "*." + to_qt(e);
    filters << to_qt(name) + " (" + patterns.join(' ') + ")";
  }
  return filters;
}

}  // namespace

void show_file_dialog(QWidget* parent, platform::FileDialog d, std::function<void(Message)> post) {
  auto* dialog = new QFileDialog(parent, to_qt(d.title));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  const bool save = d.kind == platform::DialogKind::Save;
  dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (const QStringList filters = name_filters(d); !filters.isEmpty()) dialog->setNameFilters(filters);
  dialog->setDirectory(start_folder());
  if (!d.default_name.empty()) dialog->selectFile(to_qt(d.default_name));
  auto answer = std::make_shared<std::function<Message(std::optional<std::string>)>>(std::move(d.answer));
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog, answer, post = std::move(post)](int result) {
    if (!*answer) return;
    std::optional<std::string> path;
    if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) path = from_qt(dialog->selectedFiles().front());
    if (path && path->empty()) path.reset();
    if (path) start_folder() = QFileInfo(dialog->selectedFiles().front()).absolutePath();
    post((*answer)(std::move(path)));
    *answer = nullptr;  // one answer, however the dialog ends
  });
  dialog->open();
}
