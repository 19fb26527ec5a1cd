#include <gtest/gtest.h>

#include <QTest>

#include <QCoreApplication>
#include <QFile>

#include "app/board/sound.h"
#include "ui/audio.h"

// The run folder holds the seven sound files under the names the program opens.
TEST(SoundFiles, EveryKindHasItsFileInTheWorkingFolder) {
  for (auto kind : {SoundKind::OnePiece, SoundKind::TwoPieces, SoundKind::Checkmate, SoundKind::Illegal, SoundKind::Promote,
                    SoundKind::Check, SoundKind::Capture}) {
    const QString name = QString::fromUtf8(sound_file_name(kind).data(), static_cast<int>(sound_file_name(kind).size()));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    const QByteArray head = file.read(4);
    if (name.endsWith(".ogg")) {
      EXPECT_EQ(head, QByteArray("OggS"));
    }
    else
      EXPECT_EQ(static_cast<unsigned char>(head[0]), 0xFF) << name.toStdString();  // an MPEG frame
  }
}

// Without a sound device there is no output and playing does nothing; with one, sounds are
// handed to the device and may overlap. Either way the call returns.
TEST(SoundOutput, PlayingWithOrWithoutADeviceReturns) {
  play_sound_effect(nullptr, SoundKind::Capture);
  const auto output = open_audio_output();
  play_sound_effect(output, SoundKind::Capture);
  play_sound_effect(output, SoundKind::Check);
  if (output) {
    // A delayed sound returns at once and plays from the event loop later.
    output->play_after(SoundKind::OnePiece, std::chrono::milliseconds(20));
    QTest::qWait(60);
  }
  QCoreApplication::processEvents();
  SUCCEED();
}
