// Files as chess sites, apps and players write them, opened with Library > Open File and chosen as the
// Training database, every message handled as the runtime would: the games, results, plies and comments
// are those pgn-extract reads from the same file (from the file written the standard way where it
// cannot read it as printed), and the card says which games were left out, in every language.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <filesystem>
#include <string>
#include <vector>

#include "app/library/library_view.h"
#include "app/task_support.h"
#include "app/update.h"
#include "support/pgn_extract_peer.h"
#include "support/test_files.h"

namespace {

using namespace msg;
namespace fs = std::filesystem;

std::string fixture(const char* name) { return std::string(TALVORIC_FIXTURES) + "/pgn/" + name; }

// The library after Library > Open File on the path.
App opened_in_library(const std::string& path, Language lang = Language::English) {
  App app;
  app.ui_lang = lang;
  run_every_task(app, update(app, PgnFileChosen{path}));
  return app;
}

// The library after choosing the path as the Training database.
App chosen_as_database(const std::string& path) {
  App app;
  run_every_task(app, update(app, PgnDatabaseChosen{path}));
  return app;
}

// The file as the standard writes it, for a peer that reads only that: each printed glyph and
// evaluation sign out, each printed result in its standard form, and games of other variants out.
std::string written_the_standard_way(const std::string& text) {
  QString out = QString::fromStdString(text);
  for (const char* glyph : {"‼", "⁇", "⁉", "⁈", "□", "±", "∓", "⩲", "⩱", "∞"}) out.remove(QString::fromUtf8(glyph));
  out.replace(QRegularExpression(R"((?<=\s)(\+-|-\+|\+/=|=/\+|\+/-|-/\+|\+=|=\+|=)(?=\s))"), "");
  out.replace(QString::fromUtf8("½"), "1/2");
  for (const char* dash : {"–", "—", "−"}) out.replace(QString::fromUtf8(dash), "-");
  QStringList kept;
  for (const QString& game : out.split(QRegularExpression(R"(\n(?=\[Event ))"))) {
    const auto variant = QRegularExpression(R"re(\[Variant "([^"]*)"\])re").match(game);
    const QString name = variant.hasMatch() ? variant.captured(1).toLower().remove(' ') : "standard";
    if (name == "standard" || name == "fromposition") kept << game;
  }
  return kept.join('\n').toStdString();
}

// How pgn-extract reads the file.
enum class Peer { as_written, the_standard_way, not_at_all };

struct DialectCase {
  const char* file;
  std::size_t games;
  PgnLeftOut left_out;
  std::vector<std::string> results;
  Peer peer;
};

const DialectCase dialect_cases[] = {
    {"lichess_variants.pgn", 3, {.set_up = 1, .no_moves = 0, .variant = 5}, {"1-0", "1/2-1/2", "1-0"}, Peer::the_standard_way},
    {"escape_lines.pgn", 2, {}, {"1-0", "1-0"}, Peer::as_written},
    {"old_mac.pgn", 2, {}, {"1/2-1/2", "1-0"}, Peer::as_written},
    {"joined_with_cat.pgn", 3, {}, {"0-1", "1-0", "1/2-1/2"}, Peer::as_written},
    {"tags_on_one_line.pgn", 2, {}, {"1-0", "0-1"}, Peer::as_written},
    {"en_passant_marks.pgn", 2, {}, {"1-0", "0-1"}, Peer::as_written},
    {"annotation_glyphs.pgn", 2, {}, {"1-0", "*"}, Peer::the_standard_way},
    {"long_algebraic.pgn", 3, {}, {"1-0", "1/2-1/2", "1-0"}, Peer::as_written},
    {"typographic_results.pgn", 4, {}, {"1-0", "1/2-1/2", "0-1", "1/2-1/2"}, Peer::the_standard_way},
    {"tagless_games.pgn", 4, {}, {"*", "1-0", "0-1", "1/2-1/2"}, Peer::as_written},
    {"missing_result_tag.pgn", 3, {}, {"0-1", "1-0", "1/2-1/2"}, Peer::as_written},
    // pgn-extract reads no game of these (of the second, games of no moves and no result that are not
    // in the file).
    {"broadcast_round_tags_only.pgn", 0, {.set_up = 0, .no_moves = 5}, {}, Peer::not_at_all},
    {"descriptive_notation.pgn", 0, {.set_up = 0, .no_moves = 1}, {}, Peer::not_at_all},
};

TEST(PgnDialectFiles, OpenedAsPgnExtractReadsThem) {
  if (!pgn_extract_installed()) GTEST_SKIP() << "pgn-extract is not installed";
  for (const DialectCase& c : dialect_cases) {
    SCOPED_TRACE(c.file);
    const App app = opened_in_library(fixture(c.file));
    ASSERT_EQ(app.loaded_games.size(), c.games);
    EXPECT_EQ(app.loaded_games_left_out, c.left_out);
    EXPECT_EQ(app.loaded_games_issue, PgnTextIssue::none);
    for (std::size_t i = 0; i < c.results.size(); ++i) EXPECT_EQ(app.loaded_games[i].result, c.results[i]) << "game " << i;
    for (const PgnGame& g : app.loaded_games) EXPECT_FALSE(g.cut_short) << "no game ends early";
    // The Training database reads the file alike.
    EXPECT_EQ(chosen_as_database(fixture(c.file)).loaded_games, app.loaded_games);
    if (c.peer == Peer::not_at_all) continue;
    std::string peer_file = fixture(c.file);
    if (c.peer == Peer::the_standard_way) {
      peer_file = scratch_path("dialects", std::string("standard_") + c.file).string();
      write_file(peer_file, written_the_standard_way(read_text(fixture(c.file))));
    }
    const std::optional<std::vector<PeerGame>> peer = pgn_extract_games(peer_file);
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer_view(app.loaded_games), *peer);
  }
}

TEST(PgnDialectFiles, TheCardSaysWhichGamesWereLeftOutInEveryLanguage) {
  const struct {
    Language lang;
    const char* variants;
    const char* round;
  } cases[] = {
      {Language::English, "⚠ Left out: 1 game starts from a set-up position, 5 games are of another chess variant",
       "⚠ Left out: 5 games have no legal move"},
      {Language::Spanish, "⚠ Omitidas: 1 partida empieza desde una posición preparada, 5 partidas son de otra variante del ajedrez",
       "⚠ Omitidas: 5 partidas no tienen ninguna jugada legal"},
      {Language::Portuguese,
       "⚠ Deixadas de fora: 1 partida começa de uma posição montada, 5 partidas são de outra variante do xadrez",
       "⚠ Deixadas de fora: 5 partidas não têm nenhum lance legal"},
      {Language::French, "⚠ Écartées : 1 partie commence d'une position arrangée, 5 parties sont d'une autre variante des échecs",
       "⚠ Écartées : 5 parties n'ont aucun coup légal"},
      {Language::Dutch, "⚠ Weggelaten: 1 partij begint vanuit een opgezette stelling, 5 partijen zijn van een andere schaakvariant",
       "⚠ Weggelaten: 5 partijen hebben geen legale zet"},
      {Language::Chinese, "⚠ 未载入：1 局从摆好的局面开始，5 局属于其他国际象棋变体", "⚠ 未载入：5 局没有合法着法"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.lang));
    const App variants = opened_in_library(fixture("lichess_variants.pgn"), c.lang);
    EXPECT_EQ(library_card_view(variants, "2026-12-18").left_out, c.variants);
    EXPECT_EQ(library_card_view(variants, "2026-12-18").loaded, "📊 Loaded Games: 3");
    EXPECT_EQ(library_card_view(opened_in_library(fixture("broadcast_round_tags_only.pgn"), c.lang), "2026-12-18").left_out,
              c.round);
  }
  // A tagless file whose first move cannot be read says so too.
  EXPECT_EQ(library_card_view(opened_in_library(fixture("descriptive_notation.pgn")), "2026-12-18").left_out,
            "⚠ Left out: 1 game has no legal move");
}

}  // namespace
