/*
 * The parsed update manifest: latest version, a forced-update flag and four download addresses by
 * platform, each compared member by member.
 */
#pragma once
// The update manifest (version.json).
#include <string>

struct Downloads {
  std::string windows_x64;
  std::string windows_x86;
  std::string linux;
  std::string mac;

  friend bool operator==(const Downloads&, const Downloads&) = default;
};

struct VersionInfo {
  std::string latest_version;
  bool force_update = false;
  Downloads downloads;

  friend bool operator==(const VersionInfo&, const VersionInfo&) = default;
};
