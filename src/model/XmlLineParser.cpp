// The line parser of the XML model.
#include "model/XmlProject.h"
#include "model/XmlProject_p.h"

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

}  // namespace

void TXMLLineParser::ParseLine(StringView line) {
  size_t pos = 0;
  while (pos != npos) {
    size_t lt = XmlFindChar(line, u'<', pos);
    if (lt == npos) {
      TextToken(line.substr(pos), true);
      return;
    }
    if (StartsAt(line, lt, u"</")) {
      // The text before an end tag belongs to the element it closes.
      TextToken(line.substr(pos, lt - pos), false);
      pos = lt;
    }
    if (SkipBlanks(line, pos) != lt) {
      // Text before a start tag: a line that begins so is ignored; after markup on the same
      // line (a document written on one line) it is text of the open element.
      if (pos == 0) return;
      TextToken(line.substr(pos, lt - pos), false);
    }
    pos = ParseMarkup(line, lt);
  }
}

size_t TXMLLineParser::ParseMarkup(StringView line, size_t lt) {
  if (StartsAt(line, lt, u"<?")) return npos;
  if (StartsAt(line, lt, u"<!")) return ParseDeclaration(line, lt);
  size_t b = XmlFindChar(line, u'>', lt);
  if (b == npos) return npos;
  size_t nameEnd = lt + 1;
  while (nameEnd < b && !IsBlankOrTab(line[nameEnd])) ++nameEnd;
  StringView name = line.substr(lt + 1, nameEnd - lt - 1);
  if (!name.empty() && name[0] == u'/') {
    EndTag();
    return b + 1;
  }
  return ParseStartTag(line, name, nameEnd, b);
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

bool TXMLLineParser::ParseAttributes(StringView line, size_t& p, size_t& b) {
  FAttributes.clear();
  FAttributeChars = 0;
  p = SkipBlanks(line, p);
  while (true) {
    size_t eq = b > p ? XmlFindChar(line.substr(0, b), u'=', p) : npos;
    if (eq == npos) return true;
    size_t q1 = XmlFindChar(line, u'"', eq + 1);
    if (q1 == npos) return false;
    size_t q2 = XmlFindChar(line, u'"', q1 + 1);
    if (q2 == npos) return false;
    FAttributes.push_back({line.substr(p, eq - p), line.substr(q1 + 1, q2 - q1 - 1)});
    FAttributeChars += q2 - q1 - 1 + eq - p;
    p = SkipBlanks(line, q2 + 1);
    if (p > b) {
      // A quoted value held ">": the tag ends at the next one.
      b = XmlFindChar(line, u'>', p);
      if (b == npos) return false;
    }
  }
}

size_t TXMLLineParser::ParseStartTag(StringView line, StringView name, size_t nameEnd,
                                     size_t b) {
  size_t p = nameEnd;
  if (!ParseAttributes(line, p, b)) return npos;

  size_t slash = name.find(u'/');
  if (name.empty() || slash == name.size() - 1) {
    // "<name/>": the tag written without a blank before "/>".
    NewElement(Trim(name.substr(0, slash)));
    FReceiver = nullptr;
    return b + 1;
  }
  if (line[b - 1] == u'/' && b - 1 >= nameEnd) {
    NewElement(name);
    FReceiver = nullptr;
    return b + 1;
  }
  if (SameAsciiTextAt(line, b + 1, u"<![CDATA")) {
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

TXMLItem* TXMLLineParser::NewElement(StringView tag) {
  auto* item = new TXMLItem(FParent, tag, u"", FUseBase64);
  FParent->Items().Add(item);
  // Decoding only shortens values, so the raw sizes bound the text.
  item->FAttributeText.reserve(FAttributeChars);
  item->FAttributes.reserve(FAttributes.size());
  for (const TRawAttribute& a : FAttributes) {
    if (item->IndexOfElement(a.name) < 0) {
      item->AppendElement(a.name, a.value, !FUseBase64);
    } else {
      String value;
      AppendDecoded(value, a.value);
      item->SetRawElement(a.name, std::move(value));
    }
  }
  FReceiver = item;
  return item;
}

void TXMLLineParser::Open(TXMLItem* item) {
  FStack.push_back(FParent);
  FParent = item;
}

void TXMLLineParser::EndTag() {
  FReceiver = nullptr;
  if (!FStack.empty()) {
    FParent = FStack.back();
    FStack.pop_back();
  }
}

void TXMLLineParser::TextToken(StringView raw, bool endsLine) {
  if (!FReceiver) return;
  if (!raw.empty()) AppendDecoded(FReceiver->FValue, raw);
  if (endsLine && !FReceiver->FValue.empty()) FReceiver->FValue += u"\r\n";
}

void TXMLLineParser::AppendDecoded(String& out, StringView raw) const {
  if (FUseBase64)
    out += raw;
  else
    XmlUnescapeAppend(out, raw);
}
