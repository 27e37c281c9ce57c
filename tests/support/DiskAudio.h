#pragma once
// What SDL's disk audio driver wrote for the game's mixer: interleaved stereo float samples.
#include <cstring>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace vxtest {

inline std::vector<float> ReadDiskAudio(const std::string& file) {
  const std::string bytes = TempDir::ReadFile(file);
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

}  // namespace vxtest
