#pragma once
// The entry points of the audio device library (Qt Multimedia over GStreamer and PulseAudio, some
// twenty shared libraries), which the sound output loads when it opens rather than at the start.
inline constexpr const char* audio_device_library_name = "libtalvoric_audio_device.so";

// The default device, else the first other one; null when the machine has no audio output.
extern "C" void* talvoric_audio_open();
// Plays a sound file (relative to the working folder) to its end without waiting; nothing when it
// is not a file. The second plays it once `delay_ms` has passed, from the event loop.
extern "C" void talvoric_audio_play(void* device, const char* file);
extern "C" void talvoric_audio_play_after(void* device, const char* file, int delay_ms);
extern "C" void talvoric_audio_close(void* device);
