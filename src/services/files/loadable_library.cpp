#include "services/files/loadable_library.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The directories the program's own libraries are looked up in (its run path among them), as
// the system loader has them. Asked explicitly: a name handed to dlopen is looked up along the run
// path of the object that calls it, and under a sanitizer that is the sanitizer's library.
std::vector<fs::path> program_library_path() {
  std::vector<fs::path> dirs;
  void* program = dlopen(nullptr, RTLD_LAZY);
  Dl_serinfo size{};
  if (!program || dlinfo(program, RTLD_DI_SERINFOSIZE, &size) != 0) return dirs;
  auto buffer = std::make_unique<std::max_align_t[]>(size.dls_size / sizeof(std::max_align_t) + 1);
  auto* info = reinterpret_cast<Dl_serinfo*>(buffer.get());
  *info = size;  // dlinfo fills a buffer of the size and count it gave
  if (dlinfo(program, RTLD_DI_SERINFO, info) != 0) return dirs;
  for (unsigned i = 0; i < info->dls_cnt; ++i) dirs.emplace_back(info->dls_serpath[i].dls_name);
  return dirs;
}

// The program's own libraries sit beside it (the tests and tools find them on their run path);
// others are found where the system keeps them.
std::string where_to_open(const char* library) {
  const std::string name(library);
  if (name.find('/') != std::string::npos) return name;
  std::error_code ec;
  std::vector<fs::path> dirs{fs::read_symlink("/proc/self/exe", ec).parent_path()};
  for (fs::path& dir : program_library_path()) dirs.push_back(std::move(dir));
  for (const fs::path& dir : dirs)
    if (!dir.empty() && fs::is_regular_file(dir / name, ec)) return (dir / name).string();
  return name;
}

}  // namespace

LoadedSymbol load_symbol(const char* library, const char* symbol) {
  static std::mutex mutex;
  static std::map<std::string, void*> opened;
  std::lock_guard lock(mutex);
  void*& handle = opened[library];
  if (!handle) {
    // Local: the library's names stay out of the way of everything loaded after it.
    handle = dlopen(where_to_open(library).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* reason = dlerror();
      return {nullptr, reason ? reason : std::string(library) + " cannot be loaded"};
    }
  }
  dlerror();
  void* address = dlsym(handle, symbol);
  if (!address) {
    const char* reason = dlerror();
    return {nullptr, reason ? reason : std::string(symbol) + " is not in " + library};
  }
  return {address, {}};
}
