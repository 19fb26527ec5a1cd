// The opening catalogue of the setup page: each system's main line and its named variations in
// pick-list order. Lines are SAN moves from the start position, separated by single blanks.
#include "app/setup/opening_catalogue.h"

namespace {

using F = OpeningFamily;

// Each variation's line is written out in full from the start position, not as a continuation of
// the system's main line. variation_names(1) lists "Any" followed by these 16 names, in this
// order.
const CatalogueVariation Sicilian_lines[] = {
    {"Dragon", "e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 g6"},
    {"Najdorf", "e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 a6"},
    {"AcceleratedDragon", "e4 c5 Nf3 Nc6 d4 cxd4 Nxd4 g6"},
    {"Alapin", "e4 c5 c3"},
    {"Closed", "e4 c5 Nc3"},
    {"Sveshnikov", "e4 c5 Nf3 Nc6 d4 cxd4 Nxd4 Nf6 Nc3 e5 Ndb5 d6 Bg5 a6"},
    {"Taimanov", "e4 c5 Nf3 e6 d4 cxd4 Nxd4 Nc6"},
    {"Kan", "e4 c5 Nf3 e6 d4 cxd4 Nxd4 a6"},
    {"Scheveningen", "e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 e6"},
    {"GrandPrixAttack", "e4 c5 Nc3 Nc6 f4"},
    {"SmithMorraGambit", "e4 c5 d4 cxd4 c3"},
    {"Moscow", "e4 c5 Nf3 d6 Bb5+"},
    {"Rossolimo", "e4 c5 Nf3 Nc6 Bb5"},
    {"OKelly", "e4 c5 Nf3 a6"},
    {"Kalashnikov", "e4 c5 Nf3 Nc6 d4 cxd4 Nxd4 e5"},
    {"Pelikan", "e4 c5 Nf3 Nc6 d4 cxd4 Nxd4 e5"},
};

// Plain Classical is taken by the Caro-Kann table, so these entries use ClassicalFrench and
// SteinitzFrench; a repeated name would make line_for return the line of the system that comes
// first.
const CatalogueVariation French_lines[] = {
    {"Advance", "e4 e6 d4 d5 e5"},
    {"Winawer", "e4 e6 d4 d5 Nc3 Bb4"},
    {"Tarrasch", "e4 e6 d4 d5 Nd2"},
    {"Exchange", "e4 e6 d4 d5 exd5 exd5"},
    {"Rubinstein", "e4 e6 d4 d5 Nc3 dxe4 Nxe4"},
    {"MacCutcheon", "e4 e6 d4 d5 Nc3 Nf6 Bg5 Bb4"},
    {"ClassicalFrench", "e4 e6 d4 d5 Nc3 Nf6"},
    {"SteinitzFrench", "e4 e6 d4 d5 Nc3 Nf6 e5"},
};

// Trompowsky here and TrompowskyAttack, a system of its own, both give d4 Nf6 Bg5. The first is
// reached by this name, the second by its system with Any.
const CatalogueVariation QueensPawnGame_lines[] = {
    {"Colle", "d4 d5 Nf3 Nf6 e3"},
    {"London", "d4 d5 Nf3 Nf6 Bf4"},
    {"Stonewall", "d4 d5 e3 Nf6 Bd3 c5 c3 Nc6 f4"},
    {"TorreAttack", "d4 d5 Nf3 Nf6 Bg5"},
    {"Trompowsky", "d4 Nf6 Bg5"},
};

// Castling is written O-O, as in MaxLange, whose 16 plies run to Be6.
const CatalogueVariation ItalianGame_lines[] = {
    {"GiuocoPiano", "e4 e5 Nf3 Nc6 Bc4 Bc5"},
    {"GiuocoPianissimo", "e4 e5 Nf3 Nc6 Bc4 Bc5 d3"},
    {"EvansGambit", "e4 e5 Nf3 Nc6 Bc4 Bc5 b4"},
    {"TwoKnights", "e4 e5 Nf3 Nc6 Bc4 Nf6"},
    {"FriedLiver", "e4 e5 Nf3 Nc6 Bc4 Nf6 Ng5 d5 exd5 Nxd5 Nxf7"},
    {"Traxler", "e4 e5 Nf3 Nc6 Bc4 Nf6 Ng5 Bc5"},
    {"MaxLange", "e4 e5 Nf3 Nc6 Bc4 Bc5 d4 exd4 O-O Nf6 e5 d5 exf6 dxc4 Re1+ Be6"},
};

// The Caro-Kann forms carry a CaroKann or Caro tag where the French table has Advance and Exchange
// and the Italian table has TwoKnights.
const CatalogueVariation CaroKann_lines[] = {
    {"CaroKannAdvance", "e4 c6 d4 d5 e5"},
    {"CaroKannExchange", "e4 c6 d4 d5 exd5 cxd5"},
    {"PanovBotvinnik", "e4 c6 d4 d5 exd5 cxd5 c4"},
    {"Classical", "e4 c6 d4 d5 Nc3 dxe4 Nxe4 Bf5"},
    {"Fantasy", "e4 c6 d4 d5 f3"},
    {"TwoKnightsCaro", "e4 c6 Nc3 d5 Nf3"},
    {"Karpov", "e4 c6 d4 d5 Nc3 dxe4 Nxe4 Nd7"},
    {"Korchnoi", "e4 c6 d4 d5 Nc3 dxe4 Nxe4 Nf6 Nxf6+ exf6"},
};

// Four variations, so variation_names(6) gives five texts, Any first.
const CatalogueVariation Scandinavian_lines[] = {
    {"ScandiMain", "e4 d5 exd5 Qxd5"},
    {"ScandiNf6", "e4 d5 exd5 Nf6"},
    {"Portuguese", "e4 d5 exd5 Nf6 d4 Bg4"},
    {"Icelandic", "e4 d5 exd5 Nf6 c4 e6"},
};

// Not every line here extends the main line d4 d5 c4 e6. AlbinCounterGambit and ChigorinDefense
// leave it at Black's second move, so a caller cannot assume that a variation continues its
// system's main line.
const CatalogueVariation QueensGambitDeclined_lines[] = {
    {"QGDExchange", "d4 d5 c4 e6 Nc3 Nf6 cxd5 exd5"},
    {"LaskerDefense", "d4 d5 c4 e6 Nc3 Nf6 Bg5 Be7 e3 O-O Nf3 h6 Bh4 Ne4"},
    {"Tartakower", "d4 d5 c4 e6 Nc3 Nf6 Bg5 Be7 e3 O-O Nf3 h6 Bh4 b6"},
    {"AlbinCounterGambit", "d4 d5 c4 e5"},
    {"ChigorinDefense", "d4 d5 c4 Nc6"},
    {"CambridgeSprings", "d4 d5 c4 e6 Nc3 Nf6 Bg5 Nbd7 e3 c6 Nf3 Qa5"},
    {"OrthodoxQGD", "d4 d5 c4 e6 Nc3 Nf6 Bg5 Be7 e3 O-O Nf3 Nbd7"},
    {"Ragozin", "d4 d5 c4 e6 Nc3 Nf6 Nf3 Bb4"},
};

// Symmetrical and ReversedSicilian are two plies long; Hedgehog, at 16 plies, is the longest line
// in this table.
const CatalogueVariation English_lines[] = {
    {"Symmetrical", "c4 c5"},
    {"ReversedSicilian", "c4 e5"},
    {"Bremen", "c4 e5 Nc3 Nf6 g3"},
    {"FourKnightsEnglish", "c4 e5 Nc3 Nf6 Nf3 Nc6"},
    {"Hedgehog", "c4 c5 Nf3 Nf6 g3 b6 Bg2 Bb7 O-O e6 Nc3 Be7 d4 cxd4 Qxd4 d6"},
};

// Chigorin, Breyer and Zaitsev share their first 17 plies and differ only in Black's 18th move, so
// each is reached by its full name. Chigorin stays distinct from the QGD table's ChigorinDefense.
const CatalogueVariation RuyLopez_lines[] = {
    {"Berlin", "e4 e5 Nf3 Nc6 Bb5 Nf6"},
    {"Marshall", "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 O-O c3 d5"},
    {"MorphyDefense", "e4 e5 Nf3 Nc6 Bb5 a6"},
    {"ExchangeRuyLopez", "e4 e5 Nf3 Nc6 Bb5 a6 Bxc6"},
    {"Chigorin", "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 d6 c3 O-O h3 Na5"},
    {"Breyer", "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 d6 c3 O-O h3 Nb8"},
    {"Zaitsev", "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 d6 c3 O-O h3 Bb7"},
    {"Steinitz", "e4 e5 Nf3 Nc6 Bb5 d6"},
    {"DeferredSteinitz", "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 d6"},
    {"Schliemann", "e4 e5 Nf3 Nc6 Bb5 f5"},
    {"Archangelsk", "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O b5 Bb3 Bb7"},
    {"Cozio", "e4 e5 Nf3 Nc6 Bb5 Nge7"},
    {"BirdsDefense", "e4 e5 Nf3 Nc6 Bb5 Nd4"},
};

// ScotchSteinitz is kept apart from the Ruy Lopez table's Steinitz, which sits at system 9 and
// would be matched first.
const CatalogueVariation ScotchGame_lines[] = {
    {"ScotchClassical", "e4 e5 Nf3 Nc6 d4 exd4 Nxd4 Bc5"},
    {"Mieses", "e4 e5 Nf3 Nc6 d4 exd4 Nxd4 Nf6 Nxc6 bxc6 e5"},
    {"ScotchSteinitz", "e4 e5 Nf3 Nc6 d4 exd4 Nxd4 Qh4"},
};

const CatalogueVariation PhilidorDefense_lines[] = {
    {"PhilidorExchange", "e4 e5 Nf3 d6 d4 exd4 Nxd4"},
    {"PhilidorHanham", "e4 e5 Nf3 d6 d4 Nd7"},
};

// Falkbeer leaves the main line e4 e5 f4 exf4 at Black's second move.
const CatalogueVariation KingsGambitAccepted_lines[] = {
    {"Kieseritzky", "e4 e5 f4 exf4 Nf3 g5 h4 g4 Ne5"},
    {"Muzio", "e4 e5 f4 exf4 Nf3 g5 Bc4 g4 O-O"},
    {"Falkbeer", "e4 e5 f4 d5"},
};

// Moves that two pieces of the same kind could make name the moving piece's file, as in Nbd7.
const CatalogueVariation SlavDefense_lines[] = {
    {"SlavExchange", "d4 d5 c4 c6 cxd5 cxd5"},
    {"Meran", "d4 d5 c4 c6 Nc3 Nf6 Nf3 e6 e3 Nbd7 Bd3 dxc4 Bxc4 b5"},
    {"AntiMeran", "d4 d5 c4 c6 Nc3 Nf6 Nf3 e6 Bg5"},
    {"BotvinnikSlav", "d4 d5 c4 c6 Nc3 Nf6 Nf3 e6 Bg5 dxc4 e4 b5"},
    {"Chebanenko", "d4 d5 c4 c6 Nc3 Nf6 Nf3 a6"},
    {"Noteboom", "d4 d5 c4 c6 Nc3 e6 Nf3 dxc4 a4 Bb4"},
};

// All three lines add a single White move to the main line e4 d6 d4 Nf6 Nc3 g6.
const CatalogueVariation PircDefense_lines[] = {
    {"PircAustrian", "e4 d6 d4 Nf6 Nc3 g6 f4"},
    {"PircClassical", "e4 d6 d4 Nf6 Nc3 g6 Nf3"},
    {"Pirc150", "e4 d6 d4 Nf6 Nc3 g6 Be3"},
};

// FrankensteinDracula, at 19 plies ending with Nxa8, is the longest line in the catalogue.
const CatalogueVariation ViennaGame_lines[] = {
    {"ViennaGambit", "e4 e5 Nc3 Nf6 f4"},
    {"FrankensteinDracula", "e4 e5 Nc3 Nf6 Bc4 Nxe4 Qh5 Nd6 Bb3 Nc6 Nb5 g6 Qf3 f5 Qd5 Qe7 Nxc7+ Kd8 Nxa8"},
};

// Fianchetto leaves the main line d4 Nf6 c4 g6 Nc3 Bg7 at White's third move, playing Nf3 instead
// of Nc3.
const CatalogueVariation KingsIndianDefense_lines[] = {
    {"MarDelPlata", "d4 Nf6 c4 g6 Nc3 Bg7 e4 d6 Nf3 O-O Be2 e5 O-O Nc6"},
    {"Samisch", "d4 Nf6 c4 g6 Nc3 Bg7 e4 d6 f3"},
    {"Fianchetto", "d4 Nf6 c4 g6 Nf3 Bg7 g3"},
    {"FourPawnsAttack", "d4 Nf6 c4 g6 Nc3 Bg7 e4 d6 f4"},
    {"Averbakh", "d4 Nf6 c4 g6 Nc3 Bg7 e4 d6 Be2 O-O Bg5"},
    {"Makogonov", "d4 Nf6 c4 g6 Nc3 Bg7 e4 d6 h3"},
};

// BenkoAccepted continues BenkoGambit by three plies: cxb5 a6 bxa6.
const CatalogueVariation Benoni_lines[] = {
    {"ModernBenoni", "d4 Nf6 c4 c5 d5 e6 Nc3 exd5 cxd5 d6"},
    {"CzechBenoni", "d4 Nf6 c4 c5 d5 e5"},
    {"BenkoGambit", "d4 Nf6 c4 c5 d5 b5"},
    {"BenkoAccepted", "d4 Nf6 c4 c5 d5 b5 cxb5 a6 bxa6"},
};

// AlekhineExchange and AlekhineFourPawns share c4 Nb6 and part at White's fifth move.
const CatalogueVariation AlekhineDefense_lines[] = {
    {"AlekhineModern", "e4 Nf6 e5 Nd5 d4 d6 Nf3"},
    {"AlekhineExchange", "e4 Nf6 e5 Nd5 d4 d6 c4 Nb6 exd6"},
    {"AlekhineFourPawns", "e4 Nf6 e5 Nd5 d4 d6 c4 Nb6 f4"},
};

// DutchStonewall stays apart from the Queen's Pawn table's Stonewall, which line_for would
// otherwise reach first.
const CatalogueVariation Dutch_lines[] = {
    {"DutchLeningrad", "d4 f5 g3 Nf6 Bg2 g6"},
    {"DutchStonewall", "d4 f5 c4 Nf6 g3 e6 Bg2 d5"},
    {"DutchClassical", "d4 f5 c4 Nf6 g3 e6 Bg2 Be7"},
};

// Check signs stay in the SAN text, as in Bxc3+.
const CatalogueVariation NimzoIndianDefense_lines[] = {
    {"ClassicalNimzo", "d4 Nf6 c4 e6 Nc3 Bb4 Qc2"},
    {"SamischNimzo", "d4 Nf6 c4 e6 Nc3 Bb4 a3 Bxc3+ bxc3"},
    {"RubinsteinNimzo", "d4 Nf6 c4 e6 Nc3 Bb4 e3"},
    {"LeningradNimzo", "d4 Nf6 c4 e6 Nc3 Bb4 Bg5"},
    {"Hubner", "d4 Nf6 c4 e6 Nc3 Bb4 e3 c5 Bd3 Nc6 Nf3 Bxc3+ bxc3"},
};

// Used only by GrunfeldDefense, at index 42.
const CatalogueVariation GrunfeldDefense_lines[] = {
    {"ExchangeGrunfeld", "d4 Nf6 c4 g6 Nc3 d5 cxd5 Nxd5 e4 Nxc3 bxc3"},
    {"RussianGrunfeld", "d4 Nf6 c4 g6 Nc3 d5 Nf3 Bg7 Qb3 dxc4 Qxc4"},
    {"TaimanovGrunfeld", "d4 Nf6 c4 g6 Nc3 d5 Bg5"},
};

// Holds 55 entries, indices 0 to 54, in pick-list order; main_line and variation_names treat any
// number of 55 or more as having no line and no variations. Entry 0, Any, has an empty main line,
// so line_for(0, "Any") gives an empty text. An empty {} span means the pick list shows only Any
// for that system, as for IndianDefense at index 10.
const CatalogueSystem systems[] = {
    {F::Any, "", {}},
    {F::Sicilian, "e4 c5", Sicilian_lines},
    {F::French, "e4 e6", French_lines},
    {F::QueensPawnGame, "d4", QueensPawnGame_lines},
    {F::ItalianGame, "e4 e5 Nf3 Nc6 Bc4", ItalianGame_lines},
    {F::CaroKann, "e4 c6", CaroKann_lines},
    {F::Scandinavian, "e4 d5", Scandinavian_lines},
    {F::QueensGambitDeclined, "d4 d5 c4 e6", QueensGambitDeclined_lines},
    {F::English, "c4", English_lines},
    {F::RuyLopez, "e4 e5 Nf3 Nc6 Bb5", RuyLopez_lines},
    {F::IndianDefense, "d4 Nf6", {}},
    {F::ScotchGame, "e4 e5 Nf3 Nc6 d4", ScotchGame_lines},
    {F::RussianGame, "e4 e5 Nf3 Nf6", {}},
    {F::PhilidorDefense, "e4 e5 Nf3 d6", PhilidorDefense_lines},
    {F::ModernDefense, "e4 g6", {}},
    {F::FourKnightsGame, "e4 e5 Nf3 Nc6 Nc3 Nf6", {}},
    {F::KingsGambitAccepted, "e4 e5 f4 exf4", KingsGambitAccepted_lines},
    {F::ZukertortOpening, "Nf3", {}},
    {F::BishopsOpening, "e4 e5 Bc4", {}},
    {F::SlavDefense, "d4 d5 c4 c6", SlavDefense_lines},
    {F::PircDefense, "e4 d6 d4 Nf6 Nc3 g6", PircDefense_lines},
    {F::KingsPawnGame, "e4", {}},
    {F::ViennaGame, "e4 e5 Nc3", ViennaGame_lines},
    {F::QueensGambitAccepted, "d4 d5 c4 dxc4", {}},
    {F::KingsIndianDefense, "d4 Nf6 c4 g6 Nc3 Bg7", KingsIndianDefense_lines},
    {F::Benoni, "d4 Nf6 c4 c5", Benoni_lines},
    {F::NimzowitschDefense, "e4 Nc6", {}},
    {F::AlekhineDefense, "e4 Nf6", AlekhineDefense_lines},
    {F::NimzoLarsenAttack, "b3", {}},
    {F::HorwitzDefense, "d4 e6", {}},
    {F::KingsGambitDeclined, "e4 e5 f4 Bc5", {}},
    {F::OwenDefense, "e4 b6", {}},
    {F::Bird, "f4", {}},
    {F::Dutch, "d4 f5", Dutch_lines},
    {F::NimzoIndianDefense, "d4 Nf6 c4 e6 Nc3 Bb4", NimzoIndianDefense_lines},
    {F::VantKruijsOpening, "e3", {}},
    {F::SemiSlav, "d4 d5 c4 c6 Nf3 Nf6 Nc3 e6", {}},
    {F::CenterGame, "e4 e5 d4 exd4", {}},
    {F::HungarianOpening, "g3", {}},
    {F::ThreeKnightsOpening, "e4 e5 Nf3 Nc6 Nc3", {}},
    {F::PonzianiOpening, "e4 e5 Nf3 Nc6 c3", {}},
    {F::EnglundGambit, "d4 e5", {}},
    {F::GrunfeldDefense, "d4 Nf6 c4 g6 Nc3 d5", GrunfeldDefense_lines},
    {F::BlackmarDiemerGambit, "d4 d5 e4", {}},
    {F::ElephantGambit, "e4 e5 Nf3 d5", {}},
    {F::PolishOpening, "b4", {}},
    {F::DanishGambit, "e4 e5 d4 exd4 c3", {}},
    {F::KingsIndianAttack, "Nf3 d5 g3", {}},
    {F::TrompowskyAttack, "d4 Nf6 Bg5", {}},
    {F::EnglishDefense, "d4 e6 c4 b6", {}},
    {F::GrobOpening, "g4", {}},
    {F::RapportJobavaSystem, "d4 d5 Nc3 Nf6 Bf4", {}},
    {F::TarraschDefense, "d4 d5 c4 e6 Nc3 c5", {}},
    {F::CatalanOpening, "d4 Nf6 c4 e6 g3", {}},
    {F::Reti, "Nf3 d5 c4", {}},
};

}  // namespace

// Returns a view of the namespace-scope array, whose length comes from its initializer. The arrays
// and the literals they point at have static storage, so these spans and string_views stay valid
// for the whole run.
std::span<const CatalogueSystem> catalogue_systems() { return systems; }
