#pragma once
// A list of puzzles held packed, so that a search that finds millions of them stays small: each
// puzzle is a few dozen bytes in large shared blocks (UCI moves as two bytes, the board placement
// as a bitboard and piece nibbles, theme and opening words as numbers, the common game-URL
// prefix dropped), and is unpacked into a Puzzle when read. Every text comes back exactly as it
// went in; a text that does not fit its packed form is kept as it stands.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

#include "services/puzzles/puzzle.h"

class PuzzleList {
 public:
  PuzzleList() = default;
  PuzzleList(const std::vector<Puzzle>& puzzles);  // NOLINT: a vector of puzzles is a list
  PuzzleList(std::initializer_list<Puzzle> puzzles);
  PuzzleList(const PuzzleList& other);
  PuzzleList(PuzzleList&&) noexcept = default;
  PuzzleList& operator=(const PuzzleList& other);
  PuzzleList& operator=(PuzzleList&&) noexcept = default;
  ~PuzzleList() = default;

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  Puzzle operator[](std::size_t index) const;
  Puzzle at(std::size_t index) const;  // throws std::out_of_range past the end
  Puzzle front() const { return (*this)[0]; }
  Puzzle back() const { return (*this)[size() - 1]; }

  void push_back(const Puzzle& puzzle) { push_back(PuzzleFields::of(puzzle)); }
  void push_back(const PuzzleFields& puzzle);
  // Keeps the first `count` puzzles; a larger count adds default puzzles.
  void resize(std::size_t count);
  // Moves every puzzle of `tail` to the end of this list.
  void append(PuzzleList&& tail);
  void clear();

  // Bytes held, blocks and index together.
  std::size_t memory_bytes() const;

  operator std::vector<Puzzle>() const;  // NOLINT: callers that want the records whole

  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Puzzle;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Puzzle;
    const_iterator() = default;
    const_iterator(const PuzzleList* list, std::size_t at) : list_(list), at_(at) {}
    Puzzle operator*() const { return (*list_)[at_]; }
    Puzzle operator[](difference_type n) const { return (*list_)[at_ + static_cast<std::size_t>(n)]; }
    const_iterator& operator++() { ++at_; return *this; }
    const_iterator operator++(int) { auto old = *this; ++at_; return old; }
    const_iterator& operator--() { --at_; return *this; }
    const_iterator operator--(int) { auto old = *this; --at_; return old; }
    const_iterator& operator+=(difference_type n) { at_ += static_cast<std::size_t>(n); return *this; }
    const_iterator& operator-=(difference_type n) { at_ -= static_cast<std::size_t>(n); return *this; }
    friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
    friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
    friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return static_cast<difference_type>(a.at_) - static_cast<difference_type>(b.at_);
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.at_ == b.at_; }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.at_ <=> b.at_; }

   private:
    const PuzzleList* list_ = nullptr;
    std::size_t at_ = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  friend bool operator==(const PuzzleList& a, const PuzzleList& b);

 private:
  struct Entry {
    std::uint32_t block;
    std::uint32_t offset;
  };
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::vector<std::uint32_t> block_used_;
  std::vector<Entry> entries_;
  bool sealed_ = false;  // the last block belongs to an appended list: new puzzles start a block
};
