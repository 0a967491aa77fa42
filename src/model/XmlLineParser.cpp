// The line parser of the XML model.
#include "model/XmlProject.h"
#include "model/XmlProject_p.h"

#include <algorithm>

namespace {

constexpr size_t npos = StringView::npos;

bool IsBlankOrTab(char16_t c) { return c == u' ' || c == u'\t'; }

size_t SkipBlanks(StringView s, size_t p) {
  while (p < s.size() && IsBlankOrTab(s[p])) ++p;
  return p;
}

bool StartsAt(StringView s, size_t at, StringView pattern) {
  return at <= s.size() && s.substr(at).starts_with(pattern);
}

// A bit for a name's length and its first and last characters ignoring ASCII case, so equal
// names share it; 0 when those characters are not ASCII, as their case folding reaches further.
std::uint64_t NameBit(StringView name) {
  if (name.empty()) return 1;
  char16_t first = name.front(), last = name.back();
  if ((first | last) >= 0x80) return 0;
  unsigned h = unsigned(name.size()) * 31u + AsciiLower(first) * 7u + AsciiLower(last);
  return std::uint64_t(1) << (h & 63);
}

// The character at i, or 0 past the end.
char16_t CharAt(StringView s, size_t i) { return i < s.size() ? s[i] : u'\0'; }

}  // namespace

void TXMLLineParser::ParseLine(StringView line) {
  if (FFault != TXMLReadFault::None || FStopped) return;
  size_t pos = 0;
  while (pos != npos) {
    // Blanks hold no "<", so the search for markup starts after them.
    size_t first = SkipBlanks(line, pos);
    size_t lt = CharAt(line, first) == u'<' ? first : XmlFindChar(line, u'<', first);
    if (lt == npos) {
      TextToken(line.substr(pos), true);
      return;
    }
    if (CharAt(line, lt + 1) == u'/') {
      // The text before an end tag belongs to the element it closes.
      TextToken(line.substr(pos, lt - pos), false);
      pos = first = lt;
    }
    if (first != lt) {
      // Text before a start tag: a line that begins so is ignored; after markup on the same
      // line (a document written on one line) it is text of the open element.
      if (pos == 0) return;
      TextToken(line.substr(pos, lt - pos), false);
    }
    pos = ParseMarkup(line, lt);
  }
}

size_t TXMLLineParser::ParseMarkup(StringView line, size_t lt) {
  char16_t second = CharAt(line, lt + 1);
  if (second == u'?') return npos;
  if (second == u'!') return ParseDeclaration(line, lt);
  size_t nameEnd = lt + 1;
  while (nameEnd < line.size() && !IsBlankOrTab(line[nameEnd]) && line[nameEnd] != u'>')
    ++nameEnd;
  StringView name = line.substr(lt + 1, nameEnd - lt - 1);
  if (!name.empty() && name[0] == u'/') {
    size_t b = XmlFindChar(line, u'>', nameEnd);
    if (b == npos) return npos;
    EndTag();
    return b + 1;
  }
  return ParseStartTag(line, name, nameEnd);
}

size_t TXMLLineParser::ParseDeclaration(StringView line, size_t lt) {
  if (SameAsciiTextAt(line, lt, u"<![CDATA[")) {
    // A CDATA section on a line of its own is text of the open element.
    size_t close = line.find(u"]]>", lt);
    if (close == npos) {
      TextToken(line.substr(lt), true);
      return npos;
    }
    TextToken(line.substr(lt, close + 3 - lt), false);
    return close + 3;
  }
  // Comments and declarations carry nothing for the model.
  StringView close = StartsAt(line, lt, u"<!--") ? StringView(u"-->") : StringView(u">");
  size_t at = line.find(close, lt + 2);
  return at == npos ? npos : at + close.size();
}

bool TXMLLineParser::ParseAttributes(StringView line, size_t p, size_t& b) {
  FAttributes.clear();
  FAttributeChars = 0;
  p = SkipBlanks(line, p);
  while (true) {
    // A ">" before the next "=" ends the tag; one inside a quoted value does not.
    size_t eq = XmlFindEither(line, p, u'=', u'>');
    if (eq == line.size()) return false;
    if (line[eq] == u'>') {
      b = eq;
      return true;
    }
    size_t q1 = CharAt(line, eq + 1) == u'"' ? eq + 1 : XmlFindChar(line, u'"', eq + 1);
    if (q1 == npos) return false;
    // A value without "&" that does not open with "<" (CDATA) is stored as it is.
    size_t q2 = XmlFindEither(line, q1 + 1, u'"', u'&');
    bool plain = q2 == line.size() || line[q2] == u'"';
    if (!plain) q2 = XmlFindChar(line, u'"', q2);
    if (q2 == npos || q2 == line.size()) return false;
    StringView value = line.substr(q1 + 1, q2 - q1 - 1);
    FAttributes.push_back({line.substr(p, eq - p), value, plain && !value.starts_with(u'<')});
    FAttributeChars += value.size() + eq - p;
    p = SkipBlanks(line, q2 + 1);
  }
}

size_t TXMLLineParser::ParseStartTag(StringView line, StringView name, size_t nameEnd) {
  size_t b = 0;
  if (!ParseAttributes(line, nameEnd, b)) return npos;
  if (FElementsLeft == 0) return Refuse(TXMLReadFault::TooManyElements);

  size_t slash = name.find(u'/');
  if (name.empty() || slash == name.size() - 1) {
    // "<name/>": the tag written without a blank before "/>".
    const String tag = Trim(name.substr(0, slash));
    if (tag.empty() && FLimits.refuseEmptyNames) return Refuse(TXMLReadFault::EmptyName);
    NewElement(tag);
    FReceiver = nullptr;
    return b + 1;
  }
  if (line[b - 1] == u'/' && b - 1 >= nameEnd) {
    NewElement(name);
    FReceiver = nullptr;
    return b + 1;
  }
  if (CharAt(line, b + 1) == u'<' && SameAsciiTextAt(line, b + 1, u"<![CDATA")) {
    Open(NewElement(name));
    size_t close = line.find(u"]]>", b + 1);
    if (close == npos) {
      TextToken(line.substr(b + 1), true);
      return npos;
    }
    TextToken(line.substr(b + 1, close + 3 - b - 1), false);
    return close + 3;
  }
  // Closed on the same line when the next markup on it is an end tag naming this element.
  size_t et = XmlFindChar(line, u'<', b + 1);
  size_t afterName = et == npos ? npos : et + 2 + name.size();
  if (afterName < line.size() && line[et + 1] == u'/' && line[afterName] == u'>' &&
      line.substr(et + 2, name.size()) == name) {
    TXMLItem* item = NewElement(name);
    AppendDecoded(item->FValue, line.substr(b + 1, et - b - 1));
    FReceiver = nullptr;
    return afterName + 1;
  }
  Open(NewElement(name));
  return b + 1;
}

size_t TXMLLineParser::Refuse(TXMLReadFault fault) {
  if (fault == TXMLReadFault::TooManyElements && FLimits.stopAtLimit)
    FStopped = true;
  else
    FFault = fault;
  FReceiver = nullptr;
  return npos;
}

TXMLItem* TXMLLineParser::NewElement(StringView tag) {
  // A long tag takes memory of its own beside the element.
  FElementsLeft -= std::min(FElementsLeft, 1 + tag.size() / kTagCharsPerElement);
  // Decoding only shortens values, so the raw sizes bound the text.
  TXMLItem::TAttributeRoom room{FAttributes.size(), FAttributes.empty() ? 0 : FAttributeChars,
                                &FPages};
  std::unique_ptr<TXMLItem> owned(new (room) TXMLItem(FStack.back().item, tag, u"", FUseBase64));
  TXMLItem* item = owned.get();
  FChildren.push_back(item);
  owned.release();
  TXMLAttributes& attributes = item->FAttributes;
  if (!FAttributes.empty()) attributes.UseMemory(item + 1, room.count, room.chars);
  // A name whose bit is not set yet differs from every name before it and is appended without
  // a search; after a name without a bit every name is searched for.
  std::uint64_t seen = 0;
  bool bitsHold = true;
  for (const TRawAttribute& a : FAttributes) {
    std::uint64_t bit = NameBit(a.name);
    bitsHold = bitsHold && bit != 0;
    bool isNew = bitsHold && (seen & bit) == 0 ? true : attributes.IndexOf(a.name) < 0;
    seen |= bit;
    if (isNew) {
      FUnescaped = FUnescaped || (!FUseBase64 && !a.plain);
      attributes.Append(a.name, a.value, !FUseBase64 && !a.plain);
    } else {
      String value;
      AppendDecoded(value, a.value);
      item->SetRawElement(a.name, value);
    }
  }
  FReceiver = item;
  return item;
}

TXMLLineParser::TXMLLineParser(TXMLItem* root, bool useBase64, TXMLReadLimits limits)
    : FUseBase64(useBase64), FLimits(limits), FElementsLeft(limits.maxElements) {
  FStack.push_back({root, 0});
}

TXMLLineParser::~TXMLLineParser() {
  for (TXMLItem* item : FChildren) delete item;
}

void TXMLLineParser::Open(TXMLItem* item) { FStack.push_back({item, FChildren.size()}); }

void TXMLLineParser::EndTag() {
  FReceiver = nullptr;
  if (FStack.size() > 1) CloseInnermost();
}

void TXMLLineParser::CloseInnermost() {
  const TOpenElement& open = FStack.back();
  std::vector<TXMLItem*>& items = open.item->FItems.FItems;
  auto first = FChildren.begin() + std::ptrdiff_t(open.firstChild);
  items.reserve(items.size() + size_t(FChildren.end() - first));
  items.insert(items.end(), first, FChildren.end());
  FChildren.erase(first, FChildren.end());
  FStack.pop_back();
}

size_t TXMLLineParser::Finish() {
  const size_t open = FStack.empty() ? 0 : FStack.size() - 1;
  while (!FStack.empty()) CloseInnermost();
  FReceiver = nullptr;
  return open;
}

void TXMLLineParser::TextToken(StringView raw, bool endsLine) {
  if (!FReceiver) return;
  if (!raw.empty()) AppendDecoded(FReceiver->FValue, raw);
  if (endsLine && !FReceiver->FValue.empty()) FReceiver->FValue += u"\r\n";
}

void TXMLLineParser::AppendDecoded(String& out, StringView raw) {
  if (FUseBase64) {
    out += raw;
    return;
  }
  const size_t before = out.size();
  XmlUnescapeAppend(out, raw);
  // Decoding only shortens.
  FUnescaped = FUnescaped || out.size() - before != raw.size();
}
