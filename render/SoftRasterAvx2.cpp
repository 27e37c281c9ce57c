// The alpha blend every picture and most text is drawn with (blend row 5 over a run of
// texels that maps one to one onto the destination, with a flat modulation colour), eight
// pixels at a time where the processor has 256-bit integer vectors, sixteen where it has
// 512-bit ones. The results are those of the portable kernel to the bit: (s * f) >> 8 is
// taken as the high half of (s << 8) * f, and each product is truncated on its own as the
// blend table says.
// GCC 12's 512-bit headers start some vectors from an "undefined" value that its own
// uninitialised-use warnings then flag; nothing of ours is uninitialised.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <cstdint>

#include "render/SoftRasterSpans.h"

namespace sr {

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

namespace {

bool HasAvx512() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  return has;
}

// The same kernel sixteen pixels at a time: every operation below works within 128-bit lanes
// exactly as its 256-bit twin does, so the results are the same to the bit.
__attribute__((target("avx512f,avx512bw"))) int32_t AlphaBlendRun512(uint32_t* dest, const uint32_t* src,
                                                                     int32_t count, int modulate, uint32_t colour,
                                                                     uint32_t right, uint32_t step, uint32_t acc) {
  const __m512i z = _mm512_setzero_si512();
  const __m512i one = _mm512_set1_epi8(1);
  const __m512i c16 = _mm512_unpacklo_epi8(_mm512_set1_epi32(static_cast<int32_t>(colour)), z);
  const __m512i inv = _mm512_set1_epi16(0xFF);
  const __m512i colourOnly = _mm512_set1_epi32(0x00FFFFFF);
  const __m512i alphaLo =
      _mm512_broadcast_i32x4(_mm_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1));
  const __m512i alphaHi =
      _mm512_broadcast_i32x4(_mm_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1));
  const __m512i r16 = _mm512_unpacklo_epi8(_mm512_set1_epi32(static_cast<int32_t>(right)), z);
  const __m512i steps = _mm512_mullo_epi32(_mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                                           _mm512_set1_epi32(static_cast<int32_t>(step)));
  const __m512i spread = _mm512_set1_epi32(0x01010101);
  const __m512i c256 = _mm512_set1_epi16(256), c128 = _mm512_set1_epi16(128);
  int32_t done = 0;
  for (; done + 16 <= count; done += 16) {
    __m512i s = _mm512_loadu_si512(src + done);
    const __m512i d = _mm512_loadu_si512(dest + done);
    if (modulate == kModulateWhite) {
      s = _mm512_subs_epu8(s, one);
    } else if (modulate == kModulateColour) {
      s = _mm512_packus_epi16(_mm512_mulhi_epu16(_mm512_unpacklo_epi8(z, s), c16),
                              _mm512_mulhi_epu16(_mm512_unpackhi_epi8(z, s), c16));
    } else if (modulate == kModulateRamp) {
      const __m512i at = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int32_t>(acc)), steps);
      acc += 16 * step;
      const __m512i t = _mm512_mullo_epi32(_mm512_and_si512(_mm512_srli_epi32(at, 8), _mm512_set1_epi32(0xFF)), spread);
      const __m512i tLo = _mm512_unpacklo_epi8(t, z), tHi = _mm512_unpackhi_epi8(t, z);
      const __m512i cLo = _mm512_srli_epi16(_mm512_add_epi16(_mm512_add_epi16(_mm512_mullo_epi16(c16, _mm512_sub_epi16(c256, tLo)),
                                                                              _mm512_mullo_epi16(r16, tLo)), c128), 8);
      const __m512i cHi = _mm512_srli_epi16(_mm512_add_epi16(_mm512_add_epi16(_mm512_mullo_epi16(c16, _mm512_sub_epi16(c256, tHi)),
                                                                              _mm512_mullo_epi16(r16, tHi)), c128), 8);
      s = _mm512_packus_epi16(_mm512_mulhi_epu16(_mm512_unpacklo_epi8(z, s), cLo),
                              _mm512_mulhi_epu16(_mm512_unpackhi_epi8(z, s), cHi));
    }
    const __m512i aLo = _mm512_shuffle_epi8(s, alphaLo), aHi = _mm512_shuffle_epi8(s, alphaHi);
    const __m512i lo = _mm512_add_epi16(_mm512_mulhi_epu16(_mm512_unpacklo_epi8(z, s), aLo),
                                        _mm512_mulhi_epu16(_mm512_unpacklo_epi8(z, d), _mm512_xor_si512(aLo, inv)));
    const __m512i hi = _mm512_add_epi16(_mm512_mulhi_epu16(_mm512_unpackhi_epi8(z, s), aHi),
                                        _mm512_mulhi_epu16(_mm512_unpackhi_epi8(z, d), _mm512_xor_si512(aHi, inv)));
    _mm512_storeu_si512(dest + done, _mm512_and_si512(_mm512_packus_epi16(lo, hi), colourOnly));
  }
  return done;
}

}  // namespace

__attribute__((target("avx2"))) int32_t AlphaBlendRunAvx2(uint32_t* dest, const uint32_t* src, int32_t count,
                                                          int modulate, uint32_t colour,
                                                          uint32_t right, uint32_t step, uint32_t acc) {
  // Where the processor has 512-bit vectors the long runs go sixteen pixels at a time first.
  int32_t done = 0;
  if (count >= 16 && HasAvx512()) {
    done = AlphaBlendRun512(dest, src, count, modulate, colour, right, step, acc);
    acc += static_cast<uint32_t>(done) * step;
  }
  const __m256i z = _mm256_setzero_si256();
  const __m256i one = _mm256_set1_epi8(1);
  const __m256i c16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int32_t>(colour)), z);
  const __m256i inv = _mm256_set1_epi16(0xFF);
  const __m256i colourOnly = _mm256_set1_epi32(0x00FFFFFF);
  // The alpha byte of each pixel of a half, widened into all four lanes of that pixel.
  const __m256i alphaLo = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1, 3, -1, 3, -1, 3, -1,
                                           3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
  const __m256i alphaHi = _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1, 11, -1, 11,
                                           -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
  // A shaded run: pixel k's colour is (L * (256 - t) + R * t + 128) >> 8 a channel, with
  // t = (acc + k * step) >> 8 & 255 (acc already the first pixel's).
  const __m256i r16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int32_t>(right)), z);
  const __m256i steps = _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(static_cast<int32_t>(step)));
  const __m256i spread = _mm256_set1_epi32(0x01010101);
  const __m256i c256 = _mm256_set1_epi16(256), c128 = _mm256_set1_epi16(128);
  for (; done + 8 <= count; done += 8) {
    __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + done));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dest + done));
    if (modulate == kModulateWhite) {
      s = _mm256_subs_epu8(s, one);  // s * 255 >> 8
    } else if (modulate == kModulateColour) {
      s = _mm256_packus_epi16(_mm256_mulhi_epu16(_mm256_unpacklo_epi8(z, s), c16),
                              _mm256_mulhi_epu16(_mm256_unpackhi_epi8(z, s), c16));
    } else if (modulate == kModulateRamp) {
      const __m256i at = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(acc)), steps);
      acc += 8 * step;
      // t in every byte of its pixel, then widened as the texels are.
      const __m256i t = _mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(at, 8), _mm256_set1_epi32(0xFF)), spread);
      const __m256i tLo = _mm256_unpacklo_epi8(t, z), tHi = _mm256_unpackhi_epi8(t, z);
      const __m256i cLo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(c16, _mm256_sub_epi16(c256, tLo)),
                                                                              _mm256_mullo_epi16(r16, tLo)), c128), 8);
      const __m256i cHi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(c16, _mm256_sub_epi16(c256, tHi)),
                                                                              _mm256_mullo_epi16(r16, tHi)), c128), 8);
      s = _mm256_packus_epi16(_mm256_mulhi_epu16(_mm256_unpacklo_epi8(z, s), cLo),
                              _mm256_mulhi_epu16(_mm256_unpackhi_epi8(z, s), cHi));
    }
    const __m256i aLo = _mm256_shuffle_epi8(s, alphaLo), aHi = _mm256_shuffle_epi8(s, alphaHi);
    const __m256i lo = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_unpacklo_epi8(z, s), aLo),
                                        _mm256_mulhi_epu16(_mm256_unpacklo_epi8(z, d), _mm256_xor_si256(aLo, inv)));
    const __m256i hi = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_unpackhi_epi8(z, s), aHi),
                                        _mm256_mulhi_epu16(_mm256_unpackhi_epi8(z, d), _mm256_xor_si256(aHi, inv)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + done), _mm256_and_si256(_mm256_packus_epi16(lo, hi), colourOnly));
  }
  return done;
}

}  // namespace sr

#pragma GCC diagnostic pop
