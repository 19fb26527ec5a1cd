/*
 * Builds the path of a per-user file under a "Talvoric" folder in the system's generic data
 * location.
 */
#include "services/files/data_folder.h"

#include <QStandardPaths>
#include <QString>
#include <system_error>

std::filesystem::path app_data_path(std::string_view file_name) {
  namespace fs = std::filesystem;
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) return fs::path(".") / fs::path(file_name);
  const QByteArray utf8 = base.toUtf8();
  // The QString goes through its UTF-8 bytes into a std::string, so the path is built from those
  // bytes.
  const fs::path folder = fs::path(std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()))) / "Talvoric";
  std::error_code ec;
  if (!fs::exists(folder, ec)) fs::create_directories(folder, ec);
  return folder / fs::path(file_name);
}
