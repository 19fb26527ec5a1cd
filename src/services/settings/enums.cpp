/*
 * Maps each enum variant to its settings-file name, display text and Lichess keys by indexing
 * fixed tables with the variant's value. Each table lists names in the enum's declaration order,
 * because pick() and all_values() both rely on variant i having value i. enum_from_name finds a
 * variant by comparing json_name() of each, so changing a name here changes which settings files
 * are accepted.
 */
#include "services/settings/enums.h"

#include <cctype>

namespace {

// The static_assert ties each table's length to enum_count, so adding a variant without its name
// fails to compile. A value cast from outside the range gives an empty view rather than reading
// past the table.
template <class E, std::size_t N>
std::string_view pick(const std::array<std::string_view, N>& names, E e) {
  static_assert(N == enum_count<E>);
  const auto i = static_cast<std::size_t>(e);
  return i < N ? names[i] : std::string_view{};
}

constexpr std::array<std::string_view, 13> piece_theme_names = {
    "Brenwick", "Alpha", "Merida", "California", "Cardinal", "Governor", "Dubrovny",
    "Gioco", "Icpieces", "Maestro", "Staunty", "Tovaine", "FontAlpha"};
// Per display_name's declaration these texts are also the folder names under pieces/. Every entry
// but FontAlpha is its JSON name in lower case.
constexpr std::array<std::string_view, 13> piece_theme_display = {
    "brenwick", "alpha", "merida", "california", "cardinal", "governor", "dubrovny",
    "gioco", "icpieces", "maestro", "staunty", "tovaine", "Paper - chess alpha"};

// Index for index with BoardTheme; the display table below is free text for the pick list.
constexpr std::array<std::string_view, 16> board_theme_names = {
    "Blue", "Green", "Brown", "Purple", "Red", "Grey", "MonochromeGrey", "BlueDark", "GreenDark",
    "BrownDark", "PurpleDark", "RedDark", "GreyDark", "MonochromeGreyDark", "Trans", "Enby"};
constexpr std::array<std::string_view, 16> board_theme_display = {
    "Blue", "Green", "Brown", "Purple", "Red", "Grey", "Monochrome Grey", "Blue - Dark Mode",
    "Green - Dark Mode", "Brown - Dark Mode", "Purple - Dark Mode", "Red - Dark Mode",
    "Grey - Dark Mode", "Monochrome Grey - Dark", "Trans colors", "NB colors"};

// language_names are the settings form; language_keys are the translation keys that
// display_text(LanguageItem) passes to tr().
constexpr std::array<std::string_view, 6> language_names = {
    "English", "Portuguese", "Spanish", "French", "Chinese", "Dutch"};
constexpr std::array<std::string_view, 6> language_keys = {
    "english", "portuguese", "spanish", "french", "chinese", "dutch"};

// OpeningSide and PlayAs both hold White and Black, but at different positions, so each enum keeps
// its own table.
constexpr std::array<std::string_view, 3> opening_side_names = {"Any", "White", "Black"};
constexpr std::array<std::string_view, 3> play_as_names = {"White", "Black", "Both"};
constexpr std::array<std::string_view, 3> play_as_display = {"White", "Black", "Both Sides"};

constexpr std::array<std::string_view, 8> panel_tab_names = {
    "SearchAndPuzzles", "Settings", "CurrentPuzzle", "Notation", "ReferenceDb", "Explorer",
    "DownloadGames", "AboutApp"};
constexpr std::array<std::string_view, 8> panel_tab_display = {
    "Search & Puzzles", "Settings", "Current Puzzle", "Notation", "Reference DB", "Explorer",
    "Download Games", "About App"};

// AppMode has one table, used by both json_name and display_name.
constexpr std::array<std::string_view, 5> app_mode_names = {
    "Puzzle", "Classroom", "Engine", "Training", "Course"};
constexpr std::array<std::string_view, 2> database_source_names = {"PuzzlesDb", "Favorites"};
constexpr std::array<std::string_view, 4> promotion_piece_names = {"Knight", "Bishop", "Rook", "Queen"};

// The settings-file form; puzzle_theme_keys() derives the Lichess theme keys from these names.
constexpr std::array<std::string_view, 70> puzzle_theme_names = {
    "All", "Opening", "Middlegame", "Endgame", "RookEndgame", "BishopEndgame", "PawnEndgame",
    "KnightEndgame", "QueenEndgame", "QueenRookEndgame", "AdvancedPawn", "AtackingF2F7",
    "CapturingDefender", "DiscoveredAttack", "DoubleCheck", "ExposedKing", "Fork", "HangingPiece",
    "KingsideAttack", "Pin", "QueensideAttack", "Sacrifice", "Skewer", "TrappedPiece", "Attraction",
    "Clearance", "DefensiveMove", "Deflection", "Interference", "Intermezzo", "QuietMove", "XRayAttack",
    "Zugzwang", "Mate", "MateIn1", "MateIn2", "MateIn3", "MateIn4", "MateIn5", "AnastasiaMate",
    "ArabianMate", "BackRankMate", "BalestraMate", "BlindSwineMate", "BodenMate", "CornerMate",
    "DoubleBishopMate", "DovetailMate", "HookMate", "KillBoxMate", "PillsburyMate", "MorphysMate",
    "OperaMate", "TriangleMate", "VukovicMate", "SmotheredMate", "Castling", "EnPassant", "Promotion",
    "UnderPromotion", "Equality", "Advantage", "Crushing", "OneMove", "Short", "Long", "VeryLong",
    "Master", "MasterVsMaster", "SuperGM"};

constexpr std::array<std::string_view, 57> opening_family_names = {
    "Any", "Sicilian", "French", "QueensPawnGame", "ItalianGame", "CaroKann", "Scandinavian",
    "QueensGambitDeclined", "English", "RuyLopez", "IndianDefense", "ScotchGame", "RussianGame",
    "PhilidorDefense", "ModernDefense", "FourKnightsGame", "KingsGambitAccepted", "ZukertortOpening",
    "BishopsOpening", "SlavDefense", "PircDefense", "KingsPawnGame", "ViennaGame",
    "QueensGambitAccepted", "KingsIndianDefense", "Benoni", "NimzowitschDefense", "AlekhineDefense",
    "NimzoLarsenAttack", "HorwitzDefense", "KingsGambitDeclined", "OwenDefense", "Bird", "Dutch",
    "NimzoIndianDefense", "VantKruijsOpening", "SemiSlav", "CenterGame", "HungarianOpening",
    "ThreeKnightsOpening", "PonzianiOpening", "EnglundGambit", "GrunfeldDefense",
    "BlackmarDiemerGambit", "ElephantGambit", "PolishOpening", "DanishGambit", "KingsIndianAttack",
    "TrompowskyAttack", "EnglishDefense", "GrobOpening", "RapportJobavaSystem", "TarraschDefense",
    "CatalanOpening", "Reti", "QueensIndianDefense", "LondonSystem"};

// Index 0 is empty for Any, which has no tag; callers test for Any first, as
// display_text(OpeningItem) does.
constexpr std::array<std::string_view, 57> opening_tag_names = {
    "", "Sicilian_Defense", "French_Defense", "Queens_Pawn_Game", "Italian_Game",
    "Caro-Kann_Defense", "Scandinavian_Defense", "Queens_Gambit_Declined", "English_Opening",
    "Ruy_Lopez", "Indian_Defense", "Scotch_Game", "Russian_Game", "Philidor_Defense",
    "Modern_Defense", "Four_Knights_Game", "Kings_Gambit_Accepted", "Zukertort_Opening",
    "Bishops_Opening", "Slav_Defense", "Pirc_Defense", "Kings_Pawn_Game", "Vienna_Game",
    "Queens_Gambit_Accepted", "Kings_Indian_Defense", "Benoni_Defense", "Nimzowitsch_Defense",
    "Alekhine_Defense", "Nimzo-Larsen_Attack", "Horwitz_Defense", "Kings_Gambit_Declined",
    "Owen_Defense", "Bird_Opening", "Dutch_Defense", "Nimzo-Indian_Defense", "Vant_Kruijs_Opening",
    "Semi-Slav_Defense", "Center_Game", "Hungarian_Opening", "Three_Knights_Opening",
    "Ponziani_Opening", "Englund_Gambit", "Grunfeld_Defense", "Blackmar-Diemer_Gambit",
    "Elephant_Gambit", "Polish_Opening", "Danish_Gambit", "Kings_Indian_Attack", "Trompowsky_Attack",
    "English_Defense", "Grob_Opening", "Rapport-Jobava_System", "Tarrasch_Defense", "Catalan_Opening",
    "Reti_Opening", "Queens_Indian_Defense", "London_System"};

// Built once: the JSON name with its first letter lowered, plus the three irregular keys.
const std::array<std::string, 70>& puzzle_theme_keys() {
  // A function-local static, so the keys are built on first use and kept for the program's life.
  // The lambda lowers each name's first letter, turning "MateIn1" into "mateIn1", then overwrites
  // the entries whose key does not follow that rule.
  static const std::array<std::string, 70> keys = [] {
    std::array<std::string, 70> out;
    for (std::size_t i = 0; i < out.size(); ++i) {
      std::string k(puzzle_theme_names[i]);
      // The cast to unsigned char keeps std::tolower defined for every byte value.
      k[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(k[0])));
      out[i] = std::move(k);
    }
    // All gets the empty key; AtackingF2F7 and PillsburyMate get keys that lowering the first
    // letter would not produce.
    out[static_cast<std::size_t>(PuzzleTheme::All)] = "";
    out[static_cast<std::size_t>(PuzzleTheme::AtackingF2F7)] = "attackingF2F7";
    out[static_cast<std::size_t>(PuzzleTheme::PillsburyMate)] = "pillsburysMate";
    return out;
  }();
  return keys;
}

}  // namespace

std::string_view json_name(PieceTheme e) { return pick(piece_theme_names, e); }
std::string_view json_name(BoardTheme e) { return pick(board_theme_names, e); }
std::string_view json_name(Language e) { return pick(language_names, e); }
std::string_view json_name(OpeningSide e) { return pick(opening_side_names, e); }
std::string_view json_name(PlayAs e) { return pick(play_as_names, e); }
std::string_view json_name(PanelTab e) { return pick(panel_tab_names, e); }
std::string_view json_name(AppMode e) { return pick(app_mode_names, e); }
std::string_view json_name(DatabaseSource e) { return pick(database_source_names, e); }
std::string_view json_name(PromotionPiece e) { return pick(promotion_piece_names, e); }
std::string_view json_name(PuzzleTheme e) { return pick(puzzle_theme_names, e); }
std::string_view json_name(OpeningFamily e) { return pick(opening_family_names, e); }

std::string_view display_name(PieceTheme e) { return pick(piece_theme_display, e); }
std::string_view display_name(BoardTheme e) { return pick(board_theme_display, e); }
std::string_view display_name(PlayAs e) { return pick(play_as_display, e); }
std::string_view display_name(PanelTab e) { return pick(panel_tab_display, e); }
std::string_view display_name(AppMode e) { return pick(app_mode_names, e); }

// Shares play_as_names, so it gives "Both" where display_name gives "Both Sides".
std::string_view trace_name(PlayAs e) { return pick(play_as_names, e); }
std::string_view language_key(Language e) { return pick(language_keys, e); }

// Does its own range check instead of using pick(), since this table is built at run time as
// std::string. Out of range gives an empty view, the same as All.
std::string_view puzzle_theme_key(PuzzleTheme e) {
  const auto i = static_cast<std::size_t>(e);
  return i < enum_count<PuzzleTheme> ? std::string_view(puzzle_theme_keys()[i]) : std::string_view{};
}

std::string_view opening_tag_name(OpeningFamily e) { return pick(opening_tag_names, e); }
