/*
 * Makes the status text for a puzzle file that cannot be searched: the translated problem, a
 * newline, the path, and the reason in parentheses when one is given.
 */
#include "app/puzzles/puzzle_file_failure_text.h"

#include "services/i18n/lang.h"

namespace {

const char* failure_key(PuzzleFileProblem problem) {
  switch (problem) {
    case PuzzleFileProblem::Unreadable: return "puzzle_file_unreadable";
    case PuzzleFileProblem::Folder: return "puzzle_file_is_folder";
    case PuzzleFileProblem::Fifo: return "puzzle_file_is_fifo";
    case PuzzleFileProblem::Device: return "puzzle_file_is_device";
    case PuzzleFileProblem::NotAFile: return "puzzle_file_not_a_file";
    case PuzzleFileProblem::NotPuzzleFile: return "puzzle_file_not_puzzles";
  }
  // Reached only for a value outside the listed cases, which then reads as unreadable.
  return "puzzle_file_unreadable";
}

}  // namespace

std::string puzzle_file_failure_text(Language lang, const PuzzleFileFailure& failure) {
  // The path on a line of its own: a long one wraps at its slashes otherwise.
  std::string text = tr(lang, failure_key(failure.problem)) + "\n" + failure.path;
  // An empty reason adds nothing, so the text ends with the path.
  if (!failure.reason.empty()) text += " (" + failure.reason + ")";
  return text;
}
