/*
 * Maps each sound kind to its file name, and passes a play request to the audio output only when
 * one is held.
 */
#include "app/board/sound.h"

std::string_view sound_file_name(SoundKind kind) {
  switch (kind) {
    case SoundKind::OnePiece: return "1piece.ogg";
    case SoundKind::TwoPieces: return "2pieces.ogg";
    case SoundKind::Checkmate: return "checkmate.mp3";
    case SoundKind::Illegal: return "illegal.mp3";
    case SoundKind::Promote: return "promote.mp3";
    case SoundKind::Check: return "check.mp3";
    case SoundKind::Capture: return "capture.mp3";
  }
  // Every enumerator returns above, so this is reached only for a value outside them; it falls
  // back to the one-piece sound.
  return "1piece.ogg";
}

void play_sound_effect(const std::shared_ptr<AudioOutput>& output, SoundKind kind) {
  if (output) output->play(kind);
}
