/*
 * Reads and rewrites cell markup by scanning strings for "<" and ">" instead of building a tree,
 * so each call starts again from the text it is given. Functions that look up a CONTROL element
 * get the list from ControlElements, which has ParseHtmlControlTag fill in the attributes.
 * SetHtmlControlValue writes an element back, after which positions found earlier no longer hold.
 * VALUE and PROP are escaped on writing and unescaped on reading, so a quote or angle bracket
 * inside them cannot end the attribute or the element early. Highlighting searches the visible
 * characters alone and maps each match back to its place among the tags.
 */
#include "controls/foundation/GridHtmlText.h"

#include <vector>

// Keep the array size equal to the number of rows: a spare row would hold a null name, which
// UnescapeHtmlText passes on as a string. The four markup characters are absent because both
// escaping functions handle them apart. Every name ends in ";", so none is the start of another
// and the order of rows does not change a result.
const std::array<std::pair<char16_t, const char16_t*>, 55> HtmlEntityTable = {{
    {u'\u00E9', u"&eacute;"}, {u'\u00E8', u"&egrave;"}, {u'\u00EB', u"&euml;"},  {u'\u00EA', u"&ecirc;"},
    {u'\u00F3', u"&oacute;"}, {u'\u00F2', u"&ograve;"}, {u'\u00F6', u"&ouml;"},  {u'\u00F4', u"&ocirc;"},
    {u'\u00ED', u"&iacute;"}, {u'\u00EC', u"&igrave;"}, {u'\u00EF', u"&iuml;"},  {u'\u00EE', u"&icirc;"},
    {u'\u00FA', u"&uacute;"}, {u'\u00F9', u"&ugrave;"}, {u'\u00FC', u"&uuml;"},  {u'\u00FB', u"&ucirc;"},
    {u'\u00E1', u"&aacute;"}, {u'\u00E0', u"&agrave;"}, {u'\u00E4', u"&auml;"},  {u'\u00E2', u"&acirc;"},
    {u'\u00C9', u"&Eacute;"}, {u'\u00C8', u"&Egrave;"}, {u'\u00CB', u"&Euml;"},  {u'\u00CA', u"&Ecirc;"},
    {u'\u00D3', u"&Oacute;"}, {u'\u00D2', u"&Ograve;"}, {u'\u00D6', u"&Ouml;"},  {u'\u00D4', u"&Ocirc;"},
    {u'\u00CD', u"&Iacute;"}, {u'\u00CC', u"&Igrave;"}, {u'\u00CF', u"&Iuml;"},  {u'\u00CE', u"&Icirc;"},
    {u'\u00DA', u"&Uacute;"}, {u'\u00D9', u"&Ugrave;"}, {u'\u00DC', u"&Uuml;"},  {u'\u00DB', u"&Ucirc;"},
    {u'\u00C1', u"&Aacute;"}, {u'\u00C0', u"&Agrave;"}, {u'\u00C4', u"&Auml;"},  {u'\u00C2', u"&Acirc;"},
    {u'\u00E7', u"&ccedil;"}, {u'\u00C7', u"&Ccedil;"}, {u'\u00F8', u"&oslash;"}, {u'\u00D8', u"&Oslash;"},
    {u'\u00E5', u"&aring;"},  {u'\u00C5', u"&Aring;"},  {u'\u00A9', u"&copy;"},   {u'\u00AE', u"&reg;"},
    {u'\u20AC', u"&euro;"},   {u'\u00AB', u"&laquo;"},  {u'\u00BB', u"&raquo;"},  {u'\u00E3', u"&atilde;"},
    {u'\u00C3', u"&Atilde;"}, {u'\u00F5', u"&otilde;"}, {u'\u00D5', u"&Otilde;"},
}};

namespace {

// No blank follows the name here, while ControlElements asks for one, so HasHtmlControl is the
// looser and quicker test.
constexpr StringView kControl = u"<CONTROL";

String ReplaceAllNoCase(StringView text, StringView from, StringView to) {
  return StringReplace(text, from, to, rfReplaceAll | rfIgnoreCase);
}

String Quoted(StringView value) { return u"\"" + String(value) + u"\""; }

// One CONTROL element: where it starts ("<") and ends (">"), and its attributes.
struct TControlElement {
  std::size_t Start = 0, End = 0;
  THtmlControlTag Tag;
};

// Every "<CONTROL " element of the text, in order; an element without ">" ends the walk.
std::vector<TControlElement> ControlElements(StringView text) {
  std::vector<TControlElement> elements;
  // Searched in place of the text so that the tag name matches in any case. Positions found in it
  // are used on text, which relies on upper-casing keeping the length.
  const String upper = UpperCase(text);
  std::size_t from = 0;
  for (;;) {
    const std::size_t start = upper.find(u"<CONTROL ", from);
    if (start == String::npos) break;
    // The first ">" ends the element, even inside quotes; a value holding one must therefore be
    // stored as "&gt;".
    const std::size_t end = text.find(u'>', start);
    if (end == StringView::npos) break;
    TControlElement element;
    element.Start = start;
    element.End = end;
    ParseHtmlControlTag(text.substr(start, end - start + 1), element.Tag);
    elements.push_back(std::move(element));
    from = end + 1;
  }
  return elements;
}

// The ID must match exactly, case included, and the first of several equal IDs wins. The result
// points into elements, so callers keep that vector in a local for as long as they use it.
const TControlElement* FindElement(const std::vector<TControlElement>& elements, StringView id) {
  for (const TControlElement& e : elements)
    if (e.Tag.ID == id) return &e;
  return nullptr;
}

// Marks the characters of text that belong to tags: a tag runs from "<" to the next ">"; a "<"
// without a later ">" and everything after it are visible.
std::vector<bool> TagCharacters(StringView text) {
  // One flag for each character, at the same index as in text: "a<b>c" gives 0,1,1,1,0. The flags
  // go stale as soon as the text changes length.
  std::vector<bool> inTag(text.size(), false);
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t open = text.find(u'<', i);
    if (open == StringView::npos) break;
    const std::size_t close = text.find(u'>', open);
    if (close == StringView::npos) break;
    for (std::size_t k = open; k <= close; ++k) inTag[k] = true;
    i = close + 1;
  }
  return inTag;
}

String EscapeAngles(StringView text) {
  String s;
  for (char16_t c : text) {
    if (c == u'<') s += u"&lt;";
    else if (c == u'>') s += u"&gt;";
    else s += c;
  }
  return s;
}

}  // namespace

String HtmlToPlainTextEx(StringView Text) {
  // Line breaks are replaced before the loop, which would otherwise drop them as ordinary tags.
  // The rest view looks into s, so s has to stay unchanged until the end.
  String s = ReplaceAllNoCase(ReplaceAllNoCase(Text, u"<BR>", u"\r\n"), u"<HR>", u"\r\n");
  String out;
  StringView rest = s;
  for (;;) {
    const std::size_t open = rest.find(u'<');
    if (open == StringView::npos) break;
    const std::size_t close = rest.find(u'>', open);
    if (close == StringView::npos) break;
    out += rest.substr(0, open);
    rest.remove_prefix(close + 1);
  }
  // What follows the last complete tag, including a "<" that is never closed, is kept as text.
  out += rest;
  return out;
}

String EscapeHtmlText(StringView Text, bool WithEntities) {
  String out;
  out.reserve(Text.size());
  for (char16_t c : Text) {
    switch (c) {
      // The continue moves on to the next character of the loop, past the table search below.
      case u'&': out += u"&amp;"; continue;
      case u'"': out += u"&quot;"; continue;
      case u'<': out += u"&lt;"; continue;
      case u'>': out += u"&gt;"; continue;
      default: break;
    }
    const char16_t* name = nullptr;
    if (WithEntities)
      for (const auto& [ch, entity] : HtmlEntityTable)
        if (ch == c) {
          name = entity;
          break;
        }
    if (name) out += name;
    else out += c;
  }
  return out;
}

String UnescapeHtmlText(StringView Text, bool WithEntities) {
  static const std::pair<char16_t, const char16_t*> kBasic[] = {
      {u'<', u"&lt;"}, {u'>', u"&gt;"}, {u'&', u"&amp;"}, {u'"', u"&quot;"}};
  String out;
  out.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size();) {
    bool replaced = false;
    if (Text[i] == u'&') {
      const StringView rest = Text.substr(i);
      // At most one entity is taken at each "&": once replaced is set, the remaining calls return
      // at once. Names are compared with their case, which is what tells "&Eacute;" from
      // "&eacute;".
      auto tryEntity = [&](char16_t ch, StringView name) {
        if (replaced || !rest.starts_with(name)) return;
        out += ch;
        i += name.size();
        replaced = true;
      };
      for (const auto& [ch, name] : kBasic) tryEntity(ch, name);
      if (WithEntities)
        for (const auto& [ch, name] : HtmlEntityTable) tryEntity(ch, name);
    }
    // An "&" that starts no known entity is copied as it stands.
    if (!replaced) out += Text[i++];
  }
  return out;
}

void ParseHtmlControlTag(StringView Element, THtmlControlTag& Tag) {
  Tag = THtmlControlTag();
  const String upper = UpperCase(Element);
  // Takes the text between the next two double quotes after the first occurrence of key. The key
  // is looked up in the upper-cased copy and the value cut from the original, so values keep their
  // case. A missing key or quote gives an empty string.
  auto read = [&](StringView key) {
    const std::size_t at = upper.find(key);
    if (at == String::npos) return String();
    const std::size_t q1 = Element.find(u'"', at + key.size());
    if (q1 == StringView::npos) return String();
    const std::size_t q2 = Element.find(u'"', q1 + 1);
    if (q2 == StringView::npos) return String();
    return String(Element.substr(q1 + 1, q2 - q1 - 1));
  };
  Tag.Type = UpperCase(read(u"TYPE="));
  Tag.Width = read(u"WIDTH=");
  Tag.Height = read(u"HEIGHT=");
  Tag.ID = read(u"ID=");
  Tag.Value = UnescapeHtmlText(read(u"VALUE="), true);
  Tag.Prop = UnescapeHtmlText(read(u"PROP="), true);
  Tag.MaxLen = read(u"MAXLEN=");
}

bool HasHtmlControl(StringView Text) { return UpperCase(Text).find(kControl) != String::npos; }

String NextHtmlEditControlId(StringView Text, StringView Current) {
  // Becomes true at the element named Current, which is itself skipped. With A (EDIT), B (CHECK)
  // and C (EDIT), Current "A" gives "C". A Current that is not in the text gives an empty result.
  bool passed = Current.empty();
  for (const TControlElement& e : ControlElements(Text)) {
    if (!passed) {
      passed = e.Tag.ID == Current;
      continue;
    }
    const String& type = e.Tag.Type;
    if (type != u"BUTTON" && type != u"CHECK" && type != u"RADIO") return e.Tag.ID;
  }
  return String();
}

String ClearHtmlRadioControls(StringView Text) {
  String text(Text);
  // The IDs are gathered first because each SetHtmlControlValue call changes the text and shifts
  // the positions of later elements.
  std::vector<String> radios;
  for (const TControlElement& e : ControlElements(text))
    if (e.Tag.Type == u"RADIO") radios.push_back(e.Tag.ID);
  for (const String& id : radios) SetHtmlControlValue(text, id, u"FALSE");
  return text;
}

String GetHtmlControlProp(StringView Text, StringView ID) {
  const auto elements = ControlElements(Text);
  const TControlElement* e = FindElement(elements, ID);
  // An unknown ID and an element without PROP give the same empty result.
  return e ? e->Tag.Prop : String();
}

int GetHtmlControlMaxLen(StringView Text, StringView ID) {
  const auto elements = ControlElements(Text);
  const TControlElement* e = FindElement(elements, ID);
  return e ? StrToIntDef(e->Tag.MaxLen, 0) : 0;
}

int SetHtmlControlValue(String& Text, StringView ID, StringView Value) {
  const auto elements = ControlElements(Text);
  const TControlElement* e = FindElement(elements, ID);
  if (!e) return 0;
  const THtmlControlTag& tag = e->Tag;
  // The element is built anew from the parsed attributes: their order becomes fixed, TYPE comes
  // out upper-cased, and attributes that THtmlControlTag does not hold are lost.
  String element = u"CONTROL ID=" + Quoted(tag.ID) + u" VALUE=" + Quoted(EscapeHtmlText(Value, true)) +
                   u" WIDTH=" + Quoted(tag.Width);
  // The height is kept, so a rewritten element keeps its size.
  if (!tag.Height.empty()) element += u" HEIGHT=" + Quoted(tag.Height);
  element += u" TYPE=" + Quoted(tag.Type);
  if (!tag.Prop.empty()) element += u" PROP=" + Quoted(EscapeHtmlText(tag.Prop, true));
  if (!tag.MaxLen.empty()) element += u" MAXLEN=" + Quoted(tag.MaxLen);
  // Replaces what lies between "<" and ">" and leaves both in place. For <CONTROL ID="a"> Start is
  // 0 and End is 15, so 14 characters from index 1 are exchanged.
  Text.replace(e->Start + 1, e->End - e->Start - 1, element);
  return 1;
}

String HighlightHtmlText(StringView Text, StringView Search, StringView Tag, bool MatchCase) {
  String working(Text);
  std::vector<bool> inTag = TagCharacters(working);
  String search(Search);

  // Visible "<" and ">" are escaped in place, the cell's tags kept, when the search can match.
  bool angles = false;
  for (std::size_t i = 0; i < working.size(); ++i)
    if (!inTag[i] && (working[i] == u'<' || working[i] == u'>')) angles = true;
  if (angles && !Search.empty() && Text.find(Search) != StringView::npos) {
    String escaped;
    for (std::size_t i = 0; i < working.size(); ++i) {
      const char16_t c = working[i];
      if (inTag[i] || (c != u'<' && c != u'>')) escaped += c;
      else escaped += c == u'<' ? u"&lt;" : u"&gt;";
    }
    working = std::move(escaped);
    // Escaping made the text longer, so the flags are worked out again, and the search text is
    // escaped alike: "a<b" now has to be found as "a&lt;b".
    inTag = TagCharacters(working);
    search = EscapeAngles(search);
  }
  // An empty needle would keep the match loop below from ever advancing.
  if (search.empty()) return working;

  // The visible text and, for each visible character, its place in the working text.
  String visible;
  // For "a<B>b</B>c" the visible text is "abc" and raw is {0, 4, 9}.
  std::vector<std::size_t> raw;
  for (std::size_t i = 0; i < working.size(); ++i)
    if (!inTag[i]) {
      visible += working[i];
      raw.push_back(i);
    }
  // Indexes found here are used on raw, so upper-casing must keep one character for one.
  const String haystack = MatchCase ? visible : AnsiUpperCase(visible);
  const String needle = MatchCase ? search : AnsiUpperCase(search);
  // Just after the visible character before index n (0 at the start).
  auto rawAt = [&](std::size_t n) { return n == 0 ? 0 : raw[n - 1] + 1; };

  std::vector<std::pair<std::size_t, std::size_t>> matches;
  // The search resumes behind each match, so matches are in order and never overlap; the copying
  // loop below depends on that.
  for (std::size_t at = haystack.find(needle); at != String::npos; at = haystack.find(needle, at + needle.size()))
    matches.emplace_back(rawAt(at), rawAt(at + needle.size()));
  const String open = u"<" + String(Tag) + u">";
  const String close = u"</" + String(Tag) + u">";
  String out;
  out.reserve(working.size() + matches.size() * (open.size() + close.size()));
  std::size_t from = 0;
  for (const auto& [first, second] : matches) {
    out.append(working, from, first - from).append(open);
    out.append(working, first, second - first).append(close);
    from = second;
  }
  return out.append(working, from, String::npos);
}

String UnHighlightHtmlText(StringView Text, StringView Tag) {
  // The tags go first and the entities after them, so an escaped "&lt;Tag&gt;" in the text comes
  // back as "<Tag>" and is not removed. Tags of this name and entities that were in the text
  // before highlighting are converted as well.
  String s = ReplaceAllNoCase(Text, u"<" + String(Tag) + u">", u"");
  s = ReplaceAllNoCase(s, u"</" + String(Tag) + u">", u"");
  s = StringReplace(s, u"&lt;", u"<", rfReplaceAll);
  return StringReplace(s, u"&gt;", u">", rfReplaceAll);
}
