#pragma once
// Sound effects: seven kinds, each a file in the working directory. The output itself lives in the
// window shell (it needs the audio library); the app only holds it and asks it to play.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>

enum class SoundKind : std::uint8_t { OnePiece, TwoPieces, Checkmate, Illegal, Promote, Check, Capture };

std::string_view sound_file_name(SoundKind kind);

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Plays the file of `kind` to its end without waiting; sounds may overlap; failures are silent.
  virtual void play(SoundKind kind) = 0;
  // Plays `kind` once `delay` has passed, without holding up the caller; an output that cannot wait
  // plays at once.
  virtual void play_after(SoundKind kind, std::chrono::milliseconds delay) {
    (void)delay;
    play(kind);
  }
};

// Plays `kind` on `output` when there is one.
void play_sound_effect(const std::shared_ptr<AudioOutput>& output, SoundKind kind);
