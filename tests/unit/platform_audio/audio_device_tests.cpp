// The SDL2_mixer back end on SDL's disk driver (the mixed output lands in a file as float
// stereo) and on the dummy driver (real timing, nothing synthesised).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <SDL_mixer.h>

#include "core/Log.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/SoundFont.h"
#include "support/DiskAudio.h"
#include "support/TempDir.h"
#include "tools/soundgen/SoundGen.h"
#include "tools/soundgen/Wave.h"

using namespace vx::audio;
namespace sg = vx::soundgen;

namespace {

// Routes the next opened device to a file, and back to the dummy driver afterwards.
class DiskCapture {
public:
  // Sets SDL's driver to "disk" and names the output file before any back end opens, so each
  // CaptureTone and rms capture is declared ahead of the block that calls OpenAudioBackend.
  explicit DiskCapture(std::string file) : file_(std::move(file)) {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
  }
  // Switches back to the dummy driver that the other tests rely on; this runs after the capturing
  // block has already closed its back end.
  ~DiskCapture() {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::unsetenv("SDL_DISKAUDIOFILE");
  }
  // Sum of squares of every sample written, in 16-bit units.
  double Energy() const {
    double e = 0;
    // The disk file holds floats in -1..1, so each is scaled to 16-bit units before squaring; a
    // sample of 0.5 becomes 16384 and adds 268435456.
    for (float v : vxtest::ReadDiskAudio(file_)) e += double(v) * v * 32768.0 * 32768.0;
    return e;
  }
  // Samples are interleaved left and right, so two floats make one frame: 44100 floats give 22050
  // frames. Each call reads the whole file again.
  size_t Frames() const { return vxtest::ReadDiskAudio(file_).size() / 2; }
  // The largest absolute sample, where 1.0 is full scale, in the same units as sg::kTunePeak in
  // the MIDI test.
  double Peak() const {
    double peak = 0;
    for (float v : vxtest::ReadDiskAudio(file_)) peak = std::max(peak, double(std::fabs(v)));
    return peak;
  }

private:
  std::string file_;
};

std::string ToneFile(const vxtest::TempDir& dir, double seconds = 0.3, double amp = 0.5) {
  sg::Buffer b;
  // A 1 kHz sine with short ramps at both ends; calling this twice in one folder overwrites the
  // same tone.wav.
  sg::AddTone(b, 0, seconds, 1000, amp, sg::Shape::Sine, {0.005, 100, 1, 0, 0.005});
  const std::string path = dir.File("tone.wav");
  vxtest::TempDir::WriteFile(path, sg::WaveBytes(b));
  return path;
}

// Polls every 10 ms until the path is idle or maxSeconds pass; it returns even if the path is
// still busy, and then always waits another 150 ms.
void WaitIdle(AudioBackend& b, PathId p, double maxSeconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
  while (b.PathBusy(p) && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(150));  // let the last buffers out
}

// Plays the 1 kHz tone once at a volume of 0..100 and returns the energy captured.
double CaptureTone(int volume) {
  // The folder outlives the capture, and the capture outlives the inner block, so the back end is
  // closed before the file is read.
  vxtest::TempDir dir;
  const std::string tone = ToneFile(dir);
  DiskCapture capture(dir.File("out.raw"));
  {
    auto backend = OpenAudioBackend();
    EXPECT_NE(backend->Describe().find("disk"), std::string::npos) << backend->Describe();
    const PathId path = backend->CreatePath(PathKind::Stereo, 4, 22050);
    const SegmentId seg = backend->LoadSegment(tone, nullptr);
    EXPECT_TRUE(seg && backend->DownloadSegment(seg) && backend->SetSegmentRepeats(seg, 0));
    // Maps volume 0..100 to hundredths of a dB: 90 gives -1000 (-10 dB), 50 gives -5000, 1 gives
    // -9900 and 0 gives -10000.
    EXPECT_TRUE(backend->SetPathVolume(path, volume * 100 - 10000));
    EXPECT_TRUE(backend->PlaySegment(seg, path));
    WaitIdle(*backend, path, 3);
  }
  EXPECT_GT(capture.Frames(), 0u);
  return capture.Energy();
}

// The ratio of two energies in decibels: if full carries ten times ninety's energy, this gives 10.
double Db(double energyA, double energyB) { return 10 * std::log10(energyA / energyB); }

}  // namespace

TEST(AudioDevice, VolumeFollowsTheDecibelLaw) {
  const double full = CaptureTone(100);
  const double ninety = CaptureTone(90);
  const double fifty = CaptureTone(50);
  ASSERT_GT(full, 0);
  std::printf("100 vs 90: %.2f dB, 100 vs 50: %.2f dB\n", Db(full, ninety), Db(full, fifty));
  // A -10 dB gain scales amplitude by 0.316 and energy by 0.1, so the expected value is 10 dB.
  EXPECT_NEAR(Db(full, ninety), 10.0, 1.0);
  EXPECT_NEAR(Db(full, fifty), 50.0, 1.0);
  // The quietest setting above 0 is still heard, 99 dB down; 0 is silence.
  EXPECT_NEAR(Db(full, CaptureTone(1)), 99.0, 1.0);
  // The bottom of the range must give exactly zero energy, not merely a very small one.
  EXPECT_EQ(CaptureTone(0), 0.0);
}

TEST(AudioDevice, MidiTunePlaysThroughTheSoundFontAtEveryVolume) {
  if (FindGeneralMidiSoundFont().empty()) {
    GTEST_SKIP() << "no General MIDI soundfont installed (looked for TimGM6mb.sf2, default-GM.sf2, FluidR3_GM.sf2)";
  }
  vxtest::TempDir dir;
  const std::string file = dir.File("music_MAIN_1.mid");
  vxtest::TempDir::WriteFile(file, sg::MakeTune("music_MAIN_1"));
  // RMS in 16-bit units of the tune's first second and a half at a path volume.
  double peak = 0;
  // Each volume gets its own output file, so the two captures never share data. The returned RMS
  // is taken over both channels: sqrt(energy / (2 * frames)). Peak keeps the largest value seen
  // across both calls.
  auto rms = [&](int hundredthsDb) {
    DiskCapture capture(dir.File("out" + std::to_string(hundredthsDb) + ".raw"));
    {
      auto backend = OpenAudioBackend();
      // Each opening logs the soundfont it found, so the check repeats once per capture.
      EXPECT_TRUE(vx::LogContains("INFO: MIDI soundfont: " + FindGeneralMidiSoundFont()));
      const PathId effects = backend->CreatePath(PathKind::Spatial, 16, 22050);
      const PathId music = backend->CreatePath(PathKind::Spatial, 16, 22050);
      EXPECT_TRUE(effects && music);
      const SegmentId seg = backend->LoadSegment(file, nullptr);
      EXPECT_TRUE(seg && backend->DownloadSegment(seg) && backend->SetSegmentRepeats(seg, kRepeatForever));
      EXPECT_TRUE(backend->SetPathVolume(music, hundredthsDb));
      EXPECT_TRUE(backend->PlaySegment(seg, music));
      // Plays for 1.5 s in real time. Because the tune repeats forever, the music path must still
      // be busy, while the effects path was never given anything to play.
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      EXPECT_TRUE(backend->PathBusy(music));
      EXPECT_FALSE(backend->PathBusy(effects));
      EXPECT_TRUE(backend->StopSegment(seg));
      // Stopping the segment frees the path at once, with no drain period.
      EXPECT_FALSE(backend->PathBusy(music));
    }
    const double frames = double(capture.Frames());
    EXPECT_GT(frames, 0);
    peak = std::max(peak, capture.Peak());
    return frames > 0 ? std::sqrt(capture.Energy() / (2 * frames)) : 0.0;
  };
  const double full = rms(0);
  const double quietest = rms(-9900);  // volume 1
  std::printf("music RMS %.1f at full volume, %.3g at volume 1\n", full, quietest);
  // 300 in 16-bit units is about 0.9% of the 32768 full scale.
  EXPECT_GT(full, 300.0);  // well above silence: at least ~1% of full scale
  EXPECT_LT(peak, sg::kTunePeak) << "no room left for the effects";
  ASSERT_GT(quietest, 0.0) << "volume 1 must still be heard";
  // RMS is an amplitude, so the ratio uses 20·log10; -9900 hundredths is 99 dB down.
  EXPECT_NEAR(20 * std::log10(full / quietest), 99.0, 2.0);
}

TEST(AudioDevice, DummyDriverSynthesisesNothingButKeepsWhatPlays) {
  vxtest::TempDir dir;
  vxtest::TempDir::WriteFile(dir.File("tune.mid"), sg::MakeTune("music_MAIN_1"));
  // The dummy driver comes from the environment, which DiskCapture's destructor restores.
  auto backend = OpenAudioBackend();  // the tests' driver is the dummy one
  const PathId music = backend->CreatePath(PathKind::Spatial, 16, 22050);
  const SegmentId seg = backend->LoadSegment(dir.File("tune.mid"), nullptr);
  ASSERT_TRUE(seg && backend->SetSegmentRepeats(seg, kRepeatForever) && backend->PlaySegment(seg, music));
  EXPECT_TRUE(backend->PathBusy(music));
  // The path reports busy, but SDL_mixer's music player is never started.
  EXPECT_FALSE(Mix_PlayingMusic()) << "the tune is synthesised for no one";
  EXPECT_TRUE(backend->StopSegment(seg));
  EXPECT_FALSE(backend->PathBusy(music));
}

TEST(AudioDevice, BusyGroupGivesWayOldestFirst) {
  vxtest::TempDir dir;
  const std::string tone = ToneFile(dir, 0.1);
  auto backend = OpenAudioBackend();
  // The path has two channels. The 20 ms pauses give each looping sound a distinct start time, so
  // seg[0] is the oldest when the third play arrives.
  const PathId path = backend->CreatePath(PathKind::Stereo, 2, 22050);
  SegmentId seg[3];
  for (SegmentId& s : seg) {
    s = backend->LoadSegment(tone, nullptr);
    ASSERT_TRUE(s && backend->DownloadSegment(s));
  }
  ASSERT_TRUE(backend->SetSegmentRepeats(seg[0], kRepeatForever));
  ASSERT_TRUE(backend->SetSegmentRepeats(seg[1], kRepeatForever));
  ASSERT_TRUE(backend->PlaySegment(seg[0], path));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(backend->PlaySegment(seg[1], path));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(backend->PlaySegment(seg[2], path));  // both channels busy: the oldest yields
  // Once seg[1] is stopped, only the short seg[2] can still be sounding, so the path can fall idle
  // only if the looping seg[0] was the one replaced.
  ASSERT_TRUE(backend->StopSegment(seg[1]));
  WaitIdle(*backend, path, 2);
  EXPECT_FALSE(backend->PathBusy(path)) << "the first looping sound should have been replaced";
}

TEST(AudioDevice, RefusedFilesAndUnknownIdsFailCleanly) {
  vxtest::TempDir dir;
  auto backend = OpenAudioBackend();
  std::string error;
  vxtest::TempDir::WriteFile(dir.File("junk.wav"), "not a sound at all");
  EXPECT_EQ(backend->LoadSegment(dir.File("junk.wav"), &error), 0);
  EXPECT_EQ(error, "neither a WAV nor a MIDI file");
  EXPECT_EQ(backend->LoadSegment(dir.File("none.wav"), &error), 0);
  EXPECT_FALSE(backend->PlaySegment(12345, 1));
  EXPECT_FALSE(backend->SetPathVolume(99, 0));
  // A path of 100000 channels is refused and returns a zero id.
  EXPECT_FALSE(backend->CreatePath(PathKind::Stereo, 100000, 22050));
  backend->ReleaseSegment(777);  // unknown: ignored

  // A WAV whose header passes but whose samples the mixer cannot decode fails at download.
  const std::string tone = ToneFile(dir);
  std::string bytes = vxtest::TempDir::ReadFile(tone);
  // In the canonical RIFF layout, offsets 20 and 21 hold the WAV format tag; the rest of the
  // header stays valid.
  bytes[20] = 0x55;  // an encoding nobody knows
  bytes[21] = 0x55;
  vxtest::TempDir::WriteFile(dir.File("odd.wav"), bytes);
  EXPECT_EQ(backend->LoadSegment(dir.File("odd.wav"), &error), 0);
  EXPECT_EQ(error, "unsupported sample encoding");
}

TEST(AudioDevice, SilentBackendKeepsTheBookkeeping) {
  vxtest::TempDir dir;
  // Keeps ids and states without producing sound: a play succeeds, yet the path never reports
  // busy.
  auto backend = CreateSilentAudioBackend();
  EXPECT_EQ(backend->Describe(), "silent");
  const PathId path = backend->CreatePath(PathKind::Mono, 16, 22050);
  const SegmentId seg = backend->LoadSegment(ToneFile(dir), nullptr);
  ASSERT_TRUE(path && seg);
  EXPECT_TRUE(backend->PlaySegment(seg, path));
  EXPECT_FALSE(backend->PathBusy(path));
  backend->ReleaseSegment(seg);
  // Once released, the segment id is unknown and plays fail.
  EXPECT_FALSE(backend->PlaySegment(seg, path));
}

TEST(AudioDevice, NoDeviceMeansASilentBackEndAndALoggedError) {
  // Clears the log so that LogContains sees only this test's messages.
  vx::ClearLog();
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  auto backend = OpenAudioBackend();
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_NE(backend, nullptr);
  EXPECT_EQ(backend->Describe(), "silent");
  EXPECT_TRUE(vx::LogContains("ERROR: Cannot open the audio device ("));

  // The mixer is one per process: a second back end while one is open is silent too.
  auto first = OpenAudioBackend();
  EXPECT_NE(first->Describe(), "silent");
  auto second = OpenAudioBackend();
  EXPECT_EQ(second->Describe(), "silent");
  EXPECT_TRUE(vx::LogContains("the mixer is already in use"));
  first.reset();
  auto third = OpenAudioBackend();  // free again once the first is closed
  EXPECT_NE(third->Describe(), "silent");
}
