// The voice mix runs on the audio thread for every sounding effect: each adds its float
// frames at its gains. Reference: SDL's own volume mix of the same float buffer
// (SDL_MixAudioFormat into silence), in this run.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/audio/AudioMix.h"

#include "bench/BenchRatio.h"

namespace {

// Frames per buffer; the buffers interleave two channels, so each holds 8,192 floats, and main
// reports 4096 frames as about 92.9 ms at 44.1 kHz.
constexpr size_t kFrames = 4096;

std::vector<float> Source() {
  std::vector<float> s(kFrames * 2);
  uint32_t x = 12345;
  // A linear congruential generator with a fixed seed fills both benchmarks' inputs with the same
  // samples on every run.
  for (auto& v : s) {
    x = x * 1664525u + 1013904223u;
    // The top 16 bits, read as a signed 16-bit sample and divided by 32768, land in [-1, 1):
    // 0x8000 gives -32768 and so -1.0.
    v = float(int16_t(x >> 16)) / 32768.0f;
  }
  return s;
}

double g_ours = 0, g_reference = 0;

void BM_GainStage(benchmark::State& state) {
  const auto src = Source();
  std::vector<float> buf(src.size());
  for (auto _ : state) {
    // The output is zeroed on each pass so that both benchmarks mix into silence and do the same
    // work per iteration.
    std::memset(buf.data(), 0, buf.size() * sizeof(float));
    vx::audio::Voice voice;
    voice.samples = src.data();
    voice.frames = kFrames;
    voice.gain = {0.316f, 0.2f};
    voice.playing = true;
    vx::audio::MixVoices(buf.data(), kFrames, &voice, 1, true);
    benchmark::DoNotOptimize(buf.data());
  }
  // Throughput counts source bytes: 8,192 floats of 4 bytes, 32,768 bytes per iteration.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size() * sizeof(float)));
}

void BM_SdlMixVolume(benchmark::State& state) {
  const auto src = Source();
  std::vector<float> buf(src.size());
  for (auto _ : state) {
    std::memset(buf.data(), 0, buf.size() * sizeof(float));
    SDL_MixAudioFormat(reinterpret_cast<Uint8*>(buf.data()), reinterpret_cast<const Uint8*>(src.data()),
                       AUDIO_F32SYS, Uint32(src.size() * sizeof(float)), 40);
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size() * sizeof(float)));
}

}  // namespace

BENCHMARK(BM_GainStage);
BENCHMARK(BM_SdlMixVolume);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  vxbench::RatioReporter reporter(vxbench::kNanoseconds);
  reporter.RunSteady();
  g_ours = reporter.Time("BM_GainStage");
  g_reference = reporter.Time("BM_SdlMixVolume");
  // A time that is not above zero means that benchmark gave no time (for example it was filtered
  // out), and then nothing is printed.
  if (g_ours > 0 && g_reference > 0) {
    std::printf("voice mix / SDL_MixAudioFormat time ratio: %.2f (below 1 is faster; %s)\n", g_ours / g_reference,
                reporter.Note({"BM_GainStage", "BM_SdlMixVolume"}).c_str());
    // The times are in nanoseconds, so dividing by 1000 gives microseconds; the audio length
    // assumes 44,100 frames a second.
    std::printf("one 4096-frame buffer (%.1f ms of audio) takes %.2f us\n", kFrames * 1000.0 / 44100, g_ours / 1000);
  }
  benchmark::Shutdown();
  return 0;
}
