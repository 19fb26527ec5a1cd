// The update card in the real window: its title reads on the white card on light and dark themes
// alike, and the wrapped version line gets the height of every line it takes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "app/update.h"
#include "services/settings/enums.h"
#include "ui/shell/main_window.h"
#include "ui/widget_test_support.h"

namespace {

QLabel* label_starting(QWidget& window, const QString& start) {
  for (QLabel* l : window.findChildren<QLabel*>())
    if (l->isVisible() && l->text().startsWith(start)) return l;
  return nullptr;
}

}  // namespace

TEST(UpdateCard, TitleReadsAndTheVersionLineIsNotCut) {
  for (BoardTheme theme : {BoardTheme::Blue, BoardTheme::BlueDark}) {
    SCOPED_TRACE(std::string(json_name(theme)));
    MainWindowUnderTest w;
    w.app.settings_tab.board_theme = theme;
    w.app.update_info = VersionInfo{"4.6.0", false, {}};
    w.show();
    QApplication::processEvents();
    MainWindow& window = w.window;

    QLabel* title = label_starting(window, "🚀 Update Available!");
    ASSERT_NE(title, nullptr);
    EXPECT_LT(title->palette().color(title->foregroundRole()).lightnessF(), 0.4) << "dark text on the white card";

    QLabel* version = label_starting(window, "Version 4.6.0");
    ASSERT_NE(version, nullptr);
    EXPECT_GE(version->height(), version->heightForWidth(version->width()));
  }
}
