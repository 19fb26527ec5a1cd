/*
 * Maps each Language to a locale folder and its plm.ftl file, and keeps one lazily parsed Fluent
 * resource per language behind TranslationCatalog. The first tr() or diagnostics() call for a
 * language loads its file under that language's once flag, so concurrent first calls still read it
 * only once, and later calls only look up the finished resource. The free tr() and
 * load_translations() both go through a single catalog rooted at ./translations.
 */
#include "services/i18n/lang.h"

#include <fmt/format.h>

#include <array>
#include <cstdio>
#include <mutex>
#include <optional>

#include "services/files/whole_file.h"
#include "services/i18n/fluent.h"

namespace {

constexpr std::size_t language_count = enum_count<Language>;

// A value outside the enum's range falls back to index 0, the en-US entry, so the arrays below are
// never indexed past their end.
std::size_t index_of(Language lang) {
  const auto i = static_cast<std::size_t>(lang);
  return i < language_count ? i : 0;
}

}  // namespace

std::string_view language_locale(Language lang) {
  static constexpr std::array<std::string_view, language_count> locales = {"en-US", "pt-BR", "es",
                                                                           "fr",    "cn",    "nl"};
  return locales[index_of(lang)];
}

std::filesystem::path translation_file(const std::filesystem::path& root, Language lang) {
  return root / std::string(language_locale(lang)) / "plm.ftl";
}

struct TranslationCatalog::Bundles {
  std::filesystem::path root;
  std::array<std::once_flag, language_count> built;
  std::array<FluentResource, language_count> resources;
  std::array<std::vector<std::string>, language_count> diagnostics;

  // Reads and parses the language's file once; every later call only reads the result.
  const FluentResource& get(Language lang) {
    const std::size_t i = index_of(lang);
    // call_once also makes the loaded resource and diagnostics visible to every thread that
    // returns from it, so readers need no further lock.
    std::call_once(built[i], [&] { load(lang, i); });
    return resources[i];
  }

  void load(Language lang, std::size_t i) {
    const auto path = translation_file(root, lang);
    const auto text = read_whole_file(path);
    // An unreadable file leaves resources[i] as the empty default, so every key formats to nothing
    // and tr() shows the key itself.
    if (!text) {
      diagnostics[i].push_back(fmt::format("{}: cannot be read", path.string()));
    } else {
      FluentResource parsed = parse_fluent(*text);
      for (const auto& d : parsed.diagnostics) diagnostics[i].push_back(fmt::format("{}: {}", path.string(), d));
      // Faulty entries were skipped by the parser and show as their keys; the others are kept.
      resources[i] = std::move(parsed);
    }
    for (const auto& d : diagnostics[i]) std::fprintf(stderr, "Translations: %s\n", d.c_str());
  }
};

TranslationCatalog::TranslationCatalog(std::filesystem::path root) : bundles_(std::make_unique<Bundles>()) {
  bundles_->root = std::move(root);
}

TranslationCatalog::~TranslationCatalog() = default;

std::string TranslationCatalog::tr(Language lang, std::string_view key) const {
  if (auto text = format_fluent_message(bundles_->get(lang), key)) return std::move(*text);
  return std::string(key);
}

const std::vector<std::string>& TranslationCatalog::diagnostics(Language lang) const {
  bundles_->get(lang);
  return bundles_->diagnostics[index_of(lang)];
}

namespace {

const TranslationCatalog& default_catalog() {
  static const TranslationCatalog catalog("./translations");
  return catalog;
}

}  // namespace

std::string tr(Language lang, std::string_view key) { return default_catalog().tr(lang, key); }

void load_translations(Language lang) { default_catalog().diagnostics(lang); }
