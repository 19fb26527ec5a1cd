// The library loaded when the sound output opens: Qt Multimedia plays the files on the system's
// audio device.
#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include "ui/audio_device.h"

namespace {

// Holds the chosen output device and one parent QObject for every player and pending timer.
// Deleting the device therefore deletes every sound still playing and cancels every sound still
// waiting.
class AudioDevice {
 public:
  explicit AudioDevice(QAudioDevice device) : device_(std::move(device)) {}
  ~AudioDevice() { delete owner_; }

  // Each sound gets its own player, which deletes itself when the sound ends or fails.
  void play(const QString& name) {
    const QFileInfo file(name);
    // A missing path or a folder plays nothing.
    if (!file.isFile()) return;
    auto* player = new QMediaPlayer(owner_);
    // Parented to the player, so the output goes away when the player deletes itself.
    auto* output = new QAudioOutput(device_, player);
    player->setAudioOutput(output);
    QObject::connect(player, &QMediaPlayer::playbackStateChanged, player, [player](QMediaPlayer::PlaybackState state) {
      // deleteLater rather than delete, because the player is still emitting this signal.
      if (state == QMediaPlayer::StoppedState) player->deleteLater();
    });
    QObject::connect(player, &QMediaPlayer::errorOccurred, player, [player] { player->deleteLater(); });
    player->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
    player->play();
  }

  void play_after(const QString& name, int delay_ms) {
    // With owner_ as the context, a timer whose device was closed first never fires, so the
    // captured this cannot dangle.
    QTimer::singleShot(delay_ms, owner_, [this, name] { play(name); });
  }

 private:
  QAudioDevice device_;
  QObject* owner_ = new QObject;
};

}  // namespace

#define TALVORIC_EXPORT extern "C" __attribute__((visibility("default")))

TALVORIC_EXPORT void* talvoric_audio_open() {
  // When the system reports no default, the first listed output is used; null tells the caller
  // there is no sound at all.
  QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) {
    const auto outputs = QMediaDevices::audioOutputs();
    if (outputs.isEmpty()) return nullptr;
    device = outputs.front();
  }
  return new AudioDevice(device);
}

TALVORIC_EXPORT void talvoric_audio_play(void* device, const char* file) {
  static_cast<AudioDevice*>(device)->play(QString::fromUtf8(file));
}

TALVORIC_EXPORT void talvoric_audio_play_after(void* device, const char* file, int delay_ms) {
  static_cast<AudioDevice*>(device)->play_after(QString::fromUtf8(file), delay_ms);
}

TALVORIC_EXPORT void talvoric_audio_close(void* device) { delete static_cast<AudioDevice*>(device); }
