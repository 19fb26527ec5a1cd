#pragma once
// The enumerations shared by the settings file, the search filters, the pick lists and the views.
// Variant order is pick-list order; json_name() is the form written in settings.json.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

enum class PieceTheme {
  Brenwick, Alpha, Merida, California, Cardinal, Governor, Dubrovny, Gioco, Icpieces, Maestro,
  Staunty, Tovaine, FontAlpha,
};

enum class BoardTheme {
  Blue, Green, Brown, Purple, Red, Grey, MonochromeGrey, BlueDark, GreenDark, BrownDark, PurpleDark,
  RedDark, GreyDark, MonochromeGreyDark, Trans, Enby,
};

enum class Language { English, Portuguese, Spanish, French, Chinese, Dutch };

enum class OpeningSide { Any, White, Black };

enum class PlayAs { White, Black, Both };

enum class PanelTab {
  SearchAndPuzzles, Settings, CurrentPuzzle, Notation, ReferenceDb, Explorer, DownloadGames, AboutApp,
};

enum class AppMode { Puzzle, Classroom, Engine, Training, Course };

enum class DatabaseSource { PuzzlesDb, Favorites };

// The promotion-piece filter of the search.
enum class PromotionPiece { Knight, Bishop, Rook, Queen };

enum class PuzzleTheme {
  All, Opening, Middlegame, Endgame, RookEndgame, BishopEndgame, PawnEndgame, KnightEndgame,
  QueenEndgame, QueenRookEndgame, AdvancedPawn, AtackingF2F7, CapturingDefender, DiscoveredAttack,
  DoubleCheck, ExposedKing, Fork, HangingPiece, KingsideAttack, Pin, QueensideAttack, Sacrifice, Skewer,
  TrappedPiece, Attraction, Clearance, DefensiveMove, Deflection, Interference, Intermezzo, QuietMove,
  XRayAttack, Zugzwang, Mate, MateIn1, MateIn2, MateIn3, MateIn4, MateIn5, AnastasiaMate, ArabianMate,
  BackRankMate, BalestraMate, BlindSwineMate, BodenMate, CornerMate, DoubleBishopMate, DovetailMate,
  HookMate, KillBoxMate, PillsburyMate, MorphysMate, OperaMate, TriangleMate, VukovicMate, SmotheredMate,
  Castling, EnPassant, Promotion, UnderPromotion, Equality, Advantage, Crushing, OneMove, Short, Long,
  VeryLong, Master, MasterVsMaster, SuperGM,
};

enum class OpeningFamily {
  Any, Sicilian, French, QueensPawnGame, ItalianGame, CaroKann, Scandinavian, QueensGambitDeclined,
  English, RuyLopez, IndianDefense, ScotchGame, RussianGame, PhilidorDefense, ModernDefense,
  FourKnightsGame, KingsGambitAccepted, ZukertortOpening, BishopsOpening, SlavDefense, PircDefense,
  KingsPawnGame, ViennaGame, QueensGambitAccepted, KingsIndianDefense, Benoni, NimzowitschDefense,
  AlekhineDefense, NimzoLarsenAttack, HorwitzDefense, KingsGambitDeclined, OwenDefense, Bird, Dutch,
  NimzoIndianDefense, VantKruijsOpening, SemiSlav, CenterGame, HungarianOpening, ThreeKnightsOpening,
  PonzianiOpening, EnglundGambit, GrunfeldDefense, BlackmarDiemerGambit, ElephantGambit, PolishOpening,
  DanishGambit, KingsIndianAttack, TrompowskyAttack, EnglishDefense, GrobOpening, RapportJobavaSystem,
  TarraschDefense, CatalanOpening, Reti, QueensIndianDefense, LondonSystem,
};

// A variation filter; the name "Any_Variation" means no filter, other names are Lichess tag names.
struct Variation {
  std::string name = "Any_Variation";
  OpeningFamily family = OpeningFamily::Any;
  bool operator==(const Variation&) const = default;
};
inline constexpr std::string_view any_variation_name = "Any_Variation";

// Number of variants of each enumeration.
template <class E> inline constexpr std::size_t enum_count = 0;
template <> inline constexpr std::size_t enum_count<PieceTheme> = 13;
template <> inline constexpr std::size_t enum_count<BoardTheme> = 16;
template <> inline constexpr std::size_t enum_count<Language> = 6;
template <> inline constexpr std::size_t enum_count<OpeningSide> = 3;
template <> inline constexpr std::size_t enum_count<PlayAs> = 3;
template <> inline constexpr std::size_t enum_count<PanelTab> = 8;
template <> inline constexpr std::size_t enum_count<AppMode> = 5;
template <> inline constexpr std::size_t enum_count<DatabaseSource> = 2;
template <> inline constexpr std::size_t enum_count<PromotionPiece> = 4;
template <> inline constexpr std::size_t enum_count<PuzzleTheme> = 70;
template <> inline constexpr std::size_t enum_count<OpeningFamily> = 57;

// Every variant in pick-list order.
template <class E>
constexpr std::array<E, enum_count<E>> all_values() {
  std::array<E, enum_count<E>> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<E>(i);
  return out;
}

// Variant names (the settings-file form).
std::string_view json_name(PieceTheme);
std::string_view json_name(BoardTheme);
std::string_view json_name(Language);
std::string_view json_name(OpeningSide);
std::string_view json_name(PlayAs);
std::string_view json_name(PanelTab);
std::string_view json_name(AppMode);
std::string_view json_name(DatabaseSource);
std::string_view json_name(PromotionPiece);
std::string_view json_name(PuzzleTheme);
std::string_view json_name(OpeningFamily);

// The variant with exactly this name, or none (case matters: "alpha" is not "Alpha").
template <class E>
std::optional<E> enum_from_name(std::string_view name) {
  for (E e : all_values<E>())
    if (json_name(e) == name) return e;
  return std::nullopt;
}

// Fixed display texts.
std::string_view display_name(PieceTheme);  // also the folder under pieces/
std::string_view display_name(BoardTheme);
std::string_view display_name(PlayAs);
std::string_view display_name(PanelTab);
std::string_view display_name(AppMode);

// "White", "Black", "Both": the opening trainer's trace form.
std::string_view trace_name(PlayAs);

// Translation key of a language's display text ("english", ...).
std::string_view language_key(Language);

// Lichess theme key: the puzzle file's themes column form and the translation key ("" for All).
std::string_view puzzle_theme_key(PuzzleTheme);

// Lichess opening tag name of families 1 to 56; callers handle Any first (it gives "").
std::string_view opening_tag_name(OpeningFamily);
