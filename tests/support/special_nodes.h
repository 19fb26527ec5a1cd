#pragma once
// What may stand at a user's path that is no regular file: a FIFO, a device node, a socket, made in
// a test's folder. A device node only root may make; the test's folder stands for /dev.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

inline bool make_socket_node(const std::filesystem::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const bool made = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) ::close(fd);
  return made;
}

struct SpecialNodeKind {
  const char* name;
  std::function<bool(const std::filesystem::path&)> make;  // false (errno set): it cannot be made here
};

// Makes the node at `path`; false, having said why, where this machine cannot (the test goes on
// with the other kinds).
inline bool made_here(const SpecialNodeKind& kind, const std::filesystem::path& path) {
  if (kind.make(path)) return true;
  std::printf("skipped %s: cannot be made here (%s)\n", kind.name, std::strerror(errno));
  return false;
}

inline std::vector<SpecialNodeKind> special_node_kinds() {
  return {
      {"a FIFO", [](const std::filesystem::path& p) { return ::mkfifo(p.c_str(), 0666) == 0; }},
      // Like /dev/null's.
      {"a device node",
       [](const std::filesystem::path& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
      {"a socket", [](const std::filesystem::path& p) { return make_socket_node(p); }},
  };
}

// What a node is: its type, permission bits, device number and inode, to tell it was left alone.
struct SpecialNodeState {
  mode_t mode = 0;
  dev_t rdev = 0;
  ino_t inode = 0;
  friend bool operator==(const SpecialNodeState&, const SpecialNodeState&) = default;
};
inline SpecialNodeState special_node_state(const std::filesystem::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {};
  return {st.st_mode, st.st_rdev, st.st_ino};
}

inline std::size_t entries_under(const std::filesystem::path& dir) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()));
}
