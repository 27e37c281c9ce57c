// Pictures of pages: sniffing over small generated files, the transparent colour of GIF and
// PNG files found without decoding, loading with masks, palette displays, the cache and the
// loader that serves a document.
#include <gtest/gtest.h>
#include <zlib.h>

#include "html/HtmlParser.h"
#include "html/HtmlPictures.h"
#include "support/TempDir.h"
#include "unit/html/FixedFonts.h"
#include "unit/html/GifTestEncoder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using K = ThtmlPictureKind;

// The string's characters become bytes with no terminator added.
Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Appends v most significant byte first, as PNG stores its numbers.
void Be32(Bytes& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}

// Appends one PNG chunk; a length of zero or more is written in place of the data size, so the
// length field can disagree with the data.
void Chunk(Bytes& png, const char* type, const Bytes& data, int64_t length = -1) {
  Be32(png, length < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(length));
  const size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  // The CRC covers the type and data but not the length, read back from where the type begins.
  Be32(png, static_cast<uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(png.size() - start))));
}

// A palette PNG of w x h (pixel i takes index i % palette size), tRNS of `trns` entries.
Bytes PalettePng(int w, int h, const std::vector<uint32_t>& palette, int trns, int colourType = 3) {
  // The eight-byte PNG signature.
  Bytes png = {0x89, 'P', 'N', 'G', 13, 10, 26, 10}, ihdr;
  Be32(ihdr, static_cast<uint32_t>(w));
  Be32(ihdr, static_cast<uint32_t>(h));
  // Bit depth 8, the given colour type, then compression, filter and interlace all 0.
  ihdr.insert(ihdr.end(), {8, static_cast<uint8_t>(colourType), 0, 0, 0});
  Chunk(png, "IHDR", ihdr);
  Bytes plte;
  // Three bytes per entry, red, green, blue, taken from 0x00RRGGBB.
  for (uint32_t c : palette) plte.insert(plte.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
  Chunk(png, "PLTE", plte);
  // tRNS holds trns alpha bytes of 0; a negative trns leaves the chunk out and 0 writes it empty.
  if (trns >= 0) Chunk(png, "tRNS", Bytes(static_cast<size_t>(trns), 0));
  Bytes raw;
  for (int y = 0, i = 0; y < h; ++y) {
    // Each scanline starts with filter type 0, no filtering.
    raw.push_back(0);
    for (int x = 0; x < w; ++x, ++i) raw.push_back(static_cast<uint8_t>(i % palette.size()));
  }
  // zlib output is written into a buffer of compressBound size, then cut to the length compress
  // reports.
  Bytes z(compressBound(static_cast<uLong>(raw.size())));
  uLongf zn = static_cast<uLongf>(z.size());
  compress(z.data(), &zn, raw.data(), static_cast<uLong>(raw.size()));
  z.resize(zn);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", {});
  return png;
}

// A 24-bit BMP of w x h whose pixel (x, y) is colour(x, y) (0x00RRGGBB).
Bytes Bmp(int w, int h, const std::function<uint32_t(int, int)>& colour) {
  // BMP rows are padded to a multiple of four bytes: a width of 3 gives 9 bytes, padded to 12.
  const int row = (w * 3 + 3) & ~3;
  Bytes b = B("BM");
  auto le32 = [&b](uint32_t v) { for (int s = 0; s < 32; s += 8) b.push_back(static_cast<uint8_t>(v >> s)); };
  auto le16 = [&b](uint16_t v) { b.push_back(static_cast<uint8_t>(v)), b.push_back(static_cast<uint8_t>(v >> 8)); };
  // File header: total size, a reserved word of 0, and pixel data at offset 54, the 14-byte file
  // header plus the 40-byte info header.
  le32(static_cast<uint32_t>(54 + row * h)), le32(0), le32(54);
  // Info header: its size, width, a positive height (rows stored bottom-up), one plane, 24 bits
  // per pixel.
  le32(40), le32(static_cast<uint32_t>(w)), le32(static_cast<uint32_t>(h)), le16(1), le16(24);
  // Compression, image size, both resolutions and both colour counts, all 0.
  for (int i = 0; i < 6; ++i) le32(0);
  // Rows go out from the bottom one up, to match the positive height.
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t c = colour(x, y);
      // Each pixel is stored blue, green, red.
      b.insert(b.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16)});
    }
    b.resize(b.size() + static_cast<size_t>(row - w * 3), 0);
  }
  return b;
}

// A 2x2 GIF whose pixels are table indexes 0 to 3, with or without a control block naming
// `transparent`; without a global table the same colours go in a local table.
Bytes Gif(const char* signature, bool control, int transparent, bool globalTable = true,
          std::vector<uint32_t> table = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}) {
  giftest::GifWriter w(2, 2, globalTable ? table : std::vector<uint32_t>{}, signature);
  giftest::Frame f;
  f.width = f.height = 2;
  f.pixels = {0, 1, 2, 3};
  f.control = control;
  f.transparent = transparent;
  if (!globalTable) f.localTable = table;
  w.Add(f);
  return w.Finish();
}

TEST(HtmlPictures, KindsAndTransparentColoursFromTheFirstBytes) {
  // The last byte is dropped so that a second frame can be appended after the first.
  Bytes late = Gif("GIF89a", false, -1);  // the control block of a later frame does not count
  late.pop_back();
  {
    giftest::Frame f;
    f.width = f.height = 2, f.pixels = {0, 0, 0, 0}, f.control = true, f.transparent = 1;
    giftest::GifWriter w(2, 2);
    // The writer continues after the first frame, which has no control block, and adds a second
    // frame whose control block names index 1.
    w.out = late;
    late = w.Add(f).Finish();
  }
  Bytes pointless = Gif("GIF89a", true, 3);
  // Byte 10 is the screen descriptor's packed field; 0x71 leaves its top bit, the global-table
  // flag, clear.
  pointless[10] = 0x71;  // the global-table flag cleared: no table to name a colour from
  const std::vector<uint32_t> pal = {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0};
  const Bytes whole = Gif("GIF89a", true, 2);
  Bytes longChunk = PalettePng(2, 2, pal, 4);
  // PLTE's length sits at bytes 33 to 36, after the 8-byte signature and the 25-byte IHDR chunk;
  // setting bytes 33 and 36 to 0xFF turns its 15 into 0xFF0000FF.
  longChunk[33 + 3] = 0xFF, longChunk[33 + 0] = 0xFF;  // PLTE's length far past the file
  struct Case {
    const char* what;
    Bytes bytes;
    K kind;
    std::optional<uint32_t> colour;
  };
  // Colours come back with red and blue swapped: GIF index 2 is 0x0000FF, reported as 0xFF0000,
  // and PNG entry 3 of tRNS 4, 0xA0B0C0, as 0xC0B0A0.
  const Case cases[] = {
      {"gif89 with a first control block", Gif("GIF89a", true, 2), K::Gif89, 0xFF0000},
      {"gif89 without transparency", Gif("GIF89a", true, -1), K::Gif89, std::nullopt},
      {"gif87 never", Gif("GIF87a", true, 2), K::Gif87, std::nullopt},
      {"gif89 whose first block is an image", late, K::Gif89, std::nullopt},
      {"gif89 without a global table", pointless, K::Gif89, std::nullopt},
      {"gif89 local tables only", Gif("GIF89a", true, 1, false), K::Gif89, std::nullopt},
      {"gif cut short", Bytes(whole.begin(), whole.begin() + 20), K::Gif89, std::nullopt},
      {"bmp", B("BM"), K::Bmp, std::nullopt},
      {"png tRNS of 4", PalettePng(2, 2, pal, 4), K::Png, 0xC0B0A0},
      {"png tRNS of 1", PalettePng(2, 2, pal, 1), K::Png, 0x302010},
      {"png tRNS empty", PalettePng(2, 2, pal, 0), K::Png, std::nullopt},
      {"png tRNS past the palette", PalettePng(2, 2, pal, 6), K::Png, std::nullopt},
      {"png without tRNS", PalettePng(2, 2, pal, -1), K::Png, std::nullopt},
      {"png truecolour alpha", PalettePng(2, 2, pal, 4, 6), K::Png, std::nullopt},
      {"png chunk past the end", longChunk, K::Png, std::nullopt},
      {"png signature only", Bytes{0x89, 'P', 'N', 'G'}, K::Png, std::nullopt},
      {"jpeg", Bytes{0xFF, 0xD8, 0xFF}, K::Jpeg, std::nullopt},
      {"text", B("<html>"), K::None, std::nullopt},
      {"two bytes", B("GI"), K::None, std::nullopt},
      {"empty", Bytes{}, K::None, std::nullopt},
  };
  // Each case is sniffed both from memory and from a file written with its bytes.
  vxtest::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SniffPicture(c.bytes.data(), c.bytes.size()), c.kind);
    vxtest::TempDir::WriteFile(dir.File("f"), std::string(c.bytes.begin(), c.bytes.end()));
    EXPECT_EQ(SniffPictureFile(dir.File("f")), c.kind);
    const auto gifColour = GifTransparentColor(c.bytes.data(), c.bytes.size());
    const auto pngColour = PngTransparentColor(c.bytes.data(), c.bytes.size());
    // Only the finder for the sniffed kind may report a colour; the other one must report none.
    EXPECT_EQ(c.kind == K::Png ? pngColour : gifColour, c.colour);
    EXPECT_FALSE(c.kind == K::Png ? gifColour : pngColour);
  }
  EXPECT_EQ(SniffPictureFile(dir.File("missing")), K::None);
}

TEST(HtmlPictures, LoadingGivesPixelsAndMasks) {
  const std::vector<uint32_t> pal = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
  // Even a well-formed palette PNG gives no picture.
  EXPECT_FALSE(LoadHtmlPicture(PalettePng(4, 2, pal, 2))) << "PNG pictures are not decoded";

  // Pixels run row by row from the top, so index 1 is (1, 0): 0x0000FF x 2 is 0x0001FE, with alpha
  // 0xFF added.
  auto bmp = LoadHtmlPicture(Bmp(3, 2, [](int x, int y) { return x == 0 && y == 1 ? 0x00FF00u : 0x0000FFu * (x + 1); }));
  ASSERT_TRUE(bmp);
  EXPECT_EQ(bmp->Pixels[1], 0xFF0001FEu);
  EXPECT_FALSE(bmp->Mask);
  // With the second argument true the mask marks the bottom-left pixel's colour, here only cell 3,
  // the one green pixel at (0, 1).
  auto own = LoadHtmlPicture(Bmp(3, 2, [](int x, int y) { return x == 0 && y == 1 ? 0x00FF00u : 0x0000FFu * (x + 1); }), true);
  ASSERT_TRUE(own && own->Mask);
  EXPECT_EQ(own->Mask->Bits, (std::vector<uint8_t>{0, 0, 0, 1, 0, 0}));
  // WithOwnColorMask builds that same mask for a picture that was loaded without one.
  EXPECT_EQ(WithOwnColorMask(*bmp)->Mask->Bits, own->Mask->Bits);

  // Index 3 is transparent, so cell 3 is masked, while pixel 0 keeps red with full alpha.
  auto gif = LoadHtmlPicture(Gif("GIF89a", true, 3));
  ASSERT_TRUE(gif && gif->Mask);
  EXPECT_EQ(gif->Pixels[0], 0xFFFF0000u);
  EXPECT_EQ(gif->Mask->Bits, (std::vector<uint8_t>{0, 0, 0, 1}));
  // A GIF87a file gets no mask, even with a control block.
  EXPECT_FALSE(LoadHtmlPicture(Gif("GIF87a", true, 3))->Mask);

  // Damaged files of every kind give nothing, never a crash.
  for (Bytes bad : {Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J'}, B("BM\x10"), B("GIF89a\x01"), Bytes{0x89, 'P', 'N', 'G'}, B("none")})
    EXPECT_FALSE(LoadHtmlPicture(bad));
  Bytes cut = PalettePng(4, 2, pal, 2);
  cut.resize(cut.size() - 20);
  EXPECT_FALSE(LoadHtmlPicture(cut));
}

TEST(HtmlPictures, TheTransparentColourMasksEveryPixelOfItAndFilesGoByTheirExtension) {
  // Entries 0 and 3 share a colour: with entry 0 transparent, both are. The bottom-left is blue.
  const Bytes twin = Gif("GIF89a", true, 0, true, {0xFF0000, 0x00FF00, 0x0000FF, 0xFF0000});
  // Entry 0 keys cells 0 and 3 (both red); the bottom-left pixel, cell 2, is blue.
  const std::vector<uint8_t> keyed = {1, 0, 0, 1}, none, own = {0, 0, 1, 0};
  vxtest::TempDir dir;
  // Writes the same GIF bytes under the given name and loads it, giving empty bits when there is
  // no mask.
  auto file = [&](const char* name, bool ownColor) {
    vxtest::TempDir::WriteFile(dir.File(name), std::string(twin.begin(), twin.end()));
    auto p = LoadHtmlPictureFile(dir.File(name), ownColor);
    return p && p->Mask ? p->Mask->Bits : none;
  };
  // The extension decides, in any case: .gif and .GIF key on the GIF colour, .bmp gets no mask
  // from GIF bytes, and with .gif.x only the own-colour request applies.
  EXPECT_EQ(file("a.gif", false), keyed);
  EXPECT_EQ(file("b.GIF", true), keyed) << "the colour found wins over the bottom-left one";
  EXPECT_EQ(file("c.bmp", false), none);
  EXPECT_EQ(file("d.gif.x", true), own);
  EXPECT_EQ(LoadHtmlPicture(twin)->Mask->Bits, keyed) << "bytes from a stream go by their kind";
}

TEST(HtmlPictures, PaletteDisplaysTakeTheSharedPalette) {
  // At 8 bits each channel is reduced to a multiple of 51; 24 is set again right after loading so
  // that later tests see a full-colour display.
  SetHtmlDisplayBits(8);
  auto p = LoadHtmlPicture(Bmp(8, 8, [](int x, int y) { return static_cast<uint32_t>(x * 30 << 16 | y * 30 << 8 | 77); }));
  SetHtmlDisplayBits(24);
  ASSERT_TRUE(p);
  for (uint32_t px : p->Pixels)
    for (int s = 0; s < 24; s += 8) EXPECT_EQ((px >> s & 0xFF) % 51, 0u) << std::hex << px;
  EXPECT_EQ(HtmlDisplayBits(), 24);
  // A depth of 1 is raised to 4.
  SetHtmlDisplayBits(1);
  EXPECT_EQ(HtmlDisplayBits(), 4);
  SetHtmlDisplayBits(24);
}

TEST(HtmlPictures, TheLoaderServesADocumentThroughTheCache) {
  vxtest::TempDir dir;
  // The folder and file names use mixed case, while the page asks in other cases and once with an
  // escaped slash.
  std::filesystem::create_directories(dir.Path() / "Pics");
  const Bytes bmp = Bmp(2, 2, [](int, int) { return 0x123456u; });
  for (const char* name : {"Pics/A.BMP", "Pics/b.bmp", "Pics/c.bmp"})
    vxtest::TempDir::WriteFile(dir.File(name), std::string(bmp.begin(), bmp.end()));
  ThtmlPictureLoader loader;
  loader.Folder = dir.Str();
  // A capacity of 2 keeps at most two of the three files cached.
  loader.Cache.SetCapacity(2);
  int served = 0;
  // Only "mem:x" is served from memory; returning false for every other source leaves it to the
  // folder.
  loader.OnImageRequest = [&served](const std::string& src, std::vector<uint8_t>& bytes) {
    if (src != "mem:x") return false;
    ++served;
    bytes = Bmp(5, 1, [](int, int) { return 0u; });
    return true;
  };
  vxtest::FixedFontProvider fixed(8, 12, 4, 2);
  TSectionList doc;
  doc.Fonts = &fixed;
  // The loader is attached before parsing, so the pictures load when the layout runs.
  loader.Attach(doc);
  ThvParser parser;
  parser.HtmlParseString("<img src=pics/a.bmp><img src=\"pics%2Fa.bmp\"><img src=mem:x><img src=nothing.gif>"
                         "<img src=PICS/B.bmp transp>",
                         doc);
  doc.DoLogic(0, 400);
  const auto& images = dynamic_cast<const TSection&>(*doc.Sections[0]).Images;
  ASSERT_EQ(images.size(), 5u);
  EXPECT_EQ(images[0]->Picture, images[1]->Picture) << "one file, one cached picture";
  EXPECT_EQ(images[2]->Picture->Width, 5);
  EXPECT_EQ(served, 1);
  EXPECT_TRUE(images[3]->LoadFailed);
  ASSERT_TRUE(images[4]->Picture && images[4]->Picture->Mask) << "TRANSP makes the bottom-left colour see-through";
  // Loading c.bmp keeps the count at 2, so a picture gives way, and a.bmp, asked for twice, stays.
  EXPECT_EQ(loader.Cache.Count(), 2u);
  EXPECT_TRUE(loader.Get("pics/c.bmp"));
  EXPECT_EQ(loader.Cache.Count(), 2u);
  EXPECT_TRUE(loader.Cache.Find(loader.FileOf("pics/a.bmp"))) << "the most used picture stays";
  loader.Cache.SetCapacity(99);
  // Capacities above kMaxCount are held to kMaxCount.
  EXPECT_EQ(loader.Cache.Capacity(), ThtmlPictureCache::kMaxCount);
  loader.Cache.SetCapacity(0);
  // A capacity of 0 empties the cache.
  EXPECT_EQ(loader.Cache.Count(), 0u);
}

}  // namespace
