#include "ui/app_font.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <fontconfig/fontconfig.h>

void use_application_font() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setStyleHint(QFont::SansSerif);
  const QString family = QFontInfo(font).family();
  // Characters the text font lacks are looked up in the emoji font before the system's own
  // fallback, which picks fonts that only claim the emoji and draw boxes.
  font.setFamilies({family, QStringLiteral("Noto Color Emoji")});
  font.setPixelSize(16);
  QApplication::setFont(font);
}

void load_chess_font() {
  static const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/font/Alpha.ttf"));
  (void)id;
}

// Qt's font database starts from the same process-wide configuration.
void load_font_configuration() { FcInit(); }
