#pragma once
// The two versions of each file that the crash writer alternates between; large enough that a
// write takes a while, so a kill often lands in the middle of one.
#include <string>

#include "services/explorer/explorer_cache.h"
#include "services/puzzles/puzzle.h"
#include "services/settings/settings.h"

inline PellumarConfig crash_settings(int version) {
  PellumarConfig config = default_settings();
  config.pgn_database_path = std::string(version ? 200000 : 150000, version ? 'b' : 'a');
  config.engine_limit = version ? "depth 12" : "depth 40";
  return config;
}

// Both versions name the same positions: a save keeps the file's other entries, so each version
// written replaces the other whole.
inline ExplorerCache crash_explorer_cache(int version) {
  ExplorerCache cache;
  for (int i = 0; i < 3000; ++i) {
    LichessBookResponse r;
    r.white = static_cast<std::uint64_t>(i);
    r.draws = static_cast<std::uint64_t>(version);
    if (version) r.opening = LichessOpening{"B20", "Sicilian Defence"};
    cache["position " + std::to_string(i)] = r;
  }
  return cache;
}

// The unreadable settings.json that the crash writer puts in place before its n-th save, and the
// record of that save, which says its number.
inline std::string crash_broken_settings(unsigned long n) { return "{\"broken\": " + std::to_string(n) + ","; }
inline PellumarConfig crash_numbered_settings(unsigned long n) {
  PellumarConfig config = crash_settings(static_cast<int>(n % 2));
  config.engine_limit = "save " + std::to_string(n);
  return config;
}

// The unreadable player_ids.txt (not UTF-8) put in place before the n-th Save IDs, and that save's
// Lichess id; the unreadable megadatabase.json (cut short) before the n-th explorer save, and the
// position that save stores.
inline std::string crash_broken_ids(unsigned long n) { return "\xff ids " + std::to_string(n) + ","; }
inline std::string crash_numbered_id(unsigned long n) { return "save " + std::to_string(n); }
inline std::string crash_broken_cache(unsigned long n) { return "{\"broken " + std::to_string(n) + "\":{"; }
inline ExplorerCache crash_numbered_cache(unsigned long n) {
  ExplorerCache cache = crash_explorer_cache(static_cast<int>(n % 2));
  cache["save " + std::to_string(n)] = LichessBookResponse{};
  return cache;
}

inline Puzzle crash_puzzle(int n) {
  Puzzle p;
  p.puzzle_id = "crash" + std::to_string(n);
  p.fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  p.moves = "e2e4 e7e5";
  p.rating = 1500 + n;
  p.themes = std::string(2000, 't');
  return p;
}

inline std::string crash_export_text(int version) {
  std::string text;
  for (int i = 0; i < (version ? 40000 : 30000); ++i) text += version ? "[Event \"B\"]\n" : "[Event \"A\"]\n";
  return text;
}
