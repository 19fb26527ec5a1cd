#pragma once
// The sound output on the system's audio device (Qt Multimedia over GStreamer).
#include <memory>

#include "app/board/sound.h"

// The default device, else the first other one; none when the machine has no audio output (or
// the audio library cannot be loaded).
std::shared_ptr<AudioOutput> open_audio_output();

// An output that opens the device on its first sound or when open() is called, whichever comes
// first: the first frame need not wait for the audio libraries.
class DeferredAudioOutput final : public AudioOutput {
 public:
  void open();
  void play(SoundKind kind) override;
  void play_after(SoundKind kind, std::chrono::milliseconds delay) override;

 private:
  bool opened_ = false;
  std::shared_ptr<AudioOutput> output_;  // none without a device
};
