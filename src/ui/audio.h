#pragma once
// The sound output on the system's audio device (Qt Multimedia over GStreamer).
#include <memory>

#include "app/board/sound.h"

// The default device, else the first other one; none when the machine has no audio output.
std::shared_ptr<AudioOutput> open_audio_output();
