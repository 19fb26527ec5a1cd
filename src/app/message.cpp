#include <new>

#include "app/message.h"

// Message's special members are compiled outside the unity units, each constructor in a file of its
// own (message_copy.cpp, message_move.cpp), so the three compile side by side. The assignments go
// through those constructors: the variant's own assignments expand code for every pair of the ninety
// alternatives, which took most of the compile time.

Message& Message::operator=(const Message& other) {
  if (this != &other) *this = Message(other);
  return *this;
}

// The move constructor cannot throw, so ending this value and moving the other into its place is safe.
Message& Message::operator=(Message&& other) noexcept {
  if (this != &other) {
    this->~Message();
    ::new (static_cast<void*>(this)) Message(std::move(other));
  }
  return *this;
}

Message::~Message() = default;
