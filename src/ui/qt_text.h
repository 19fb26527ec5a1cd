#pragma once
// The edge between the app's UTF-8 strings and Qt's.
#include <QString>
#include <string>
#include <string_view>

inline QString to_qt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
inline std::string from_qt(const QString& text) { return text.toUtf8().toStdString(); }

// The explicit bidirectional controls: embeddings and overrides (U+202A..U+202E) and isolates
// (U+2066..U+2069).
inline bool is_bidi_control(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

// A text as a label, a button, a table cell or a painted line shows it. Outside text (names,
// events, comments, messages from servers and files) may hold bidirectional controls, and an
// override it leaves open turns the rest of the line around ("txt.exe" reads "exe.txt"). They are
// dropped: every text reads in the order it was written, left to right around the outside text,
// while Hebrew or Arabic letters in it still run right to left as they do anywhere.
inline QString shown_text(std::string_view text) {
  QString shown = to_qt(text);
  shown.removeIf(is_bidi_control);
  return shown;
}

// A tooltip that shows `text` as it is: Qt draws a tooltip that looks like markup as rich text.
inline QString plain_tooltip(QString text) {
  text.removeIf(is_bidi_control);
  return text.isEmpty() ? text : QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}
