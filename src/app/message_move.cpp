/*
 * Defaults Message's noexcept move constructor, which its move assignment builds on.
 */
#include "app/message.h"

Message::Message(Message&& other) noexcept = default;
