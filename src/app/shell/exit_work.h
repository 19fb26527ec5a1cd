#pragma once
// What the exit finishes before the process ends, once the loop has handled its last message.

// Ends the explorer crawlers (no more requests, nothing more stored) and writes every explorer
// answer still waiting for its save, waiting for a save that runs. A save of the whole cache takes
// well under a second, so the exit stays quick.
void finish_before_exit();
