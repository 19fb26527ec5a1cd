/*
 * Lists the variations the search page can offer for an opening family from one fixed table. Each
 * row pairs a family with a name prefix and the suffixes of its variations, and a full name is the
 * prefix followed by a suffix. The list for a family always starts with the any-variation entry,
 * followed by the row's names in table order.
 */
#include "app/puzzles/variation_lists.h"

#include <string>
#include <string_view>

namespace {

// One table row: `prefix` ends with an underscore so that prefix plus suffix forms the whole name;
// the suffixes are kept in the order in which they are offered.
struct FamilyVariations {
  OpeningFamily family;
  std::string_view prefix;
  std::vector<std::string_view> suffixes;
};

// The table is a function-local static, built on the first call and shared after that; C++ makes
// that first initialisation happen once even with concurrent callers. The string_views point at
// string literals, which last for the whole program.
const std::vector<FamilyVariations>& table() {
  using F = OpeningFamily;
  // There are 20 rows, and each family appears in at most one of them; a family with no row gets
  // no names beyond the any-variation entry.
  static const std::vector<FamilyVariations> t = {
      {F::Sicilian, "Sicilian_Defense_",
       {"Bowdler_Attack", "Old_Sicilian", "Closed", "Najdorf_Variation", "Alapin_Variation", "Modern_Variations",
        "Smith-Morra_Gambit", "McDonnell_Attack", "Open", "Taimanov_Variation", "French_Variation",
        "Nyezhmetdinov-Rossolimo_Attack", "Accelerated_Dragon", "Dragon_Variation", "Kan_Variation", "Lowenthal_Variation",
        "Lasker-Pelikan_Variation", "Four_Knights_Variation", "OKelly_Variation", "Smith-Morra_Gambit_Accepted",
        "Grand_Prix_Attack", "Hyperaccelerated_Fianchetto", "Hyperaccelerated_Dragon", "Delayed_Alapin_Variation",
        "Wing_Gambit", "Classical_Variation", "Staunton-Cochrane_Variation", "Marshall_Gambit", "Scheveningen_Variation",
        "Smith-Morra_Gambit_Declined"}},
      {F::French, "French_Defense_",
       {"Advance_Variation", "Knight_Variation", "Exchange_Variation", "Tarrasch_Variation", "Normal_Variation",
        "Winawer_Variation", "Rubinstein_Variation", "Classical_Variation", "La_Bourdonnais_Variation", "Queens_Knight",
        "Kings_Indian_Attack", "Steiner_Variation", "Two_Knights_Variation"}},
      {F::QueensPawnGame, "Queens_Pawn_Game_",
       {"Accelerated_London_System", "Chigorin_Variation", "Zukertort_Variation", "London_System", "Colle_System",
        "Symmetrical_Variation", "Levitsky_Attack", "Krause_Variation", "Torre_Attack"}},
      {F::ItalianGame, "Italian_Game_",
       {"Two_Knights_Defense", "Classical_Variation", "Giuoco_Pianissimo", "Anti-Fried_Liver_Defense", "Giuoco_Piano",
        "Evans_Gambit", "Scotch_Gambit", "Blackburne-Kostic_Gambit", "Hungarian_Defense"}},
      {F::CaroKann, "Caro-Kann_Defense_",
       {"Advance_Variation", "Exchange_Variation", "Classical_Variation", "Two_Knights_Attack", "Panov_Attack",
        "Hillbilly_Attack", "Accelerated_Panov_Attack", "Maroczy_Variation", "Tartakower_Variation", "Karpov_Variation"}},
      {F::Scandinavian, "Scandinavian_Defense_",
       {"Mieses-Kotroc_Variation", "Modern_Variation", "Main_Line", "Gubinsky-Melts_Defense", "Icelandic-Palme_Gambit",
        "Panov_Transfer"}},
      {F::QueensGambitDeclined, "Queens_Gambit_Declined_",
       {"Marshall_Defense", "Albin_Countergambit", "Exchange_Variation", "Modern_Variation", "Chigorin_Defense",
        "Ragozin_Defense", "Queens_Knight_Variation", "Baltic_Defense", "Normal_Defense", "Three_Knights_Variation",
        "Harrwitz_Attack", "Semi-Tarrasch_Defense", "Tarrasch_Defense"}},
      {F::English, "English_Opening_",
       {"Kings_English_Variation", "Symmetrical_Variation", "Anglo-Indian_Defense", "Agincourt_Defense",
        "Anglo-Scandinavian_Defense", "Caro-Kann_Defensive_System"}},
      {F::RuyLopez, "Ruy_Lopez_",
       {"Morphy_Defense", "Berlin_Defense", "Steinitz_Defense", "Classical_Variation", "Exchange_Variation",
        "Bird_Variation", "Cozio_Defense", "Schliemann_Defense", "Closed", "Open", "Marshall_Attack"}},
      {F::IndianDefense, "Indian_Defense_", {"Budapest_Defense", "Normal_Variation", "London_System"}},
      {F::ScotchGame, "Scotch_Game_", {"Scotch_Gambit", "Classical_Variation", "Schmidt_Variation", "Goring_Gambit"}},
      {F::RussianGame, "Russian_Game_",
       {"Stafford_Gambit", "Italian_Variation", "Three_Knights_Game", "Modern_Attack", "Classical_Attack"}},
      {F::KingsGambitAccepted, "Kings_Gambit_Accepted_",
       {"MacLeod_Defense", "Fischer_Defense", "Kings_Knights_Gambit", "Bishops_Gambit", "Cunningham_Defense",
        "Modern_Defense", "Schallopp_Defense"}},
      {F::SlavDefense, "Slav_Defense_", {"Exchange_Variation", "Three_Knights_Variation", "Modern_Line", "Quiet_Variation"}},
      {F::ViennaGame, "Vienna_Game_", {"Vienna_Gambit", "Stanley_Variation", "Max_Lange_Defense"}},
      {F::QueensGambitAccepted, "Queens_Gambit_Accepted_", {"Old_Variation", "Central_Variation"}},
      {F::KingsIndianDefense, "Kings_Indian_Defense_",
       {"Normal_Variation", "Orthodox_Variation", "Fianchetto_Variation", "Samisch_Variation", "Four_Pawns_Attack"}},
      {F::Benoni, "Benoni_Defense_", {"Old_Benoni", "Benoni_Gambit_Accepted", "French_Benoni", "Modern_Variation"}},
      {F::KingsGambitDeclined, "Kings_Gambit_Declined_",
       {"Queens_Knight_Defense", "Falkbeer_Countergambit", "Classical_Variation"}},
      {F::GrunfeldDefense, "Grunfeld_Defense_", {"Exchange_Variation", "Three_Knights_Variation"}},
  };
  return t;
}

}  // namespace

std::vector<Variation> variations_of(OpeningFamily family) {
  // The any-variation entry carries the requested family, so even a family with no row returns a
  // list of one.
  std::vector<Variation> out{Variation{std::string(any_variation_name), family}};
  for (const FamilyVariations& f : table())
    if (f.family == family)
      for (std::string_view suffix : f.suffixes) out.push_back(Variation{std::string(f.prefix) + std::string(suffix), family});
  return out;
}
