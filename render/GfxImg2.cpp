/*
 * Keeps each texture as a byte vector with one texel every 4 bytes, and sends every change of
 * texels through Changing, which tells the registered watchers once and then gives the textures a
 * new stamp from a counter shared by all images. CreateTextures and ReleaseTextures call Changing
 * before blocks are made or dropped. SetPixel and WriteScanline call it only once their target has
 * passed the range checks. GetPatternTexture hands the rasteriser a pointer into a block, and that
 * pointer lasts only until the next CreateTextures or ReleaseTextures.
 */
#include "render/GfxImg2.h"

#include <algorithm>
#include <atomic>
#include <cstring>

TGfxImage2::~TGfxImage2() { ReleaseTextures(); }

void TGfxImage2::Changing() {
  // Static, so one counter serves every image and no two contents ever share a stamp.
  static std::atomic<uint64_t> last{0};
  // Each is told once; one told may unwatch this or other images.
  if (!watchers_.empty()) {
    // The list is moved out before anyone is told, because a watcher may call Watch or Unwatch on
    // this image from TexturesChanging. A watcher added during the callback lands in the fresh
    // list and hears of the next change.
    const std::vector<TTextureWatcher*> told = std::move(watchers_);
    watchers_.clear();
    for (TTextureWatcher* w : told) w->TexturesChanging(*this);
  }
  // The stamp changes only after the watchers are told, so anything they draw from these textures
  // meanwhile still carries the old contents' stamp.
  stamp_ = ++last;
}

bool TGfxImage2::Watch(TTextureWatcher* watcher) {
  // Duplicates are refused, so no watcher is told twice of one change.
  if (std::find(watchers_.begin(), watchers_.end(), watcher) != watchers_.end()) return false;
  watchers_.push_back(watcher);
  return true;
}

void TGfxImage2::Unwatch(TTextureWatcher* watcher) {
  watchers_.erase(std::remove(watchers_.begin(), watchers_.end(), watcher), watchers_.end());
}

int32_t TGfxImage2::CreateTextures() {
  ReleaseTextures();
  // Called even when ReleaseTextures found nothing to release, so new textures always get a new
  // stamp, and even when the sizes below are then rejected.
  Changing();
  if (textureCount_ < 0 || textureSize_.Width < 0 || textureSize_.Height < 0) return errInvalidCall;
  // For example, a 64 x 32 texture gives 8192 zeroed bytes per block.
  const size_t bytes = static_cast<size_t>(textureSize_.Width) * static_cast<size_t>(textureSize_.Height) * 4;
  blocks_.resize(static_cast<size_t>(textureCount_));
  for (auto& b : blocks_) b.assign(bytes, 0);
  texturesReady_ = true;
  return 0;
}

void TGfxImage2::ReleaseTextures() {
  // Changing only runs when there are texels to lose or watchers to tell.
  if (!blocks_.empty() || !watchers_.empty()) Changing();
  blocks_.clear();
  blocks_.shrink_to_fit();
  texturesReady_ = false;
}

uint8_t* TGfxImage2::Texel(int32_t x, int32_t y, int32_t texture) {
  if (texture < 0 || texture >= static_cast<int32_t>(blocks_.size()) || x < 0 || y < 0 ||
      x >= textureSize_.Width || y >= textureSize_.Height) {
    return nullptr;
  }
  // Offset (y * Width + x) * 4: x 3, y 2 and Width 64 give byte 536.
  return blocks_[static_cast<size_t>(texture)].data() +
         (static_cast<size_t>(y) * static_cast<size_t>(textureSize_.Width) + static_cast<size_t>(x)) * 4;
}

uint8_t* TGfxImage2::Row(int32_t line, int32_t texture, int32_t byteCount) {
  // A format reporting 0 bytes per pixel still allows Width bytes per row. The 64-bit product
  // cannot overflow.
  const int32_t bpp = std::max(1, BytesPerPixel());
  if (byteCount < 0 || static_cast<int64_t>(byteCount) > static_cast<int64_t>(textureSize_.Width) * bpp) return nullptr;
  return Texel(0, line, texture);
}

uint32_t TGfxImage2::GetPixel(int32_t x, int32_t y, int32_t texture) {
  if (!loaded_) return 0;
  const uint8_t* p = Texel(x, y, texture);
  return p ? ReadPixel(p, format_) : 0;
}

void TGfxImage2::SetPixel(int32_t x, int32_t y, uint32_t colour, int32_t texture) {
  if (!loaded_) return;
  uint8_t* p = Texel(x, y, texture);
  // A pixel outside the texture changes nothing, so it neither tells the watchers nor changes the
  // stamp.
  if (p) Changing();
  if (p) WritePixel(SwapRedBlue(colour), p, format_);
}

void TGfxImage2::WriteScanline(const void* source, int32_t byteCount, int32_t& code, int32_t line,
                               int32_t texture) {
  uint8_t* row = Row(line, texture, byteCount);
  if (!row) {
    code = errInvalidCall;
    return;
  }
  Changing();
  const int32_t bpp = BytesPerPixel();
  if (bpp == 4 || bpp == 0) {
    if (byteCount > 0) std::memcpy(row, source, static_cast<size_t>(byteCount));
    return;
  }
  // Narrower formats: each texel's bytes go to the start of its own 4-byte texel, where
  // GetPixel and the rasteriser look for them.
  const uint8_t* s = static_cast<const uint8_t*>(source);
  // A trailing partial texel is dropped: with 2 bytes per pixel, 7 bytes give 3 texels and the
  // last byte is ignored.
  for (int32_t i = 0; i + bpp <= byteCount; i += bpp, row += 4) std::memcpy(row, s + i, static_cast<size_t>(bpp));
}

void TGfxImage2::ReadScanline(void* dest, int32_t byteCount, int32_t& code, int32_t line, int32_t texture) {
  uint8_t* row = Row(line, texture, byteCount);
  if (!row) {
    code = errInvalidCall;
    return;
  }
  const int32_t bpp = BytesPerPixel();
  if (bpp == 4 || bpp == 0) {
    if (byteCount > 0) std::memcpy(dest, row, static_cast<size_t>(byteCount));
    return;
  }
  uint8_t* d = static_cast<uint8_t*>(dest);
  for (int32_t i = 0; i + bpp <= byteCount; i += bpp, row += 4) std::memcpy(d + i, row, static_cast<size_t>(bpp));
}

int32_t TGfxImage2::GetPatternTexture(const TGfxPattern& request, TImageTexture& texture, TGfxRect& rect) {
  if (!texturesReady_ || blocks_.empty() || patternCount_ < 1) return errInvalidCall;
  int32_t t = 0;
  // PatternRect picks the block and rectangle. A block index past the blocks that exist is
  // refused.
  if (!PatternRect(request, t, rect) || t >= static_cast<int32_t>(blocks_.size())) return errInvalidCall;
  texture.Bits = blocks_[static_cast<size_t>(t)].data();
  texture.Pitch = textureSize_.Width * 4;
  texture.Width = textureSize_.Width;
  texture.Height = textureSize_.Height;
  return 0;
}
