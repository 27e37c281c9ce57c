#pragma once
// Checks for the XML fuzz targets that do not trust the reader under test.
//
// SameAfterReload: what the first save wrote must be what a save after reading it back
// writes, except where a string value read from CDATA keeps blanks at its ends, which the
// reload then trims (the first save is then compared after one more round).
//
// AgreesWithOutsideParser: where a text is well-formed XML to an outside parser (expat, with
// every byte taken as one ISO-8859-1 character, as the game's files are single-byte text),
// the values the reader set must be the values that parser finds: strings, numbers and
// Booleans, through nested objects and collection items. Only plain forms are compared: a
// value holding a named entity, a raw line end, markup other than one CDATA section, or a
// number other than a plain decimal is passed over, and so is any element whose tags are not
// written exactly "<Name>" and "</Name>" (which the reader does not take as XML does).
// SaveAgreesWithOutsideParser holds the writer to the same: its text gives back the
// object's values, strings without the blanks at their ends.
#include <expat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/StrUtils.h"
#include "xmlstore/XMLStore.h"

namespace vxfuzz {

struct OuterElement {
  std::string Name;
  size_t ContentBegin = 0, ContentEnd = 0;  // byte offsets of the content in the input
  std::string Text;                         // the character data directly inside, UTF-8
  bool Plain = true;                        // tags written exactly "<Name>" and "</Name>"
  std::vector<std::unique_ptr<OuterElement>> Children;
};

namespace detail {

struct ParseState {
  XML_Parser Parser = nullptr;
  std::string_view Input;
  std::unique_ptr<OuterElement> Root;
  std::vector<OuterElement*> Open;
};

inline void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto* st = static_cast<ParseState*>(data);
  auto e = std::make_unique<OuterElement>();
  e->Name = name;
  const auto at = static_cast<size_t>(XML_GetCurrentByteIndex(st->Parser));
  const auto count = static_cast<size_t>(XML_GetCurrentByteCount(st->Parser));
  e->ContentBegin = at + count;
  e->Plain = attributes[0] == nullptr && count == e->Name.size() + 2;
  OuterElement* raw = e.get();
  if (st->Open.empty()) st->Root = std::move(e);
  else st->Open.back()->Children.push_back(std::move(e));
  st->Open.push_back(raw);
}

inline void XMLCALL OnEnd(void* data, const XML_Char*) {
  auto* st = static_cast<ParseState*>(data);
  OuterElement* e = st->Open.back();
  st->Open.pop_back();
  const auto at = static_cast<size_t>(XML_GetCurrentByteIndex(st->Parser));
  const auto count = static_cast<size_t>(XML_GetCurrentByteCount(st->Parser));
  e->ContentEnd = at;
  if (count != e->Name.size() + 3) e->Plain = false;  // "<x/>" or "</x >"
}

inline void XMLCALL OnText(void* data, const XML_Char* s, int len) {
  auto* st = static_cast<ParseState*>(data);
  if (!st->Open.empty()) st->Open.back()->Text.append(s, static_cast<size_t>(len));
}

// UTF-8 from the parser back to single bytes; a character beyond one byte is "?".
inline std::string ToSingleBytes(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    uint32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    for (size_t k = 1; k < len && i + k < utf8.size(); ++k) cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out += cp <= 0xFF ? static_cast<char>(cp) : '?';
    i += len;
  }
  return out;
}

inline std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// The value an element stands for, as single bytes; false when it is not a plain form.
inline bool PlainValue(std::string_view input, const OuterElement& e, bool keepCDataBlanks, std::string& value) {
  if (!e.Plain || !e.Children.empty() || e.ContentEnd < e.ContentBegin) return false;
  const std::string_view raw = input.substr(e.ContentBegin, e.ContentEnd - e.ContentBegin);
  if (raw.empty() || raw.find('\r') != std::string_view::npos) return false;
  bool cdata = false;
  if (raw.find('<') != std::string_view::npos) {
    // One CDATA section and nothing else.
    cdata = raw.starts_with("<![CDATA[") && raw.find("]]>") == raw.size() - 3;
    if (!cdata) return false;
  }
  for (size_t a = raw.find('&'); a != std::string_view::npos; a = raw.find('&', a + 1))
    if (a + 1 >= raw.size() || raw[a + 1] != '#') return false;  // a named entity
  value = ToSingleBytes(e.Text);
  if (!(cdata && keepCDataBlanks)) value = std::string(Trimmed(value));
  return true;
}

// A plain decimal of at most ten digits, optionally negative.
inline bool PlainDecimal(std::string_view s, int64_t& v) {
  const size_t start = !s.empty() && s[0] == '-' ? 1 : 0;
  if (s.size() <= start || s.size() - start > 10) return false;
  v = 0;
  for (size_t i = start; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  if (start) v = -v;
  return true;
}

struct Options {
  bool Saved = false;  // the text is the object's own save
};

inline bool AgreesWithElement(const XMLPersistent& object, std::string_view input, const OuterElement& e,
                              const Options& options);

// One property against the last element that set it (an empty element sets nothing).
inline bool AgreesWithProperty(const XMLPersistent& object, const XMLPropertyInfo& p, std::string_view input,
                               const std::vector<const OuterElement*>& elements, const Options& options) {
  const OuterElement* last = nullptr;
  int nonEmpty = 0;
  for (const OuterElement* e : elements)
    if (e->ContentEnd > e->ContentBegin) last = e, ++nonEmpty;
  if (!last) return true;
  if (p.Kind == XMLPropKind::Object) {
    // A nested collection is emptied by each of its elements, a nested object is not: one
    // element only, so that both read the same.
    const XMLNestedRef ref = p.GetObject(object);
    if (nonEmpty != 1 || !ref.Object || ref.Text) return true;
    return AgreesWithElement(*ref.Object, input, *last, options);
  }
  std::string value;
  const bool isString = p.Kind == XMLPropKind::String;
  if (!PlainValue(input, *last, isString, value)) return true;
  int64_t n = 0;
  switch (p.Kind) {
    case XMLPropKind::String:
      // A save writes the blanks at a string's ends, which reading it then trims.
      return (options.Saved ? std::string(Trimmed(p.GetString(object))) : p.GetString(object)) == value;
    case XMLPropKind::Int32:
      if (!PlainDecimal(value, n)) return true;
      return n >= INT32_MIN && n <= INT32_MAX && p.GetInt(object) == n;
    case XMLPropKind::UInt32:
      // Money: the unsigned number or the signed one with the same 32 bits.
      if (!PlainDecimal(value, n)) return true;
      return n >= INT32_MIN && n <= int64_t{UINT32_MAX} && p.GetInt(object) == static_cast<int64_t>(static_cast<uint32_t>(n));
    case XMLPropKind::Boolean:
      if (vx::SameText(value, "True")) return p.GetInt(object) == 1;
      if (vx::SameText(value, "False")) return p.GetInt(object) == 0;
      return false;  // read whole, so it was a name the reader knows
    default: return true;
  }
}

inline bool AgreesWithElement(const XMLPersistent& object, std::string_view input, const OuterElement& e,
                              const Options& options) {
  if (!e.Plain) return true;
  const XMLClassInfo& cls = object.XMLClass();
  const auto* collection = dynamic_cast<const TXMLCollection*>(&object);
  if (collection) {
    int index = 0;
    for (const auto& child : e.Children) {
      if (child->Name != collection->ItemElementName()) continue;
      if (index >= collection->Count()) return false;
      if (!AgreesWithElement(*collection->GetItem(index++), input, *child, options)) return false;
    }
    if (index != collection->Count()) return false;
  }
  for (const auto& p : cls.Properties) {
    std::vector<const OuterElement*> elements;
    for (const auto& child : e.Children) {
      if (!child->Plain) return true;  // the reader would not have read on the same way
      if (vx::SameText(child->Name, p->Name) && !(collection && child->Name == collection->ItemElementName()))
        elements.push_back(child.get());
    }
    if (!AgreesWithProperty(object, *p, input, elements, options)) return false;
  }
  return true;
}

// XML has no character for a reference beyond U+10FFFF, to a surrogate or to U+FFFE and
// U+FFFF, where the reader puts "?" as for any that does not fit a byte: such references
// are written "?" here, in as many bytes (outside CDATA sections and comments), so that the
// rest of the text is still compared.
inline std::string WithoutForeignReferences(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    for (const std::string_view open : {"<![CDATA[", "<!--"}) {
      if (out.compare(i, open.size(), open) == 0) {
        const size_t end = out.find(open.size() == 4 ? "-->" : "]]>", i + open.size());
        i = end == std::string::npos ? out.size() : end;
      }
    }
    if (i + 3 >= out.size() || out[i] != '&' || out[i + 1] != '#') continue;
    const bool hex = out[i + 2] == 'x';
    size_t j = i + (hex ? 3 : 2);
    uint32_t v = 0;
    for (; j < out.size() && std::isxdigit(static_cast<unsigned char>(out[j])) && (hex || std::isdigit(static_cast<unsigned char>(out[j]))); ++j) {
      const int d = std::isdigit(static_cast<unsigned char>(out[j])) ? out[j] - '0' : (out[j] | 0x20) - 'a' + 10;
      v = std::min<uint32_t>(v * (hex ? 16 : 10) + static_cast<uint32_t>(d), 0x110000);
    }
    const size_t digits = j - i - (hex ? 3 : 2);
    if (j >= out.size() || out[j] != ';' || digits < 3) continue;
    if (v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF) && v != 0xFFFE && v != 0xFFFF) continue;
    const std::string_view q = hex ? "3F" : "63";  // "?"
    const size_t first = i + (hex ? 3 : 2);
    for (size_t k = first; k < j; ++k) out[k] = '0';
    out.replace(j - 2, 2, q);
  }
  return out;
}

}  // namespace detail

// The outside parser's tree of a well-formed text, or null.
inline std::unique_ptr<OuterElement> ParseOutside(std::string_view input) {
  const std::string text = detail::WithoutForeignReferences(input);
  // A document type may declare entities, which the reader knows nothing of.
  if (text.find("<!DOCTYPE") != std::string_view::npos || text.find("<!ENTITY") != std::string_view::npos)
    return nullptr;
  detail::ParseState st;
  st.Input = text;
  st.Parser = XML_ParserCreate("ISO-8859-1");
  XML_SetUserData(st.Parser, &st);
  XML_SetElementHandler(st.Parser, detail::OnStart, detail::OnEnd);
  XML_SetCharacterDataHandler(st.Parser, detail::OnText);
  const bool ok = XML_Parse(st.Parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(st.Parser);
  return ok ? std::move(st.Root) : nullptr;
}

// True unless `text` is well-formed and a value `object` read from it differs from what the
// outside parser finds.
inline bool AgreesWithOutsideParser(const XMLPersistent& object, std::string_view text) {
  const std::unique_ptr<OuterElement> root = ParseOutside(text);
  if (!root || !vx::SameText(root->Name, object.ElementName())) return true;
  return detail::AgreesWithElement(object, text, *root, {});
}

// True when `object`'s save, `saved`, holds its values to the outside parser, but for the
// blanks at the ends of strings, which reading it trims.
inline bool SaveAgreesWithOutsideParser(const XMLPersistent& object, std::string_view saved) {
  const std::unique_ptr<OuterElement> root = ParseOutside(saved);
  // Not well-formed where a string holds a control character, which XML has no reference for.
  if (!root) return true;
  return vx::SameText(root->Name, object.ElementName()) && detail::AgreesWithElement(object, saved, *root, {true});
}

// True when a string value somewhere in the object has a byte <= 32 at either end: only
// CDATA gives one, and a reload trims it.
inline bool HasBlankEndedString(const XMLPersistent& object) {
  if (const auto* collection = dynamic_cast<const TXMLCollection*>(&object))
    for (int i = 0; i < collection->Count(); ++i)
      if (HasBlankEndedString(*collection->GetItem(i))) return true;
  for (const auto& p : object.XMLClass().Properties) {
    if (p->Kind == XMLPropKind::String) {
      const std::string s = p->GetString(object);
      if (!s.empty() && detail::Trimmed(s).size() != s.size()) return true;
    } else if (p->Kind == XMLPropKind::Object) {
      const XMLNestedRef ref = p->GetObject(object);
      if (ref.Object && HasBlankEndedString(*ref.Object)) return true;
    }
  }
  return false;
}

}  // namespace vxfuzz
