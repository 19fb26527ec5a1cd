/*
 * Defaults Message's copy constructor, copying whichever alternative is held.
 */
#include "app/message.h"

Message::Message(const Message& other) = default;
