/*
 * Fills a CurrentPuzzleView for the puzzle at app.puzzle_index, with texts translated into
 * app.puzzle_lang, or with only a no-puzzle text when the index is past the list.
 */
#include "app/pages/current_puzzle_view.h"

#include <fmt/format.h>

#include "services/net/endpoints.h"
#include "services/i18n/lang.h"

CurrentPuzzleView current_puzzle_view(const App& app) {
  const Language lang = app.puzzle_lang;
  CurrentPuzzleView v;
  // An empty list takes this path too, because index 0 is not below size 0.
  if (app.puzzle_index >= app.puzzle_list.size()) {
    v.no_puzzle_text = tr(lang, "no_puzzle");
    return v;
  }
  const Puzzle& p = app.puzzle_list[app.puzzle_index];
  v.has_puzzle = true;
  v.link_label = tr(lang, "puzzle_link");
  // Joins the site taken from endpoints() with /training/ and the puzzle id.
  v.training_url = fmt::format("{}/training/{}", endpoints().lichess_site, p.puzzle_id);
  v.fen_label = tr(lang, "fen");
  // The FEN comes from app.puzzle_fen, not from the Puzzle record read above.
  v.fen = app.puzzle_fen;
  // The translated label brings its own separator.
  v.rating_text = fmt::format("{}{}", tr(lang, "rating"), p.rating);
  v.rd_text = fmt::format("{}{}", tr(lang, "rd"), p.rd);
  v.popularity_text = fmt::format("{}{}", tr(lang, "popularity"), p.popularity);
  v.plays_text = fmt::format("{}{}", tr(lang, "times_played"), p.nb_plays);
  v.themes_label = tr(lang, "themes");
  v.themes = p.themes;
  v.url_label = tr(lang, "url");
  v.game_url = p.game_url;
  v.copy_text = tr(lang, "copy");
  v.open_text = tr(lang, "open");
  v.screenshot_text = tr(lang, "screenshot");
  v.export_pdf_text = tr(lang, "export_pdf_btn");
  v.export_pgn_text = tr(lang, "export_pgn");
  return v;
}
