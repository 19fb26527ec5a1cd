/*
 * Resolves the libcurl functions the HTTP client calls, by name from the shared library, once per
 * process. load fills the CurlLibrary slots in order, stops at the first name that cannot be found
 * and keeps that error, and runs global_init only when every slot is filled; curl_library hands
 * out that one cached result.
 */
#include "services/net/curl_library.h"

#include <mutex>

#include "services/files/loadable_library.h"

namespace {

// The soname of the libcurl the program is built against.
constexpr const char* curl_soname = "libcurl.so.4";

struct Loaded {
  CurlLibrary functions{};
  std::string error;
  bool ok = false;
};

template <class F>
bool take(F& slot, const char* name, std::string& error) {
  // load_function writes the reason into error on failure, and the && chain in load stops at the
  // first failure, so error holds the first missing name's reason.
  slot = load_function<F>(curl_soname, name, &error);
  return slot != nullptr;
}

Loaded load() {
  Loaded l;
  CurlLibrary& f = l.functions;
  std::string& e = l.error;
  l.ok = take(f.global_init, "curl_global_init", e) && take(f.easy_init, "curl_easy_init", e) &&
         take(f.easy_setopt, "curl_easy_setopt", e) && take(f.easy_perform, "curl_easy_perform", e) &&
         take(f.easy_getinfo, "curl_easy_getinfo", e) && take(f.easy_cleanup, "curl_easy_cleanup", e) &&
         take(f.easy_strerror, "curl_easy_strerror", e) && take(f.slist_append, "curl_slist_append", e) &&
         take(f.slist_free_all, "curl_slist_free_all", e);
  if (l.ok) f.global_init(CURL_GLOBAL_DEFAULT);
  return l;
}

}  // namespace

const CurlLibrary* curl_library(std::string* error) {
  // The static is initialised once even when first calls race, and a failed load is never retried:
  // every later call gets the same stored reason.
  static const Loaded loaded = load();
  if (!loaded.ok) {
    if (error) *error = loaded.error;
    return nullptr;
  }
  return &loaded.functions;
}
