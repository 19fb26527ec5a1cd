/*
 * Loads the four entry points of the audio device library and wraps an opened device in an
 * AudioOutput that forwards each sound as its file name. audio_device_library resolves the symbols
 * inside a function-local static, so the lookup runs once per process and any error is printed
 * once. It returns null unless all four resolved. open_audio_output opens the device through that
 * table, and DeferredAudioOutput puts off the whole path until the first sound or an explicit
 * open().
 */
#include "ui/audio.h"

#include <cstdio>
#include <string>

#include "services/files/loadable_library.h"
#include "ui/audio_device.h"

namespace {

struct AudioDeviceLibrary {
  decltype(&talvoric_audio_open) open = nullptr;
  decltype(&talvoric_audio_play) play = nullptr;
  decltype(&talvoric_audio_play_after) play_after = nullptr;
  decltype(&talvoric_audio_close) close = nullptr;
};

const AudioDeviceLibrary* audio_device_library() {
  // The lambda runs once, so a library that failed to load is not tried again on later calls.
  static const AudioDeviceLibrary library = [] {
    AudioDeviceLibrary l;
    std::string error;
    l.open = load_function<decltype(l.open)>(audio_device_library_name, "talvoric_audio_open", &error);
    l.play = load_function<decltype(l.play)>(audio_device_library_name, "talvoric_audio_play", &error);
    l.play_after = load_function<decltype(l.play_after)>(audio_device_library_name, "talvoric_audio_play_after", &error);
    l.close = load_function<decltype(l.close)>(audio_device_library_name, "talvoric_audio_close", &error);
    // A program without its audio library plays no sound, as one without a device.
    if (!error.empty()) std::fprintf(stderr, "Sound: %s\n", error.c_str());
    return l;
  }();
  // A library that lacks any one entry point counts as absent, so DeviceOutput calls all four
  // without null checks.
  return library.open && library.play && library.play_after && library.close ? &library : nullptr;
}

class DeviceOutput final : public AudioOutput {
 public:
  DeviceOutput(const AudioDeviceLibrary& library, void* device) : library_(library), device_(device) {}
  // The device is closed through the same table when the last shared_ptr to this output is
  // released.
  ~DeviceOutput() override { library_.close(device_); }

  // The temporary std::string gives a null-terminated copy that lives to the end of the full
  // expression, which covers the call.
  void play(SoundKind kind) override { library_.play(device_, std::string(sound_file_name(kind)).c_str()); }

  void play_after(SoundKind kind, std::chrono::milliseconds delay) override {
    library_.play_after(device_, std::string(sound_file_name(kind)).c_str(), static_cast<int>(delay.count()));
  }

 private:
  // Refers to the function-local static table, which outlives every output built from it.
  const AudioDeviceLibrary& library_;
  void* device_;
};

}  // namespace

std::shared_ptr<AudioOutput> open_audio_output() {
  const AudioDeviceLibrary* library = audio_device_library();
  if (!library) return nullptr;
  void* device = library->open();
  if (!device) return nullptr;
  return std::make_shared<DeviceOutput>(*library, device);
}

void DeferredAudioOutput::open() {
  // opened_ is set before the attempt, so a failed open (null output_) is not repeated on every
  // later sound.
  if (opened_) return;
  opened_ = true;
  output_ = open_audio_output();
}

void DeferredAudioOutput::play(SoundKind kind) {
  open();
  play_sound_effect(output_, kind);
}

void DeferredAudioOutput::play_after(SoundKind kind, std::chrono::milliseconds delay) {
  open();
  // Without a device the delayed sound is dropped.
  if (output_) output_->play_after(kind, delay);
}
