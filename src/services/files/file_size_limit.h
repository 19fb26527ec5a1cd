#pragma once
// A file-size limit (ulimit -f, a quota set that way) ends a process that writes past it with
// SIGXFSZ, in the middle of whatever it wrote. With the signal ignored the write fails with EFBIG
// instead, which every writer of the program takes as it takes a full disk.

// Called first thing at start, before any thread or library that may write exists. Any thread.
void fail_writes_past_the_size_limit();
