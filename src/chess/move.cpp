/*
 * Linear search over the used entries with Move's defaulted equality.
 */
#include "chess/move.h"

#include <algorithm>

namespace chess {

bool MoveList::contains(const Move& m) const { return std::find(begin(), end(), m) != end(); }

}  // namespace chess
