// The file dialogs open without a nested event loop and answer exactly once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QAbstractScrollArea>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>

#include "app/shell/contrast.h"
#include "app/shell/styles.h"
#include "ui/frame_painter.h"
#include "ui/shell/file_dialog.h"
#include "ui/shell/main_window.h"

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

namespace {

// The strongest contrast between the face colour and any pixel of the rectangle: the core of the
// glyphs when a text is drawn there.
float strongest_contrast(const QImage& image, const QRect& r, const QColor& face) {
  const Rgba f{static_cast<float>(face.redF()), static_cast<float>(face.greenF()), static_cast<float>(face.blueF()), 1};
  float best = 1;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      best = std::max(best, contrast_ratio({static_cast<float>(c.redF()), static_cast<float>(c.greenF()),
                                            static_cast<float>(c.blueF()), 1},
                                           f));
    }
  return best;
}

TEST(FileDialog, FollowsADarkThemeWithReadableLabels) {
  for (BoardTheme board_theme : {BoardTheme::BlueDark, BoardTheme::GreenDark, BoardTheme::Blue}) {
    SCOPED_TRACE(static_cast<int>(board_theme));
    App app;
    app.settings_tab.board_theme = board_theme;
    app.puzzle_db_present = true;
    MainWindow window{[](Message) {}};  // its style sheet reaches the dialog, as in the program
    window.resize(1010, 680);
    window.render(app);
    window.show();
    QApplication::processEvents();
    const AppTheme theme = app_theme_for(board_theme);
    std::vector<Message> posted;
    show_file_dialog(&window, book_dialog(), [&](Message m) { posted.push_back(std::move(m)); }, dialog_colours(theme));
    QFileDialog* dialog = open_dialog();
    ASSERT_TRUE(dialog);
    // An empty folder: a list longer than the view would put a scroll bar where the field is read,
    // and the folder opened is the last one chosen, which an earlier test may have left anywhere.
    QTemporaryDir empty;
    dialog->setDirectory(empty.path());
    dialog->resize(700, 450);
    QApplication::processEvents();
    const QImage image = dialog->grab().toImage();
    const QColor face = image.pixelColor(2, image.height() - 2);
    EXPECT_EQ(face.rgb(), to_qcolor(theme.background).rgb()) << "the dialog's face is the window's background";
    int checked = 0;
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
      const QString text = label->text().remove('&');
      if (!label->isVisible() || !(text == "Look in:" || text == "File name:" || text == "Files of type:")) continue;
      ++checked;
      const QRect r(label->mapTo(dialog, QPoint(0, 0)), label->size());
      EXPECT_GE(strongest_contrast(image, r, face), text_contrast) << text.toStdString();
    }
    EXPECT_EQ(checked, 3) << "\"Look in\", \"File name\" and \"Files of type\"";
    // The fields and the file list take the dialog's field colour, dark in a dark theme.
    const DialogColours colours = dialog_colours(theme);
    for (const char* name : {"fileNameEdit", "treeView"}) {
      const auto* field = dialog->findChild<QWidget*>(name);
      ASSERT_TRUE(field) << name;
      const QWidget* inner = qobject_cast<const QAbstractScrollArea*>(field) ? qobject_cast<const QAbstractScrollArea*>(field)->viewport() : field;
      const QRect r(inner->mapTo(dialog, QPoint(0, 0)), inner->size());
      const QColor seen = image.pixelColor(r.right() - 6, r.bottom() - 4), want = to_qcolor(colours.base);
      EXPECT_LE(std::abs(seen.red() - want.red()) + std::abs(seen.green() - want.green()) + std::abs(seen.blue() - want.blue()), 3)
          << name << " shows " << seen.name().toStdString() << ", not " << want.name().toStdString();
    }
    dialog->reject();
    QApplication::processEvents();
  }
}

}  // namespace
