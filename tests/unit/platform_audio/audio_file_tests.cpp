// Sound files are read whole and only from places no other user can write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/audio/AudioFile.h"
#include "platform/audio/AudioMix.h"
#include "support/TempDir.h"

using namespace vx::audio;

TEST(AudioFile, ReadsOwnFilesAndRefusesOthers) {
  vxtest::TempDir dir;
  const std::string path = dir.File("a.wav");
  vxtest::TempDir::WriteFile(path, "RIFF1234");
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(ReadSoundFile(path, bytes, &error)) << error;
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "RIFF1234");

  ::chmod(path.c_str(), 0666);
  EXPECT_FALSE(ReadSoundFile(path, bytes, &error));
  EXPECT_EQ(error, "file is writable by other users");
  EXPECT_TRUE(bytes.empty());

  EXPECT_FALSE(ReadSoundFile(dir.Str(), bytes, &error));
  EXPECT_EQ(error, "not a regular file");
  EXPECT_FALSE(ReadSoundFile(dir.File("missing.wav"), bytes, &error));

  // A pipe must be refused, not waited on.
  const std::string fifo = dir.File("pipe.wav");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(ReadSoundFile(fifo, bytes, &error));
}

TEST(AudioMix, DecibelLawAndGains) {
  EXPECT_FLOAT_EQ(GainFromHundredthsDb(0), 1.0f);
  EXPECT_NEAR(GainFromHundredthsDb(-1000), 0.316228f, 1e-5);
  EXPECT_EQ(GainFromHundredthsDb(-10000), 0.0f);  // the bottom of the range is silence
  EXPECT_FLOAT_EQ(GainFromHundredthsDb(500), 1.0f);  // never amplifies

  StereoGain g = PathGain(-2000, -1000, 0, 0, 0);  // -20 dB, balance to the left by 10 dB
  EXPECT_NEAR(g.left, 0.1f, 1e-6);
  EXPECT_NEAR(g.right, 0.0316228f, 1e-6);
  g = PathGain(0, 0, 4, 0, 0);  // far to the right
  EXPECT_NEAR(g.right, 0.25f, 1e-6);
  EXPECT_NEAR(g.left, 0.0f, 1e-6);
  g = PathGain(0, 0, 0, 0, 0.5f);  // within one unit: no fall-off
  EXPECT_FLOAT_EQ(g.left, 1.0f);
  g = PathGain(0, 0, std::numeric_limits<float>::infinity(), 0, 0);
  EXPECT_EQ(g.left, 0.0f);
}

// Every volume through the float mix, as an effect and as the music: the law holds, 100 is
// unity, each step up is louder and nothing above 0 falls silent.
TEST(AudioMix, EveryVolumeIsHeardInOrder) {
  const float source[2] = {0.5f, -0.5f};
  float last = 0;
  for (int volume = 0; volume <= 100; ++volume) {
    Voice voice{source, 1, 0, 0, PathGain(volume * 100 - 10000, 0, 0, 0, 0), false, true};
    float effect[2] = {}, music[2] = {0.5f, -0.5f};
    MixVoices(effect, 1, &voice, 1, true);
    ScaleStereo(music, 1, voice.gain);
    const double law = volume == 0 ? 0 : 0.5 * std::pow(10.0, (volume - 100) / 20.0);
    EXPECT_NEAR(effect[0], law, law * 1e-5) << volume;
    EXPECT_TRUE(effect[1] == -effect[0] && music[0] == effect[0] && music[1] == effect[1]) << volume;
    EXPECT_TRUE(volume == 0 || effect[0] > last) << volume;
    last = effect[0];
  }
  EXPECT_EQ(last, 0.5f);
}

// Voices against an oracle: repeats, endless loops, down-mixing, counting without sound.
TEST(AudioMix, VoicesRepeatLoopDownmixAndStop) {
  const float source[4] = {0.25f, 0.75f, -1.0f, 1.0f};  // two frames
  for (int repeats : {-1, 0, 1, 3})
    for (int mode = 0; mode < 4; ++mode) {  // bit 0: mono, bit 1: audible
      const bool mono = mode & 1, audible = mode & 2;
      Voice v{source, 2, 0, repeats, {1.0f, 0.5f}, mono, true};
      float out[14] = {};
      MixVoices(out, 7, &v, 1, audible);
      const size_t sounding = audible ? (repeats < 0 ? 7 : std::min<size_t>(7, 2 * size_t(repeats + 1))) : 0;
      for (size_t i = 0; i < 7; ++i) {
        const float l = source[2 * (i % 2)], r = source[2 * (i % 2) + 1], m = 0.5f * (l + r);
        EXPECT_EQ(out[2 * i], i < sounding ? (mono ? m : l) : 0.0f) << repeats << mode << i;
        EXPECT_EQ(out[2 * i + 1], i < sounding ? (mono ? m : r) * 0.5f : 0.0f) << repeats << mode << i;
      }
      EXPECT_EQ(v.playing, repeats < 0 || repeats == 3) << repeats;
    }
  float loud[3] = {1.5f, -2.0f, 0.25f};
  Saturate(loud, 3);
  EXPECT_TRUE(loud[0] == 1.0f && loud[1] == -1.0f && loud[2] == 0.25f);
}
