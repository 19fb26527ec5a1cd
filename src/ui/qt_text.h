#pragma once
// The edge between the app's UTF-8 strings and Qt's.
#include <QString>
#include <string>
#include <string_view>

inline QString to_qt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
inline std::string from_qt(const QString& text) { return text.toUtf8().toStdString(); }

// A tooltip that shows `text` as it is: Qt draws a tooltip that looks like markup as rich text.
inline QString plain_tooltip(const QString& text) {
  return text.isEmpty() ? text : QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}
