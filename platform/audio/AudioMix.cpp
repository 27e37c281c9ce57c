#include "platform/audio/AudioMix.h"

#include <algorithm>
#include <cmath>

namespace vx::audio {

float GainFromHundredthsDb(int hundredthsDb) {
  if (hundredthsDb >= 0) return 1.0f;
  // The bottom of the range is off, not -100 dB: a volume of 0 (and a balance turned fully
  // to one side) must be silent, while a gain of 10^-5 would still reach a float output as a
  // faint signal that an amplified device can bring back.
  if (hundredthsDb <= -10000) return 0.0f;
  return float(std::pow(10.0, double(hundredthsDb) / 2000.0));
}

StereoGain PathGain(int volumeHundredthsDb, int panHundredthsDb, float x, float y, float z) {
  const float g = GainFromHundredthsDb(volumeHundredthsDb);
  StereoGain s{g, g};
  if (panHundredthsDb > 0) s.left *= GainFromHundredthsDb(-panHundredthsDb);
  if (panHundredthsDb < 0) s.right *= GainFromHundredthsDb(panHundredthsDb);
  const double d = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
  if (std::isfinite(d) && d > 1.0) {
    const float falloff = float(1.0 / d);
    // Lateral position: -1 fully left .. +1 fully right; the far side fades out.
    const float lateral = float(std::clamp(double(x) / d, -1.0, 1.0));
    s.left *= falloff * std::min(1.0f, 1.0f - lateral);
    s.right *= falloff * std::min(1.0f, 1.0f + lateral);
  } else if (!std::isfinite(d)) {
    s.left = s.right = 0;
  }
  return s;
}

void MixVoices(float* out, size_t frames, Voice* voices, size_t count, bool audible) {
  for (size_t v = 0; v < count; ++v) {
    Voice& voice = voices[v];
    size_t done = 0;
    while (voice.playing && done < frames) {
      if (voice.at >= voice.frames) {
        if (voice.repeats == 0 || voice.frames == 0) {
          voice.playing = false;
          break;
        }
        if (voice.repeats > 0) --voice.repeats;
        voice.at = 0;
      }
      const size_t n = std::min(frames - done, voice.frames - voice.at);
      if (audible) {
        const float* src = voice.samples + 2 * voice.at;
        float* dst = out + 2 * done;
        const float gl = std::clamp(voice.gain.left, 0.0f, 1.0f);
        const float gr = std::clamp(voice.gain.right, 0.0f, 1.0f);
        for (size_t i = 0; i < n; ++i) {
          float l = src[2 * i], r = src[2 * i + 1];
          if (voice.mono) l = r = 0.5f * (l + r);
          dst[2 * i] += l * gl;
          dst[2 * i + 1] += r * gr;
        }
      }
      voice.at += n;
      done += n;
    }
  }
}

void ScaleStereo(float* out, size_t frames, StereoGain gain) {
  for (size_t i = 0; i < frames; ++i) {
    out[2 * i] *= gain.left;
    out[2 * i + 1] *= gain.right;
  }
}

void Saturate(float* out, size_t samples) {
  for (size_t i = 0; i < samples; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace vx::audio
