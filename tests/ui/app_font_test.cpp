#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QSignalSpy>

#include "ui/app_font.h"

// The start registers the chess font before any text is set up, and the start-up task asks for it
// again later: that second request must not make the toolkit drop every font in use.
TEST(ChessFont, IsRegisteredOnceHoweverOftenItIsAskedFor) {
  load_chess_font();
  QSignalSpy changes(qApp, &QGuiApplication::fontDatabaseChanged);
  load_chess_font();
  load_chess_font();
  EXPECT_EQ(changes.count(), 0);
  EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Chess Alpha")));
}
