// Writes the generated part of the PNG and GIF seed corpora: libpng writes a PNG of every
// colour type, depth and interlace, with palettes, transparency, gamma, texts, time and
// foreign chunks, every filter and image data split over many chunks, and one damaged file
// for each way the decoder refuses one; the GIF test encoder
// writes still and animated GIFs with every disposal, transparency, local tables, interlace,
// every code size, the encoders' full-table habits and every extension kind. BMP pictures of
// every header, depth and compression (run-length data with deltas), TGA pictures of every
// orientation (and kinds the reader refuses), and libjpeg's baseline, progressive, grey, CMYK,
// subsampled, restart-marked and arithmetic-coded JPEGs, each with a few damaged ones; only
// seeds that reach code the others do not are made. The output is
// fixed for a given libpng, zlib and libjpeg, so the committed seeds can be made again:
//   fuzz_seedgen tests/fuzz/corpus
// HTML pages come from the parser's own tables: every tag with every attribute in three
// quotings and value kinds, each in the context it means something in, every entity in
// text, preformatted text, a text area and an attribute, every colour name and charset, and
// every tag inside PRE. They are many, so they go to a folder of their own and only those
// that reach code the corpus does not are taken (under their own names):
//   fuzz_seedgen --html /tmp/html && fuzz_html_parser -merge=1 <new> tests/fuzz/corpus/fuzz_html_parser /tmp/html
#include <png.h>
#include <zlib.h>

#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/StrUtils.h"
#include "html/HtmlSymbols.h"
#include "tests/unit/html/GifTestEncoder.h"

namespace {

using giftest::Bytes;
namespace fs = std::filesystem;

bool Save(const fs::path& path, const Bytes& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

// libpng write callback that appends each block libpng hands over to the Bytes registered as the
// I/O pointer in WritePng, so the whole file is built in memory and nothing is written until Save.
void WriteToVector(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

// type is the PNG colour type (0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGBA), depth the
// bits per sample, interlace 0 or 1 for Adam7, and filters a mask handed to png_set_filter; trns,
// gama and extras switch on the tRNS chunk, the gAMA chunk and the set of other ancillary chunks.
struct PngSeed {
  int type, depth, interlace, filters;
  uint32_t w, h;
  bool trns, gama, extras;
  int idatBuffer;  // libpng's compression buffer: small values split the data over IDATs
};

// Rows of smooth gradients with some noise, so that every filter finds something to do.
std::vector<Bytes> Rows(const PngSeed& s, std::mt19937& rng) {
  // Samples per pixel by colour type: RGB 3, grey with alpha 2, RGBA 4; grey and palette pictures
  // have one.
  const int samples = s.type == 2 ? 3 : s.type == 4 ? 2 : s.type == 6 ? 4 : 1;
  // Bits per row rounded up to whole bytes, e.g. width 7 at one 1-bit sample gives (7 + 7) / 8 = 1
  // byte, and width 5 RGB at 16 bits gives 240 bits = 30 bytes.
  const size_t rowBytes = (static_cast<size_t>(s.w) * samples * s.depth + 7) / 8;
  std::vector<Bytes> rows(s.h, Bytes(rowBytes));
  for (uint32_t y = 0; y < s.h; ++y) {
    for (size_t i = 0; i < rowBytes; ++i) {
      // The byte is i * 5 + y * 9 wrapped to 8 bits, and about one byte in four gets a random
      // value added; rng is called twice in that case, so the order of calls fixes the output for
      // a given seed.
      rows[y][i] = static_cast<uint8_t>(i * 5 + y * 9 + (rng() % 4 == 0 ? rng() : 0));
    }
  }
  return rows;
}

// Empty when libpng refuses the seed.
Bytes WritePng(const PngSeed& s, std::mt19937& rng) {
  // Everything with a destructor is made before libpng may jump out.
  const std::vector<Bytes> rows = Rows(s, rng);
  // Raw pointers into rows, which must stay alive until png_write_image has run; the cast only
  // satisfies libpng's non-const row type.
  std::vector<png_bytep> pointers;
  for (const Bytes& r : rows) pointers.push_back(const_cast<png_bytep>(r.data()));
  // A palette has 1 << depth entries, capped at 256, so every index the packed row bytes can hold
  // names an entry; other colour types get none.
  const int entries = s.type == 3 ? 1 << std::min(8, s.depth) : 0;
  std::vector<png_color> palette;
  for (int i = 0; i < entries; ++i) {
    // Entry colours wrap into a byte, e.g. i = 10 gives 370 -> 114, 255 - 110 = 145 and 30.
    palette.push_back({static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i * 11), static_cast<png_byte>(i * 3)});
  }
  Bytes out;
  // Null error and warning handlers leave libpng's defaults, which report the error and longjmp to
  // the buffer set just below.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Any libpng error lands here with a nonzero return; the partial output is dropped so the caller
  // sees an empty result and treats it as failure.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    out.clear();
    return out;
  }
  png_set_write_fn(png, &out, WriteToVector, nullptr);
  // zlib output goes through a buffer of this size and each full buffer is written as its own
  // IDAT, so the 64 to 213 bytes used by WritePngSeeds split most pictures over several IDATs.
  png_set_compression_buffer_size(png, static_cast<size_t>(s.idatBuffer));
  // PNG defines only one compression method and one filter method, so the defaults are the only
  // valid choices.
  png_set_IHDR(png, info, s.w, s.h, s.depth, s.type, s.interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (s.type == 3) png_set_PLTE(png, info, palette.data(), entries);
  png_byte alphas[6] = {255, 0, 128, 255, 17, 255};
  png_color_16 key{0, 200, 100, 50, 1};
  // tRNS is only written for grey, RGB and palette pictures. A palette gets min(6, entries)
  // alphas, so a 1-bit palette takes only the first two. Grey and RGB pass no alphas and use the
  // key colour {index 0, red 200, green 100, blue 50, gray 1}; gray 1 fits even a 1-bit grey
  // picture.
  if (s.trns && s.type != 4 && s.type != 6) png_set_tRNS(png, info, alphas, s.type == 3 ? std::min(6, entries) : 0, &key);
  // gAMA is in units of 1/100000, 45455 being about 1/2.2; adding width * 1000 gives each size its
  // own value, e.g. width 5 writes 50455.
  if (s.gama) png_set_gAMA_fixed(png, info, 45455 + static_cast<int>(s.w) * 1000);
  // The extras are an uncompressed tEXt and a zTXt, tIME, cHRM, pHYs and, when gAMA is off, sRGB.
  if (s.extras) {
    png_text texts[2] = {};
    texts[0].compression = PNG_TEXT_COMPRESSION_NONE;
    texts[0].key = const_cast<char*>("Title");
    texts[0].text = const_cast<char*>("Royal flush");
    texts[1].compression = PNG_TEXT_COMPRESSION_zTXt;
    texts[1].key = const_cast<char*>("Comment");
    texts[1].text = const_cast<char*>("A pair of jacks or better pays, a pair of jacks or better pays.");
    png_set_text(png, info, texts, 2);
    png_time when{2024, 12, 9, 21, 30, 5};
    png_set_tIME(png, info, &when);
    // Fixed-point chromaticities times 100000, in libpng's argument order: the white point x and
    // y, then the x and y of red, green and blue.
    png_set_cHRM_fixed(png, info, 31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000);
    // 2835 pixels a metre in both directions, about 72 dots an inch.
    png_set_pHYs(png, info, 2835, 2835, PNG_RESOLUTION_METER);
    // sRGB is left out whenever gAMA was set, so the two are never written together.
    if (!s.gama) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  }
  // A single filter flag forces that filter on every row; PNG_ALL_FILTERS lets libpng choose per
  // row.
  png_set_filter(png, 0, s.filters);
  // libpng needs this order: info chunks first, then all rows, then the end chunks and IEND.
  png_write_info(png, info);
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// 15 valid colour type and depth pairs, each written plain and with Adam7, give 30 files whose
// names differ by type, depth and interlace; n counts them and drives every other choice.
int WritePngSeeds(const fs::path& dir) {
  const std::pair<int, int> combos[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
                                        {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};
  const int filters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH, PNG_ALL_FILTERS};
  std::mt19937 rng(20241209u);
  int n = 0;
  for (auto [type, depth] : combos) {
    for (int interlace = 0; interlace < 2; ++interlace) {
      // Odd sizes, some so narrow that Adam7 passes are empty; every combination once with
      // transparency (where it can carry it), gamma and the ancillary chunks.
      const uint32_t w = n % 5 == 0 ? 1 + n % 3 : 5 + static_cast<uint32_t>(n * 7 % 23);
      // Heights run from 3 to 15.
      const uint32_t h = 3 + static_cast<uint32_t>(n * 5 % 13);
      // Plain files get tRNS and Adam7 files gAMA; extras go on every third n, the filter choice
      // cycles through all six, and the IDAT buffer is 64 + n * 13 % 150. For example n = 3 gives
      // the Avg filter, extras and a 103-byte buffer.
      const PngSeed s{type, depth, interlace, filters[n % 6], w, h, interlace == 0, interlace == 1, n % 3 == 0, 64 + n * 13 % 150};
      char name[64];
      std::snprintf(name, sizeof name, "gen_t%d_d%d_%s.png", type, depth, interlace ? "adam7" : "plain");
      const Bytes png = WritePng(s, rng);
      // Any refusal by libpng or any failed save stops the whole run with 1.
      if (png.empty() || !Save(dir / name, png)) return 1;
      ++n;
    }
  }
  // Each filter alone over a wider picture with many bytes a pixel.
  for (int f = 0; f < 5; ++f) {
    // 24 x 6 RGBA at 8 bits is 96 bytes a row with 4 bytes a pixel, so Sub, Avg and Paeth reach
    // four bytes back. About 582 raw bytes easily fit the 8192-byte buffer, so the data stays in
    // one IDAT. f stops before PNG_ALL_FILTERS.
    const PngSeed s{6, 8, 0, filters[f], 24, 6, false, false, false, 8192};
    const Bytes png = WritePng(s, rng);
    if (png.empty() || !Save(dir / ("gen_rgba_filter" + std::to_string(f) + ".png"), png)) return 1;
  }
  return 0;
}

// A PNG put together chunk by chunk, for the damaged seeds.
struct Chunks {
  // The eight-byte PNG signature, so each chain of calls starts a whole file.
  Bytes bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // PNG stores lengths and CRCs big-endian, most significant byte first.
  static void Be32(Bytes& b, uint32_t v) {
    for (int sh = 24; sh >= 0; sh -= 8) b.push_back(static_cast<uint8_t>(v >> sh));
  }
  // Each chunk is its length, then the four-byte type, then the data, then a CRC over type and
  // data but not the length; badCrc flips the CRC's lowest bit so it no longer matches.
  Chunks& Add(const char* name, const Bytes& data, bool badCrc = false) {
    Be32(bytes, static_cast<uint32_t>(data.size()));
    const size_t start = bytes.size();
    bytes.insert(bytes.end(), name, name + 4);
    bytes.insert(bytes.end(), data.begin(), data.end());
    const uLong crc = crc32(0, bytes.data() + start, static_cast<uInt>(bytes.size() - start));
    Be32(bytes, static_cast<uint32_t>(crc) ^ (badCrc ? 1u : 0u));
    return *this;
  }
  // The 13 IHDR bytes are width, height, depth, colour type, compression method, filter method 0
  // and interlace. The defaults give a valid header, while method and interlace let a seed put
  // values PNG does not define.
  Chunks& Ihdr(uint32_t w, uint32_t h, uint8_t depth, uint8_t type, uint8_t interlace = 0, uint8_t method = 0) {
    Bytes d;
    Be32(d, w);
    Be32(d, h);
    d.insert(d.end(), {depth, type, method, 0, interlace});
    return Add("IHDR", d);
  }
  // Compresses raw as one zlib stream, whose length compress returns in n; keep then cuts the
  // stream short, and the default SIZE_MAX keeps all of it.
  Chunks& Idat(const Bytes& raw, size_t keep = SIZE_MAX) {
    Bytes z(compressBound(raw.size()));
    uLongf n = z.size();
    compress(z.data(), &n, raw.data(), raw.size());
    z.resize(std::min<size_t>(n, keep));
    return Add("IDAT", z);
  }
  Chunks& End() { return Add("IEND", {}); }
};

// Every seed is a whole hand-built file, mostly the valid 2 x 2 grey picture with one thing
// changed.
int WriteDamagedPngSeeds(const fs::path& dir) {
  // Each row starts with its filter byte: row 0 is None with samples 10 and 20; row 1 is Up with
  // 30 and 40, which decode to 40 and 60.
  const Bytes grey{0, 10, 20, 2, 30, 40};  // 2 x 2 grey, rows filtered None and Up
  // Returns a fresh builder holding the signature and a valid IHDR for 2 x 2 grey at 8 bits.
  auto ok = [] { return Chunks().Ihdr(2, 2, 8, 0); };
  Bytes badSignature = ok().Idat(grey).End().bytes;
  // Index 3 is the signature's 'G'.
  badSignature[3] = 'g';
  // Among the changes: ABCD is an unknown chunk whose upper-case first letter marks it critical;
  // idat_cut keeps 9 bytes of the compressed zeros; filter uses filter byte 7, where PNG defines 0
  // to 4; depth 3 is no PNG depth; a 20-byte PLTE is no multiple of 3; palette_missing_entry has
  // four entries but index 5; tRNS is 257 bytes for grey and 2 bytes for RGB; too_many_pixels
  // declares 4097 x 4097.
  const std::pair<const char*, Bytes> seeds[] = {
      {"signature", badSignature},
      {"ihdr_not_first", Chunks().Add("tEXt", {'a', 0, 'b'}).Ihdr(2, 2, 8, 0).Idat(grey).End().bytes},
      {"crc", ok().Add("gAMA", {0, 0, 0xB1, 0x8F}, true).Idat(grey).End().bytes},
      {"critical_chunk", ok().Add("ABCD", {1}).Idat(grey).End().bytes},
      {"no_idat", ok().End().bytes},
      {"no_iend", ok().Idat(grey).bytes},
      {"idat_cut", ok().Idat(Bytes(64, 0), 9).End().bytes},
      {"zlib", ok().Add("IDAT", {1, 2, 3, 4}).End().bytes},
      {"filter", ok().Idat({0, 1, 2, 7, 3, 4}).End().bytes},
      {"ihdr_short", Chunks().Add("IHDR", Bytes(12)).Idat(grey).End().bytes},
      {"second_ihdr", ok().Ihdr(2, 2, 8, 0).Idat(grey).End().bytes},
      {"too_wide", Chunks().Ihdr(65536, 1, 8, 0).Idat(grey).End().bytes},
      {"too_many_pixels", Chunks().Ihdr(4097, 4097, 1, 0).Idat(grey).End().bytes},
      {"zero_height", Chunks().Ihdr(2, 0, 8, 0).Idat(grey).End().bytes},
      {"compression", Chunks().Ihdr(2, 2, 8, 0, 0, 1).Idat(grey).End().bytes},
      {"interlace", Chunks().Ihdr(2, 2, 8, 0, 2).Idat(grey).End().bytes},
      {"depth", Chunks().Ihdr(2, 2, 3, 0).Idat(grey).End().bytes},
      {"palette_size", Chunks().Ihdr(2, 2, 8, 3).Add("PLTE", Bytes(20, 1)).Idat(grey).End().bytes},
      {"palette_missing_entry", Chunks().Ihdr(2, 2, 8, 3).Add("PLTE", Bytes(12, 9)).Add("tRNS", {255, 255, 255, 255, 255, 0})
                                    .Idat({0, 0, 5, 0, 1, 2}).End().bytes},
      {"trns_long", ok().Add("tRNS", Bytes(257, 1)).Idat(grey).End().bytes},
      {"trns_short", Chunks().Ihdr(1, 1, 8, 2).Add("tRNS", {0, 1}).Idat({0, 1, 2, 3}).End().bytes},
      {"gama_short_zero", ok().Add("gAMA", {0, 0, 0, 0}).Add("gAMA", {0, 1}).Idat(grey).End().bytes},
      {"time_text_odd", ok().Add("tIME", {7, 0xE8, 1}).Add("tEXt", {'k', 'e', 'y'}).Add("zTXt", {'k', 0, 0, 9, 9, 9})
                            .Add("zTXt", {'k', 0, 1}).Idat(grey).End().bytes},
      {"idat_before_ihdr_data", ok().Idat(grey).Add("IDAT", {9, 9}).Add("cHRM", Bytes(32)).End().bytes},
  };
  for (const auto& [name, bytes] : seeds) {
    if (!Save(dir / (std::string("gen_bad_") + name + ".png"), bytes)) return 1;
  }
  return 0;
}

// Colours are 24-bit values i * 0x3B2F17 + seed masked to the low 24 bits; for example i = 1 with
// seed 0 gives 0x3B2F17.
std::vector<uint32_t> Table(int entries, uint32_t seed) {
  std::vector<uint32_t> t;
  for (int i = 0; i < entries; ++i) t.push_back((static_cast<uint32_t>(i) * 0x3B2F17u + seed) & 0xFFFFFFu);
  return t;
}

// Indices in rows, each below colours: random when noisy, otherwise the banded (x / 3 + y / 2) %
// colours, e.g. x = 7, y = 3 gives 3 % colours. colours must be at least 1.
Bytes Pixels(int w, int h, int colours, std::mt19937& rng, bool noisy) {
  Bytes p(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int v = noisy ? static_cast<int>(rng() % static_cast<unsigned>(colours)) : (x / 3 + y / 2) % colours;
      p[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(v);
    }
  return p;
}

giftest::Frame MakeFrame(int left, int top, int w, int h, int colours, std::mt19937& rng, bool noisy = false) {
  giftest::Frame f;
  f.left = left;
  f.top = top;
  f.width = w;
  f.height = h;
  f.pixels = Pixels(w, h, colours, rng, noisy);
  // The smallest bit count whose range holds every colour, raised to 2, the smallest LZW code size
  // GIF allows: 5 colours give 3 bits, and 2 colours give 1 bit raised to 2.
  int bits = 1;
  while ((1 << bits) < colours) ++bits;
  f.lzw.minCodeSize = std::max(2, bits);
  return f;
}

// An extension block of any label with the given sub-blocks.
void Extension(Bytes& out, uint8_t label, const Bytes& head, const std::vector<std::string>& blocks) {
  // 0x21 introduces every GIF extension and the label picks its kind.
  out.insert(out.end(), {0x21, label});
  // A non-empty head goes out as the first sub-block, led by its length byte.
  if (!head.empty()) {
    out.push_back(static_cast<uint8_t>(head.size()));
    out.insert(out.end(), head.begin(), head.end());
  }
  for (const std::string& b : blocks) {
    out.push_back(static_cast<uint8_t>(b.size()));
    out.insert(out.end(), b.begin(), b.end());
  }
  // A zero-length sub-block ends the extension.
  out.push_back(0);
}

// All seeds are collected first and saved at the end, so a failed save leaves the files already
// written.
int WriteGifSeeds(const fs::path& dir) {
  std::mt19937 rng(20241210u);
  std::vector<std::pair<std::string, Bytes>> seeds;

  // Still pictures: the old signature, every minimum code size, interlace, local tables.
  {
    // The only GIF87a seed: a 9 x 7 picture with a 2-colour global table.
    giftest::GifWriter w(9, 7, Table(2, 0x102030), "GIF87a");
    w.Add(MakeFrame(0, 0, 9, 7, 2, rng));
    seeds.emplace_back("gen_still87_2col.gif", w.Finish());
  }
  // Code sizes 3 to 8, each with a table of 1 << bits colours; even sizes use noisy pixels, sizes
  // 6 and up are interlaced, and size 5 writes 17-byte sub-blocks and is the only one that passes
  // rng to Add.
  for (int bits : {3, 4, 5, 6, 7, 8}) {
    giftest::GifWriter w(20, 13, Table(1 << bits, static_cast<uint32_t>(bits)));
    giftest::Frame f = MakeFrame(0, 0, 20, 13, 1 << bits, rng, bits % 2 == 0);
    f.interlaced = bits >= 6;
    f.maxSubBlock = bits == 5 ? 17 : 255;
    w.Add(f, bits == 5 ? &rng : nullptr);
    seeds.emplace_back("gen_still_code" + std::to_string(bits) + (f.interlaced ? "_interlaced" : "") + ".gif", w.Finish());
  }
  {
    giftest::GifWriter w(12, 9);  // no global table: every frame brings its own
    giftest::Frame f = MakeFrame(0, 0, 12, 9, 16, rng);
    f.localTable = Table(16, 0x405060);
    f.interlaced = true;
    w.Add(f);
    seeds.emplace_back("gen_local_interlaced.gif", w.Finish());
  }

  // Animations: each disposal, with and without transparency, frames moved about and some
  // partly off the screen, a loop count, delays.
  for (int transparent = 0; transparent < 2; ++transparent) {
    // Two animations on a 16 x 12 screen with one 8-colour table, differing only in transparency
    // and loop count.
    giftest::GifWriter w(16, 12, Table(8, 0x0A0B0C));
    w.Loop(transparent ? 0 : 3);
    for (int k = 0; k < 6; ++k) {
      // Frame k sits at (2k, k) and is 10 - k wide and 8 high. k = 4 ends exactly at the bottom
      // row; k = 5 starts at row 5, so it runs 1 row below the screen, and its left of 12 with
      // width 5 makes it 1 column too wide.
      giftest::Frame f = MakeFrame(k * 2, k, 10 - k, 8, 8, rng, k % 2 == 1);
      if (k == 5) f.left = 12;  // runs past the right edge
      f.control = true;
      // Disposals 0, 1, 2, 3, 0, 1 across the six frames.
      f.disposal = k % 4;
      f.delay = k * 7;
      // When on, the transparent index k % 8 is always inside the 8-colour table; -1 means none.
      f.transparent = transparent ? k % 8 : -1;
      if (k == 3) f.localTable = Table(4, 0x777777);
      if (k == 3) f.lzw.minCodeSize = 2;
      w.Add(f);
    }
    seeds.emplace_back(std::string("gen_anim_disposals") + (transparent ? "_transparent" : "") + ".gif", w.Finish());
  }
  {
    // Every extension kind between frames: comment, plain text, a foreign application block,
    // a graphic control without transparency and one asking for user input.
    giftest::GifWriter w(10, 10, Table(4, 0x112233));
    // A comment extension has no head, only data sub-blocks.
    Extension(w.out, 0xFE, {}, {"dealt by the house", "second block"});
    // The plain text head: grid left, top, width 10 and height 10 as 16-bit little-endian values,
    // an 8 x 8 cell, then foreground and background indices 1 and 0.
    Extension(w.out, 0x01, {0, 0, 0, 0, 10, 0, 10, 0, 8, 8, 1, 0}, {"JACKS OR BETTER"});
    // An application extension's head is an 8-byte identifier followed by a 3-byte code.
    Extension(w.out, 0xFF, {'X', 'M', 'P', ' ', 'D', 'a', 't', 'a', 'X', 'M', 'P'}, {"<x/>"});
    giftest::Frame f = MakeFrame(0, 0, 10, 10, 4, rng);
    f.control = true;
    f.disposal = 2;
    f.delay = 1;
    w.Add(f);
    Extension(w.out, 0xF9, {0x07, 10, 0, 3}, {});  // user input, disposal 1, transparent index 3
    w.Add(MakeFrame(2, 2, 6, 6, 4, rng, true));
    seeds.emplace_back("gen_extensions.gif", w.Finish());
  }
  {
    // Encoders' habits: a full table kept at 12 bits, runs of clear codes, no end code.
    giftest::GifWriter w(64, 40, Table(256, 0x010203));
    // 256 noisy colours at code size 8, large enough to fill the LZW table.
    giftest::Frame full = MakeFrame(0, 0, 64, 40, 256, rng, true);
    full.lzw.full = giftest::FullTable::KeepCoding;
    w.Add(full);
    giftest::Frame runs = MakeFrame(0, 0, 30, 10, 5, rng);
    runs.lzw.clearEvery = 11;
    runs.lzw.clearRun = 3;
    runs.lzw.emitEnd = false;
    runs.control = true;
    runs.disposal = 1;
    w.Add(runs);
    seeds.emplace_back("gen_keep_coding_clear_runs.gif", w.Finish());
  }
  // One damaged file for each way the decoder refuses one.
  const std::vector<uint32_t> grey = Table(4, 0x808080);
  // Each damaged seed starts from a fresh 4 x 4 writer with that table, so no change leaks into
  // the next one.
  auto still = [&] { return giftest::GifWriter(4, 4, grey); };
  const giftest::Frame small = MakeFrame(0, 0, 4, 4, 4, rng);
  // Damaged seeds are queued with the others and saved in the same loop at the end.
  auto damaged = [&](const std::string& name, Bytes bytes) { seeds.emplace_back("gen_bad_" + name + ".gif", std::move(bytes)); };
  Bytes signature = still().Add(small).Finish();
  // Byte 4 is the second digit of the version, so it now reads as an 8 and a version GIF does not
  // define.
  signature[4] = '8';
  damaged("signature", signature);
  // Header, table and trailer with no image between them.
  damaged("trailer_only", still().Finish());
  // Neither a global table nor, from small, a local one, so the pixels index no colours.
  damaged("no_table", giftest::GifWriter(4, 4).Add(small).Finish());
  {
    giftest::GifWriter w = still();
    // A graphic control whose head holds 5 bytes where the format has 4.
    Extension(w.out, 0xF9, {0, 0, 0, 0, 0}, {});
    damaged("control_size", w.Add(small).Finish());
  }
  {
    giftest::GifWriter w = still();
    // A correctly sized control block, followed by 7 where the zero terminator belongs.
    w.out.insert(w.out.end(), {0x21, 0xF9, 4, 0, 0, 0, 0, 7});
    damaged("control_terminator", w.Add(small).Finish());
  }
  {
    giftest::GifWriter w = still();
    // 0xF8 is none of the extension labels the format defines.
    Extension(w.out, 0xF8, {}, {"x"});
    damaged("label", w.Add(small).Finish());
  }
  damaged("code_size", still().RawImage(4, 4, 12, {0xFF, 0xFF, 0xFF}).Finish());
  damaged("first_code", still().RawImage(4, 4, 2, {0x07, 0x00}).Finish());
  damaged("clear_then_end", still().RawImage(4, 4, 2, {0x2C}).Finish());
  damaged("code_past_table", still().RawImage(4, 4, 2, {0x3C, 0x3F}).Finish());
  // An 89a header for a 4 x 4 screen with no global table, followed by 0x99, which is neither the
  // image separator 0x2C, the extension introducer 0x21 nor the trailer 0x3B.
  damaged("operation", Bytes{'G', 'I', 'F', '8', '9', 'a', 4, 0, 4, 0, 0, 0, 0, 0x99});
  Bytes cut = still().Add(small).Finish();
  // Dropping the last 4 bytes removes the trailer and the end of the image data.
  cut.resize(cut.size() - 4);
  damaged("cut", cut);

  for (const auto& [name, bytes] : seeds) {
    if (!Save(dir / name, bytes)) return 1;
  }
  return 0;
}


// Little-endian, low byte first, and only the low 16 bits of v are kept.
void Le16(Bytes& b, uint32_t v) { b.insert(b.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}); }
void Le32(Bytes& b, uint32_t v) {
  Le16(b, v & 0xFFFF);
  Le16(b, v >> 16);
}

// header is the info header size (12 core, 40 info, 52 and up for the larger ones); compression is
// 0 none, 1 RLE8, 2 RLE4, 3 bitfields or 6 alpha bitfields; masks are red, green, blue and alpha.
struct BmpSeed {
  const char* name;
  uint32_t header, bpp, compression;
  int w, h;
  bool topDown;
  uint32_t masks[4];
  uint32_t colours;  // palette entries written (0: all 2^bpp)
  uint32_t gap;      // bytes between the palette and the pixels
};

// Runs of a colour with noisy stretches, so that run-length data has runs and literals; a
// picture larger than a texture sheet gets long runs only, to stay small.
uint8_t Index(int x, int y, uint32_t colours, std::mt19937& rng, bool large) {
  // Blocks 25 wide and 10 high, so large pictures have long runs and few literals.
  if (large) return static_cast<uint8_t>((x / 25 + y / 10) % colours);
  // Columns with (x + 4) % 9 < 5 take the pattern x / 6 + y / 2; columns 1 to 4 of every nine are
  // random, and rng is only called for those.
  return static_cast<uint8_t>(((x + 4) % 9 < 5 ? (x / 6 + y / 2) : rng()) % colours);
}

// Run-length rows: runs of three or more, literals padded to 16 bits, an end of line per row
// and one of picture.
Bytes RleRows(const std::vector<Bytes>& rows, bool rle4) {
  // Encoded runs are count-value pairs, literals are 0, count, then data, 0 0 ends a line and 0 1
  // ends the picture.
  Bytes out;
  // RLE4 runs carry the index in both nibbles, e.g. 3 becomes 0x33, so the run shows a single
  // colour.
  auto pair = [&](uint8_t v) { return static_cast<uint8_t>(rle4 ? v << 4 | v : v); };
  for (const Bytes& r : rows) {
    size_t x = 0;
    while (x < r.size()) {
      size_t run = 1;
      while (x + run < r.size() && r[x + run] == r[x] && run < 255) ++run;
      // The literal grows until three equal pixels start at its end, or until 254 pixels.
      size_t lit = 0;
      while (x + lit < r.size() && lit < 254 &&
             !(x + lit + 2 < r.size() && r[x + lit] == r[x + lit + 1] && r[x + lit] == r[x + lit + 2]))
        ++lit;
      // After a 0 byte, counts 0, 1 and 2 mean end of line, end of picture and delta, so literals
      // shorter than 3 go out as runs of one. For row 1 2 1 1 1 the literal stops at 2 pixels and
      // is too short, so the output is (1,1), (1,2) and then the run (3,1).
      if (run >= 3 || lit < 3) {
        out.insert(out.end(), {static_cast<uint8_t>(run >= 3 ? run : 1), pair(r[x])});
        x += run >= 3 ? run : 1;
        continue;
      }
      out.insert(out.end(), {0, static_cast<uint8_t>(lit)});
      const size_t start = out.size();
      for (size_t k = 0; k < lit; ++k) {
        // RLE8 takes a byte a pixel; RLE4 packs two pixels a byte, the first in the high nibble.
        if (!rle4) out.push_back(r[x + k]);
        else if (k % 2 == 0) out.push_back(static_cast<uint8_t>(r[x + k] << 4));
        else out.back() |= r[x + k];
      }
      // Literal data is padded to a 16-bit boundary.
      if ((out.size() - start) % 2) out.push_back(0);
      x += lit;
    }
    out.insert(out.end(), {0, 0});
  }
  out.insert(out.end(), {0, 1});
  return out;
}

// Core headers are 12 bytes with 16-bit sizes and 3-byte palette entries; the others use 32-bit
// sizes and 4-byte entries.
Bytes WriteBmp(const BmpSeed& s, std::mt19937& rng) {
  const bool core = s.header == 12, rle = s.compression == 1 || s.compression == 2;
  // No palette above 8 bits; otherwise the colours field, or 2^bpp when it is 0.
  const uint32_t entries = s.bpp > 8 ? 0 : s.colours ? s.colours : 1u << s.bpp;
  Bytes pixels;
  if (rle) {
    std::vector<Bytes> rows(static_cast<size_t>(s.h), Bytes(static_cast<size_t>(s.w)));
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) rows[y][x] = Index(x, y, entries, rng, s.w * s.h > 4096);
    pixels = RleRows(rows, s.compression == 2);
  } else {
    // Rows are padded to whole 32-bit words, e.g. width 13 at 1 bit gives (13 + 31) / 32 * 4 = 4
    // bytes.
    const size_t stride = (static_cast<size_t>(s.w) * s.bpp + 31) / 32 * 4;
    for (int y = 0; y < s.h; ++y) {
      Bytes row;
      uint32_t bits = 0, held = 0;
      for (int x = 0; x < s.w; ++x) {
        // Above 8 bits the value mixes x, y and a little noise, spread over the bytes by
        // 0x01010101, and its low bpp / 8 bytes are written little-endian.
        const uint32_t v = s.bpp <= 8 ? Index(x, y, entries, rng, false) : static_cast<uint32_t>(x * 0x1357 + y * 0x2469 + rng() % 7) * 0x01010101u;
        if (s.bpp < 8) {
          // Sub-byte depths pack the first pixel into the high bits and flush every 8 bits; bpp of
          // 1, 2 or 4 divides 8, so a byte always fills exactly.
          held = held << s.bpp | v;
          if ((bits += s.bpp) == 8) row.push_back(static_cast<uint8_t>(held)), bits = held = 0;
        } else {
          for (uint32_t k = 0; k < s.bpp / 8; ++k) row.push_back(static_cast<uint8_t>(v >> (8 * k)));
        }
      }
      // The leftover pixels of the row move to the top of the last byte.
      if (bits) row.push_back(static_cast<uint8_t>(held << (8 - bits)));
      // Zero padding up to the stride.
      row.resize(stride);
      pixels.insert(pixels.end(), row.begin(), row.end());
    }
  }
  Bytes info;
  Le32(info, s.header);
  if (core) {
    Le16(info, static_cast<uint32_t>(s.w));
    Le16(info, static_cast<uint32_t>(s.h));
    Le16(info, 1);
    Le16(info, s.bpp);
  } else {
    Le32(info, static_cast<uint32_t>(s.w));
    // A negative height marks the rows as stored top row first.
    Le32(info, static_cast<uint32_t>(s.topDown ? -s.h : s.h));
    Le16(info, 1);
    Le16(info, s.bpp);
    Le32(info, s.compression);
    // The image size field matches the pixel bytes, run-length data included.
    Le32(info, static_cast<uint32_t>(pixels.size()));
    Le32(info, 2835);
    Le32(info, 2835);
    // The colours-used field; 0 means a full palette, matching entries.
    Le32(info, s.colours);
    Le32(info, 0);
    // A 40-byte header with compression 3 or 6 gets its masks after the header: 3, or 4 with
    // alpha. Larger headers hold their masks inside the header.
    const bool extraMasks = s.header == 40 && (s.compression == 3 || s.compression == 6);
    for (int k = 0; k < 4 && (s.header >= 52 + 4u * k || (extraMasks && k < (s.compression == 6 ? 4 : 3))); ++k)
      Le32(info, s.masks[k]);
    // Pads the info header with zeros to its declared size plus any masks that follow it, e.g. 124
    // bytes for the largest header.
    info.resize(std::max<size_t>(info.size(), s.header + (extraMasks ? (s.compression == 6 ? 16 : 12) : 0)));
    // Bytes 56 to 59 of the larger headers hold the colour space type; stored little-endian,
    // 'BGRs' reads back as 'sRGB'.
    if (s.header >= 108) info[56] = 'B', info[57] = 'G', info[58] = 'R', info[59] = 's';  // colour space
  }
  for (uint32_t k = 0; k < entries; ++k) {
    info.insert(info.end(), {static_cast<uint8_t>(k * 41), static_cast<uint8_t>(255 - k * 13), static_cast<uint8_t>(k * 7)});
    if (!core) info.push_back(0);
  }
  // The gap bytes, 0xEE, sit between the palette and the pixels; the offset written below skips
  // them.
  info.resize(info.size() + s.gap, 0xEE);
  Bytes out{'B', 'M'};
  // File size and pixel offset count the 14-byte file header; e.g. core_24 (5 x 3) has 16-byte
  // rows, 48 pixel bytes and a 12-byte header, so 74 bytes with pixels at 26.
  Le32(out, static_cast<uint32_t>(14 + info.size() + pixels.size()));
  Le32(out, 0);
  Le32(out, static_cast<uint32_t>(14 + info.size()));
  out.insert(out.end(), info.begin(), info.end());
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

int WriteBmpSeeds(const fs::path& dir) {
  std::mt19937 rng(20261213u);
  const BmpSeed seeds[] = {
      {"core_1", 12, 1, 0, 13, 5, false, {}, 0, 0},
      {"core_4", 12, 4, 0, 7, 4, false, {}, 0, 0},
      {"core_8", 12, 8, 0, 5, 3, false, {}, 0, 0},
      {"core_24", 12, 24, 0, 5, 3, false, {}, 0, 0},
      {"info_1_two_colours_gap", 40, 1, 0, 33, 3, false, {}, 2, 10},
      {"info_4_topdown", 40, 4, 0, 9, 4, true, {}, 12, 0},
      {"info_8_short_palette", 40, 8, 0, 11, 3, false, {}, 20, 0},
      {"info_16_555", 40, 16, 0, 7, 3, false, {}, 0, 0},
      {"info_24_wide", 40, 24, 0, 37, 2, false, {}, 0, 0},
      {"info_24_topdown", 40, 24, 0, 5, 4, true, {}, 0, 0},
      {"info_32", 40, 32, 0, 6, 3, false, {}, 0, 0},
      {"bitfields_32_high", 40, 32, 3, 5, 3, true, {0xFFC00000u, 0x003FF000u, 0x00000FFCu, 0}, 0, 0},
      {"alphabitfields_4444", 40, 16, 6, 6, 2, false, {0x0F00, 0x00F0, 0x000F, 0xF000}, 0, 0},
      {"v2_masks_32", 52, 32, 3, 4, 2, false, {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0}, 0, 0},
      {"v3_argb_1555", 56, 16, 3, 5, 3, false, {0x7C00, 0x03E0, 0x001F, 0x8000}, 0, 0},
      {"v4_argb32_topdown", 108, 32, 3, 4, 3, true, {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}, 0, 0},
      {"v5_missing_blue_mask", 124, 32, 3, 3, 2, false, {0x00FF0000u, 0x0000FF00u, 0, 0}, 0, 0},
      {"rle8", 40, 8, 1, 29, 6, false, {}, 0, 0},
      {"rle8_topdown_16_colours", 40, 8, 1, 23, 5, true, {}, 16, 0},
      {"rle4", 40, 4, 2, 31, 6, false, {}, 0, 0},
      {"rle4_odd", 40, 4, 2, 9, 3, false, {}, 5, 0},
      {"rle8_over_sheets", 40, 8, 1, 150, 70, false, {}, 0, 0},
  };
  for (const BmpSeed& s : seeds) {
    if (!Save(dir / (std::string("gen_") + s.name + ".bmp"), WriteBmp(s, rng))) return 1;
  }
  // Run-length data with a delta, an early end of picture and a run past the row's end.
  Bytes delta = WriteBmp({"", 40, 8, 1, 8, 4, false, {}, 4, 0}, rng);
  delta.resize(delta[10]);  // up to the pixel data
  delta.insert(delta.end(), {12, 1, 0, 0, 0, 2, 3, 1, 0, 3, 1, 2, 3, 0, 0, 2, 0, 2, 0, 1});
  if (!Save(dir / "gen_rle8_delta_early_end.bmp", delta)) return 1;
  // One damaged file for each way the reader refuses one.
  auto bad = [&](const char* name, Bytes b) { return Save(dir / (std::string("gen_bad_") + name + ".bmp"), b); };
  // 4 x 4 at 24 bits: 12-byte rows, 48 pixel bytes, pixels at 54, 102 bytes in all. Byte 14 is the
  // low byte of the info header size, 28 that of the bit depth, and 10 that of the pixel offset,
  // which now points past the file's end. Byte 1 is the second letter of the magic.
  Bytes b = WriteBmp({"", 40, 24, 0, 4, 4, false, {}, 0, 0}, rng);
  Bytes cut(b.begin(), b.end() - 9), header = b, depth = b, offset = b, magic = b;
  header[14] = 20;
  depth[28] = 2;
  offset[10] = 0xF0;
  magic[1] = 'A';
  // Cutting 6 bytes drops the end of picture and the tail of the last line.
  Bytes rle = WriteBmp({"", 40, 8, 1, 16, 4, false, {}, 0, 0}, rng);
  rle.resize(rle.size() - 6);
  // The first mask is split into two separate runs of bits.
  Bytes mask = WriteBmp({"", 40, 16, 3, 3, 2, false, {0xF00F, 0x00F0, 0x0F00, 0}, 0, 0}, rng);
  // Run-length type 1 belongs to 8-bit pictures; this one declares 4 bits.
  Bytes rleDepth = WriteBmp({"", 40, 4, 1, 3, 2, false, {}, 0, 0}, rng);
  Bytes palette = WriteBmp({"", 40, 8, 0, 3, 2, false, {}, 0, 0}, rng);
  // Bytes 46 and 47 are the low half of the colours-used field, so it reads 0x0101 = 257.
  palette[46] = palette[47] = 1;  // 257 entries
  Bytes huge = WriteBmp({"", 40, 24, 0, 1, 1, false, {}, 0, 0}, rng);
  // Bytes 18 to 21 hold the width and 21 is its top byte, so width 1 becomes 0x40000001.
  huge[21] = 0x40;  // a width of a billion
  if (!bad("cut", cut) || !bad("header_size", header) || !bad("depth", depth) || !bad("offset", offset) ||
      !bad("magic", magic) || !bad("rle_cut", rle) || !bad("mask", mask) || !bad("rle8_depth4", rleDepth) ||
      !bad("palette", palette) || !bad("huge", huge))
    return 1;
  return 0;
}

// Types 2, 3 and 10 are raw true colour, raw grey and run-length true colour; in the descriptor
// 0x20 puts the first row at the top and 0x10 the first pixel at the right, and the low bits count
// alpha bits.
struct TgaSeed {
  const char* name;
  uint8_t type, depth, descriptor, idLength;
  int w, h;
};

Bytes WriteTga(const TgaSeed& s, std::mt19937& rng) {
  // Every type from 9 up is written as run-length packets.
  const bool rle = s.type >= 9;
  const int bpp = (s.depth + 7) / 8;
  // 18-byte header: id length, no colour map, the type, nine zero bytes for the map fields and the
  // origin, then width, height, depth and descriptor.
  Bytes out{s.idLength, 0, s.type, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Le16(out, static_cast<uint32_t>(s.w));
  Le16(out, static_cast<uint32_t>(s.h));
  out.insert(out.end(), {s.depth, s.descriptor});
  // The id field is idLength letters, skipped by the pixel offset.
  for (int k = 0; k < s.idLength; ++k) out.push_back(static_cast<uint8_t>('a' + k % 26));
  std::vector<Bytes> px;
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) {
      Bytes p;
      // Large pictures use blocks 20 by 10; others take the pattern on four of every eight columns
      // and random values on the rest, written as bpp little-endian bytes.
      const uint32_t v = s.w * s.h > 4096 ? static_cast<uint32_t>(x / 20 * 0x30 + y / 10 * 0x0F0E0D)
                         : (x + 3) % 8 < 4 ? static_cast<uint32_t>(x / 4 * 0x30 + y * 0x0F0E0D)
                                           : static_cast<uint32_t>(rng());
      for (int k = 0; k < bpp; ++k) p.push_back(static_cast<uint8_t>(v >> (8 * k)));
      px.push_back(p);
    }
  // Packets run across rows, as the format allows.
  for (size_t i = 0; i < px.size();) {
    size_t run = 1;
    while (rle && i + run < px.size() && px[i + run] == px[i] && run < 128) ++run;
    if (rle && run >= 2) {
      out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
      out.insert(out.end(), px[i].begin(), px[i].end());
      i += run;
      continue;
    }
    size_t lit = 1;
    while (i + lit < px.size() && lit < 128 && (!rle || !(i + lit + 1 < px.size() && px[i + lit] == px[i + lit + 1]))) ++lit;
    if (rle) out.push_back(static_cast<uint8_t>(lit - 1));
    for (size_t k = 0; k < lit; ++k) out.insert(out.end(), px[i + k].begin(), px[i + k].end());
    i += lit;
  }
  // The footer of the newer version of the format.
  const char footer[] = "\0\0\0\0\0\0\0\0TRUEVISION-XFILE.";
  out.insert(out.end(), footer, footer + sizeof footer);
  return out;
}

int WriteTgaSeeds(const fs::path& dir) {
  std::mt19937 rng(20261214u);
  const TgaSeed seeds[] = {
      {"raw24_bottom_left", 2, 24, 0x00, 0, 7, 3},  {"raw24_top_left_id", 2, 24, 0x20, 9, 5, 4},
      {"raw32_bottom_right", 2, 32, 0x18, 0, 6, 3}, {"raw32_top_right", 2, 32, 0x38, 3, 3, 5},
      {"raw24_wide", 2, 24, 0x00, 0, 70, 1},        {"rle24_top_left", 10, 24, 0x20, 0, 21, 5},
      {"rle32_bottom_right", 10, 32, 0x18, 2, 13, 4}, {"rle24_long_runs", 10, 24, 0x00, 0, 300, 2},
      {"rle32_top_right", 10, 32, 0x38, 0, 4, 9},   {"grey8", 3, 8, 0x20, 0, 4, 3},
      {"raw16", 2, 16, 0x01, 0, 4, 3},            {"rle32_over_sheets", 10, 32, 0x20, 0, 140, 70},
  };
  for (const TgaSeed& s : seeds) {
    if (!Save(dir / (std::string("gen_") + s.name + ".tga"), WriteTga(s, rng))) return 1;
  }
  auto bad = [&](const char* name, Bytes b) { return Save(dir / (std::string("gen_bad_") + name + ".tga"), b); };
  // Both are 8 x 4; the raw one keeps its 18 header bytes and all but 5 of its 96 pixel bytes, and
  // loses the footer.
  Bytes raw = WriteTga({"", 2, 24, 0, 0, 8, 4}, rng), rle = WriteTga({"", 10, 32, 0, 0, 8, 4}, rng);
  raw.resize(18 + 8 * 4 * 3 - 5);
  rle.resize(rle.size() / 2);
  Bytes empty = WriteTga({"", 2, 24, 0, 0, 0, 4}, rng);
  Bytes claims = WriteTga({"", 10, 24, 0, 0, 2, 2}, rng);
  // Bytes 13 and 15 are the high bytes of width and height, so 2 x 2 becomes 0x7F02 x 0x7F02, i.e.
  // 32514 a side.
  claims[13] = claims[15] = 0x7F;  // far more pixels than the packets can hold
  // header keeps 11 of the 18 header bytes; map declares a colour map on a true colour picture
  // with all map fields zero.
  Bytes header(raw.begin(), raw.begin() + 11), map = empty;
  map[1] = 1;
  if (!bad("raw_cut", raw) || !bad("rle_cut", rle) || !bad("zero_width", empty) || !bad("rle_claims", claims) ||
      !bad("header_cut", header) || !bad("map_on_true_colour", map))
    return 1;
  return 0;
}

struct JpegSeed {
  const char* name;
  int w, h, components;
  int hSample, vSample;  // of the first component
  bool progressive, optimize, arithmetic;
  int restartRows, quality;
};

Bytes WriteJpeg(const JpegSeed& s, std::mt19937& rng) {
  // Interleaved samples: column * 9 + row * 5 + component * 60 plus up to 23 of noise, none above
  // 4096 pixels, wrapped to 8 bits.
  std::vector<JSAMPLE> pixels(static_cast<size_t>(s.w) * s.h * s.components);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<JSAMPLE>((i / s.components % s.w) * 9 + i / (s.components * s.w) * 5 + i % s.components * 60 + (s.w * s.h > 4096 ? 0 : rng() % 24));
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  // jpeg_std_error's default error_exit prints the message and exits the program, so a refused
  // setting ends the run here.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output buffer and sets mem and size; it is copied and released with free
  // after compression.
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = static_cast<JDIMENSION>(s.w);
  c.image_height = static_cast<JDIMENSION>(s.h);
  c.input_components = s.components;
  c.in_color_space = s.components == 1 ? JCS_GRAYSCALE : s.components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&c);
  // Four components are stored as YCCK for the seed with restarts and as CMYK otherwise; libjpeg
  // adds an Adobe marker for both.
  if (s.components == 4) jpeg_set_colorspace(&c, s.restartRows ? JCS_YCCK : JCS_CMYK);
  // TRUE forces baseline-compatible quantisation tables of 8-bit values.
  jpeg_set_quality(&c, s.quality, TRUE);
  // jpeg_set_defaults leaves every other component at 1 x 1, so 1,1 here gives 4:4:4 and 2,2 gives
  // 4:2:0.
  c.comp_info[0].h_samp_factor = s.hSample;
  c.comp_info[0].v_samp_factor = s.vSample;
  c.optimize_coding = s.optimize;
  c.arith_code = s.arithmetic;
  // A restart marker every this many MCU rows; 0 writes none.
  c.restart_in_rows = s.restartRows;
  // The progression script depends on the component count, so it must follow the colour space
  // setup.
  if (s.progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  const char comment[] = "dealt by the house";
  // Markers can only be written after jpeg_start_compress and before the first scanline.
  jpeg_write_marker(&c, JPEG_COM, reinterpret_cast<const JOCTET*>(comment), sizeof comment - 1);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = &pixels[static_cast<size_t>(c.next_scanline) * s.w * s.components];
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Bytes out(mem, mem + size);
  std::free(mem);
  return out;
}

int WriteJpegSeeds(const fs::path& dir) {
  std::mt19937 rng(20261215u);
  const JpegSeed seeds[] = {
      {"baseline_444", 9, 7, 3, 1, 1, false, false, false, 0, 90},
      {"progressive_420", 21, 17, 3, 2, 2, true, false, false, 0, 70},
      {"progressive_grey", 10, 9, 1, 1, 1, true, false, false, 0, 60},
      {"restarts_420", 33, 24, 3, 2, 2, false, false, false, 1, 75},
      {"arithmetic", 12, 12, 3, 2, 2, false, false, true, 0, 75},
      {"cmyk_adobe", 8, 8, 4, 1, 1, false, false, false, 0, 80},
      {"ycck_adobe", 9, 8, 4, 1, 1, false, false, false, 1, 80},
      {"one_pixel", 1, 1, 3, 2, 2, false, false, false, 0, 100},
      {"progressive_over_sheets", 150, 70, 3, 2, 2, true, true, false, 0, 30},
  };
  for (const JpegSeed& s : seeds) {
    if (!Save(dir / (std::string("gen_") + s.name + ".jpg"), WriteJpeg(s, rng))) return 1;
  }
  // Damaged: the frame's size out of range or zero.
  Bytes wide = WriteJpeg({"", 19, 13, 3, 2, 2, false, false, false, 0, 75}, rng), zero = wide;
  for (size_t i = 0; i + 8 < wide.size(); ++i) {
    if (wide[i] == 0xFF && wide[i + 1] == 0xC0) {
      wide[i + 5] = wide[i + 7] = 0x20;  // over 8000 a side: more pixels than a picture may have
      zero[i + 5] = zero[i + 6] = 0;
      break;
    }
  }
  if (!Save(dir / "gen_bad_huge.jpg", wide) || !Save(dir / "gen_bad_zero_height.jpg", zero))
    return 1;
  return 0;
}


// --- HTML pages ----------------------------------------------------------------------------

// The value an attribute takes in variant v of a page: the kinds of value each one is read
// as (numbers, percentages, colours, names, lists, bare flags).
std::string AttrValue(const std::string& attr, int v) {
  // Picks by v modulo the list length, e.g. ALIGN with v = 13 picks index 3, "top".
  auto pick = [v](std::initializer_list<const char*> list) { return std::string(list.begin()[v % list.size()]); };
  if (attr == "HREF") return pick({"#top", "page.html#x", "mailto:a@b.c", "../up/index.html"});
  if (attr == "NAME") return pick({"top", "x", "m"});
  if (attr == "SRC" || attr == "BACKGROUND") return pick({"pic.gif", "a.bmp", "x.jpg", "y.png"});
  if (attr == "ALT") return pick({"alt &amp; text", "a \"b\""});
  if (attr == "ALIGN")
    return pick({"left", "center", "right", "top", "middle", "bottom", "baseline", "absmiddle", "texttop", "BOTTOM"});
  if (attr == "VALIGN") return pick({"top", "middle", "bottom", "baseline"});
  if (attr == "TEXT" || attr == "BGCOLOR" || attr == "LINK" || attr == "VLINK" || attr == "OLINK" ||
      attr == "ACTIVE" || attr == "COLOR" || attr == "BORDERCOLOR") {
    // k mixes the variant with the name length; one value in four is a raw or malformed colour,
    // the rest a named colour from the table.
    const int k = v * 7 + static_cast<int>(attr.size());
    if (k % 4 == 3) return pick({"#FF8040", "12a", "zz", "#"});
    return html::NamedColorAt(k % html::kNamedColorCount).Name;
  }
  if (attr == "COLSPAN" || attr == "ROWSPAN") return pick({"2", "0", "3", "-1"});
  if (attr == "BORDER") return pick({"1", "0", "4"});
  if (attr == "CELLPADDING" || attr == "CELLSPACING" || attr == "HSPACE" || attr == "VSPACE") return pick({"4", "0", "9"});
  if (attr == "WIDTH" || attr == "HEIGHT") return pick({"50%", "120", "-5", "100%", "0"});
  if (attr == "START" || attr == "MAXLENGTH") return pick({"3", "8", "0"});
  if (attr == "VALUE") return pick({"v", "7", "a &lt; b"});
  if (attr == "TYPE")
    return pick({"text", "password", "checkbox", "radio", "submit", "reset", "hidden", "image", "file", "A", "a", "I",
                 "i", "1", "disc", "circle", "square"});
  if (attr == "METHOD") return pick({"post", "get"});
  if (attr == "ACTION") return "cgi";
  if (attr == "SIZE") return pick({"3", "+2", "-1", "7", "40", "1"});
  if (attr == "COLS") return pick({"20", "50%,*", "*,2*"});
  if (attr == "ROWS") return pick({"3", "30%,70%", "*"});
  if (attr == "FACE") return pick({"Arial,Courier", "Times"});
  if (attr == "CLEAR") return pick({"left", "right", "all"});
  if (attr == "USEMAP") return "#m";
  if (attr == "SHAPE") return pick({"rect", "circle", "poly", "default"});
  if (attr == "COORDS") return pick({"0,0,10,10", "5,5,4", "0,0,10,0,5,8"});
  if (attr == "TARGET") return pick({"_blank", "main", "_top"});
  if (attr == "SCROLLING") return pick({"yes", "no", "auto"});
  if (attr == "LANGUAGE") return "JavaScript";
  if (attr == "FRAMEBORDER" || attr == "MARGINWIDTH" || attr == "MARGINHEIGHT") return pick({"0", "2"});
  if (attr == "LOOP") return pick({"-1", "2", "infinite"});
  if (attr == "ONCLICK") return "go()";
  if (attr == "WRAP") return pick({"off", "virtual", "physical"});
  if (attr == "HTTP-EQUIV") return "Content-Type";
  if (attr == "CONTENT")
    return std::string("text/html; charset=windows-") + html::CharsetAt(v % html::kCharsetCount).Name;
  if (attr == "ENCTYPE") return "text/plain";
  // An empty value tells AllAttributes to write the name alone.
  return {};  // a flag: CHECKED, MULTIPLE, SELECTED, ISMAP, NOHREF, ...
}

// Every attribute of the table on one tag, quoted three ways by variant.
std::string AllAttributes(int v) {
  std::string out;
  // Each attribute uses v + a as its variant, so neighbouring attributes step through their own
  // lists. When (a + v) % 3 is 0 the name keeps its table spelling; otherwise | 0x20 lower-cases
  // its first ASCII letter.
  for (int a = 0; a < html::AttrCount; ++a) {
    const std::string name = html::AttrName(a);
    const std::string value = AttrValue(name, v + a);
    out += ' ';
    out += (a + v) % 3 == 0 ? name : std::string(1, static_cast<char>(name[0] | 0x20)) + name.substr(1);
    if (value.empty()) continue;
    // v % 3 picks double quotes, single quotes with spaces round the '=', or a bare value, which
    // falls back to double quotes when it holds a space.
    if (v % 3 == 0) out += "=\"" + value + "\"";
    else if (v % 3 == 1) out += " = '" + value + "'";
    else if (value.find(' ') == std::string::npos) out += "=" + value;
    else out += "=\"" + value + "\"";
  }
  return out;
}

std::string EntityText(int v) {
  std::string out;
  // Each entity takes one of four forms by (e + v) % 4: no semicolon and a space, a semicolon and
  // a letter, upper-cased, or plain; the four variants give each entity every form.
  for (int e = 0; e < html::kEntityCount; ++e) {
    const std::string name = html::EntityAt(e).Name;
    if ((e + v) % 4 == 0) out += "&" + name + " ";
    else if ((e + v) % 4 == 1) out += "&" + name + ";x";
    else if ((e + v) % 4 == 2) out += "&" + vx::UpperCase(name) + "; ";
    else out += "&" + name + ";";
  }
  // Numeric and broken references appended after the named ones.
  for (const char* n : {"&#9;", "&#10;", "&#32;", "&#169;", "&#8364;", "&#65535;", "&#1234567;", "&#;", "&#x41;", "&#65",
                        "&abcdefgh;", "& ", "&amp"})
    out += n;
  return out;
}

// The tags that only mean something inside another one.
std::string InContext(const std::string& tag, const std::string& element) {
  // Table parts, list items, options, map areas, frames, form controls and head elements go inside
  // the element that gives them meaning; every other tag goes in a paragraph.
  if (tag == "TD" || tag == "TH") return "<TABLE BORDER><TR>" + element + "<TD>b</TABLE>";
  if (tag == "TR" || tag == "CAPTION") return "<TABLE>" + element + "<TR><TD>c</TD></TR></TABLE>";
  if (tag == "OPTION" || tag == "SELECTED") return "<FORM><SELECT NAME=s>" + element + "<OPTION>z</SELECT></FORM>";
  if (tag == "LI") return "<UL>" + element + "<LI>w</UL><OL TYPE=i>" + element + "</OL>";
  if (tag == "DD" || tag == "DT") return "<DL>" + element + "<DT>t<DD>d</DL>";
  if (tag == "AREA") return "<MAP NAME=m>" + element + "</MAP><IMG SRC=p.gif USEMAP=#m>";
  if (tag == "FRAME" || tag == "NOFRAMES") return "<FRAMESET COLS=\"50%,*\">" + element + "<FRAME SRC=b.html></FRAMESET>";
  if (tag == "INPUT" || tag == "TEXTAREA" || tag == "BUTTON" || tag == "SELECT") return "<FORM ACTION=x>" + element + "</FORM>";
  if (tag == "TITLE" || tag == "META" || tag == "BASE") return "<HTML><HEAD>" + element + "</HEAD><BODY>b</BODY></HTML>";
  return "<P>" + element + "</P>";
}

int WriteHtmlSeeds(const fs::path& dir) {
  std::vector<std::pair<std::string, std::string>> pages;
  // Three variants a tag, each with every attribute; a tag named H opens as H1 to H6, chosen by (t
  // + v) % 6.
  for (int t = 0; t < html::TagCount; ++t) {
    const std::string tag = html::TagName(t);
    for (int v = 0; v < 3; ++v) {
      const std::string open = tag == "H" ? "H" + std::to_string(1 + (t + v) % 6) : tag;
      std::string element = "<" + open + AllAttributes(v + t) + ">";
      // The variants differ in content: inline markup with CR LF and an entity without a
      // semicolon, or spaces with &nbsp; and, for variant 2, a tab and a BR.
      element += v == 1 ? "a <B>b</B>\r\nc&amp;d &copy" : "text  &nbsp; " + std::string(v == 2 ? "\t<BR>x" : "y");
      element += "</" + open + ">";
      // Variant 2 adds a stray lower-case end tag that carries junk after the name.
      if (v == 2) element += "</" + vx::LowerCase(tag) + " junk>";
      pages.emplace_back("gen_html_" + vx::LowerCase(tag) + "_" + std::to_string(v) + ".html", InContext(tag, element));
    }
  }
  // Each page puts entities in text, PRE, TEXTAREA and an attribute value, shifting the variant by
  // one per context.
  for (int v = 0; v < 4; ++v) {
    pages.emplace_back("gen_html_entities_" + std::to_string(v) + ".html",
                       "<P>" + EntityText(v) + "</P><PRE>" + EntityText(v + 1) + "</PRE><FORM><TEXTAREA>" +
                           EntityText(v + 2) + "</TEXTAREA><INPUT VALUE=\"" + EntityText(v + 3) + "\"></FORM>");
  }
  std::string colours = "<BODY BGCOLOR=navy TEXT=\"#ffffff\" LINK=Red>";
  for (int c = 0; c < html::kNamedColorCount; ++c) {
    const std::string name = html::NamedColorAt(c).Name;
    // Odd indices lower-case the colour name; BORDERCOLOR gets '#' with the decimal index.
    colours += "<FONT COLOR=" + (c % 2 ? vx::LowerCase(name) : name) + ">" + name + "</FONT><TABLE BGCOLOR=" + name +
               " BORDERCOLOR=#" + std::to_string(c) + "><TR><TD>x</TD></TR></TABLE>";
  }
  pages.emplace_back("gen_html_colours.html", colours);
  // Odd charsets are written with an "iso-" prefix, even ones with "windows-", and each page
  // carries numeric references and raw high bytes to be read in that charset.
  for (int c = 0; c < html::kCharsetCount; ++c) {
    pages.emplace_back("gen_html_charset_" + std::to_string(c) + ".html",
                       std::string("<HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=") +
                           (c % 2 ? "iso-" : "windows-") + html::CharsetAt(c).Name +
                           "\"></HEAD><P>&#8364; &#8482; &#1046; &#946; &trade; \x80\x99\xC0\xFF</P>");
  }
  std::string fonts = "<BASEFONT SIZE=2>";
  // Absolute, relative and out-of-range sizes, each inside and outside PRE.
  for (const char* size : {"1", "2", "3", "4", "5", "6", "7", "+1", "+4", "-1", "-3", "9", "0"})
    fonts += std::string("<FONT SIZE=") + size + " FACE=\"Courier New\">s</FONT><PRE><FONT SIZE=" + size + ">p</FONT></PRE>";
  pages.emplace_back("gen_html_font_sizes.html", fonts + "<BIG><BIG>b</BIG></BIG><SMALL>s</SMALL><SUB>1<SUP>2</SUP></SUB>");
  std::string pre = "<PRE>";
  for (int t = 0; t < html::TagCount; ++t) {
    const std::string tag = html::TagName(t);
    std::string attributes;
    // Three attributes a tag, starting at the tag's index and wrapping round the attribute table.
    for (int a = t; a < t + 3; ++a) {
      const std::string name = html::AttrName(a % html::AttrCount);
      attributes += " " + name + "=\"" + AttrValue(name, t) + "\"";
    }
    pre += "<" + tag + attributes + ">" + tag + "\r\n\tx  y</" + tag + ">";
  }
  pages.emplace_back("gen_html_pre_every_tag.html", pre + "</PRE>");
  for (const auto& [name, text] : pages)
    if (text.size() > 8192 || !Save(dir / name, Bytes(text.begin(), text.end()))) return 1;
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  // The HTML mode writes only the pages into the given folder; a failure to create it is not
  // reported itself but shows up as a failed save.
  if (argc == 3 && std::string(argv[1]) == "--html") {
    std::error_code ec;
    fs::create_directories(argv[2], ec);
    return WriteHtmlSeeds(argv[2]);
  }
  // Exit code 2 for wrong usage, 1 for a failed write.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder> | --html <folder>\n", argv[0]);
    return 2;
  }
  const fs::path root(argv[1]);
  std::error_code ec;
  // One folder per fuzz target under the corpus root; the || chain stops at the first writer that
  // fails and skips the rest.
  fs::create_directories(root / "fuzz_png", ec);
  fs::create_directories(root / "fuzz_gif", ec);
  for (const char* kind : {"fuzz_bmp", "fuzz_tga", "fuzz_jpeg"}) fs::create_directories(root / kind, ec);
  if (WritePngSeeds(root / "fuzz_png") != 0 || WriteDamagedPngSeeds(root / "fuzz_png") != 0 ||
      WriteGifSeeds(root / "fuzz_gif") != 0 || WriteBmpSeeds(root / "fuzz_bmp") != 0 ||
      WriteTgaSeeds(root / "fuzz_tga") != 0 || WriteJpegSeeds(root / "fuzz_jpeg") != 0) {
    std::fprintf(stderr, "cannot write the seeds under %s\n", argv[1]);
    return 1;
  }
  return 0;
}
