#include "services/files/loadable_library.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

namespace {

// The program's own libraries sit beside it; others are found where the system keeps them.
std::string where_to_open(const char* library) {
  const std::string name(library);
  if (name.find('/') != std::string::npos) return name;
  std::error_code ec;
  const std::filesystem::path beside = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / name;
  if (!ec && std::filesystem::is_regular_file(beside, ec)) return beside.string();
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
