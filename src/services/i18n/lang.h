#pragma once
// Translated interface texts. tr(language, key) gives the Fluent message `key` of that language, or
// the key itself when the message is missing. Each language's file, translations/<locale>/plm.ftl
// relative to the working directory, is read once, on first use, from whichever thread asks first.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "services/settings/enums.h"

// The text of `key` in `lang`; the key itself when the message is missing or has no value.
std::string tr(Language lang, std::string_view key);

// Reads the language's file now, so that the first tr() need not.
void load_translations(Language lang);

// Locale folder of a language: "en-US", "pt-BR", "es", "fr", "cn", "nl".
std::string_view language_locale(Language lang);

// Where a language's file lives under a translations folder: <root>/<locale>/plm.ftl.
std::filesystem::path translation_file(const std::filesystem::path& root, Language lang);

// Six lazily built bundles read from one translations folder; tr() uses the one rooted at
// "translations". A missing or broken file gives an empty bundle, so every key shows as itself.
class TranslationCatalog {
 public:
  explicit TranslationCatalog(std::filesystem::path root);
  ~TranslationCatalog();
  TranslationCatalog(const TranslationCatalog&) = delete;
  TranslationCatalog& operator=(const TranslationCatalog&) = delete;

  std::string tr(Language lang, std::string_view key) const;

  // What was wrong with the language's file (loads it when needed); empty for a clean file.
  const std::vector<std::string>& diagnostics(Language lang) const;

 private:
  struct Bundles;
  std::unique_ptr<Bundles> bundles_;
};
