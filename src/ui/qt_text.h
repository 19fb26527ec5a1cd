#pragma once
// The edge between the app's UTF-8 strings and Qt's.
#include <QString>
#include <string>
#include <string_view>

inline QString to_qt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
inline std::string from_qt(const QString& text) { return text.toUtf8().toStdString(); }
