/*
 * Turns an HTML or plain-text string into a document's section list. A character reader folds line
 * ends and tabs, drops comments and declarations, and can splice in include text supplied by the
 * caller. A scanner on top of it yields one symbol at a time: tags with their attributes, runs of
 * text, or control bytes. Recursive builders (DoBlock, DoLists, DoTable, DoPre and the text-level
 * handlers) consume those symbols into sections, rules, tables, forms and maps. They share the
 * font stack, style bits, alignment, the current link, the open section and the cell it will go
 * into. The builder loops call Next themselves whenever a pass consumed nothing, and depth_
 * against kMaxNesting bounds recursion.
 */
#include "html/HtmlParser.h"

#include <algorithm>

#include "core/StrUtils.h"
#include "platform/text/CodePages.h"

using namespace html;

namespace {

// Point sizes for FONT SIZE=1..7, indexed by that size; index 0 is never used because DoFont
// clamps to 1..7. Inside PRE the second table is used, so SIZE=3 gives 12 normally but 10 in PRE.
constexpr int kFontSizes[8] = {0, 8, 10, 12, 14, 18, 24, 36};
constexpr int kPreFontSizes[8] = {0, 7, 8, 10, 12, 15, 20, 30};
// Point sizes for H1..H6 indexed by heading_, which ScanTag only sets to 1..6; H1 is the largest
// at 24.
constexpr int kHeadingSizes[7] = {0, 24, 18, 14, 12, 10, 8};

// End tags that close a list level; BLOCKQUOTE's end counts too because DoLists parses BLOCKQUOTE
// like a list.
bool IsListEnd(int s) {
  return s == OLEndSy || s == ULEndSy || s == DirEndSy || s == MenuEndSy || s == DLEndSy || s == BlockQuoteEndSy;
}

// Tags that open a nested list in DoBlock and DoLists; the callers test BLOCKQUOTE separately.
bool IsListStart(int s) { return s == OLSy || s == ULSy || s == DirSy || s == MenuSy || s == DLSy; }

// Symbols the text level handles (TABLE too at block level).
bool IsTextLevel(int s) {
  // DoBlock routes these to DoTextLevel; a symbol not listed goes to DoBlock's other branches or
  // is skipped.
  switch (s) {
    case PSy: case PEndSy: case BSy: case BEndSy: case ISy: case IEndSy: case EmSy: case EmEndSy:
    case StrongSy: case StrongEndSy: case USy: case UEndSy: case CiteSy: case CiteEndSy: case VarSy:
    case VarEndSy: case SSy: case SEndSy: case StrikeSy: case StrikeEndSy: case SubSy: case SubEndSy:
    case SupSy: case SupEndSy: case TTSy: case TTEndSy: case CodeSy: case CodeEndSy: case KbdSy:
    case KbdEndSy: case SampSy: case SampEndSy: case BRSy: case HSy: case HEndSy: case AddressSy:
    case AddressEndSy: case PreSy: case ImgSy: case ASy: case AEndSy: case TextSy: case InputSy:
    case FormSy: case FormEndSy: case TextAreaSy: case TextAreaEndSy: case SelectSy: case FontSy:
    case FontEndSy: case BaseFontSy: case BigSy: case BigEndSy: case SmallSy: case SmallEndSy:
    case MapSy: case ScriptSy: case NoBrSy: case NoBrEndSy: case WbrSy:
      return true;
    default:
      return false;
  }
}

// What a loose LI item (outside any list) takes as its content.
bool IsItemText(int s) {
  // DoLooseItem keeps feeding the item while the symbol is in this set, so P, BR, a FONT start tag
  // or any block tag ends the item.
  switch (s) {
    case BSy: case BEndSy: case ISy: case IEndSy: case EmSy: case EmEndSy: case StrongSy: case StrongEndSy:
    case USy: case UEndSy: case CiteSy: case CiteEndSy: case VarSy: case VarEndSy: case TTSy: case TTEndSy:
    case CodeSy: case CodeEndSy: case KbdSy: case KbdEndSy: case SampSy: case SampEndSy: case ASy:
    case AEndSy: case TextSy: case FontEndSy: case SubSy: case SubEndSy: case SupSy: case SupEndSy:
    case BigSy: case BigEndSy: case SmallSy: case SmallEndSy: case SSy: case SEndSy: case StrikeSy:
    case StrikeEndSy: case NoBrSy: case NoBrEndSy: case WbrSy:
      return true;
    default:
      return false;
  }
}

// Tags whose attributes are kept.
bool KeepsAttributes(int tag) {
  // ScanTag passes the result to ReadAttributes. For any other tag, and for every end tag,
  // attributes are parsed and dropped, so attrs_ still holds the list of the last tag whose
  // attributes were kept.
  switch (tag) {
    case BodySy: case PSy: case BRSy: case HSy: case HRSy: case BaseSy: case OLSy: case ULSy: case ImgSy:
    case ASy: case TableSy: case TDSy: case TRSy: case THSy: case CaptionSy: case InputSy: case FormSy:
    case TextAreaSy: case SelectSy: case OptionSy: case FontSy: case BaseFontSy: case MapSy: case AreaSy:
    case FrameSetSy: case FrameSy: case ScriptSy: case DivSy: case BgSoundSy: case WrapSy: case MetaSy:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---- reader ----

int ThvParser::RawNext() {
  // Include text from ReadInclude is served first; once it is used up, the reader returns to the
  // main input where it left off.
  if (inInclude_) {
    if (incPos_ < inc_.size()) return static_cast<unsigned char>(inc_[incPos_++]);
    inInclude_ = false;
  }
  if (pos_ < in_.size()) {
    // sIndex_ holds the main-input offset of the byte just read, which becomes the source position
    // of text; bytes from include text leave it at its last main-input value.
    sIndex_ = static_cast<int>(pos_);
    return static_cast<unsigned char>(in_[pos_++]);
  }
  return -1;
}

// Looks ahead without consuming. ahead counts first across what is left of the include text, then
// continues into the main input, so RawPeek(1) on the last include byte sees the next main-input
// byte. Past the end it returns -1, the same value RawNext uses.
int ThvParser::RawPeek(size_t ahead) const {
  size_t p = pos_;
  if (inInclude_) {
    if (incPos_ + ahead < inc_.size()) return static_cast<unsigned char>(inc_[incPos_ + ahead]);
    ahead -= inc_.size() - incPos_;
  }
  p += ahead;
  return p < in_.size() ? static_cast<unsigned char>(in_[p]) : -1;
}

// Folds CR, LF, CRLF and LFCR each into one '\r' and turns tabs into spaces, so the rest of the
// parser only sees '\r' as a line end; "a\n\rb" reads as 'a', '\r', 'b'.
int ThvParser::ReadFolded() {
  int c = RawNext();
  if (c == '\r' || c == '\n') {
    const int other = c == '\r' ? '\n' : '\r';
    if (RawPeek() == other) RawNext();
    return '\r';
  }
  return c == '\t' ? ' ' : c;
}

// Loads the next character into Ch and its upper-case form into LCh, skipping "<!--" comments and
// "<!...>" declarations so the scanner never sees them. At end of input both get 26 and eof_ is
// set.
void ThvParser::GetCh() {
  for (;;) {
    const int c = ReadFolded();
    if (c < 0) {
      Ch = LCh = 26;
      eof_ = true;
      return;
    }
    // Only "<!" starts skipping; a lone '<' is returned. After the skipped part the loop reads on,
    // so the character following the comment is what gets returned.
    if (c == '<' && RawPeek() == '!') {
      RawNext();
      if (RawPeek() == '-' && RawPeek(1) == '-') {
        RawNext(), RawNext();
        SkipComment();
      } else {
        // A declaration: up to its ">", or to the end when it has none.
        for (int d = ReadFolded(); d >= 0 && d != '>'; d = ReadFolded()) {
        }
      }
      continue;
    }
    Ch = static_cast<char>(c);
    LCh = vx::UpCase(Ch);
    return;
  }
}

void ThvParser::SkipComment() {
  // A comment starting "<!--#" becomes an include request only when an OnInclude handler exists
  // and no include text is being read, so included text cannot include again. Otherwise it is
  // skipped like any comment.
  if (RawPeek() == '#' && hooks_ && hooks_->OnInclude && !inInclude_) {
    ReadInclude();
    return;
  }
  SkipToCommentEnd();
}

// Ends at two or more dashes followed, after optional spaces and line ends, by '>'. For "-- >" the
// count reaches 2, the space is skipped and '>' returns. Reaching end of input throws EParseError.
void ThvParser::SkipToCommentEnd() {
  int dashes = 0;
  for (;;) {
    int c = ReadFolded();
    if (c < 0) throw EParseError("Open Comment at End of HTML File");
    if (c == '-') {
      ++dashes;
      continue;
    }
    if (dashes >= 2) {
      while (c == ' ' || c == '\r') c = ReadFolded();
      if (c < 0) throw EParseError("Open Comment at End of HTML File");
      if (c == '>') return;
    }
    // A character that did not end the comment resets the count, but a dash stopping the space
    // loop counts as 1. In "-- -->" the second pair then reaches 2 again and the '>' ends the
    // comment.
    dashes = c == '-' ? 1 : 0;
  }
}

// Parses "<!--#COMMAND name="value" ...-->": the command letters are upper-cased, and each name
// with an optional quoted value becomes a parameter. An unquoted form leaves the value empty. The
// rest of the comment is then skipped and OnInclude is asked for replacement text.
void ThvParser::ReadInclude() {
  RawNext();  // '#'
  std::string command;
  while (RawPeek() >= 0 && vx::UpCase(static_cast<char>(RawPeek())) >= 'A' && vx::UpCase(static_cast<char>(RawPeek())) <= 'Z')
    command += vx::UpCase(static_cast<char>(RawNext()));
  IncludeParams params;
  for (;;) {
    while (RawPeek() == ' ' || RawPeek() == '\r' || RawPeek() == '\n' || RawPeek() == '\t') RawNext();
    const int p = RawPeek();
    // Parameters stop at the comment's closing dashes, at '>' or at end of input.
    if (p < 0 || p == '-' || p == '>') break;
    std::string name, value;
    while (RawPeek() >= 0 && (std::isalnum(RawPeek()) || RawPeek() == '-' || RawPeek() == '_') && RawPeek() != '-')
      name += static_cast<char>(RawNext());
    // A character that cannot start a name is dropped so the loop always advances.
    if (name.empty()) {
      RawNext();
      continue;
    }
    if (RawPeek() == '=') {
      RawNext();
      const int q = RawPeek();
      if (q == '"' || q == '\'') {
        RawNext();
        while (RawPeek() >= 0 && RawPeek() != q) value += static_cast<char>(RawNext());
        RawNext();
      }
    }
    params.emplace_back(std::move(name), std::move(value));
  }
  // The rest of the comment, then the text the caller gives for it.
  SkipToCommentEnd();
  std::string text;
  hooks_->OnInclude(command, params, text);
  // Non-empty text becomes the include buffer that RawNext and RawPeek read before the main input;
  // empty text inserts nothing.
  if (!text.empty()) {
    inc_ = std::move(text);
    incPos_ = 0;
    inInclude_ = true;
  }
}

// Skips spaces and line ends at the character level. Callers use it before Next so whitespace
// right after LI, P or a cell start does not become a text token.
void ThvParser::SkipWhiteChars() {
  while (!AtEof() && (Ch == ' ' || Ch == '\r')) GetCh();
}

// ---- scanner ----

void ThvParser::Next() {
  // Every call raises symCount_; the builder loops compare it before and after a pass to find a
  // pass that consumed no symbol.
  ++symCount_;
  token_.clear();
  tokPos_.clear();
  if (AtEof()) {
    sym_ = EofSy;
    return;
  }
  // A '<' not followed by a letter or "/letter" is not a tag. ScanTag leaves "<" or "</" in
  // token_, and ScanText continues the same token from there.
  if (Ch == '<') {
    if (ScanTag()) return;
    ScanText();
    sym_ = TextSy;
    return;
  }
  // Entities, printable bytes and line ends make text; any other control byte becomes a single
  // CtrlSy and is consumed.
  if (Ch == '&' || (UCh() >= 32 && Ch != '<') || Ch == '\r') {
    ScanText();
    sym_ = TextSy;
    return;
  }
  GetCh();
  sym_ = CtrlSy;
}

// Reads a tag name of letters (kept up to 255, upper-cased through LCh), maps it with FindTag,
// reads H's digit, parses attributes and moves just past '>'. It returns false only when '<' is
// not followed by a name.
bool ThvParser::ScanTag() {
  const int start = sIndex_;
  GetCh();
  bool end = false;
  if (Ch == '/') {
    end = true;
    GetCh();
  }
  if (!IsLetter()) {
    token_ = end ? "</" : "<";
    tokPos_.assign(token_.size(), start);
    return false;
  }
  std::string name;
  while (IsLetter()) {
    if (name.size() < 255) name += LCh;
    GetCh();
  }
  int tag = FindTag(name);
  while (!AtEof() && (Ch == ' ' || Ch == '\r')) GetCh();
  heading_ = 0;
  if (tag == HSy) {
    // Only H1..H6 are headings; H, H0, H7 are tags we do not know.
    if (Ch >= '1' && Ch <= '6') {
      heading_ = Ch - '0';
      GetCh();
    } else {
      tag = -1;
    }
  }
  // Attributes are always read to move past them, but they are only stored for a known start tag
  // listed in KeepsAttributes.
  ReadAttributes(!end && tag >= 0 && KeepsAttributes(tag));
  while (!AtEof() && Ch != '>') GetCh();
  if (!AtEof()) GetCh();
  // End tags become EndOffset + tag only for tags below kTagsWithEnd; an end tag for any other tag
  // is UnknownSy, like an unknown name.
  if (tag < 0) sym_ = UnknownSy;
  else if (end) sym_ = tag < kTagsWithEnd ? EndOffset + tag : UnknownSy;
  else sym_ = tag;
  if (AtEof() && (sym_ == PEndSy || sym_ == BRSy)) Ch = LCh = ' ';
  return true;
}

// Parses name[=value] pairs until '>' or end of input. Names are letters and '-', upper-cased and
// capped at 255. A value may be quoted (entities decoded, line ends dropped), a signed number, or
// a bare word; Value holds the number and String the text. Characters that cannot start a name are
// skipped one by one.
void ThvParser::ReadAttributes(bool keep) {
  if (keep) attrs_.Clear();
  for (;;) {
    while (!AtEof() && (Ch == ' ' || Ch == '\r')) GetCh();
    if (AtEof() || Ch == '>') return;
    if (!IsLetter()) {
      GetCh();
      continue;
    }
    TAttribute a;
    while (IsLetter() || Ch == '-') {
      if (a.Name.size() < 255) a.Name += LCh;
      GetCh();
    }
    a.Which = FindAttr(a.Name);
    // An attribute without a value gets 0, except BORDER, which gets 1, so a bare BORDER counts as
    // 1.
    a.Value = a.Which == BorderAttr ? 1 : 0;
    while (!AtEof() && (Ch == ' ' || Ch == '\r')) GetCh();
    if (Ch == '=') {
      GetCh();
      while (!AtEof() && (Ch == ' ' || Ch == '\r')) GetCh();
      if (Ch == '"' || Ch == '\'') {
        const char quote = Ch;
        GetCh();
        while (!AtEof() && Ch != quote) {
          if (Ch == '\r') GetCh();
          else if (Ch == '&') a.String += ReadEntity();
          else a.String += Ch, GetCh();
        }
        if (!AtEof()) GetCh();
        // For quoted values a trailing '%' is cut before the number is taken: "50%" gives Value 50
        // while String keeps "50%".
        std::string t = vx::Trim(a.String);
        if (!t.empty() && t.back() == '%') t.pop_back();
        a.Value = AttrToInt(vx::Trim(t));
      } else if (Ch == '+' || Ch == '-' || (Ch >= '0' && Ch <= '9')) {
        while (!AtEof() && Ch != ' ' && Ch != '\r' && Ch != '%' && Ch != '>') a.String += Ch, GetCh();
        // An unquoted number stops at '%', which is then added back to String only: WIDTH=50%
        // gives Value 50 and String "50%".
        a.Value = AttrToInt(a.String);
        if (Ch == '%') a.String += '%', GetCh();
      } else {
        while (!AtEof() && Ch != ' ' && Ch != '\r' && Ch != '>') a.String += Ch, GetCh();
      }
    }
    if (keep) attrs_.Add(std::move(a));
  }
}

// Decodes an entity that starts at '&' and returns its text. When it cannot be decoded, the
// characters read so far come back unchanged, so "&foo bar" stays as written.
std::string ThvParser::ReadEntity() {
  std::string raw = "&";
  GetCh();
  if (Ch == '#') {
    raw += '#';
    GetCh();
    std::string digits;
    while (digits.size() < 6 && Ch >= '0' && Ch <= '9') digits += Ch, GetCh();
    raw += digits;
    if (Ch == ';') raw += ';', GetCh();
    if (digits.empty()) return raw;
    const int v = std::stoi(digits);
    // Numeric references read at most six digits. 9 becomes a space, 10 and 32..255 become that
    // byte, values above 255 go through the code page, and 0..8 and 11..31 are returned as
    // written.
    if (v == 9) return " ";
    if (v == 10 || (v >= 32 && v <= 255)) return std::string(1, static_cast<char>(v));
    if (v > 255) {
      // A UTF-16 code unit in the page's code page; what it cannot show reads "?".
      const int charset = fonts_.empty() ? 1 : fonts_.back().Charset;
      const auto b = v > 0xFFFF ? std::nullopt : vx::UnicodeToCodePage(vx::CodePageOfCharset(charset), static_cast<uint16_t>(v));
      return std::string(1, b ? static_cast<char>(*b) : '?');
    }
    return raw;
  }
  std::string name;
  while (name.size() < 8 && (std::isalnum(UCh()) && UCh() < 128)) name += Ch, GetCh();
  // Named entities hold at most seven ASCII letters or digits. Reading an eighth means no name can
  // match, so "&" and all eight characters are returned.
  if (name.size() > 7) return raw + name;
  bool semi = false;
  if (Ch == ';') semi = true, GetCh();
  // The ';' is optional: "&amp" and "&amp;" both decode when FindEntity knows the name, and an
  // unknown name is returned with its ';' if one was read.
  if (!name.empty())
    if (auto e = FindEntity(name)) return *e;
  return raw + name + (semi ? ";" : "");
}

// Collects one text token of about 100 characters at most, stopping at '<' or at a control byte
// other than a line end. tokPos_ runs parallel to token_ with one source offset per byte, so an
// entity's expansion gets the offset of its '&'.
void ThvParser::ScanText() {
  auto add = [this](std::string_view s, int pos) {
    token_ += s;
    tokPos_.resize(token_.size(), pos);
  };
  // The limit is checked before each piece, so an entity expansion can push the token a little
  // past 100.
  while (!AtEof() && token_.size() < 100) {
    if (Ch == '<') break;
    if (Ch == '&') {
      const int pos = sIndex_;
      add(ReadEntity(), pos);
      continue;
    }
    if (UCh() < 32 && Ch != '\r') break;
    // Outside PRE any run of spaces and line ends collapses to one separator: a space, or inside
    // NOBR the one-byte marker given instead.
    if (!inPre_ && (Ch == ' ' || Ch == '\r')) {
      add(nobr_ ? std::string_view("\x05", 1) : std::string_view(" "), sIndex_);
      GetCh();
      while (!AtEof() && (Ch == ' ' || Ch == '\r')) GetCh();
      continue;
    }
    add(std::string_view(&Ch, 1), sIndex_);
    GetCh();
  }
}

// Returns everything up to the end tag named endTag (upper case, as LCh gives it) and leaves Ch on
// that tag's '>' for the caller to consume with GetCh. Other tags are copied as written, line ends
// come out as "\r\n", and entities are decoded only when entities is true.
std::string ThvParser::ReadRaw(std::string_view endTag, bool entities) {
  std::string out;
  while (!AtEof()) {
    if (Ch == '<') {
      std::string held = "<";
      GetCh();
      if (Ch == '/') {
        held += '/';
        GetCh();
        std::string name;
        while (IsLetter() && name.size() < 8) name += LCh, held += Ch, GetCh();
        // The name is compared over at most eight letters; a different name is copied into the
        // output with its letters as read, case preserved.
        if (name == endTag) {
          while (!AtEof() && Ch != '>') GetCh();
          return out;
        }
      }
      out += held;
      continue;
    }
    if (Ch == '\r') {
      out += "\r\n";
      GetCh();
    } else if (Ch == '&' && entities) {
      out += ReadEntity();
    } else {
      out += Ch;
      GetCh();
    }
  }
  // Without the end tag, everything up to end of input is returned.
  return out;
}

// ---- sections and fonts ----

TMyFont ThvParser::Rescaled(TMyFont f) const {
  // Scales TableSize, a size based on 12 points, to the document's font size: with FontSize 24,
  // TableSize 10 gives 20. The result is at least 1.
  f.Size = std::max(1, MulDiv(doc_->FontSize, f.TableSize, 12));
  return f;
}

// Combines the top of the font stack with the style bits set by B, I, U and S tags. Inside SUB or
// SUP it shrinks TableSize to three quarters before rescaling, so 12 becomes 9.
TMyFont ThvParser::CurrentFont() const {
  TMyFont f = fonts_.back();
  f.Bold |= (style_ & kBold) != 0;
  f.Italic |= (style_ & kItalic) != 0;
  f.Underline |= (style_ & kUnderline) != 0;
  f.StrikeOut |= (style_ & kStrike) != 0;
  if (subSup_ != TSubSup::None) f.TableSize = MulDiv(f.TableSize, 3, 4);
  return Rescaled(f);
}

// Adds the open section, if any, to the current cell and starts a new text section with the
// current font and link.
void ThvParser::NewSection(int level, int align) {
  CloseSection();
  section_ = std::make_unique<TSection>(doc_, TSectionBase::Kind::Text, level, align,
                                        TFontObj{0, CurrentFont(), link_, false, subSup_, nullptr});
}

// Opens a section only when none is open; content handlers call it so text, images and controls
// always have a section to go into.
void ThvParser::OpenSection(int level) {
  if (!section_) NewSection(level, align_);
}

void ThvParser::CloseSection() {
  // The open section goes to cell_, the list being filled: the document, a table cell or a
  // caption.
  if (section_) cell_->Add(std::move(section_));
}

void ThvParser::UpdateFont() {
  // A font change applies from this point in the open section; with no section open, the next
  // section picks up CurrentFont when it is created.
  if (section_) section_->ChangeFont(CurrentFont(), link_, subSup_);
}

bool ThvParser::PushFont(const TMyFont& f) {
  // The stack is capped at kMaxFontStack; when it is full the push is refused and returns false,
  // so callers that record a depth (links, PRE) must not pop for it.
  if (fonts_.size() >= static_cast<size_t>(kMaxFontStack)) return false;
  fonts_.push_back(Rescaled(f));
  UpdateFont();
  return true;
}

void ThvParser::PopFont() {
  // The bottom entry, the document's default font, is never popped, so unmatched end tags cannot
  // empty the stack.
  if (fonts_.size() > 1) fonts_.pop_back();
  UpdateFont();
}

void ThvParser::PopFontsTo(size_t depth) {
  // Cuts the stack back to depth entries but never below 1; it drops fonts left open inside a
  // link, cell or PRE.
  depth = std::max<size_t>(depth, 1);
  if (fonts_.size() > depth) fonts_.resize(depth);
  UpdateFont();
}

void ThvParser::EndLink() {
  if (!link_) return;
  link_.reset();
  // linkDepth_ is the stack size right after the link's font was pushed, so cutting to one less
  // removes that font and any font opened inside the link. It is 0 when the push was refused, and
  // then nothing is popped.
  if (linkDepth_ > 0 && fonts_.size() >= linkDepth_) PopFontsTo(linkDepth_ - 1);
  linkDepth_ = 0;
  UpdateFont();
}

ThtmlForm* ThvParser::EnsureForm() {
  // Controls found outside any FORM go into a form created here without attributes, which stays
  // current until a FORM end tag.
  if (!form_) {
    doc_->Forms.push_back(std::make_unique<ThtmlForm>(TAttributeList()));
    form_ = doc_->Forms.back().get();
  }
  return form_;
}

int ThvParser::AlignOf(int def) const {
  // Maps the current tag's ALIGN to 1 (left), 2 (center) or 3 (right); a missing or other value
  // returns def.
  const std::string s = vx::LowerCase(attrs_.Str(AlignAttr));
  return s == "left" ? 1 : s == "center" ? 2 : s == "right" ? 3 : def;
}

// ---- entries ----

void ThvParser::HtmlParseString(std::string_view text, TSectionList& doc, const Hooks& hooks) {
  *this = ThvParser();
  in_ = text;
  hooks_ = &hooks;
  doc_ = &doc;
  cell_ = &doc;
  // The default font becomes the bottom of the font stack, which PopFont never removes.
  TMyFont def;
  def.Name = doc.FontName;
  def.Color = doc.FontColor;
  def.Charset = doc.Charset;
  fonts_.push_back(Rescaled(def));
  // A first left-aligned section at level 0 exists before anything is read. GetCh then primes Ch
  // and Next the first symbol, which is the order DoBlock expects.
  NewSection(0, 1);
  GetCh();
  Next();
  DoBlock(0, SymSet());
  // A link still open at the end is closed and the last section goes into the document; hooks_ is
  // cleared because hooks is only borrowed for the call.
  EndLink();
  CloseSection();
  fonts_.clear();
  hooks_ = nullptr;
}

// Splits plain text into one PRE section per line with a fixed font of TableSize 10, recording
// each byte's source offset; empty input adds no sections.
void ThvParser::HtmlParseTextString(std::string_view text, TSectionList& doc) {
  *this = ThvParser();
  in_ = text;
  doc_ = &doc;
  cell_ = &doc;
  TMyFont f;
  f.Name = doc.PreFontName;
  f.TableSize = 10;
  f.Fixed = true;
  f.Color = doc.FontColor;
  f.Charset = doc.Charset;
  f = Rescaled(f);
  // A text file is shown as it is: no comments, tags or entities.
  int c = ReadFolded();
  while (c >= 0) {
    auto s = std::make_unique<TSection>(doc_, TSectionBase::Kind::Pre, 0, 1, TFontObj{0, f, nullptr, false, TSubSup::None, nullptr});
    std::string line;
    std::vector<int> pos;
    for (; c >= 0 && c != '\r'; c = ReadFolded()) line += static_cast<char>(c), pos.push_back(sIndex_);
    // Steps past the line end, so "a\r\nb" gives the lines "a" and "b", and a trailing line end
    // adds no empty line.
    if (c >= 0) c = ReadFolded();
    s->AddText(line, &pos);
    doc.Add(std::move(s));
  }
}

// ---- builders ----

void ThvParser::DoBlock(int level, const SymSet& stop) {
  // Consumes symbols until end of input or an unhandled symbol in stop, routing each to a builder.
  // Past kMaxNesting the symbol is skipped instead of recursing, which bounds the stack on deeply
  // nested markup.
  if (depth_ >= kMaxNesting) {
    Next();
    return;
  }
  ++depth_;
  while (sym_ != EofSy) {
    const uint64_t before = symCount_;
    const int s = sym_;
    // TABLE is tested on its own so a caller whose stop set holds TableSy can make this level
    // return on it; DoTable uses this for text that comes before the first cell.
    if (s != TableSy && IsTextLevel(s)) {
      DoTextLevel(level);
    } else if (s == TableSy) {
      if (stop[TableSy]) break;
      DoTextLevel(level);
    } else if (s == TitleSy) {
      // Text tokens right after TITLE are joined into Title rather than shown.
      Next();
      while (sym_ == TextSy) Title += token_, Next();
    } else if (s == BodySy) {
      DoBody();
    } else if (s == HRSy) {
      CloseSection();
      cell_->Add(std::make_unique<THorzLine>(doc_, attrs_, level));
      paraSpace_ = false;
      Next();
    } else if (s == BaseSy) {
      if (const TAttribute* a = attrs_.Find(HrefAttr)) Base = a->String;
      if (const TAttribute* a = attrs_.Find(TargetAttr)) BaseTarget = a->String;
      Next();
    } else if (IsListStart(s) || s == BlockQuoteSy) {
      // A list met at block level starts at level 1, even inside a list item's CENTER or DIV.
      CloseSection();
      DoLists(1, s, stop);
      // A list end tag that DoLists leaves current is consumed here.
      if (IsListEnd(sym_)) Next();
    } else if (s == LISy && level == 0) {
      // An LI outside any list is only handled at level 0; at other levels it falls to the general
      // branch.
      DoLooseItem();
    } else if (s == CenterSy || s == DivSy) {
      // CENTER and DIV run a nested block with their end tags added to stop. The saved alignment
      // is then restored and a fresh section opened, so text after the end tag uses the outer
      // alignment.
      CloseSection();
      const int saved = align_;
      align_ = s == CenterSy ? 2 : AlignOf(align_);
      NewSection(level, align_);
      Next();
      SymSet inner = stop;
      inner.set(CenterEndSy);
      inner.set(DivEndSy);
      DoBlock(level, inner);
      CloseSection();
      align_ = saved;
      NewSection(level, align_);
      if (sym_ == CenterEndSy || sym_ == DivEndSy) Next();
    } else if (s == BgSoundSy) {
      if (hooks_->OnSoundRequest && attrs_.Find(SrcAttr)) {
        // LOOP defaults to 1 when absent.
        const TAttribute* loop = attrs_.Find(LoopAttr);
        hooks_->OnSoundRequest(attrs_.Str(SrcAttr), loop ? loop->Value : 1, false);
      }
      Next();
    } else if (s == MetaSy) {
      DoMeta();
      Next();
    } else {
      // Other symbols are skipped unless they are in stop, in which case control returns to the
      // caller with the symbol still current.
      if (stop[static_cast<size_t>(s)]) break;
      Next();
    }
    if (symCount_ == before) Next();  // never twice on the same symbol
  }
  --depth_;
}

// BODY attributes only apply while the current cell has no sections yet; later BODY tags are just
// skipped. TEXT also recolours the bottom and top font entries. The open section is then dropped
// and reopened at its list level so it takes the new colours.
void ThvParser::DoBody() {
  if (cell_->Sections.empty()) {
    for (const TAttribute& a : attrs_.Items()) {
      const auto color = ColorFromString(a.String);
      switch (a.Which) {
        case BgColorAttr:
          if (color) doc_->Background = *color;
          break;
        case TextAttr:
          if (color) {
            doc_->FontColor = *color;
            fonts_.front().Color = fonts_.back().Color = *color;
          }
          break;
        case LinkAttr:
          if (color) doc_->HotSpotColor = *color;
          break;
        case VLinkAttr:
          if (color) doc_->VisitedColor = *color;
          break;
        case OLinkAttr:
          if (color) doc_->OverColor = *color, doc_->OverLinksActive = true;
          break;
        case BackgroundAttr: doc_->BackgroundName = a.String; break;
        // Margins are clamped to 0..200.
        case MarginWidthAttr: doc_->MarginWidth = std::clamp(a.Value, 0, 200); break;
        case MarginHeightAttr: doc_->MarginHeight = std::clamp(a.Value, 0, 200); break;
        default: break;
      }
    }
    const int level = section_ ? section_->ListLevel : 0;
    section_.reset();
    NewSection(level, align_);
  }
  Next();
}

// A content-type META sets the charset of every stacked font, but only when the hooks say the
// owner is a viewer. OnMeta is then told of every META.
void ThvParser::DoMeta() {
  const std::string httpEq = attrs_.Str(HttpEquivAttr), name = attrs_.Str(NameAttr), content = attrs_.Str(ContentAttr);
  if (hooks_->OwnerIsViewer && vx::SameText(httpEq, "content-type")) {
    if (auto cs = CharsetFromContent(vx::LowerCase(content))) {
      for (TMyFont& f : fonts_) f.Charset = *cs;
      UpdateFont();
    }
  }
  if (hooks_->OnMeta) hooks_->OnMeta(httpEq, name, content);
}

// A stray LI becomes a bulleted item at level 1 with indent 15 that holds only the inline symbols
// IsItemText allows; the first other symbol ends it and is left for the caller.
void ThvParser::DoLooseItem() {
  CloseSection();
  section_ = std::make_unique<TSection>(doc_, TSectionBase::Kind::UListItem, 1, align_,
                                        TFontObj{0, CurrentFont(), link_, false, subSup_, nullptr});
  section_->IndentWidth = 15;
  SkipWhiteChars();
  Next();
  while (IsItemText(sym_)) {
    const uint64_t before = symCount_;
    DoTextLevel(1);
    if (symCount_ == before) Next();
  }
  CloseSection();
}

// Parses one list (or BLOCKQUOTE) at level, starting on its start tag. OL reads START (a negative
// value becomes 0) and the first letter of TYPE; UL reads PLAIN. Each LI, DD or DT opens a new
// item section, and nested lists recurse at level + 1. It stops at any list end tag without
// consuming it, at end of input, or at an unhandled symbol in stop.
void ThvParser::DoLists(int level, int kind, const SymSet& stop) {
  if (depth_ >= kMaxNesting) {
    Next();
    return;
  }
  ++depth_;
  int number = 1;
  char style = '1';
  bool plain = false;
  if (kind == OLSy) {
    if (const TAttribute* a = attrs_.Find(StartAttr)) number = std::max(0, a->Value);
    if (const std::string t = attrs_.Str(TypeAttr); !t.empty()) style = t[0];
  } else if (kind == ULSy) {
    plain = attrs_.Find(PlainAttr) != nullptr;
  }
  CloseSection();
  Next();
  int itemLevel = level;
  while (sym_ != EofSy && !IsListEnd(sym_)) {
    const uint64_t before = symCount_;
    const int s = sym_;
    if (s == LISy) {
      CloseSection();
      const TFontObj font{0, CurrentFont(), link_, false, subSup_, nullptr};
      if (kind == OLSy) {
        section_ = std::make_unique<TSection>(doc_, TSectionBase::Kind::OListItem, level, align_, font);
        section_->ListNumber = number;
        section_->ListStyle = style;
        // Numbering stops at INT32_MAX, so a START near the limit cannot overflow.
        if (number < INT32_MAX) ++number;
      } else {
        section_ = std::make_unique<TSection>(doc_, TSectionBase::Kind::UListItem, level, align_, font);
        section_->NoBullet = plain;
      }
      itemLevel = level;
      SkipWhiteChars();
      Next();
      // A P right after LI is dropped so it adds no paragraph space before the item text.
      if (sym_ == PSy) Next();
    } else if (s == DDSy || s == DTSy) {
      CloseSection();
      // DT sits one level out (never below 0), so a DT in a level-1 list puts its text at level 0.
      // itemLevel keeps that level for the item's later content.
      itemLevel = s == DDSy ? level : std::max(0, level - 1);
      section_ = std::make_unique<TSection>(doc_, TSectionBase::Kind::DListItem, itemLevel, align_,
                                            TFontObj{0, CurrentFont(), link_, false, subSup_, nullptr});
      Next();
    } else if (IsListStart(s) || s == BlockQuoteSy) {
      CloseSection();
      DoLists(level + 1, s, stop);
      if (IsListEnd(sym_)) Next();
    } else if (s == CenterSy || s == DivSy) {
      // A block inside the list also stops on every list end tag and at end of input, so this loop
      // sees its own end tag.
      SymSet inner = stop;
      for (int e : {int{OLEndSy}, int{ULEndSy}, int{DirEndSy}, int{MenuEndSy}, int{DLEndSy}, int{BlockQuoteEndSy}, int{EofSy}})
        inner.set(static_cast<size_t>(e));
      DoBlock(itemLevel, inner);
    } else if (s == HRSy) {
      CloseSection();
      cell_->Add(std::make_unique<THorzLine>(doc_, attrs_, level));
      paraSpace_ = false;
      Next();
    } else if (s == TableSy) {
      // An empty item gets a placeholder space with source position -1 before the table is parsed,
      // so the item section is not empty.
      if (section_ && section_->Text.empty()) section_->Text += ' ', section_->SourcePos.push_back(-1);
      paraSpace_ = false;
      DoTable(itemLevel);
    } else if (IsTextLevel(s)) {
      DoTextLevel(itemLevel);
    } else {
      // depth_ is restored before this early return; the open section stays open for the caller.
      if (stop[static_cast<size_t>(s)]) {
        --depth_;
        return;
      }
      Next();
    }
    if (symCount_ == before) Next();
  }
  CloseSection();
  --depth_;
}

// Parses a TABLE into rows and cells. While a cell's content is parsed by DoBlock with cellSet as
// stop, cell_ points to that cell's list, so the nested block returns on the next cell, row,
// caption or table end tag. Alignment, style bits, NOBR, the font depth and cell_ are saved on
// entry and restored on exit. Fonts and links left open in a cell are cut back at each new cell.
void ThvParser::DoTable(int level) {
  if (depth_ >= kMaxNesting) {
    Next();
    return;
  }
  ++depth_;
  EndLink();
  const size_t fontDepth = fonts_.size();
  TCell* const outer = cell_;
  const int savedAlign = align_, savedStyle = style_;
  const bool savedNobr = nobr_;
  CloseSection();
  // The last argument tells the table whether it sits directly in the document rather than in a
  // cell.
  auto table = std::make_unique<ThtmlTable>(doc_, level, attrs_, outer == doc_);
  std::unique_ptr<TRowObj> row;
  std::unique_ptr<TCellObj> cell;
  // closeCell moves the open cell into the row, creating a row when a cell appears before any TR,
  // and points cell_ back to the enclosing list.
  auto closeCell = [&] {
    if (!cell) return;
    CloseSection();
    if (!row) row = std::make_unique<TRowObj>();
    row->Cells.push_back(std::move(cell));
    cell_ = outer;
  };
  auto closeRow = [&] {
    closeCell();
    if (row) table->Rows.push_back(std::move(row));
  };
  SymSet cellSet;
  for (int e : {int{TableEndSy}, int{TDSy}, int{TDEndSy}, int{TRSy}, int{TREndSy}, int{THSy}, int{THEndSy}, int{CaptionSy}, int{CaptionEndSy}})
    cellSet.set(static_cast<size_t>(e));
  Next();
  while (sym_ != TableEndSy && sym_ != EofSy) {
    const uint64_t before = symCount_;
    const int s = sym_;
    if (s == TDSy || s == THSy) {
      EndLink();
      PopFontsTo(fontDepth);
      style_ = savedStyle;
      // NOWRAP only takes effect when the cell has no WIDTH.
      nobr_ = attrs_.Find(NoWrapAttr) && !attrs_.Find(WidthAttr);
      if (!row) {
        row = std::make_unique<TRowObj>();
      } else {
        closeCell();
      }
      // Cell alignment defaults to the row's ALIGN, else center for TH and left for TD; the cell's
      // own ALIGN overrides both. TH also turns bold on.
      align_ = AlignOf(row->Align ? row->Align : s == THSy ? 2 : 1);
      if (s == THSy) style_ |= kBold;
      else style_ &= ~kBold;
      const std::string va = vx::LowerCase(attrs_.Str(VAlignAttr));
      // The cell's VALIGN picks 1 (top, or baseline), 2 (middle) or 3 (bottom); otherwise the
      // row's value is used, which itself defaults to middle.
      const int valign = va == "top" || va == "baseline" ? 1 : va == "middle" ? 2 : va == "bottom" ? 3 : row->VAlign;
      cell = std::make_unique<TCellObj>(doc_, attrs_, valign);
      // A cell without its own background takes the row's.
      if (!cell->HasBgColor && row->HasBgColor) cell->BgColor = row->BgColor, cell->HasBgColor = true;
      cell_ = &cell->Cell;
      SkipWhiteChars();
      Next();
      // paraSpace_ starts true so a P at the top of a cell adds no paragraph space.
      paraSpace_ = true;
      DoBlock(0, cellSet);
    } else if (s == TDEndSy || s == THEndSy) {
      closeCell();
      Next();
    } else if (s == TRSy) {
      EndLink();
      closeRow();
      row = std::make_unique<TRowObj>();
      row->Align = AlignOf(0);
      const std::string va = vx::LowerCase(attrs_.Str(VAlignAttr));
      row->VAlign = va == "top" || va == "baseline" ? 1 : va == "bottom" ? 3 : 2;
      if (auto c = ColorFromString(attrs_.Str(BgColorAttr))) row->BgColor = *c, row->HasBgColor = true;
      Next();
    } else if (s == TREndSy) {
      EndLink();
      closeRow();
      Next();
    } else if (s == CaptionSy) {
      EndLink();
      PopFontsTo(fontDepth);
      style_ = savedStyle;
      nobr_ = false;
      closeCell();
      // Caption content goes into its own centered cell; ALIGN=BOTTOM places it below the table.
      table->CaptionBelow = vx::LowerCase(attrs_.Str(AlignAttr)) == "bottom";
      table->Caption = std::make_unique<TCellObj>(doc_, TAttributeList(), 2);
      cell_ = &table->Caption->Cell;
      align_ = 2;
      Next();
      DoBlock(0, cellSet);
      CloseSection();
      cell_ = outer;
      align_ = savedAlign;
      if (sym_ == CaptionEndSy) Next();
    } else if (s != TableSy && !cellSet[static_cast<size_t>(s)] && !cell) {
      // Text outside every cell stands above the table.
      SymSet stop = cellSet;
      stop.set(TableSy);
      cell_ = outer;
      align_ = savedAlign;
      // The text goes into the enclosing list, and the block returns on the first cell, row,
      // caption, table end tag or nested TABLE.
      DoBlock(0, stop);
      CloseSection();
    } else {
      Next();
    }
    if (symCount_ == before) Next();
  }
  // The open link and fonts are dropped first; then the last row joins the table before the table
  // is added to the enclosing list.
  EndLink();
  PopFontsTo(fontDepth);
  closeRow();
  cell_ = outer;
  cell_->Add(std::move(table));
  style_ = savedStyle;
  nobr_ = savedNobr;
  align_ = savedAlign;
  if (sym_ == TableEndSy) Next();
  --depth_;
}

// SIZE is an absolute 1..7 or, with a leading sign, relative to baseIndex_; the result is clamped
// to 1..7. With baseIndex_ 3, SIZE=+2 gives index 5, which is 18 points (15 inside PRE), and
// SIZE=+9 clamps to 7. BASEFONT changes the top entry in place and sets the base for later
// relative sizes, while FONT pushes a copy that its end tag pops. FACE is capped at 50 characters.
void ThvParser::DoFont(bool baseFont) {
  TMyFont f = fonts_.back();
  if (const TAttribute* a = attrs_.Find(SizeAttr)) {
    const std::string v = vx::Trim(a->String);
    const bool relative = !v.empty() && (v[0] == '+' || v[0] == '-');
    const int64_t idx = std::clamp<int64_t>(relative ? int64_t{baseIndex_} + a->Value : a->Value, 1, 7);
    if (baseFont) baseIndex_ = static_cast<int>(idx);
    f.TableSize = inPre_ ? kPreFontSizes[idx] : kFontSizes[idx];
  }
  if (baseFont) {
    fonts_.back() = Rescaled(f);
    UpdateFont();
    return;
  }
  if (auto c = ColorFromString(attrs_.Str(ColorAttr))) f.Color = *c;
  if (const std::string face = attrs_.Str(FaceAttr); !face.empty()) f.Name = face.substr(0, 50);
  PushFont(f);
}

// Adds a select control to the current or an implicit form, then reads OPTION tags and the text
// after each until another symbol appears. Text before the first OPTION is dropped, option text
// stops growing once it reaches 1000 characters, and each option is trimmed.
void ThvParser::DoSelect(int level) {
  OpenSection(level);
  ThtmlForm* form = EnsureForm();
  form->Controls.push_back(NewFormControl(form, "select", attrs_));
  TFormControlObj* control = form->Controls.back().get();
  section_->AddFormControl(control);
  Next();
  while (sym_ == OptionSy || sym_ == OptionEndSy || sym_ == TextSy) {
    if (sym_ == OptionSy) {
      control->Options.push_back({"", attrs_.Str(ValueAttr), attrs_.Find(SelectedAttr) != nullptr});
    } else if (sym_ == TextSy && !control->Options.empty() && control->Options.back().Text.size() < 1000) {
      control->Options.back().Text += token_;
    }
    Next();
  }
  for (TOptionObj& o : control->Options) o.Text = vx::Trim(o.Text);
  if (sym_ == SelectEndSy) Next();
}

// Collects up to 1000 AREA tags into a map named by the upper-cased NAME; the map is stored only
// when its end tag is found. Text is ignored. The third other symbol, or end of input, abandons
// the map, and that symbol stays current.
void ThvParser::DoMap() {
  auto map = std::make_unique<TMapItem>();
  map->Name = vx::UpperCase(attrs_.Str(NameAttr));
  Next();
  int others = 0;
  while (sym_ != EofSy) {
    if (sym_ == AreaSy) {
      if (map->Areas.size() < 1000) map->AddArea(attrs_);
    } else if (sym_ == MapEndSy) {
      doc_->Maps.push_back(std::move(map));
      Next();
      return;
    } else if (sym_ != TextSy && ++others >= 3) {
      return;
    }
    Next();
  }
}

void ThvParser::DoTextLevel(int level) {
  // Each family takes the symbols it knows; anything else is skipped.
  if (DoStyleTag(level) || DoFontTag() || DoHeadingTag(level) || DoBreakTag(level) || DoLinkTag(level) ||
      DoFormTag(level) || DoContentTag(level))
    return;
  // No handler took the symbol, so it is skipped to keep the caller moving.
  Next();
}

// Style tags only flip bits in style_, not the font stack, so in <B><B>x</B> bold goes off at the
// first end tag.
bool ThvParser::DoStyleTag(int level) {
  const int s = sym_;
  auto style = [&](int bit, bool on) {
    style_ = on ? style_ | bit : style_ & ~bit;
    UpdateFont();
    Next();
  };
  switch (s) {
    case BSy: case StrongSy: style(kBold, true); return true;
    case BEndSy: case StrongEndSy: style(kBold, false); return true;
    case ISy: case EmSy: case CiteSy: case VarSy: style(kItalic, true); return true;
    case IEndSy: case EmEndSy: case CiteEndSy: case VarEndSy: style(kItalic, false); return true;
    case USy: style(kUnderline, true); return true;
    case UEndSy: style(kUnderline, false); return true;
    case SSy: case StrikeSy: style(kStrike, true); return true;
    case SEndSy: case StrikeEndSy: style(kStrike, false); return true;
    case SubSy: case SupSy:
      // SUB and SUP open a section first so the change lands in a section; either end tag returns
      // to normal whichever one was open.
      OpenSection(level);
      subSup_ = s == SubSy ? TSubSup::Sub : TSubSup::Sup;
      UpdateFont();
      Next();
      return true;
    case SubEndSy: case SupEndSy:
      subSup_ = TSubSup::None;
      UpdateFont();
      Next();
      return true;
    default:
      return false;
  }
}

// TT, CODE, KBD and SAMP push a fixed font of TableSize 10 named by the document's PRE font. All
// their end tags, like those of FONT, BIG and SMALL, pop one entry, so mismatched pairs pop
// whatever is on top.
bool ThvParser::DoFontTag() {
  const int s = sym_;
  switch (s) {
    case TTSy: case CodeSy: case KbdSy: case SampSy: {
      TMyFont f = fonts_.back();
      f.Name = doc_->PreFontName;
      f.TableSize = 10;
      f.Fixed = true;
      PushFont(f);
      Next();
      return true;
    }
    case TTEndSy: case CodeEndSy: case KbdEndSy: case SampEndSy: case FontEndSy: case BigEndSy: case SmallEndSy:
      PopFont();
      Next();
      return true;
    case FontSy: case BaseFontSy:
      DoFont(s == BaseFontSy);
      Next();
      return true;
    case BigSy: case SmallSy: {
      TMyFont f = fonts_.back();
      int idx = 0;
      // BIG and SMALL find the current size in kFontSizes and step one index: 12 (index 3) becomes
      // 14 with BIG or 10 with SMALL. BIG at 36 and SMALL at 8 keep the size.
      for (int i = 1; i <= 7; ++i)
        if (kFontSizes[i] == f.TableSize) idx = i;
      // An unknown size stays as it is; the end tag still pops the copy.
      if (s == BigSy && idx >= 1 && idx <= 6) f.TableSize = kFontSizes[idx + 1];
      if (s == SmallSy && idx >= 2) f.TableSize = kFontSizes[idx - 1];
      PushFont(f);
      Next();
      return true;
    }
    default:
      return false;
  }
}

bool ThvParser::DoHeadingTag(int level) {
  switch (sym_) {
    case HSy: {
      // With a full font stack the heading tag is skipped with no space or new section.
      if (fonts_.size() >= static_cast<size_t>(kMaxFontStack)) {
        Next();
        return true;
      }
      CloseSection();
      TMyFont f = fonts_.back();
      f.Bold = true;
      // heading_ is 1..6 here because ScanTag turns other H tags into UnknownSy; H2 gives 18
      // points, bold.
      f.TableSize = kHeadingSizes[heading_];
      PushFont(f);
      // A heading space goes before and after the heading's section; the end tag's space uses the
      // digit read from the end tag itself.
      cell_->Add(std::make_unique<THeadingSpace>(doc_, heading_));
      paraSpace_ = false;
      NewSection(level, AlignOf(align_));
      Next();
      return true;
    }
    case HEndSy:
      // An end tag only closes a heading when some font above the default is stacked.
      if (fonts_.size() > 1) {
        CloseSection();
        cell_->Add(std::make_unique<THeadingSpace>(doc_, heading_));
        PopFont();
      }
      Next();
      return true;
    case AddressSy: {
      CloseSection();
      TMyFont f = fonts_.back();
      f.Italic = true;
      PushFont(f);
      NewSection(level, align_);
      Next();
      return true;
    }
    case AddressEndSy:
      CloseSection();
      PopFont();
      Next();
      return true;
    default:
      return false;
  }
}

bool ThvParser::DoBreakTag(int level) {
  const int s = sym_;
  switch (s) {
    case PSy: case PEndSy: {
      CloseSection();
      // A run of P and /P tags adds at most one paragraph space. Content, rules and breaks clear
      // paraSpace_, so text between paragraphs allows the next one.
      if (!paraSpace_) {
        cell_->Add(std::make_unique<TParagraphSpace>(doc_));
        paraSpace_ = true;
      }
      // Alignment comes from the last P start tag in the run, or from align_ when the run has only
      // /P.
      int align = s == PSy ? AlignOf(align_) : align_;
      SkipWhiteChars();
      Next();
      while (sym_ == PSy || sym_ == PEndSy) {
        if (sym_ == PSy) align = AlignOf(align_);
        SkipWhiteChars();
        Next();
      }
      NewSection(level, align);
      return true;
    }
    // BR starts a new section with the open section's alignment; an empty section first gets a
    // placeholder space at source position -1. CLEAR maps left to 1, right to 2 and any other
    // value to 3.
    case BRSy: {
      paraSpace_ = false;
      int align = align_;
      if (section_) {
        if (section_->Text.empty()) section_->Text += ' ', section_->SourcePos.push_back(-1);
        align = section_->Align;
      }
      NewSection(level, align);
      if (const TAttribute* a = attrs_.Find(ClearAttr)) {
        const std::string c = vx::LowerCase(a->String);
        section_->Clear = c == "left" ? 1 : c == "right" ? 2 : 3;
      }
      Next();
      return true;
    }
    case NoBrSy: case NoBrEndSy:
      nobr_ = s == NoBrSy;
      Next();
      return true;
    case WbrSy:
      // WBR inside NOBR inserts a plain space, since NOBR text otherwise has its spaces replaced
      // by the marker.
      if (nobr_ && section_) section_->Text += ' ', section_->SourcePos.push_back(-1);
      Next();
      return true;
    default:
      return false;
  }
}

bool ThvParser::DoLinkTag(int level) {
  switch (sym_) {
    // A new A closes any open link first, so links never nest. NAME records an anchor at the
    // current text length of the open section. HREF sets link_ and pushes the link colour,
    // underlined unless NoLinkUnderline is set; linkDepth_ records the stack size for EndLink, or
    // 0 if the push was refused.
    case ASy:
      EndLink();
      if (const TAttribute* a = attrs_.Find(NameAttr)) {
        OpenSection(level);
        doc_->Anchors.push_back({a->String, section_.get(), static_cast<int>(section_->Text.size())});
      }
      if (const TAttribute* a = attrs_.Find(HrefAttr)) {
        link_ = std::make_shared<TUrlTarget>(TUrlTarget{vx::Trim(a->String), attrs_.Str(TargetAttr)});
        TMyFont f = fonts_.back();
        f.Color = doc_->HotSpotColor;
        f.Underline = !doc_->NoLinkUnderline;
        linkDepth_ = PushFont(f) ? fonts_.size() : 0;
        UpdateFont();
      }
      Next();
      return true;
    case AEndSy:
      EndLink();
      Next();
      return true;
    default:
      return false;
  }
}

bool ThvParser::DoFormTag(int level) {
  switch (sym_) {
    case FormSy:
      // FORM always starts a new form, which stays current until its end tag; controls after that
      // go into an implicit form.
      doc_->Forms.push_back(std::make_unique<ThtmlForm>(attrs_));
      form_ = doc_->Forms.back().get();
      Next();
      return true;
    case FormEndSy:
      form_ = nullptr;
      Next();
      return true;
    case InputSy: {
      paraSpace_ = false;
      std::string kind = vx::LowerCase(attrs_.Str(TypeAttr));
      static const char* const kKinds[] = {"text", "password", "submit", "reset", "button", "radio", "checkbox", "hidden", "image"};
      // Unknown INPUT types become text; hidden inputs join the form but get no place in a
      // section.
      if (std::find(std::begin(kKinds), std::end(kKinds), kind) == std::end(kKinds)) kind = "text";
      ThtmlForm* form = EnsureForm();
      form->Controls.push_back(NewFormControl(form, kind, attrs_));
      if (kind != "hidden") {
        OpenSection(level);
        section_->AddFormControl(form->Controls.back().get());
      }
      Next();
      return true;
    }
    case SelectSy:
      paraSpace_ = false;
      DoSelect(level);
      return true;
    case TextAreaSy: {
      paraSpace_ = false;
      OpenSection(level);
      ThtmlForm* form = EnsureForm();
      form->Controls.push_back(NewFormControl(form, "textarea", attrs_));
      // TEXTAREA content is read raw up to its end tag with entities decoded; GetCh then steps
      // past the end tag's '>' before the next symbol.
      form->Controls.back()->Text = ReadRaw("TEXTAREA", true);
      section_->AddFormControl(form->Controls.back().get());
      if (!AtEof()) GetCh();
      Next();
      return true;
    }
    default:
      return false;
  }
}

bool ThvParser::DoContentTag(int level) {
  switch (sym_) {
    case ImgSy:
      paraSpace_ = false;
      OpenSection(level);
      section_->AddImage(std::make_unique<TImageObj>(attrs_));
      Next();
      return true;
    case PreSy:
      DoPre(level);
      return true;
    case TableSy:
      paraSpace_ = false;
      DoTable(level);
      return true;
    case MapSy:
      DoMap();
      return true;
    case ScriptSy: {
      // SCRIPT text is read raw without decoding entities and handed to OnScript with NAME and
      // LANGUAGE; it is never shown.
      const std::string language = attrs_.Str(LanguageAttr), name = attrs_.Str(NameAttr);
      const std::string script = ReadRaw("SCRIPT", false);
      if (!AtEof()) GetCh();
      if (hooks_ && hooks_->OnScript) hooks_->OnScript(name, language, script);
      Next();
      return true;
    }
    case TextSy:
      paraSpace_ = false;
      OpenSection(level);
      section_->AddText(token_, &tokPos_);
      Next();
      return true;
    default:
      return false;
  }
}

// Parses PRE into one Pre section in a fixed font, with inPre_ set so ScanText keeps spaces and
// line ends. Text goes in as is, P and BR become a line end, the listed inline tags go through
// DoTextLevel, and anything else is skipped. The block ends at PRE's end tag, at a cell end tag or
// at end of input.
void ThvParser::DoPre(int level) {
  CloseSection();
  TMyFont f = fonts_.back();
  f.Name = doc_->PreFontName;
  f.TableSize = 10;
  f.Fixed = true;
  const bool pushed = PushFont(f);
  const size_t preDepth = fonts_.size();
  section_ = std::make_unique<TSection>(doc_, TSectionBase::Kind::Pre, level, 1, TFontObj{0, CurrentFont(), link_, false, subSup_, nullptr});
  inPre_ = true;
  Next();
  for (;;) {
    const uint64_t before = symCount_;
    const int s = sym_;
    if (s == EofSy || s == PreEndSy || s == TDEndSy || s == THEndSy) break;
    switch (s) {
      case TextSy:
        section_->AddText(token_, &tokPos_);
        Next();
        break;
      case PSy: case BRSy:
        section_->AddText("\r");
        Next();
        break;
      case FontEndSy:
        // A FONT end tag may only pop fonts pushed inside the PRE, so the PRE font itself stays.
        if (fonts_.size() > preDepth) PopFont();
        Next();
        break;
      case BSy: case BEndSy: case ISy: case IEndSy: case EmSy: case EmEndSy: case StrongSy: case StrongEndSy:
      case USy: case UEndSy: case CiteSy: case CiteEndSy: case VarSy: case VarEndSy: case SSy: case SEndSy:
      case StrikeSy: case StrikeEndSy: case FontSy: case BaseFontSy: case ASy: case AEndSy: case ImgSy:
      case InputSy: case SelectSy: case TextAreaSy: case FormSy: case FormEndSy: case MapSy: case ScriptSy:
        DoTextLevel(level);
        break;
      default:
        Next();
        break;
    }
    if (!section_) break;  // nothing above reopens the block, but stay safe
    if (symCount_ == before) Next();
  }
  CloseSection();
  inPre_ = false;
  // Cuts back to the depth before the PRE font, dropping it and any fonts opened inside; when the
  // push was refused, nothing is cut.
  if (pushed) PopFontsTo(preDepth - 1);
  // The symbol that ended the block is consumed, a /TD or /TH included, so the enclosing table
  // sees the symbol after it.
  if (sym_ != EofSy) Next();
}
