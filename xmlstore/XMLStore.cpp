/*
 * Stores objects as XML text and reads them back, using class descriptors that list each class's
 * published properties. Writing walks a descriptor's sorted properties and emits one element per
 * property, with nested objects and collection items written inline. Reading finds the root
 * element, walks its child elements, converts each known tag's content back through the matching
 * property, and creates collection items as their tags appear. Collections keep items in slots
 * carved from a chain of growing blocks, reusing the slots of deleted items until Clear frees
 * everything. Whole-file loads and saves share helpers that record unreadable files process-wide,
 * move them aside, block later saves to them and report problems to one optional handler.
 */
#include "xmlstore/XMLStore.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "core/Log.h"
#include "core/StrUtils.h"
#include "platform/Files.h"
#include "xmlstore/MIMEText.h"
#include "xmlstore/XMLText.h"
#include "xmlstore/XMLValueText.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Free item slots are poisoned, so that a deleted item read through a kept pointer is caught.
#define VX_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VX_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
// Without the address sanitizer both macros only evaluate their arguments and do nothing.
#define VX_POISON(p, n) ((void)(p), (void)(n))
#define VX_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

// Written after every property element and every collection item.
constexpr std::string_view kLineEnd = "\r\n";
// Only collections write this declaration, through FileText, with no line end after it.
constexpr std::string_view kDeclaration = "<?xml version = \"1.0\"?>";

void AppendInt(std::string& out, int64_t v) {
  // 24 bytes hold any int64_t, whose longest text is 20 characters with its sign.
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, res.ptr);
}

// Red and blue bytes exchanged; the top byte stays.
uint32_t SwapRedBlue(uint32_t c) { return (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu); }

// Lines of a string list text: CR LF, CR or LF end a line; a final line end adds no line.
std::vector<std::string> SplitLines(std::string_view s) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < s.size()) {
    const size_t start = i;
    while (i < s.size() && s[i] != '\r' && s[i] != '\n') ++i;
    lines.emplace_back(s.substr(start, i - start));
    if (i < s.size() && s[i] == '\r') ++i;
    if (i < s.size() && s[i] == '\n') ++i;
  }
  return lines;
}

// Most integer values are short unsigned numbers, read here without the general conversion;
// false for anything else, which the conversion reads as before.
inline bool ShortDecimal(std::string_view text, int32_t& value) {
  // Nine digits at most means at most 999999999, which fits an int32_t without overflow; a sign,
  // as in "-5" or "+5", falls through to the general conversion.
  if (text.empty() || text.size() > 9) return false;
  uint32_t v = 0;
  for (const char c : text) {
    // The subtraction is unsigned, so a byte below '0' wraps to a large value and fails the d > 9
    // test just as a byte above '9' does; "042" gives 42.
    const unsigned d = static_cast<unsigned char>(c) - '0';
    if (d > 9) return false;
    v = v * 10 + d;
  }
  value = static_cast<int32_t>(v);
  return true;
}

// Every byte up to and including the space is a blank here, control characters among them.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// Returns the index of the first name matching by vx::SameText, or -1 when none does.
int FindName(const std::vector<std::string>& names, std::string_view name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (vx::SameText(names[i], name)) return static_cast<int>(i);
  return -1;
}

// Process-wide state shared by every load and save; Safety() creates it on first use.
struct FileSafety {
  std::vector<std::string> Blocked;  // native paths of the files set aside or left damaged
  // Set by the first failed save, so the handler hears of a failed save only once per run while
  // the log gets each one.
  bool SaveFailureTold = false;
  std::function<void(const vx::XMLFileProblem&)> Handler;
};

FileSafety& Safety() {
  static FileSafety safety;
  return safety;
}

// Does nothing while no handler is set.
void Tell(const vx::XMLFileProblem& problem) {
  if (Safety().Handler) Safety().Handler(problem);
}

void SaveFailed(const std::string& fileName, const std::string& error) {
  Log("ERROR: Could not save to " + fileName + ": " + error);
  if (Safety().SaveFailureTold) return;
  Safety().SaveFailureTold = true;
  // The first field is false for a failed save, as against true from SetAside.
  Tell({false, fileName, error, {}});
}

// Resolves and converts the path, so different spellings of one file give one key for
// XMLSaveBlocked to compare.
std::string BlockKey(std::string_view fileName) { return vx::ToNativePath(vx::ResolvePath(fileName)); }

// A file that could not be read goes out of the way; saves to its name stay blocked for the
// run either way.
void SetAside(const std::string& fileName, const std::string& reason) {
  // Blocked before the move is tried, so the path stays blocked even when KeepXMLFileAside fails
  // and returns an empty target.
  Safety().Blocked.push_back(BlockKey(fileName));
  const std::string target = vx::KeepXMLFileAside(fileName);
  Tell({true, fileName, reason, target});
}

// A tag as the file has it, for a message: cut short when long.
std::string TagForMessage(std::string_view tag) {
  constexpr size_t kMax = 40;
  return "<" + std::string(tag.substr(0, kMax)) + (tag.size() > kMax ? "...>" : ">");
}

// What is wrong with a text that was not read whole, for the log and the player.
std::string DamageText(XMLReadResult result, std::string_view text, const std::string& elementName) {
  switch (result) {
    case XMLReadResult::NoRoot: {
      // Searches the root a second time only to say where the search stopped.
      const XMLRootSearch root = XMLFindRoot(text, elementName);
      if (root.RootUnclosed)
        return "the file ends before </" + std::string(root.Unclosed.substr(0, 40)) + "> closes the root element";
      if (!root.Unclosed.empty())
        return "no <" + elementName + "> root element: the search stopped at " + TagForMessage(root.Unclosed) +
               ", which never closes";
      return "no <" + elementName + "> root element";
    }
    case XMLReadResult::AfterRoot:
      return "something other than blanks, comments or processing instructions follows </" + elementName +
             ">, the end of the root element";
    case XMLReadResult::Incomplete:
      return "reading stopped inside the <" + elementName + "> root element at text that is not a closed element";
    case XMLReadResult::Blank: return "it holds nothing but blanks";
    case XMLReadResult::Complete: break;
  }
  return {};
}

template <class SetXMLFn>
bool LoadXMLFile(const std::string& fileName, const std::string& elementName, SetXMLFn setXML) {
  std::string text, reason;
  // A file that exists but cannot be read is set aside just like a damaged one.
  if (!vx::ReadWholeFile(fileName, text, &reason)) {
    Log("ERROR: Could not load " + fileName + ": " + reason);
    SetAside(fileName, reason);
    return false;
  }
  // Only a missing file is blank: an empty one, or one holding a zero byte, lost its data.
  if (const size_t zero = text.find('\0'); zero != std::string::npos) {
    reason = "it holds a zero byte at offset " + std::to_string(zero);
    // The text is cut at the zero byte and the part before it is still read into the object below,
    // yet the load fails because a reason is set.
    text.resize(zero);
  } else if (text.empty()) {
    reason = "it is empty";
  } else if (IsBlankText(text)) {
    reason = "it holds nothing but blanks";
  }
  XMLReadResult result = XMLReadResult::Complete;
  try {
    // setXML runs even when a reason is already known, so whatever can be read is kept.
    result = setXML(text);
  } catch (const std::exception& e) {
    // An earlier reason about the file's bytes wins over the exception's message.
    if (reason.empty()) reason = e.what();
  }
  if (reason.empty()) {
    if (result == XMLReadResult::Complete) return true;
    // Reached only when no byte-level reason was found and the read was not Complete.
    reason = DamageText(result, text, elementName);
  }
  Log("ERROR: Could not load " + fileName + ": " + reason);
  SetAside(fileName, reason);
  return false;
}

template <class TextFn>
bool SaveXMLFile(const std::string& fileName, TextFn text) {
  std::string error;
  if (fileName.empty()) {
    error = "no file name";
  } else if (vx::XMLSaveBlocked(fileName)) {
    Log("ERROR: Could not save to " + fileName + ": it could not be read and is kept as it was");
    return false;
  } else {
    try {
      // The text is built only here, so no XML is produced for a missing name or a blocked file.
      if (vx::WriteFileAtomic(fileName, text(), &error, true)) return true;
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  SaveFailed(fileName, error);
  return false;
}

}  // namespace

// --- Descriptors -------------------------------------------------------------------------

const XMLPropertyInfo* XMLClassInfo::FindProperty(std::string_view name) const {
  // Names are mostly written as declared: the exact comparison settles those inline.
  for (const auto& p : Properties) {
    // Equal length is needed for any match here, so this test cheaply skips most properties before
    // the byte and text comparisons.
    if (p->Name.size() != name.size()) continue;
    if (SameBytes(p->Name, name) || vx::SameText(p->Name, name)) return p.get();
  }
  return nullptr;
}

// Also sets hint to the found property's position in Properties; hint is left as it was when
// nothing matches.
const XMLPropertyInfo* XMLClassInfo::FindPropertyElsewhere(std::string_view name, size_t& hint) const {
  const XMLPropertyInfo* p = FindProperty(name);
  if (p) {
    for (size_t i = 0; i < Properties.size(); ++i)
      if (Properties[i].get() == p) hint = i;
  }
  return p;
}

void XMLClassInfo::Finish() {
  // Starts from the parent's finished list, so a parent must have run Finish before any child
  // does.
  Properties = Parent ? Parent->Properties : decltype(Properties){};
  for (const auto& own : OwnProperties) {
    auto same = std::find_if(Properties.begin(), Properties.end(),
                             [&](const auto& p) { return vx::SameText(p->Name, own->Name); });
    // An own property with the same name replaces the inherited one in place instead of being
    // added twice.
    if (same != Properties.end()) *same = own;
    else Properties.push_back(own);
  }
  // Stable, so properties that compare equal keep the order given above; writing follows this
  // sorted order.
  std::stable_sort(Properties.begin(), Properties.end(),
                   [](const auto& a, const auto& b) { return CompareXMLNames(a->Name, b->Name) < 0; });
}

// --- XMLPersistent -----------------------------------------------------------------------

const XMLClassInfo& XMLPersistent::CheckedClass() const {
  const XMLClassInfo& cls = XMLClass();
  // A null Type skips the check; otherwise the object's dynamic type must be exactly the described
  // class.
  if (cls.Type && *cls.Type != typeid(*this))
    throw EXMLException("A class derived from " + cls.ClassName + " does not declare its published properties");
  return cls;
}

std::string XMLPersistent::ElementName() const { return CheckedClass().ElementName; }

void XMLPersistent::GetXMLBody(std::string& out) const { WriteProperties(CheckedClass(), out); }

std::string XMLPersistent::GetXMLBody() const {
  std::string out;
  GetXMLBody(out);
  return out;
}

bool XMLPersistent::SetXMLBody(std::string_view body) { return ReadElements(CheckedClass(), body, nullptr, true); }

void XMLPersistent::WriteProperties(const XMLClassInfo& cls, std::string& out) const {
  // Each property becomes <Name>value</Name> followed by CR LF.
  for (const auto& p : cls.Properties) {
    out += '<';
    out += p->Name;
    out += '>';
    WriteValue(*p, out);
    out += "</";
    out += p->Name;
    out += '>';
    out += kLineEnd;
  }
}

void XMLPersistent::WriteValue(const XMLPropertyInfo& p, std::string& out) const {
  switch (p.Kind) {
    case XMLPropKind::Int32:
    case XMLPropKind::UInt32:
      // Signed and unsigned 32-bit values both go through XMLUInt32Stored before being written.
      AppendInt(out, XMLUInt32Stored(static_cast<uint32_t>(p.GetInt(*this))));
      break;
    case XMLPropKind::Int64:
      AppendInt(out, p.GetInt(*this));
      break;
    case XMLPropKind::Color: {
      char buf[16];
      // After the swap, 0x00112233 writes as "$332211"; a nonzero top byte gives more than six
      // digits.
      std::snprintf(buf, sizeof buf, "$%06X", SwapRedBlue(static_cast<uint32_t>(p.GetInt(*this))));
      out += buf;
      break;
    }
    case XMLPropKind::Boolean:
    case XMLPropKind::Enumeration: {
      const int64_t v = p.GetInt(*this);
      // A value without a name writes nothing, which reads back as "unchanged".
      if (v >= 0 && v < static_cast<int64_t>(p.EnumNames.size())) XMLEscapeTo(out, p.EnumNames[static_cast<size_t>(v)]);
      break;
    }
    case XMLPropKind::Char: {
      const char c = static_cast<char>(p.GetInt(*this));
      XMLEscapeTo(out, std::string_view(&c, 1));
      break;
    }
    case XMLPropKind::Float: XMLEscapeTo(out, XMLFloatToText(p.GetFloat(*this))); break;
    case XMLPropKind::DateTime: XMLEscapeTo(out, XMLDateTimeToText(p.GetFloat(*this))); break;
    case XMLPropKind::Date: XMLEscapeTo(out, XMLDateToText(p.GetFloat(*this))); break;
    case XMLPropKind::Time: XMLEscapeTo(out, XMLTimeToText(p.GetFloat(*this))); break;
    case XMLPropKind::String: XMLEscapeTo(out, p.GetString(*this)); break;
    case XMLPropKind::RawString: out += p.GetString(*this); break;
    case XMLPropKind::MIMEString: out += MIMEEncode(p.GetString(*this)); break;
    // Every line, the last included, ends with CR LF, which SplitLines drops again on reading, so
    // ["a", "b"] round-trips.
    case XMLPropKind::StringList: {
      std::string text;
      for (const auto& line : p.GetList(*this)) {
        text += line;
        text += kLineEnd;
      }
      XMLEscapeTo(out, text);
      break;
    }
    case XMLPropKind::Object: {
      const XMLNestedRef ref = p.GetObject(*this);
      // A nested text object writes its whole text; a nested object writes only its body, inside
      // this property's element.
      if (ref.Text) out += ref.Text->GetXMLText();
      else if (ref.Object) ref.Object->GetXMLBody(out);
      break;
    }
    case XMLPropKind::Variant: out += VariantToXML(p.GetVariant(*this)); break;
  }
}

bool XMLPersistent::ReadValue(const XMLPropertyInfo& p, std::string_view content) {
  // Empty content leaves the property as it was, whatever its kind.
  if (content.empty()) return true;
  // Nested objects are filled before the read-only test, so a read-only object property still has
  // its contents read.
  if (p.Kind == XMLPropKind::Object) {
    const XMLNestedRef ref = p.GetObject(*this);
    if (ref.Text) ref.Text->SetXMLText(content);
    else if (ref.Object) return ref.Object->SetXMLBody(content);
    return true;
  }
  if (p.ReadOnly()) return true;
  std::string buffer;
  std::string_view value;
  // Raw, MIME and variant kinds use the content untouched, below, and never this value.
  if (p.Kind != XMLPropKind::RawString && p.Kind != XMLPropKind::MIMEString && p.Kind != XMLPropKind::Variant)
    value = XMLUnescapeView(content, buffer);
  // Numbers, names, dates and characters take blanks around them alike in a CDATA section,
  // which keeps them, and in plain text, which loses them on unescaping: " 7 " is 7 in both.
  if (p.Kind != XMLPropKind::String && p.Kind != XMLPropKind::StringList) value = TrimBlanks(value);
  switch (p.Kind) {
    case XMLPropKind::Int32: {
      int32_t v;
      // For example "1234" takes the short path, while "-5" or "$10" goes to XMLTextToInt32.
      p.SetInt(*this, ShortDecimal(value, v) ? v : XMLTextToInt32(value));
      break;
    }
    case XMLPropKind::UInt32: p.SetInt(*this, XMLTextToUInt32(value)); break;
    case XMLPropKind::Int64: p.SetInt(*this, XMLTextToInt64(value)); break;
    case XMLPropKind::Color: p.SetInt(*this, SwapRedBlue(XMLTextToUInt32(value))); break;
    case XMLPropKind::Boolean:
    case XMLPropKind::Enumeration: {
      const int index = FindName(p.EnumNames, value);
      // A name not in EnumNames is an error, unlike an empty value, which was already taken as
      // unchanged above.
      if (index < 0) throw EConvertError(XMLQuoteValue(value) + " is not a valid value of " + p.Name);
      p.SetInt(*this, index);
      break;
    }
    case XMLPropKind::Char: {
      // A blank character value keeps the property as it is.
      if (!value.empty()) p.SetInt(*this, static_cast<unsigned char>(value[0]));
      break;
    }
    case XMLPropKind::Float: p.SetFloat(*this, XMLTextToFloat(value)); break;
    case XMLPropKind::DateTime: p.SetFloat(*this, XMLTextToDateTime(value)); break;
    case XMLPropKind::Date: p.SetFloat(*this, XMLTextToDate(value)); break;
    case XMLPropKind::Time: p.SetFloat(*this, XMLTextToTime(value)); break;
    case XMLPropKind::String:
      if (p.AssignString) p.AssignString(*this, value);
      else p.SetString(*this, std::string(value));
      break;
    case XMLPropKind::RawString:
      if (p.AssignString) p.AssignString(*this, content);
      else p.SetString(*this, std::string(content));
      break;
    case XMLPropKind::MIMEString: p.SetString(*this, MIMEDecode(content)); break;
    case XMLPropKind::StringList: p.SetList(*this, SplitLines(value)); break;
    // The current value is passed to XMLToVariant along with the text.
    case XMLPropKind::Variant: p.SetVariant(*this, XMLToVariant(content, p.GetVariant(*this))); break;
    case XMLPropKind::Object: break;
  }
  return true;
}

bool XMLPersistent::ReadElements(const XMLClassInfo& cls, std::string_view body, TXMLCollection* collection,
                                 bool wrap) {
  // `cls` is the collection's own class when there is one.
  const std::string_view itemName = collection && cls.ItemClass ? std::string_view(cls.ItemClass->ElementName) : "";
  bool complete = true;
  // The hint starts past the last property and is handed to FindProperty with each tag.
  size_t hint = cls.Properties.size();
  XMLElementWalker walker(body);
  for (;;) {
    // Positions are taken as one-based here: walker position p stands for body offset p - 1.
    const size_t resumeAt = walker.Position();
    std::string_view tag, content;
    if (!walker.Next(tag, content)) {
      // Reading stops here; anything but blanks after this point was not read.
      if (resumeAt >= 1 && resumeAt <= body.size() && !IsBlankText(body.substr(resumeAt - 1))) complete = false;
      break;
    }
    // Item tags must match the item element name byte for byte; a failed item read marks the
    // result incomplete but reading goes on.
    if (collection && SameBytes(tag, itemName)) {
      if (!collection->AddOf(cls)->SetXMLBody(content)) complete = false;
    } else if (const XMLPropertyInfo* p = cls.FindProperty(tag, hint)) {
      try {
        if (!ReadValue(*p, content)) complete = false;
      } catch (const EXMLException&) {
        throw;
      } catch (const std::exception& e) {
        if (!wrap) throw;
        // A conversion error such as a bad enumeration name becomes "(message)Error Processing XML
        // - Tag"; collections pass wrap false and get the error unchanged.
        throw EXMLException("(" + std::string(e.what()) + ")Error Processing XML - " + std::string(tag));
      }
    }
    // A position outside 1..size ends the walk.
    if (walker.Position() < 1 || walker.Position() > body.size()) break;
  }
  return complete;
}

// --- TXMLObject --------------------------------------------------------------------------

const XMLClassInfo& TXMLObject::StaticXMLClass() {
  // Built once, on first call, and shared after that.
  static const XMLClassInfo info = XMLClassBuilder<TXMLObject, void>("TXMLObject");
  return info;
}

std::string TXMLObject::GetXML() const {
  const std::string name = ElementName();
  std::string out;
  out.reserve(64);
  out.append("<").append(name).append(">");
  GetXMLBody(out);
  out.append("</").append(name).append(">");
  return out;
}

XMLReadResult TXMLObject::SetXML(std::string_view text) {
  const XMLRootSearch root = XMLFindRoot(text, ElementName());
  // Text of blanks alone is Blank, any other text without the root is NoRoot.
  if (!root.Found) return IsBlankText(text) ? XMLReadResult::Blank : XMLReadResult::NoRoot;
  // The index is kept in scope for the whole body read; a new one is built from the content when
  // the search gave none.
  const XMLTagIndexScope index(root.Index ? root.Index : std::make_shared<const XMLTagIndex>(root.Content));
  // Damage inside the root is reported before anything after the root is looked at.
  if (!SetXMLBody(root.Content)) return XMLReadResult::Incomplete;
  return IsXMLMiscText(root.After) ? XMLReadResult::Complete : XMLReadResult::AfterRoot;
}

bool TXMLObject::SaveToFile(const std::string& fileName) const {
  return SaveXMLFile(fileName, [this] { return GetXML(); });
}

bool TXMLObject::LoadFromFile(const std::string& fileName) {
  // Only a name that holds nothing is a missing file: a pipe or a link to nothing in its
  // place is a file that cannot be read.
  if (!vx::PathExists(fileName)) return true;
  return LoadXMLFile(fileName, ElementName(), [this](std::string_view t) { return SetXML(t); });
}

// --- TXMLCollectionItem ------------------------------------------------------------------

const XMLClassInfo& TXMLCollectionItem::StaticXMLClass() {
  static const XMLClassInfo info = XMLClassBuilder<TXMLCollectionItem, void>("TXMLCollectionItem");
  return info;
}

// -1 for an item outside any collection; otherwise a linear search of the collection.
int TXMLCollectionItem::Index() const { return collection_ ? collection_->IndexOf(this) : -1; }

// --- TXMLCollection ----------------------------------------------------------------------

const XMLClassInfo& TXMLCollection::StaticXMLClass() {
  static const XMLClassInfo info = XMLClassBuilder<TXMLCollection, void>("TXMLCollection").Items<TXMLCollectionItem>();
  return info;
}

// Clear destroys every item and frees every block.
TXMLCollection::~TXMLCollection() { Clear(); }

namespace {
// Room for the link to the previous block, keeping the slots after it aligned.
constexpr size_t kBlockHeader = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
// The block's first bytes must be able to hold the pointer to the previous block.
static_assert(kBlockHeader >= sizeof(unsigned char*));
}  // namespace

void* TXMLCollection::TakeSlot(size_t size) {
  slotSize_ = size;  // one item class per collection
  // Freed slots are reused last in, first out, before any new room is carved.
  if (!freeSlots_.empty()) {
    void* slot = freeSlots_.back();
    freeSlots_.pop_back();
    VX_UNPOISON(slot, size);
    return slot;
  }
  if (slotsLeft_ == 0) {
    // Blocks double from sixteen slots (a game's hands fit the first) up to some 64 KB.
    const size_t slots = std::max<size_t>(16, std::min(lastBlockSlots_ * 2, 65536 / size));
    unsigned char* block = new unsigned char[kBlockHeader + slots * size];
    // The new block's header stores the previous block, the first block storing null, which makes
    // the chain Clear walks.
    std::memcpy(block, &lastBlock_, sizeof lastBlock_);
    lastBlock_ = block;
    nextSlot_ = block + kBlockHeader;
    slotsLeft_ = lastBlockSlots_ = slots;
    VX_POISON(nextSlot_, slots * size);
  }
  void* slot = nextSlot_;
  nextSlot_ += size;
  --slotsLeft_;
  VX_UNPOISON(slot, size);
  return slot;
}

TXMLCollectionItem* TXMLCollection::Add() { return AddOf(CheckedClass()); }

TXMLCollectionItem* TXMLCollection::AddOf(const XMLClassInfo& cls) {
  if (!cls.ConstructItem) throw EXMLException(cls.ClassName + " has no item class");
  // Room first, so that the push below cannot throw.
  if (items_.size() == items_.capacity()) items_.reserve(std::max<size_t>(16, items_.capacity() * 2));
  void* slot = TakeSlot(cls.ItemSize);
  TXMLCollectionItem* item;
  try {
    item = cls.ConstructItem(slot);
  } catch (...) {
    VX_POISON(slot, slotSize_);
    freeSlots_.push_back(slot);
    throw;
  }
  // Set after construction, so Index() gives -1 inside the item's constructor.
  item->collection_ = this;
  items_.push_back(item);
  return item;
}

TXMLCollectionItem* TXMLCollection::GetItem(int index) const {
  if (index < 0 || index >= Count()) throw Exception("List index out of bounds (" + std::to_string(index) + ")");
  return items_[static_cast<size_t>(index)];
}

int TXMLCollection::IndexOf(const TXMLCollectionItem* item) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i] == item) return static_cast<int>(i);
  return -1;
}

void TXMLCollection::Delete(int index) {
  if (index < 0 || index >= Count()) throw Exception("List index out of bounds (" + std::to_string(index) + ")");
  TXMLCollectionItem* item = items_[static_cast<size_t>(index)];
  // The slot's memory goes to the free list for the next Add and is released only by Clear.
  items_.erase(items_.begin() + index);
  item->~TXMLCollectionItem();
  VX_POISON(item, slotSize_);
  freeSlots_.push_back(item);
}

void TXMLCollection::Clear() {
  // Items go in order, as they were added; the storage after them.
  for (TXMLCollectionItem* item : items_) item->~TXMLCollectionItem();
  items_.clear();
  while (lastBlock_) {
    unsigned char* block = lastBlock_;
    // Reads the previous block from the header before the block is freed.
    std::memcpy(&lastBlock_, block, sizeof lastBlock_);
    delete[] block;
  }
  freeSlots_.clear();
  nextSlot_ = nullptr;
  slotsLeft_ = lastBlockSlots_ = 0;
}

std::string TXMLCollection::ItemElementName() const {
  const XMLClassInfo& cls = CheckedClass();
  // Empty when the collection's class has no item class.
  return cls.ItemClass ? cls.ItemClass->ElementName : std::string();
}

void TXMLCollection::GetXMLBody(std::string& out) const {
  // The collection's own properties come before its items.
  WriteProperties(CheckedClass(), out);
  const std::string itemName = ItemElementName();
  for (const auto& item : items_) {
    out.append("<").append(itemName).append(">");
    item->GetXMLBody(out);
    out.append("</").append(itemName).append(">").append(kLineEnd);
  }
}

bool TXMLCollection::SetXMLBody(std::string_view body) {
  const XMLClassInfo& cls = CheckedClass();
  // Existing items are dropped before reading, so the read replaces the contents and a failed read
  // leaves only the items read so far.
  Clear();
  return ReadElements(cls, body, this, false);
}

std::string TXMLCollection::GetXML() const {
  const std::string name = ElementName();
  std::string out;
  out.append("<").append(name).append(">");
  GetXMLBody(out);
  out.append("</").append(name).append(">");
  return out;
}

XMLReadResult TXMLCollection::SetXML(std::string_view text) {
  const XMLRootSearch root = XMLFindRoot(text, ElementName());
  const XMLTagIndexScope index(root.Index ? root.Index : std::make_shared<const XMLTagIndex>(root.Content));
  // The body is read before the root check, so the collection is cleared by SetXMLBody even when
  // no root is found.
  const bool complete = SetXMLBody(root.Content);
  if (!root.Found) return IsBlankText(text) ? XMLReadResult::Blank : XMLReadResult::NoRoot;
  if (!complete) return XMLReadResult::Incomplete;
  return IsXMLMiscText(root.After) ? XMLReadResult::Complete : XMLReadResult::AfterRoot;
}

std::string TXMLCollection::FileText() const { return std::string(kDeclaration) + GetXML(); }

bool TXMLCollection::SaveToFile(const std::string& fileName) const {
  return SaveXMLFile(fileName, [this] { return FileText(); });
}

bool TXMLCollection::LoadFromFile(const std::string& fileName) {
  if (!vx::PathExists(fileName)) {
    // A missing file empties the collection, unlike TXMLObject, which keeps its values.
    SetXML({});
    return true;
  }
  return LoadXMLFile(fileName, ElementName(), [this](std::string_view t) { return SetXML(t); });
}

// --- File safety ------------------------------------------------------------------------

namespace vx {

void SetXMLFileProblemHandler(std::function<void(const XMLFileProblem&)> handler) {
  // Replaces any earlier handler; an empty function stops all reports.
  Safety().Handler = std::move(handler);
}

bool XMLSaveBlocked(std::string_view fileName) {
  // Exits before resolving the path when nothing is blocked.
  if (Safety().Blocked.empty() || fileName.empty()) return false;
  const std::string key = BlockKey(fileName);
  for (const std::string& blocked : Safety().Blocked)
    if (SameText(blocked, key)) return true;
  return false;
}

void ResetXMLFileSafetyForTests() {
  Safety().Blocked.clear();
  // The handler is kept.
  Safety().SaveFailureTold = false;
}

std::string KeepXMLFileAside(const std::string& fileName) {
  std::string target, error;
  bool moved = false;
  // Tries name.bad, then name.bad1, name.bad2 and so on, skipping names already in use and never
  // replacing one.
  for (int n = 0; n < 100000 && !moved; ++n) {
    target = fileName + ".bad" + (n == 0 ? std::string() : std::to_string(n));
    if (PathExists(target)) continue;
    moved = RenameFileNoReplace(fileName, target, &error);
    // A target that appeared meanwhile is a clash and the next number is tried; any other failure
    // ends the search.
    if (!moved && !PathExists(target)) break;  // not a name clash
  }
  if (moved) {
    Log("ERROR: " + fileName + " was kept as " + target);
    return target;
  }
  Log("ERROR: Could not keep " + fileName + " aside: " + error + "; it is left as it is");
  // An empty name means the file was not moved and stays in place.
  return {};
}

bool SaveXMLFiles(const std::string& journal, const std::vector<XMLFileText>& files) {
  std::vector<FileWrite> writes;
  for (const XMLFileText& f : files) {
    if (f.FileName.empty()) continue;
    // Empty names and blocked files are left out; every other file goes into one write through the
    // journal.
    if (XMLSaveBlocked(f.FileName)) {
      Log("ERROR: Could not save to " + f.FileName + ": it could not be read and is kept as it was");
      continue;
    }
    writes.push_back({f.FileName, f.Text});
  }
  std::string error;
  if (WriteFilesAtomic(journal, writes, &error)) return true;
  std::string names;
  // All files of the failed write are named together, for example "a.xml, b.xml", in one
  // SaveFailed call.
  for (const FileWrite& w : writes) names += (names.empty() ? "" : ", ") + w.Path;
  SaveFailed(names, error);
  return false;
}

}  // namespace vx
