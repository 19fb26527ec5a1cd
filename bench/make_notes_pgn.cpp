// make-notes-pgn <out> long-comment|many-comments|many-side-lines: writes one game whose notes stretch
// the notation panel: a comment of one megabyte on its tenth ply, or 100,000 short comments or side
// lines on its fifth.
#include <cstdio>
#include <fstream>
#include <string>

#include "command.h"

namespace {

constexpr const char* make_notes_usage = "make-notes-pgn <out> long-comment|many-comments|many-side-lines";

constexpr const char* moves[] = {"1. e4", "e5", "2. Nf3", "Nc6", "3. Bb5", "a6", "4. Ba4", "Nf6", "5. O-O", "Be7",
                                 "6. Re1", "b5", "7. Bb3", "d6", "8. c3", "O-O", "9. h3", "Nb8", "10. d4", "Nbd7",
                                 "11. c4", "c6", "12. cxb5", "axb5", "13. Nc3", "Bb7", "14. Bg5", "b4", "15. Nb1", "h6"};
constexpr int plies = sizeof(moves) / sizeof(moves[0]);

int make_notes_pgn(const std::vector<std::string>& args) {
  if (args.size() != 2 || (args[1] != "long-comment" && args[1] != "many-comments" && args[1] != "many-side-lines")) {
    std::fprintf(stderr, "usage: talvoric-bench %s\n", make_notes_usage);
    return 2;
  }
  std::ofstream out(args[0], std::ios::binary);
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", args[0].c_str());
    return 1;
  }
  const bool long_comment = args[1] == "long-comment";
  const bool side_lines = args[1] == "many-side-lines";
  out << "[Event \"" << (long_comment ? "One long comment" : side_lines ? "Many side lines" : "Many comments") << "\"]\n[Site \"?\"]\n[Date \"2024.01.01\"]\n"
      << "[Round \"1\"]\n[White \"White\"]\n[Black \"Black\"]\n[Result \"*\"]\n\n";
  const int noted = long_comment ? 9 : 4;
  for (int ply = 0; ply < plies; ++ply) {
    out << moves[ply] << (ply % 8 == 7 ? '\n' : ' ');
    if (ply != noted) continue;
    if (long_comment) {
      // Words and line breaks as a file wraps them, about a megabyte.
      out << "{";
      for (int sentence = 0; sentence < 23'000; ++sentence)
        out << "Sentence " << sentence << " of a note that runs on and on." << (sentence % 2 ? '\n' : ' ');
      out << "}\n";
    } else if (side_lines) {
      // Other third moves for White, each a side line of its own.
      const char* others[] = {"3. Bc4", "3. d4", "3. Nc3", "3. c3", "3. Be2", "3. d3", "3. g3", "3. h3"};
      for (int line = 0; line < 100'000; ++line) out << "(" << others[line % 8] << ")" << (line % 8 == 7 ? '\n' : ' ');
    } else {
      for (int note = 0; note < 100'000; ++note) out << "{Note " << note << ".}" << (note % 8 == 7 ? '\n' : ' ');
    }
  }
  out << "*\n";
  return out.good() ? 0 : 1;
}

}  // namespace

TALVORIC_BENCH_COMMAND("make-notes-pgn", make_notes_usage, make_notes_pgn);
