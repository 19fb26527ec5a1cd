#pragma once
// The SAN texts of one game, packed into a single buffer: each text is a length byte followed by its
// characters. A library holds hundreds of thousands of moves; one std::string per move cost 32 bytes and
// often an allocation where the text needs four. Reading goes front to back; operator[] walks from the
// start, so loop with the iterator.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

class SanList {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    const_iterator() = default;
    std::string_view operator*() const { return {at_ + header(), length()}; }
    const_iterator& operator++() {
      at_ += header() + length();
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++*this;
      return old;
    }
    friend bool operator==(const_iterator a, const_iterator b) { return a.at_ == b.at_; }

   private:
    friend class SanList;
    explicit const_iterator(const char* at) : at_(at) {}
    std::size_t header() const { return static_cast<unsigned char>(*at_) == long_mark ? 5 : 1; }
    std::size_t length() const;
    const char* at_ = nullptr;
  };
  using iterator = const_iterator;
  using value_type = std::string_view;
  using size_type = std::size_t;

  SanList() = default;
  SanList(const std::vector<std::string>& texts);  // NOLINT: lists of strings stand in for it
  SanList(std::initializer_list<std::string_view> texts);

  void push_back(std::string_view text);
  void clear() {
    bytes_.clear();
    size_ = 0;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view operator[](std::size_t i) const;
  std::string_view front() const { return *begin(); }
  const_iterator begin() const { return const_iterator(bytes_.data()); }
  const_iterator end() const { return const_iterator(bytes_.data() + bytes_.size()); }
  std::vector<std::string> to_strings() const { return {begin(), end()}; }
  // Heap bytes held, for the benchmarks.
  std::size_t heap_bytes() const { return bytes_.capacity() > 15 ? bytes_.capacity() + 1 : 0; }

  friend bool operator==(const SanList& a, const SanList& b) { return a.size_ == b.size_ && a.bytes_ == b.bytes_; }
  friend bool operator==(const SanList& a, const std::vector<std::string>& b);

 private:
  // A length byte of this value is followed by a four-byte length, for texts that are not moves.
  static constexpr unsigned char long_mark = 0xff;

  std::string bytes_;
  std::uint32_t size_ = 0;
};
