// The file dialogs open without a nested event loop and answer exactly once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QWidget>

#include "ui/shell/file_dialog.h"

namespace {

QFileDialog* open_dialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
  return nullptr;
}

platform::FileDialog book_dialog() {
  return platform::FileDialog{
      .kind = platform::DialogKind::Open,
      .title = "Opening Book",
      .filters = {{"Opening Book", {"bin", "pgn"}}},
      .default_name = "",
      .answer = [](std::optional<std::string> path) -> Message { return msg::BookFileChosen{std::move(path)}; }};
}

}  // namespace

TEST(FileDialog, ReturnsAtOnceAndAnswersOnceWhenClosed) {
  QWidget parent;
  parent.show();
  std::vector<Message> posted;
  show_file_dialog(&parent, book_dialog(), [&](Message m) { posted.push_back(std::move(m)); });
  // Back here while the dialog is still open: nothing waited for it.
  QFileDialog* dialog = open_dialog();
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(posted.empty());
  EXPECT_EQ(dialog->nameFilters(), QStringList{"Opening Book (*.bin *.pgn)"});
  EXPECT_EQ(dialog->directory().absolutePath(), QDir::home().absolutePath()) << "not the program's own folder";

  dialog->reject();
  QApplication::processEvents();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_FALSE(std::get<msg::BookFileChosen>(posted[0]).path);
  QApplication::processEvents();
  EXPECT_EQ(posted.size(), 1u);
}

TEST(FileDialog, AChosenFileComesBackAsItsPath) {
  QTemporaryDir dir;
  const QString file = dir.filePath("openings.bin");
  QFile(file).open(QIODevice::WriteOnly);
  QWidget parent;
  parent.show();
  std::vector<Message> posted;
  show_file_dialog(&parent, book_dialog(), [&](Message m) { posted.push_back(std::move(m)); });
  QFileDialog* dialog = open_dialog();
  ASSERT_TRUE(dialog);
  dialog->setDirectory(dir.path());
  dialog->selectFile(file);
  QMetaObject::invokeMethod(dialog, "accept");  // the OK button
  QApplication::processEvents();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(std::get<msg::BookFileChosen>(posted[0]).path, file.toStdString());
}

TEST(FileDialog, OpensAwayFromTheWorkingFolderThenWhereTheLastFileWasChosen) {
  QWidget parent;
  parent.show();
  std::vector<Message> posted;
  const auto post = [&](Message m) { posted.push_back(std::move(m)); };
  show_file_dialog(&parent, book_dialog(), post);
  QFileDialog* dialog = open_dialog();
  ASSERT_TRUE(dialog);
  // Home in a fresh process; a test before this one may have chosen a file elsewhere already.
  EXPECT_NE(dialog->directory().absolutePath(), QDir::current().absolutePath()) << "not the program's working folder";

  QTemporaryDir dir;
  const QString file = dir.filePath("games.pgn");
  QFile(file).open(QIODevice::WriteOnly);
  dialog->setDirectory(dir.path());
  dialog->selectFile(file);
  QMetaObject::invokeMethod(dialog, "accept");
  QApplication::processEvents();
  ASSERT_EQ(posted.size(), 1u);

  show_file_dialog(&parent, book_dialog(), post);
  dialog = open_dialog();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->directory().absolutePath(), QDir(dir.path()).absolutePath());
  dialog->reject();
  QApplication::processEvents();
}
