#pragma once
// Sample-level helpers of the mixer back end: decibel gains and the float mix that runs on
// the audio thread for the music and every effect that sounds.
#include <cstddef>
#include <cstdint>

namespace vx::audio {

// Linear amplitude of an attenuation in hundredths of a decibel (0 -> 1.0, -2000 -> 0.1).
// -10000 and below, the bottom of the range, is silence.
float GainFromHundredthsDb(int hundredthsDb);

// Left and right gains of a path: its volume, its balance (negative attenuates the right
// side, positive the left, in hundredths of a decibel) and a source position with the
// listener at the origin facing +z (distance attenuation beyond one unit, lateral balance).
struct StereoGain {
  float left = 1;
  float right = 1;
};
StereoGain PathGain(int volumeHundredthsDb, int panHundredthsDb, float x, float y, float z);

// One sound on a mixer channel: interleaved stereo float frames that it does not own.
struct Voice {
  const float* samples = nullptr;
  size_t frames = 0;
  size_t at = 0;      // next frame
  int repeats = 0;    // plays still to come after this one; negative loops for ever
  StereoGain gain;
  bool mono = false;  // both sides take their average first
  bool playing = false;
  int segment = 0;
  uint64_t order = 0;  // when it started, so that the oldest gives way first
};

// Adds `frames` frames of every playing voice to `out` (interleaved stereo) at the voice's
// gains and moves the voices on; with `audible` false they only move on. A voice at its end
// starts again while it has repeats left, else stops.
void MixVoices(float* out, size_t frames, Voice* voices, size_t count, bool audible);

// Multiplies interleaved stereo frames by the two gains.
void ScaleStereo(float* out, size_t frames, StereoGain gain);

// Keeps every sample within full scale (-1..1).
void Saturate(float* out, size_t samples);

}  // namespace vx::audio
