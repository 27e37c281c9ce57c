// The help pages of the program folder's "Help" folder: the hand-written pages of data/help
// with the list of machines filled in, one page per video-poker machine made from the
// catalogue and the machine's set-up (so the pay tables shown are the ones played), and the
// pictures the pages show, as GIF (flat art) or JPEG (screens): the viewer shows no PNG.
#include "tools/datagen/HelpPages.h"

#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cctype>
#include <map>
#include <set>

#include "core/Exception.h"
#include "core/StrUtils.h"
#include "games/Cards.h"
#include "games/GameData.h"
#include "games/GameManager.h"
#include "games/GameStatistics.h"
#include "games/PokerVariants.h"
#include "games/SlotsDefs.h"
#include "tools/datagen/Art.h"
#include "tools/datagen/ArtKit.h"
#include "tools/datagen/Look.h"
#include "tools/datagen/PokerLook.h"
#include "tools/datagen/PokerPreview.h"

namespace fs = std::filesystem;

namespace vx::datagen {

namespace {

// Every occurrence of this marker in a hand-written page is replaced by the generated list of
// machines; the marker starts with '<', so the escaped titles in that list cannot form it again.
constexpr const char* kGamesMarker = "<!--VX:GAMES-->";
// The opening tag shared by every generated page; its background points at the felt.gif tile that
// BuildHelpFiles writes next to the pages.
constexpr const char* kBody =
    "<body bgcolor=\"#0A2E1C\" text=\"#F3E6C2\" link=\"#F2D98A\" vlink=\"#C99E38\" olink=\"#FFFFFF\" "
    "background=\"felt.gif\">\n";

// Makes text safe to put between tags by replacing only '&', '<' and '>', so "A<B & C" becomes
// "A&lt;B &amp; C"; quotes pass through unchanged.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

// "JACKS OR BETTER 9/6" as "Jacks or Better 9/6" reads better in running text; roman
// numbers stay capitals.
std::string Capitalised(const std::string& s) {
  // Words kept in lower case unless they open the string, so "JACKS OR BETTER" becomes "Jacks or
  // Better".
  static const std::set<std::string> kSmall = {"of", "a", "or", "and", "thru", "the", "to"};
  std::string out;
  size_t i = 0;
  // Walks the string in runs: a run of letters and digits is one word, and any other character is
  // copied on its own. For "JACKS OR BETTER 9/6" the words are JACKS, OR, BETTER, 9 and 6, with
  // the spaces and the '/' copied between them.
  while (i < s.size()) {
    size_t j = i;
    while (j < s.size() && std::isalnum(static_cast<unsigned char>(s[j]))) ++j;
    // A character that is not a letter or a digit ends no word, so it is copied as it stands and
    // the scan moves on.
    if (j == i) {
      out += s[i++];
      continue;
    }
    std::string word = vx::LowerCase(s.substr(i, j - i));
    // A word counts as roman only if it has two or more letters and every one is 'i' or 'v', so
    // "ii" and "iv" become "II" and "IV". A lone "v" or "i" is not treated as roman and just gets
    // a capital first letter.
    const bool roman = word.find_first_not_of("iv") == std::string::npos && word.size() > 1;
    if (roman) {
      word = vx::UpperCase(word);
    } else if (out.empty() || !kSmall.count(word)) {
      word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    }
    out += word;
    i = j;
  }
  return out;
}

// ---- Picture encoders.

struct JpegError {
  // The libjpeg error manager must be the first member: the error callback gets only the manager's
  // pointer and casts it back to JpegError to reach the jump buffer.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// Encodes a picture as a baseline JPEG in memory. Each pixel is read as 0xRRGGBB in its low 24
// bits and fed to libjpeg one scanline at a time. Any libjpeg error is turned into an exception
// instead of ending the program.
std::string EncodeJpeg(const Picture& pic, int quality) {
  jpeg_compress_struct cinfo{};
  JpegError err{};
  cinfo.err = jpeg_std_error(&err.mgr);
  // By default libjpeg's error_exit ends the process; this replacement jumps back to the setjmp
  // below instead. A capture-less lambda converts to the plain function pointer the field needs.
  err.mgr.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); };
  // jpeg_mem_dest allocates this buffer and may grow it, so it must be released with free, both on
  // success and on the error path.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // One reusable RGB row of three bytes per pixel; a 320-pixel-wide picture needs 960 bytes.
  std::vector<unsigned char> row(static_cast<size_t>(pic.width) * 3);
  // setjmp returns 0 when first called and 1 when error_exit jumps back. On the jump, the
  // compressor and any partial output are released before throwing, so an error leaks neither.
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    throw ::Exception("Cannot encode a JPEG picture");
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = static_cast<JDIMENSION>(pic.width);
  cinfo.image_height = static_cast<JDIMENSION>(pic.height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // Defaults must be set after the colour space and component count, because jpeg_set_defaults
  // chooses its settings from them. The quality set next overrides the default; TRUE forces
  // baseline-compatible quantisation tables.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  for (int y = 0; y < pic.height; ++y) {
    for (int x = 0; x < pic.width; ++x) {
      // The channels are split from the packed pixel: red from bits 16 to 23, green from bits 8 to
      // 15 and blue from bits 0 to 7. Anything above bit 23 is dropped by the casts.
      const uint32_t p = pic.At(x, y);
      row[static_cast<size_t>(x) * 3] = static_cast<unsigned char>(p >> 16);
      row[static_cast<size_t>(x) * 3 + 1] = static_cast<unsigned char>(p >> 8);
      row[static_cast<size_t>(x) * 3 + 2] = static_cast<unsigned char>(p);
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // The output is copied into a std::string, so the libjpeg buffer can be freed before returning.
  std::string bytes(reinterpret_cast<const char*>(out), size);
  std::free(out);
  return bytes;
}

// An adaptive palette of at most 256 colours: the most used cells of a 4-bit-per-channel
// grid, each the average of its pixels.
std::vector<uint32_t> Palette(const Picture& pic) {
  struct Cell {
    uint64_t n = 0, r = 0, g = 0, b = 0;
  };
  // Buckets pixels by the top 4 bits of each channel into a 12-bit key. For 0x12AB34 the parts are
  // 0x100, 0xA0 and 0x3, giving key 0x1A3. Each cell keeps a pixel count and channel sums so its
  // average can be taken later.
  std::map<uint32_t, Cell> cells;
  for (uint32_t p : pic.pixels) {
    Cell& c = cells[((p >> 12) & 0xF00) | ((p >> 8) & 0xF0) | ((p >> 4) & 0xF)];
    ++c.n, c.r += (p >> 16) & 0xFF, c.g += (p >> 8) & 0xFF, c.b += p & 0xFF;
  }
  std::vector<Cell> sorted;
  for (const auto& [key, c] : cells) sorted.push_back(c);
  // Sorts cells by pixel count, most used first. The sort is stable over the map's key order, so
  // cells with equal counts stay in key order and the palette is the same on every run.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Cell& a, const Cell& b) { return a.n > b.n; });
  std::vector<uint32_t> palette;
  // Only the 256 most used cells survive. Rarer colours are mapped later to the nearest of these.
  // A picture with no pixels yields an empty palette.
  for (size_t i = 0; i < sorted.size() && i < 256; ++i) {
    const Cell& c = sorted[i];
    // Each entry is its cell's average colour, not the cell's corner. The count is never zero,
    // because a cell exists only once a pixel has landed in it.
    palette.push_back(static_cast<uint32_t>((c.r / c.n) << 16 | (c.g / c.n) << 8 | (c.b / c.n)));
  }
  return palette;
}

// GIF87a-compatible GIF89a with literal LZW codes: every pixel is one 9-bit code and the table
// is cleared before it would grow, which every decoder reads.
std::string EncodeGif(const Picture& pic) {
  // The file has four parts in order: the header with the logical screen, a 256-entry global
  // colour table, one image descriptor, and LZW data split into sub-blocks, ending with the ';'
  // trailer.
  const std::vector<uint32_t> palette = Palette(pic);
  std::string out = "GIF89a";
  auto put16 = [&](int v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
  };
  put16(pic.width);
  put16(pic.height);
  out += static_cast<char>(0xF7);  // global table of 256 entries
  // Background colour index 0 and pixel aspect ratio 0 (none given) complete the logical screen
  // descriptor.
  out += '\0';
  out += '\0';
  // The table always has 256 entries to match the size in the flags byte; a palette shorter than
  // that is padded with black.
  for (size_t i = 0; i < 256; ++i) {
    const uint32_t c = i < palette.size() ? palette[i] : 0;
    out += static_cast<char>(c >> 16), out += static_cast<char>(c >> 8), out += static_cast<char>(c);
  }
  // Image descriptor: the image sits at 0,0 and covers the whole screen. The following zero byte
  // means no local table and no interlacing.
  out += ',';
  put16(0), put16(0), put16(pic.width), put16(pic.height);
  out += '\0';
  out += static_cast<char>(8);  // minimum code size
  std::string data;
  uint32_t acc = 0;
  int bits = 0;
  // Appends one 9-bit code, least significant bit first as GIF requires. Whole bytes are flushed
  // as they fill, so at most 7 bits are left waiting in acc.
  auto code = [&](uint32_t v) {
    acc |= v << bits;
    bits += 9;
    while (bits >= 8) {
      data += static_cast<char>(acc & 0xFF);
      acc >>= 8;
      bits -= 8;
    }
  };
  // Caches the palette index chosen for each exact colour, so the search over up to 256 entries
  // runs once per distinct colour rather than once per pixel.
  std::map<uint32_t, uint32_t> nearest;
  int run = 0;
  // Starts with a clear code (256), which sets the decoder's table and code width to their
  // starting state.
  code(256);
  for (uint32_t p : pic.pixels) {
    // Drops anything above the 24 colour bits so that pixels differing only in their top byte
    // share one cache entry.
    p &= 0xFFFFFF;
    auto it = nearest.find(p);
    if (it == nearest.end()) {
      uint32_t best = 0;
      int bestD = 1 << 30;
      for (size_t i = 0; i < palette.size(); ++i) {
        const int dr = static_cast<int>((p >> 16) & 0xFF) - static_cast<int>((palette[i] >> 16) & 0xFF);
        const int dg = static_cast<int>((p >> 8) & 0xFF) - static_cast<int>((palette[i] >> 8) & 0xFF);
        const int db = static_cast<int>(p & 0xFF) - static_cast<int>(palette[i] & 0xFF);
        // A weighted squared distance that counts green most, then red, then blue. For a
        // difference of 10 in each channel: 3*100 + 4*100 + 2*100 = 900. Ties keep the earlier,
        // more used palette entry.
        const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (d < bestD) bestD = d, best = static_cast<uint32_t>(i);
      }
      it = nearest.emplace(p, best).first;
    }
    code(it->second);
    // A decoder adds a table entry for every code after the first one that follows a clear. After
    // 250 codes the next free entry is 258 + 249 = 507, still below 512 where the width would grow
    // to 10 bits, so sending a clear here keeps every code 9 bits wide.
    if (++run == 250) {
      code(256);
      run = 0;
    }
  }
  // The end code (257), followed by any leftover bits padded out to a whole byte.
  code(257);
  if (bits > 0) data += static_cast<char>(acc & 0xFF);
  // GIF data goes in sub-blocks of at most 255 bytes, each preceded by its length. For example,
  // 600 bytes go out as blocks of 255, 255 and 90, and a zero-length block ends the image.
  for (size_t i = 0; i < data.size(); i += 255) {
    const size_t n = std::min<size_t>(255, data.size() - i);
    out += static_cast<char>(n);
    out.append(data, i, n);
  }
  out += '\0';
  out += ';';
  return out;
}

// ---- Pictures.

Picture Scaled(const Picture& src, int w, int h) {
  // Scales by drawing the source through a cairo scale transform with the best filter, so both
  // shrinking and enlarging are smoothed. The temporary surface is destroyed once painted.
  Canvas c(w, h);
  cairo_surface_t* s = kit::PictureSurface(src);
  cairo_scale(c.cr(), static_cast<double>(w) / src.width, static_cast<double>(h) / src.height);
  cairo_set_source_surface(c.cr(), s, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(c.cr()), CAIRO_FILTER_BEST);
  cairo_paint(c.cr());
  cairo_surface_destroy(s);
  return c.ToPicture();
}

// The page background: a tile of the casino's felt.
Picture FeltTile() {
  // A plain 64 by 64 tile that the browser repeats behind every page, with grain drawn over the
  // dark felt colour.
  Canvas c(64, 64);
  c.SetColour(Hex(look::kFeltDark));
  cairo_paint(c.cr());
  c.Grain(41, 0.05);
  return c.ToPicture();
}

// A royal flush in hearts over the title strip's green.
Picture RoyalFlush(FontLibrary& fonts) {
  // Five 42-pixel cards at a 45-pixel pitch starting at x = 4 end at 4 + 4*45 + 42 = 226, inside
  // the 230-pixel strip. A 59-pixel card at y = 2.5 ends at 61.5, inside the 64-pixel height.
  constexpr int kW = 230, kH = 64, kCardW = 42, kCardH = 59;
  Canvas c(kW, kH);
  c.SetColour(Hex(look::kFelt));
  cairo_paint(c.cr());
  const int hearts = 2;  // the second suit is red
  // Ten, jack, queen and king, with the ace numbered 1, so it is drawn last as the top card of the
  // flush.
  const int ranks[] = {10, 11, 12, 13, 1};
  for (int i = 0; i < 5; ++i) {
    // Card numbers run suit by suit: suit s, rank r is (s - 1) * CardsPerSuit + r. With hearts as
    // the second suit, the ten of hearts is CardsPerSuit + 10.
    const int number = (hearts - 1) * vx::CardsPerSuit + ranks[i];
    const Picture card = Scaled(poker::CardFace(fonts, "CardSet1", number), kCardW, kCardH);
    cairo_surface_t* s = kit::PictureSurface(card);
    cairo_set_source_surface(c.cr(), s, 4 + i * 45, 2.5);
    cairo_paint(c.cr());
    cairo_surface_destroy(s);
  }
  return c.ToPicture();
}

// Reads a whole file as bytes, with no newline translation. An unreadable file throws, and so does
// one over 1 MiB (1 << 20 bytes).
std::string ReadSource(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  if (!f) throw ::Exception("Cannot read " + p.string());
  std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (text.size() > (1u << 20)) throw ::Exception(p.string() + " is too large for a help page");
  return text;
}

// ---- The machines' pages.

const char* DoubleUpAnchor(TDoubleUpKind kind) {
  // Anchor names inside doubleup.html. Any kind other than big/small or red/black links to the
  // dealer section.
  return kind == dkBigSmall ? "bigsmall" : kind == dkRedBlack ? "redblack" : "dealer";
}

const char* DoubleUpName(TDoubleUpKind kind) {
  return kind == dkBigSmall ? "BIG / SMALL" : kind == dkRedBlack ? "RED / BLACK" : "BEAT THE DEALER";
}

// What the double-up deals from, where it differs from a plain deck.
std::string DoubleUpDeck(const TPokerVariant& v) {
  // Each joker option adds one (a bool converts to 0 or 1), so jokers is 0, 1 or 2.
  const int jokers = HasOption(v.Options, poDoubleUpJoker53) + HasOption(v.Options, poDoubleUpJoker54);
  std::string deck;
  // Without the sevens option, a big/small double-up leaves sevens out. The text starts with ", "
  // so it can follow "up to N cards" directly; a plain deck gives an empty string.
  if (v.DoubleUpKind == dkBigSmall && !HasOption(v.Options, poDoubleUpSevens)) deck += ", no sevens";
  if (jokers > 0) deck += jokers == 1 ? ", with a joker" : ", with two jokers";
  return deck;
}

// The bets a machine takes.
std::vector<int> BetValues(const TPokerVariant& v) {
  std::vector<int> bets;
  // Without a bet list, bets run from MinBet to MaxBet in steps of BetStep: 1 to 5 in steps of 2
  // gives 1, 3, 5. A step of zero or less gives no bets rather than looping forever.
  if (!v.BetListEnabled()) {
    for (int b = v.MinBet; b <= v.MaxBet && v.BetStep > 0; b += v.BetStep) bets.push_back(b);
    return bets;
  }
  // With a bet list, the ';'-separated entries are parsed in order. An entry that does not parse,
  // or is not positive, is dropped: "1;2;x;5" gives 1, 2, 5.
  for (const std::string& b : vx::Split(v.BetList, ';'))
    if (const int n = vx::StrToIntDef(b, 0); n > 0) bets.push_back(n);
  return bets;
}

std::string Bets(const TPokerVariant& v) {
  // A stepped range is written as a sentence, and a step of 1 is not mentioned: "from 1 to 5" or
  // "from 1 to 10 in steps of 2".
  if (!v.BetListEnabled())
    return "from " + std::to_string(v.MinBet) + " to " + std::to_string(v.MaxBet) +
           (v.BetStep > 1 ? " in steps of " + std::to_string(v.BetStep) : std::string());
  const std::vector<int> bets = BetValues(v);
  std::string out;
  for (size_t i = 0; i < bets.size(); ++i)
    out += (i == 0 ? "" : i + 1 == bets.size() ? " or " : ", ") + std::to_string(bets[i]);
  return out;
}

// The head of a machine's page: its title, the way back and the catalogue's description.
std::string PageHead(const TGameInfo& game) {
  // The title is capitalised before escaping, and is used both for the window title and for the
  // heading strip.
  const std::string title = Escape(Capitalised(game.Title));
  return "<html><head><title>" + title + "</title></head>\n" + kBody +
         "<table width=\"100%\" cellpadding=\"6\" cellspacing=\"0\"><tr>\n"
         "<td bgcolor=\"#145233\"><font size=\"5\" color=\"#F2D98A\"><b>" + title + "</b></font></td>\n"
         "<td bgcolor=\"#145233\" align=\"right\"><a href=\"index.html\">Contents</a></td>\n</tr></table>\n";
}

constexpr const char* kPayTableHead =
    "<table width=\"100%\" border=\"1\" cellpadding=\"4\" cellspacing=\"0\" bordercolor=\"#6E4F12\">\n";

// A pay multiple as shown in the tables, for example 9 gives "9 &times; bet".
std::string Times(int32_t n) { return std::to_string(n) + " &times; bet"; }

// A two-column table of the page's style: a heading row, then one row per entry.
std::string Table(const std::string& left, const std::string& right,
                  const std::vector<std::pair<std::string, std::string>>& rows) {
  // Headings and cells are inserted as they are, so callers must pass text that is already
  // escaped; they rely on this to put <b> markup in cells.
  std::string h = "<table width=\"100%\" border=\"1\" cellpadding=\"4\" cellspacing=\"0\" bordercolor=\"#6E4F12\">\n"
                  "<tr bgcolor=\"#145233\"><th align=\"left\" width=\"30%\">" + left + "</th><th align=\"left\">" +
                  right + "</th></tr>\n";
  for (const auto& [a, b] : rows) h += "<tr><td>" + a + "</td><td>" + b + "</td></tr>\n";
  return h + "</table>\n";
}

// A section's heading, with an anchor to link it by.
std::string Heading(const std::string& text, const std::string& anchor = "") {
  // With an empty anchor only the heading is written; otherwise an <a name> before it lets other
  // pages link to "#anchor".
  return (anchor.empty() ? std::string() : "<a name=\"" + anchor + "\"></a>") + "<h3><font color=\"#F2D98A\">" + text +
         "</font></h3>\n";
}

// A key with the button it stands for.
std::string KeyCell(const std::string& key, const std::string& button) {
  // An empty button name leaves out the parenthesis, as for the "1" key on slot machines.
  return "<b>" + key + "</b>" + (button.empty() ? std::string() : " &nbsp;(" + button + ")");
}

// Where the fifth HOLD button takes half the win during the double-up: not at BEAT THE
// DEALER (the button picks a card there) and not with the jackpot option.
bool TakesHalf(const TPokerVariant& v) {
  // All three conditions must hold: the double-up option must be on, the jackpot option must be
  // off, and the kind must not be beat the dealer.
  return v.DoubleUpKind != dkBeatTheDealer && !HasOption(v.Options, poJackpot) && HasOption(v.Options, poDoubleUp);
}

// The two guesses of a double-up kind, in the order of the HOLD buttons that make them.
std::pair<std::string, std::string> Guesses(TDoubleUpKind kind) {
  // Any kind other than red/black gets SMALL and BIG; for beat the dealer the pair is unused by
  // the callers.
  return kind == dkRedBlack ? std::pair<std::string, std::string>{"RED", "BLACK"}
                            : std::pair<std::string, std::string>{"SMALL", "BIG"};
}

std::string PokerKeys(const TPokerVariant& v) {
  // In beat the dealer, HOLD buttons 2 to 5 pick cards. Otherwise buttons 2 and 4 make the two
  // guesses, and button 5 may take half the win.
  const bool dealer = v.DoubleUpKind == dkBeatTheDealer;
  const auto [first, second] = Guesses(v.DoubleUpKind);
  static const char* const kKeys[] = {"Z", "X", "C", "V", "B"};
  static const char* const kOrdinal[] = {"first", "second", "third", "fourth", "fifth"};
  std::vector<std::pair<std::string, std::string>> rows;
  for (int i = 0; i < 5; ++i) {
    std::string what = "Holds the " + std::string(kOrdinal[i]) + " card or lets it go";
    // The picks are numbered from the second button on, so i = 1 reads "PICK 1 turns up the second
    // card" and i = 4 reads "PICK 4 turns up the fifth card".
    if (dealer && i >= 1) what += "; in the double-up, <b>PICK " + std::to_string(i) + "</b> turns up the " + kOrdinal[i] + " card";
    if (!dealer && i == 1) what += "; in the double-up, guesses <b>" + first + "</b>";
    if (!dealer && i == 3) what += "; in the double-up, guesses <b>" + second + "</b>";
    if (i == 4 && TakesHalf(v)) what += "; in the double-up, takes half the win";
    rows.push_back({KeyCell(kKeys[i], "HOLD"), what + "."});
  }
  std::string deal = "Deals; after the deal, draws.";
  if (HasOption(v.Options, poFurtherDraw))
    deal += " After a winning draw, brings the cards back for a further draw instead of the double-up; then draws again.";
  if (dealer) deal += " In the double-up, turns up the dealer's card.";
  rows.push_back({KeyCell("M", "DEAL"), deal});
  rows.push_back({KeyCell("A", "BET"), "Steps to the next bet, between rounds."});
  rows.push_back({KeyCell("N", "CASH"),
                  "Takes the win into the credit (in the double-up too); before the draw, lets go of every held card."});
  // Key rows come first for the five HOLD buttons, then DEAL, BET and CASH, under an anchor so
  // other pages can link to "#keys".
  return Heading("Keys", "keys") + "Each key does what its button does; clicking a card is its HOLD button.\n" +
         Table("Key", "What it does", rows);
}

std::string PokerScreen(const TPokerVariant& v, const std::vector<int>& bets) {
  std::vector<std::pair<std::string, std::string>> rows;
  // A compact layout shows pay columns for at most the first five bets: with bets {1, 2, 3, 4, 5,
  // 10} the text reads "1, 2, 3, 4 and 5". The " and " goes before whichever bet is last of those
  // shown.
  if (HasOption(v.Options, poCompactLayout)) {
    std::string columns;
    for (size_t i = 0; i < bets.size() && i < 5; ++i)
      columns += (i == 0 ? "" : i + 1 == std::min<size_t>(bets.size(), 5) ? " and " : ", ") + std::to_string(bets[i]);
    rows.push_back({"The pay table", "Every hand the machine pays, with its pay on bets of " + columns +
                                         "; the column of your bet is lit. The hand you make lights its line."});
  } else {
    rows.push_back({"The pay table", "Every hand the machine pays, with its pay on your bet. The hand you make "
                                     "lights its line: after the deal, what it would pay; after the draw, what it pays."});
  }
  rows.push_back({"<b>CREDIT</b>, <b>BET</b>, <b>WIN</b>",
                  "The machine's credit, the bet of a round, and the win of the round (after the deal, what the "
                  "dealt hand would pay)."});
  rows.push_back({"<b>HELD</b>", "Under each card that stays at the draw."});
  rows.push_back({"The message", "<b>HOLD AND DRAW CARDS</b>, <b>WIN</b> or <b>GAME OVER</b>; between rounds "
                                 "<b>PRESS DEAL TO START</b>, or <b>INSERT COIN</b> when the credit does not cover "
                                 "the bet."});
  // The remaining rows describe only the features this machine has, so each option's parts of the
  // screen appear only where the option is set.
  if (HasOption(v.Options, poFurtherDraw))
    rows.push_back({"The lamps beside the cards", "How far the round has come: on the left one lamp lights for the "
                                                  "deal, a second for a winning draw and a third for a winning further "
                                                  "draw; on the right, the steps still to come."});
  if (HasOption(v.Options, poOrvantaBonus))
    rows.push_back({"<b>ORVANTA</b>, the card and the stars",
                    "The Orvanta value, the Orvanta rank on the card, and your bet's stars (above)."});
  if (HasOption(v.Options, poJackpot))
    rows.push_back({"<b>JACKS OR BETTER BONUS</b>, <b>JACKPOT</b>", "Your bet's bonus and the jackpot (above)."});
  const auto [first, second] = Guesses(v.DoubleUpKind);
  // The option to hide the hand decides what the double-up covers: the cards or the pay table.
  const std::string where = HasOption(v.Options, poHideHandInDoubleUp) ? "the cards" : "the pay table";
  if (v.DoubleUpKind == dkBeatTheDealer)
    rows.push_back({"The double-up", "After a win it takes the place of " + where +
                                         ": the dealer's card and four cards to pick from. <b>DOUBLE UP?</b> asks "
                                         "for <b>DEAL</b>; the four cards light up while it waits for your pick."});
  else
    rows.push_back({"The double-up", "After a win it takes the place of " + where +
                                         ": the cards played so far, the word of the card just turned, and the "
                                         "lamp of the two guesses, <b>" + first + "</b> and <b>" + second +
                                         "</b>, which blinks while it waits for your guess."});
  if (HasOption(v.Options, poDoubleUpBar))
    rows.push_back({"The bar under the double-up", "The bonus bar: its lit lamps and, at its end, what a full bar "
                                                   "pays."});
  rows.push_back({"<b>DOUBLE UP</b> under the machine's name", "The kind of double-up this machine plays."});
  return Heading("The screen", "screen") + Table("On the screen", "What it shows", rows);
}

std::string OrvantaText(const TGameInfo& game) {
  // The hand's title and pay come from the catalogue. The pay in parentheses is shown only when it
  // is positive, so a hand without a pay is named without a number.
  const std::string trips = Escape(Capitalised(TVXGameManager::HandTitle("HAND_3XORVANTA")));
  const int32_t tripsPay = game.GetPay("HAND_3XORVANTA");
  return Heading("The Orvanta bonus", "bonus") +
         "The card beside <b>ORVANTA</b> shows the Orvanta rank, from 5 to 10, and the number under the word "
         "the Orvanta value: your bet &times; the Orvanta rank &times; 100. Three of a kind in the Orvanta rank "
         "pays as " + trips + (tripsPay > 0 ? " (" + Times(tripsPay) + ")" : std::string()) +
         " and lights one more of the ten stars; each bet has stars of its own. Four cards of the Orvanta rank (wild "
         "cards do not count), or the three that light the tenth star, pay the Orvanta value on top of the hand's "
         "win. Then that bet's stars go out and the Orvanta rank goes up by one (after 10 it goes back to 7). Only "
         "the hand you end the round with counts.\n";
}

std::string JackpotText(const TGameInfo& game) {
  // A default-constructed TPokerData supplies the jackpot factor, so the page states the starting
  // value the game data defines.
  TPokerData start;
  std::string top;
  const TGameHands& hands = game.Hands();
  // Names the first three lines of the pay table as "A, B or C". The separator before the third
  // name is " or ".
  for (int i = 0; i < hands.Count() && i < 3; ++i)
    top += (i == 0 ? "" : i == 2 ? " or " : ", ") + Escape(Capitalised(TVXGameManager::HandTitle(hands.Items(i)->HandIDStr)));
  return Heading("Jacks or better bonus and jackpot", "bonus") +
         "This machine does not pay a pair of jacks or better. Instead, a hand you end with that pays nothing "
         "but holds such a pair adds your bet to the bonus under <b>JACKS OR BETTER BONUS</b>. Each bet has a bonus "
         "of its own, which starts at the bet. When it reaches " + std::to_string(start.JackpotFactor) +
         " &times; the bet, it is added to your win, half of it goes to the <b>JACKPOT</b>, and the bonus starts "
         "again at the bet.\n<p>The jackpot is won with " + top +
         " (the first three lines of the pay table). It goes straight into the credit and starts again at 1.\n";
}

std::string GamePage(const TGameInfo& game, const TPokerVariant& v) {
  std::string h = PageHead(game);
  h += "<p><i>" + Escape(Capitalised(game.Description)) + "</i>\n";
  // The deck size decides the jokers: 52 means none, 53 one and 54 two. This affects both the
  // Cards row and the wild-card text below.
  const int deck = v.DeckSize();
  std::string wild = "none";
  // Deuces wild with jokers names both; without jokers only the four deuces are wild; jokers alone
  // are wild if deuces are not.
  if (v.DeucesWild() && deck > 52) wild = "the deuces and the joker" + std::string(deck > 53 ? "s" : "");
  else if (v.DeucesWild()) wild = "the four deuces (2s)";
  else if (deck > 52) wild = deck > 53 ? "the two jokers" : "the joker";
  // A double-up limit outside 1 to 10 is shown as 10, the most the text allows.
  const int limit = v.DoubleUpLimit >= 1 && v.DoubleUpLimit <= 10 ? v.DoubleUpLimit : 10;
  h += "<table cellpadding=\"3\" cellspacing=\"0\">\n";
  h += "<tr><td valign=\"top\" nowrap><b>Cards</b></td><td>" + std::to_string(deck) + (deck == 52 ? " cards" : " cards with " +
       std::string(deck == 53 ? "one joker" : "two jokers")) + "</td></tr>\n";
  h += "<tr><td valign=\"top\" nowrap><b>Wild cards</b></td><td>" + wild + "</td></tr>\n";
  h += "<tr><td valign=\"top\" nowrap><b>Bets</b></td><td>" + Bets(v) + "</td></tr>\n";
  if (v.DrawCostsBet())
    h += "<tr><td valign=\"top\" nowrap><b>Draw</b></td><td>the draw costs the bet again, unless you hold all five cards. "
         "With nothing held, a hand that pays is kept whole, and one that pays nothing is put away and a new hand "
         "dealt for a new bet</td></tr>\n";
  if (HasOption(v.Options, poFurtherDraw))
    h += "<tr><td valign=\"top\" nowrap><b>Further draw</b></td><td>after a winning draw, <b>DEAL</b> instead of the "
         "double-up brings the cards back with the paying ones held, and the next <b>DEAL</b> draws once more. " +
         std::string(v.DrawCostsBet() ? "That draw costs the bet again (unless you hold all five), and its" : "Its") +
         " hand takes the place of the win, which is given up: it pays what it pays, or nothing. Its win can be "
         "doubled up or taken with CASH; there is no third draw</td></tr>\n";
  // Links straight to the section of this machine's double-up kind inside doubleup.html.
  h += "<tr><td valign=\"top\" nowrap><b>Double up</b></td><td><a href=\"doubleup.html#" + std::string(DoubleUpAnchor(v.DoubleUpKind)) +
       "\">" + DoubleUpName(v.DoubleUpKind) + "</a>" +
       // BEAT THE DEALER plays on for as long as the player deals again.
       (v.DoubleUpKind == dkBeatTheDealer ? std::string() : ", up to " + std::to_string(limit) + " cards" + DoubleUpDeck(v)) +
       "</td></tr>\n";
  if (TakesHalf(v))
    h += "<tr><td valign=\"top\" nowrap><b>Half the win</b></td><td>in the double-up, the fifth HOLD button puts half the "
         "win (rounded up) into the credit and plays on with the rest</td></tr>\n";
  if (HasOption(v.Options, poDoubleUpBar))
    h += "<tr><td valign=\"top\" nowrap><b>Bonus bar</b></td><td>the better the hand, the more of the bar's eight lamps "
         "are lit when the double-up starts. Every right guess lights one more, and the guess that lights the last "
         "pays the value at the bar's end in place of the doubled win</td></tr>\n";
  h += "</table>\n<h3><font color=\"#F2D98A\">Pay table</font></h3>\n";
  const std::vector<int> bets = BetValues(v);
  // The two example columns use the lowest and highest bet the machine takes; with no bets both
  // fall back to 1. For bets 1 to 5 a 9 times pay shows 9 and 45.
  const int lo = bets.empty() ? 1 : *std::min_element(bets.begin(), bets.end());
  const int hi = bets.empty() ? 1 : *std::max_element(bets.begin(), bets.end());
  h += std::string(kPayTableHead) +
       "<tr bgcolor=\"#145233\"><th align=\"left\">Hand</th><th align=\"right\">Pays</th>"
       "<th align=\"right\">On a bet of " + std::to_string(lo) + "</th><th align=\"right\">On a bet of " +
       std::to_string(hi) + "</th></tr>\n";
  const TGameHands& hands = game.Hands();
  for (int i = 0; i < hands.Count(); ++i) {
    const TGameHand* hand = hands.Items(i);
    const std::string name = TVXGameManager::HandTitle(hand->HandIDStr);
    // Hands with no title, or that pay nothing, have no row.
    if (name.empty() || hand->Value <= 0) continue;
    // The products are taken in 64 bits, so a large pay times a large bet cannot overflow the int.
    h += "<tr><td>" + Escape(Capitalised(name)) + "</td><td align=\"right\">" + std::to_string(hand->Value) +
         " &times; bet</td><td align=\"right\">" + std::to_string(int64_t{hand->Value} * lo) +
         "</td><td align=\"right\">" + std::to_string(int64_t{hand->Value} * hi) + "</td></tr>\n";
  }
  h += "</table>\n<p>A hand pays only its best line. The win can be <a href=\"doubleup.html\">doubled up</a> "
       "or taken into the credit.\n";
  // The extra sections follow the pay table in a fixed order: bonus texts, then the screen, then
  // the keys, then the links.
  if (HasOption(v.Options, poOrvantaBonus)) h += OrvantaText(game);
  if (HasOption(v.Options, poJackpot)) h += JackpotText(game);
  h += PokerScreen(v, bets);
  h += PokerKeys(v);
  h += "<p><a href=\"poker.html\">How video poker plays</a> &middot; <a href=\"hands.html\">The poker hands</a>"
       " &middot; <a href=\"keys.html\">Keys</a> &middot; <a href=\"index.html\">Contents</a>\n</body></html>\n";
  return h;
}

bool HasFreeGames(const slots::TSlotMachine& m) {
  // Any one of the bar bonus, bell or cherry features gives a machine free games.
  return slots::InSet(m.Features, slots::sfBarBonus) || slots::InSet(m.Features, slots::sfBell) ||
         slots::InSet(m.Features, slots::sfCherry);
}

// The symbols a machine's cells can show: those of its reels, and with a bonus feature those
// of the free games' reels as well (flagged).
struct ShownSymbol {
  slots::TSymbolDef def;
  bool freeGamesOnly;
};
std::vector<ShownSymbol> ShownSymbols(const slots::TSlotMachine& m) {
  const bool cards = slots::InSet(m.ReelClasses, slots::scCard);
  std::vector<ShownSymbol> out;
  // Symbol numbers run from 1 to kSymbolCount; an entry whose Id comes back 0 has no symbol and is
  // skipped. A card machine is passed to SymbolDef so it looks symbols up as cards.
  for (int32_t n = 1; n <= slots::kSymbolCount; ++n) {
    slots::TSymbolDef d = slots::SymbolDef(n, cards);
    if (d.Id == 0) continue;
    const bool normal = (d.Classes & m.ReelClasses) != 0;
    // A symbol counts as shown if it belongs to one of the machine's reel classes. With free
    // games, symbols of the free-game classes count too, and are flagged when they appear only
    // there.
    const bool free = HasFreeGames(m) && (d.Classes & slots::kFreeGameClasses) != 0;
    if (normal || free) out.push_back({std::move(d), !normal});
  }
  return out;
}

std::string Anywhere(const slots::TSlotMachine& m, int32_t count) {
  // With count equal to the whole grid: a 1x1 machine says "the cell" and 3x3 says "all 9 cells".
  // Otherwise 3 on a 3x3 grid says "exactly 3 of the 9 cells".
  const int32_t cells = m.Rows * m.Columns;
  if (count == cells) return count == 1 ? "the cell" : "all " + std::to_string(count) + " cells";
  return "exactly " + std::to_string(count) + " of the " + std::to_string(cells) + " cells";
}

std::string SlotScreen(const slots::TSlotMachine& m) {
  const bool cards = slots::InSet(m.ReelClasses, slots::scCard);
  std::vector<std::pair<std::string, std::string>> rows;
  rows.push_back({"The reels", std::to_string(m.Rows * m.Columns) + " cells. After a spin the cells of a count that "
                               "pays light up" + std::string(cards ? ", and each pay line that made a hand is drawn" : "") +
                               "."});
  rows.push_back({"The numbers at the ends of the lines",
                  "The coins on each pay line. Between spins, point at one to see its line." +
                      std::string(cards ? " A line that made a hand adds the hand's name." : "")});
  rows.push_back({"<b>CREDIT</b>, <b>WIN</b>", "The machine's credit and the win of the spin."});
  rows.push_back({"<b>BET 1</b>, <b>BET 2</b>", "The coins of each side; the bet of a spin is both together."});
  rows.push_back({"The line under the reels",
                  "After <b>Win:</b>, what the last spin found" +
                      std::string(cards ? " (the hands stand on their lines)"
                                        : ": <b>Line:</b> for a line with a coin whose symbols are all alike or that "
                                          "starts with three bars or three sevens, <b>Line (2):</b> for one that starts "
                                          "with a Cherry, a symbol and <b>x</b> with a number for a count that pays") +
                      ". <b>D E M O</b> while the machine spins by itself between rounds, without a bet."});
  // The POOL message is listed when either pools or the bell feature can pay into the credit.
  const bool pays = slots::InSet(m.Features, slots::sfPools) || slots::InSet(m.Features, slots::sfBell);
  rows.push_back({"The message", "<b>PRESS DEAL TO START</b>, <b>WIN</b>, " +
                                     std::string(pays ? "<b>POOL</b> (a pool or the bell value is paid), " : "") +
                                     "<b>GAME OVER</b>."});
  if (HasFreeGames(m))
    rows.push_back({"<b>GAMES LEFT</b>", "During free games, how many are left (<b>LAST GAME</b> for the last)."});
  if (slots::InSet(m.Features, slots::sfCherry))
    rows.push_back({"<b>CHERRY BONUS</b> and its number", "The cherry counter (above); it blinks when it gives its free game."});
  if (slots::InSet(m.Features, slots::sfBarBonus))
    rows.push_back({"<b>3 FREE GAMES</b>", "The bar bonus (above)."});
  if (slots::InSet(m.Features, slots::sfBell))
    rows.push_back({"<b>BELL BONUS</b> and its two numbers", "The bell counter and the bell value (above)."});
  if (slots::InSet(m.Features, slots::sfPools))
    rows.push_back({"<b>POOL</b> and its three numbers", "Pools 1, 2 and 3 (above)."});
  rows.push_back({"The double-up", "After <b>DOUBLE</b> it takes the place of the reels: <b>BIG/SMALL</b>, the cards "
                                   "played so far, the word of the card just turned, and the <b>HIT</b> column, which "
                                   "blinks while it waits for <b>SMALL</b> or <b>BIG</b>."});
  return Heading("The screen", "screen") + Table("On the screen", "What it shows", rows);
}

std::string SlotKeys(const slots::TSlotMachine& m) {
  static const char* const kOrdinal[] = {"first", "second", "third", "fourth", "fifth"};
  std::vector<std::pair<std::string, std::string>> rows;
  rows.push_back({KeyCell("M", "SPIN"), "Spins the reels for the bet, once a win is taken or doubled up; while they run, stops them all sooner."});
  // Side 1 is Z / BET1 (lines left to right) and side 2 is X / BET2 (lines right to left).
  for (int side = 1; side <= 2; ++side)
    rows.push_back({KeyCell(side == 1 ? "Z" : "X", side == 1 ? "BET1" : "BET2"),
                    "Between spins, one coin more on the lines from " + std::string(side == 1 ? "left to right" : "right to left") +
                        ". The first press after a spin starts a new bet: 1 coin here and none on the other side. "
                        "A side holds 98 coins at most; with 98 on both, the reels spin at once."});
  static const char* const kKeys[] = {"C", "V", "B"};
  static const char* const kLegends[] = {"SMALL", "DOUBLE", "BIG"};
  // One row per reel column. The first three columns have keys C, V and B, labelled HOLD SMALL,
  // HOLD DOUBLE and HOLD BIG, and further columns are listed without a key. The reel is named by
  // its place, first to fifth.
  for (int c = 0; c < m.Columns; ++c) {
    std::string what = "While the reels run, stops the " + std::string(kOrdinal[c]) + " reel sooner";
    if (c == 0) what += "; in the double-up, guesses <b>SMALL</b>";
    if (c == 1) what += "; after a win, starts the double-up";
    if (c == 2) what += "; in the double-up, guesses <b>BIG</b>";
    rows.push_back({c < 3 ? KeyCell(kKeys[c], std::string("HOLD ") + kLegends[c]) : "No key (HOLD)", what + "."});
  }
  rows.push_back({KeyCell("1", ""), "Shows every pay line for a moment."});
  return Heading("Keys", "keys") + "Each key does what its button does. <b>CASH</b> has no key: click it to take a win "
                           "into the credit, in the double-up too.\n" + Table("Key", "What it does", rows);
}

std::string SlotPageText(const TGameInfo& game, const slots::TSlotMachine& m) {
  // A default-constructed TSlotsData supplies the starting values of the pools, counters and bell
  // value quoted below.
  TSlotsData start;
  std::string h = PageHead(game);
  h += "<p>" + std::to_string(m.Rows) + (m.Rows == 1 ? " row" : " rows") + " of " + std::to_string(m.Columns) +
       " reels. BET 1 puts coins on the pay lines from left to right, BET 2 on the lines from right to left; "
       "the bet of a spin is both together. Every pay below is a multiple of that whole bet" +
       (slots::InSet(m.ReelClasses, slots::scCard) ? "." : ", wherever the symbols stand.") + "\n";
  // SlotPays lists rows in counting order; with nothing that pays, the whole "What pays" section
  // is left out.
  const std::vector<SlotPay> pays = SlotPays(m);
  if (!pays.empty()) {
    h += "<h3><font color=\"#F2D98A\">What pays</font></h3>\n" + std::string(kPayTableHead) +
         "<tr bgcolor=\"#145233\"><th align=\"left\">The cells show</th><th align=\"right\">Pays</th></tr>\n";
    for (const SlotPay& p : pays)
      h += "<tr><td>" + p.What + "</td><td align=\"right\">" + Times(p.PerCoin) + "</td></tr>\n";
    h += "</table>\n";
    if (slots::InSet(m.ReelClasses, slots::scCard))
      h += "<p>A hand pays on every pay line that holds a coin and runs through its five cells, so a hand "
           "on a row pays twice (one line each way). Jokers are wild; deuces are not.\n";
    else
      h += "<p>A count pays only at exactly the number listed. Every row of the table that the cells "
           "meet pays, and the pays add up.\n";
  }
  // The pools text appears only on a 3x3 machine that has pools, since it speaks of the centre,
  // edge and corner cells.
  if (m.Kind == slots::mk3x3 && slots::InSet(m.Features, slots::sfPools)) {
    // The pool symbol's name is looked up as a symbol, not as a card, and is escaped before it
    // goes into the page.
    const std::string melon = slots::SymbolDef(start.PoolSymbol, false).Name;
    h += Heading("Pools") + "A " + Escape(melon) +
         " in the centre cell adds 5, 10 and 20 to the three pools (up to " + std::to_string(start.Pool1Cap) +
         ", " + std::to_string(start.Pool2Cap) + " and " + std::to_string(start.Pool3Cap) + "). " +
         Escape(melon) + "s across the middle row win pool 1 (it starts at " + std::to_string(start.Pool1) +
         "), in the four edge cells around the centre pool 2 (from " + std::to_string(start.Pool2) +
         "), in the four corners and the centre pool 3 (from " + std::to_string(start.Pool3) +
         "). A pool goes straight into the credit and starts again at 1.\n";
  }
  // One bullet per free-game feature the machine has; HasFreeGames ensures the list is never
  // empty.
  if (HasFreeGames(m)) {
    h += "<h3><font color=\"#F2D98A\">Bonuses and free games</font></h3>\n<ul>\n";
    if (slots::InSet(m.Features, slots::sfBarBonus))
      h += "<li>Three Bar 1 on a left-to-right line with a coin: 3 free games.\n";
    if (slots::InSet(m.Features, slots::sfCherry))
      h += "<li>Three Cherries on a left-to-right line with a coin: 1 free game. The cherry counter starts "
           "at " + std::to_string(start.CherryStage) + "; each line with a coin that starts with two Cherries "
           "(but not three) counts it down, and at 0 it gives 1 free game and goes up by " +
           std::to_string(start.CherryStageReset) + ".\n";
    if (slots::InSet(m.Features, slots::sfBell))
      h += "<li>The bell counter starts at " + std::to_string(start.BellStage) + "; each line with a coin "
           "showing three Bells counts it down. At 0 it pays the bell value into the credit and gives 5 free "
           "games; the counter goes up by " + std::to_string(start.BellStageReset) + " and the value starts "
           "again at 10. The value starts at " + std::to_string(start.BellBonusValue) + " and grows by 10 "
           "(up to " + std::to_string(start.BellBonusCap) + ") each time a Bell lands in the centre cell.\n";
    h += "</ul>\n<p>Free games are played once the win of the spin that earned them is collected or "
         "gambled; a spin that wins nothing loses them. Their reels hold bars, sevens and blanks, they "
         "take no bet and pay on the bet of that spin. Counters and pools start afresh on every visit.\n";
  }
  // The slot double-up is always big/small, so its anchor and name come from the same functions as
  // the poker pages.
  h += "<p>A win can be doubled up with the second HOLD button, <b>DOUBLE</b> (<a href=\"doubleup.html#" +
       std::string(DoubleUpAnchor(dkBigSmall)) + "\">" + DoubleUpName(dkBigSmall) +
       "</a>, up to 10 cards, no sevens and no jokers) or taken into the credit with CASH.\n";
  h += SlotScreen(m) + SlotKeys(m);
  h += "<p><a href=\"keys.html\">Keys</a> &middot; <a href=\"index.html\">Contents</a>\n</body></html>\n";
  return h;
}

}  // namespace

// Lists what a slot machine pays, in the order the round counts it: first each shown symbol
// filling nine cells, then each group for each exact count, then, on card machines, each hand on a
// pay line. Each entry has its kind, symbol or group, hand key, count, per-coin pay and row text.
std::vector<SlotPay> SlotPays(const slots::TSlotMachine& m) {
  std::vector<SlotPay> out;
  const int32_t cells = m.Rows * m.Columns;
  const std::vector<ShownSymbol> shown = ShownSymbols(m);
  // As the round counts: each symbol, then each group, for exactly n cells.
  for (const ShownSymbol& s : shown) {
    // Nine-cell pays are skipped on grids of fewer than nine cells, and for symbols with no
    // nine-cell pay.
    if (s.def.CountPay9 <= 0 || 9 > cells) continue;
    out.push_back({SlotPay::Symbol, s.def.Id, 0, "", 9, s.def.CountPay9,
                   Escape(s.def.Name) + " in " + Anywhere(m, 9) + (s.freeGamesOnly ? " (free games only)" : "")});
  }
  for (const slots::TGroupDef& g : slots::GroupDefs()) {
    // Category 0 is not a group and is skipped. A group none of whose symbols the machine shows is
    // skipped as well, so its pays do not appear.
    if (g.Category == 0) continue;
    std::string members;
    for (const ShownSymbol& s : shown)
      if (slots::InSet(s.def.Classes, g.Category)) members += (members.empty() ? "" : ", ") + Escape(s.def.Name);
    if (members.empty()) continue;
    // Counts run from 1 to 9, or up to the number of cells on smaller grids; CountPay is indexed
    // directly by the count.
    for (int32_t n = 1; n <= 9 && n <= cells; ++n) {
      if (g.CountPay[static_cast<size_t>(n)] <= 0) continue;
      out.push_back({SlotPay::Group, 0, g.Category, "", n, g.CountPay[static_cast<size_t>(n)],
                     "Any of " + members + " in " + Anywhere(m, n)});
    }
  }
  if (slots::InSet(m.ReelClasses, slots::scCard)) {
    for (const slots::TCardLinePay& p : slots::CardLinePays()) {
      const std::string name = TVXGameManager::HandTitle(p.Key);
      // Hands with no title, or with no positive multiplier, get no row; every card-line row uses
      // a count of 5, since a line runs through five cells.
      if (name.empty() || p.Multiplier <= 0) continue;
      out.push_back({SlotPay::CardLine, 0, 0, p.Key, 5, p.Multiplier, Escape(Capitalised(name)) + " on a pay line"});
    }
  }
  return out;
}

// Builds a slot machine's page from its catalogue entry and machine set-up.
std::string SlotHelpPage(const TGameInfo& game, const slots::TSlotMachine& m) { return SlotPageText(game, m); }

// Builds a video-poker machine's page from its catalogue entry and variant set-up.
std::string PokerHelpPage(const TGameInfo& game, const TPokerVariant& v) { return GamePage(game, v); }

// The page name is the lower-cased id with any leading "vxg_" removed, so "VXG_JACKS" gives
// "jacks.html". rfind with position 0 is a prefix test, and the prefix check runs after
// lower-casing, so it ignores case.
std::string HelpPageName(const std::string& idStr) {
  std::string name = vx::LowerCase(idStr);
  if (name.rfind("vxg_", 0) == 0) name.erase(0, 4);
  return name + ".html";
}

// Returns every file of the Help folder: one page per catalogued machine, the hand-written pages
// with the machine list filled in, and four pictures. The result is sorted by name.
std::vector<HelpFile> BuildHelpFiles(FontLibrary& fonts, const std::string& sourceFolder) {
  std::vector<HelpFile> files;
  TVXGameManager catalogue;
  std::string poker = "<ul>\n", slotList = "<ul>\n";
  // Walks the catalogue in its own order, so the two lists follow it. A game is listed only if it
  // is video poker with a variant, or a slot game with a machine; other games get neither a page
  // nor a list entry.
  for (int i = 0; i < catalogue.Count(); ++i) {
    const TGameInfo& game = *catalogue.Games(i);
    const std::string page = HelpPageName(game.IDStr);
    const std::string item = "<li><a href=\"" + page + "\">" + Escape(Capitalised(game.Title)) + "</a>\n";
    if (const TPokerVariant* v = game.IsVideoPoker() ? FindPokerVariant(game.ID) : nullptr) {
      files.push_back({page, GamePage(game, *v)});
      poker += item;
    } else if (const slots::TSlotMachine* m = game.IsSlotMachine() ? slots::FindSlotMachine(game.ID) : nullptr) {
      files.push_back({page, SlotHelpPage(game, *m)});
      slotList += item;
    }
  }
  const std::string list = "<b>Video poker</b>\n" + poker + "</ul>\n<b>Slot machines</b>\n" + slotList + "</ul>\n";

  const fs::path src = fs::path(sourceFolder) / "help";
  std::error_code ec;
  // The source help folder must exist. After this check a failing directory iterator only stops
  // the loop early, because its error goes into ec.
  if (!fs::is_directory(src, ec)) throw ::Exception("No help pages in " + src.string());
  for (const auto& entry : fs::directory_iterator(src, ec)) {
    // Only regular .html files are copied. Their names are kept as they are, so the generated
    // pages can link to them by fixed names such as doubleup.html.
    if (!entry.is_regular_file() || entry.path().extension() != ".html") continue;
    std::string text = ReadSource(entry.path());
    // Each pass replaces the first remaining marker with the list, so a page may hold the marker
    // any number of times.
    for (size_t at; (at = text.find(kGamesMarker)) != std::string::npos;) text.replace(at, std::string(kGamesMarker).size(), list);
    files.push_back({entry.path().filename().string(), std::move(text)});
  }

  // The pictures: a felt tile, the royal flush of the index, and a machine as its screen is
  // composed from its theme and pictures, in the round and in the double-up.
  files.push_back({"felt.gif", EncodeGif(FeltTile())});
  // The royal flush is drawn with the same card faces as the games.
  files.push_back({"royal.gif", EncodeGif(RoyalFlush(fonts))});
  // The screen shot comes from the VPC01 theme in its opening state (a default mock state). It is
  // scaled to 320 by 240 and stored as JPEG at quality 88, because a photographic screen would
  // palette badly as a GIF.
  const std::string theme = ReadSource(fs::path(sourceFolder) / "themes" / "VPC01" / "theme.scn");
  files.push_back({"screen.jpg", EncodeJpeg(Scaled(MockPokerScreen(fonts, "VPC01", theme, {}), 320, 240), 88)});
  const std::string dupTheme = ReadSource(fs::path(sourceFolder) / "themes" / "VP01" / "theme.scn");
  // The double-up picture uses the VP01 theme with only the double-up flag set in the mock state.
  PokerMockState dup;
  dup.doubleUp = true;
  files.push_back({"doubleup.jpg", EncodeJpeg(Scaled(MockPokerScreen(fonts, "VP01", dupTheme, dup), 320, 240), 88)});
  // Sorting by name makes the order of the output independent of the directory walk and the
  // catalogue.
  std::sort(files.begin(), files.end(), [](const HelpFile& a, const HelpFile& b) { return a.name < b.name; });
  return files;
}

}  // namespace vx::datagen
