#include "ui/audio.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QTimer>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QObject>
#include <QUrl>
#include <string>

#include "ui/qt_text.h"

namespace {

class QtAudioOutput final : public AudioOutput {
 public:
  explicit QtAudioOutput(QAudioDevice device) : device_(std::move(device)) {}
  ~QtAudioOutput() override { delete owner_; }

  // Each sound gets its own player, which deletes itself when the sound ends or fails.
  void play(SoundKind kind) override {
    const QFileInfo file(to_qt(sound_file_name(kind)));
    if (!file.isFile()) return;
    auto* player = new QMediaPlayer(owner_);
    auto* output = new QAudioOutput(device_, player);
    player->setAudioOutput(output);
    QObject::connect(player, &QMediaPlayer::playbackStateChanged, player, [player](QMediaPlayer::PlaybackState state) {
      if (state == QMediaPlayer::StoppedState) player->deleteLater();
    });
    QObject::connect(player, &QMediaPlayer::errorOccurred, player, [player] { player->deleteLater(); });
    player->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
    player->play();
  }

  void play_after(SoundKind kind, std::chrono::milliseconds delay) override {
    QTimer::singleShot(delay, owner_, [this, kind] { play(kind); });
  }

 private:
  QAudioDevice device_;
  QObject* owner_ = new QObject;
};

}  // namespace

std::shared_ptr<AudioOutput> open_audio_output() {
  QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) {
    const auto outputs = QMediaDevices::audioOutputs();
    if (outputs.isEmpty()) return nullptr;
    device = outputs.front();
  }
  return std::make_shared<QtAudioOutput>(device);
}
