#pragma once
// Polyglot opening books: listing the books of a folder, the candidate moves of a position (read
// with a binary search, the book is never loaded whole), and the computer's random book reply.
// Book files are untrusted: a short, damaged or unreadable file gives fewer or no moves.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "chess/board.h"
#include "chess/move.h"
#include "services/explorer/book_candidate.h"

// "{stem} ({size})" for every *.bin file of the folder (extension case ignored), in listing order.
std::vector<std::string> list_book_files(const std::filesystem::path& folder);

// The file of `folder` that list_book_files shows under `stem` (so "Book.BIN" for "Book"); none
// when no listed book has that name.
std::optional<std::filesystem::path> find_book_file(const std::filesystem::path& folder, const std::string& stem);

// "1024.00 KB", "1.00 MB", "1.00 GB": KB up to 1 MiB, MB up to 1 GiB, GB beyond.
std::string book_size_text(std::uintmax_t bytes);

// The book's moves for the position, highest weight first, equal weights in file order.
// Castling entries (king onto its rook) come back as the king's two-square move.
// Diagnostic lines go to `log`.
std::vector<BookCandidate> get_book_moves(const std::filesystem::path& path, const chess::Board& position,
                                          std::ostream& log);
std::vector<BookCandidate> get_book_moves(const std::filesystem::path& path, const chess::Board& position);

// One candidate chosen uniformly at random (weights play no part); none for an empty list.
std::optional<BookCandidate> pick_book_candidate(const std::vector<BookCandidate>& candidates, std::mt19937& rng);

// The candidate as a legal move of the position; none when its text does not read or the move is illegal.
std::optional<chess::Move> book_candidate_move(const chess::Board& position, const BookCandidate& candidate);
