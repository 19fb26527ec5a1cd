#pragma once
// A shared library opened when first wanted instead of at the program's start: the time to load it
// and everything it needs is spent only by those who use it. A name without a slash is looked for
// beside the program first (where its own libraries sit), then as the system loader looks up
// libraries; once opened, a library stays loaded. Thread-safe.
#include <string>

struct LoadedSymbol {
  void* address = nullptr;  // null when the library or the symbol cannot be had
  std::string error;        // then the loader's reason
};

LoadedSymbol load_symbol(const char* library, const char* symbol);

// The same, as a function pointer of type F.
template <class F>
F load_function(const char* library, const char* symbol, std::string* error) {
  LoadedSymbol found = load_symbol(library, symbol);
  if (!found.address && error) *error = std::move(found.error);
  return reinterpret_cast<F>(found.address);
}
