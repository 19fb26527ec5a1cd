#pragma once
// The puzzle download as a subscription: kept while db_downloading is set, its items turned into
// PuzzleDbProgress and one final PuzzleDbDownloaded (with the reason when it failed).
#include "app/subscription.h"
#include "services/downloads/download_db.h"

Message puzzle_db_message(PuzzleDbEvent event);

// The stream over the plan of the moment (endpoint, per-user archive, start-up puzzle location).
AppSubscription puzzle_db_download_recipe();
