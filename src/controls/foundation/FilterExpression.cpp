// Filter conditions of the grid: terms combined left to right, comparisons and wildcards.
#include "controls/foundation/AdvUtil.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FormatSettings.h"

#include <charconv>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr StringView kOperators = u"(;^&|";
constexpr std::size_t kMaxCompareLength = 255;
// Runs of stars a pattern may nest; a longer pattern does not match.
constexpr int kMaxStarRuns = 256;

bool Has(StringView text, char16_t c) { return text.find(c) != StringView::npos; }
bool IsBlank(char16_t c) { return c <= u' '; }  // what Trim removes

String RemoveBlanksOutsideQuotes(StringView text) {
  String out;
  out.reserve(text.size());
  bool quoted = false;
  for (char16_t c : text) {
    if (c == u'"') quoted = !quoted;
    if (c == u' ' && !quoted) continue;
    out += c;
  }
  return out;
}

// Index of the first character of the set outside double quotes, npos when none.
std::size_t FindOperatorOutsideQuotes(StringView set, StringView text) {
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'"') quoted = !quoted;
    else if (!quoted && Has(set, text[i])) return i;
  }
  return StringView::npos;
}

String NormalizeNumberText(StringView text) {
  const char16_t thousand = GetThousandSeparator();
  const char16_t decimal = GetDecimalSeparator();
  String out;
  for (char16_t c : text) {
    if (c == decimal) out += u'.';
    else if (c != thousand) out += c;
  }
  return out;
}

// The whole text as a decimal floating-point number (blanks around it allowed).
bool ReadWholeNumber(StringView text, double& value) {
  String t = Trim(text);
  std::string ascii;
  for (char16_t c : t) {
    if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E')) return false;
    ascii += static_cast<char>(c);
  }
  std::size_t start = ascii.size() > 1 && ascii[0] == '+' && ascii[1] != '-' ? 1 : 0;
  if (start == ascii.size()) return false;
  const char* first = ascii.data() + start;
  const char* last = ascii.data() + ascii.size();
  auto [end, error] = std::from_chars(first, last, value);
  return error == std::errc() && end == last;
}

struct TOperand {
  String Text;
  bool OrEqual = false;
};

// The operand after the first `op` of the pattern. After ">", blanks, "&" and "|" inside double
// quotes belong to the operand; after "<" a blank always ends it.
TOperand ReadOperand(StringView pattern, char16_t op) {
  TOperand result;
  std::size_t i = pattern.find(op) + 1;
  if (i < pattern.size() && pattern[i] == u'=') {
    result.OrEqual = true;
    ++i;
  }
  while (i < pattern.size() && pattern[i] == u' ') ++i;
  bool quoted = false;
  String operand;
  for (; i < pattern.size(); ++i) {
    const char16_t c = pattern[i];
    if (c == u'"') quoted = !quoted;
    const bool ends = c == u'&' || c == u'|' || c == u' ';
    if (ends && (!quoted || (op == u'<' && c == u' '))) break;
    operand += c;
  }
  if (!operand.empty() && operand.front() == u'"') operand.erase(0, 1);
  if (!operand.empty() && operand.back() == u'"') operand.pop_back();
  result.Text = std::move(operand);
  return result;
}

// What the comparisons of a pattern (suffix) need, read once per pattern offset.
struct TPatternFacts {
  bool Greater = false, Less = false, Bang = false, Caret = false, Amp = false;
  TOperand Above, Below;
};

// What a value (suffix) is as a comparison operand, read once per value offset.
struct TValueFacts {
  bool IsNumber = false, IsDate = false;
  double Number = 0;
  TDateTime Date = 0;
};

TValueFacts ReadValueFacts(StringView text) {
  TValueFacts facts;
  facts.IsDate = ParseLocaleDateTime(text, facts.Date);
  facts.IsNumber = !facts.IsDate && ReadWholeNumber(NormalizeNumberText(text), facts.Number);
  return facts;
}

int Compare(const TValueFacts& a, StringView aText, const TValueFacts& b, StringView bText) {
  if (a.IsNumber && b.IsNumber) return a.Number < b.Number ? -1 : (a.Number > b.Number ? 1 : 0);
  if (a.IsDate && b.IsDate) return a.Date < b.Date ? -1 : (a.Date > b.Date ? 1 : 0);
  return aText.substr(0, kMaxCompareLength).compare(bText.substr(0, kMaxCompareLength));
}

// Matches pattern suffixes against value suffixes. Only the start and the places after a run of
// stars begin a suffix match, and each (place, value offset) is answered once, so the work is
// polynomial and the memory one bit pair per place and value offset.
class TPatternMatcher {
public:
  TPatternMatcher(StringView pattern, StringView value) : FPattern(pattern), FValue(value) {}

  bool Match(std::size_t p, std::size_t v) {
    TRow& row = RowAt(p);
    if (row.Known[v]) return row.Result[v];
    const bool result = MatchUncached(row, p, v);
    row.Known[v] = true;
    row.Result[v] = result;
    return result;
  }

private:
  struct TRow {
    TPatternFacts Facts;
    std::vector<bool> Known, Result;
    // Whether some value offset at or after v matches: answered once per v.
    std::vector<bool> AnyKnown, Any;
  };

  // Some suffix of the value from offset v on matches the pattern from p on.
  bool AnyFrom(std::size_t p, std::size_t v) {
    TRow& row = RowAt(p);
    if (row.AnyKnown[v]) return row.Any[v];
    std::size_t s = v;
    while (s <= FValue.size() && !row.AnyKnown[s]) ++s;
    bool any = s <= FValue.size() && row.Any[s];
    for (std::size_t t = s; t-- > v;) {
      any = any || Match(p, t);
      row.AnyKnown[t] = true;
      row.Any[t] = any;
    }
    return any;
  }

  TRow& RowAt(std::size_t p) {
    auto found = FRows.find(p);
    if (found != FRows.end()) return found->second;
    TRow& row = FRows[p];
    StringView pattern = FPattern.substr(p);
    TPatternFacts& f = row.Facts;
    f.Greater = Has(pattern, u'>');
    f.Less = Has(pattern, u'<');
    f.Bang = Has(pattern, u'!');
    f.Caret = Has(pattern, u'^');
    f.Amp = Has(pattern, u'&');
    if (f.Greater) f.Above = ReadOperand(pattern, u'>');
    if (f.Less) f.Below = ReadOperand(pattern, u'<');
    row.Known.assign(FValue.size() + 1, false);
    row.Result.assign(FValue.size() + 1, false);
    row.AnyKnown.assign(FValue.size() + 1, false);
    row.Any.assign(FValue.size() + 1, false);
    return row;
  }

  const TValueFacts& ValueAt(std::size_t v) {
    auto found = FValues.find(v);
    if (found == FValues.end()) found = FValues.emplace(v, ReadValueFacts(FValue.substr(v))).first;
    return found->second;
  }

  bool Compares(const TOperand& operand, std::size_t v, int sign) {
    const int c = Compare(ValueAt(v), FValue.substr(v), ReadValueFacts(operand.Text), operand.Text);
    return c * sign > 0 || (operand.OrEqual && c == 0);
  }

  bool MatchUncached(const TRow& row, std::size_t p, std::size_t v) {
    const TPatternFacts& f = row.Facts;
    bool upperOk = true, lowerOk = true;
    bool greaterSeen = f.Greater, lessSeen = f.Less;
    if (f.Greater) upperOk = Compares(f.Above, v, 1);
    if (f.Less) lowerOk = Compares(f.Below, v, -1);
    if (f.Bang) {
      greaterSeen = true;
      lessSeen = true;
    }
    if (f.Caret && (greaterSeen || lessSeen)) return upperOk || lowerOk;
    if (f.Amp && greaterSeen && lessSeen) return upperOk && lowerOk;
    if (f.Greater && upperOk) return true;
    if (f.Less && lowerOk) return true;
    return Wildcard(p, v);
  }

  bool Wildcard(std::size_t p, std::size_t v) {
    bool negated = false;
    bool matched = false;
    for (;;) {
      if (p == FPattern.size()) {
        matched = v == FValue.size();
        break;
      }
      const char16_t c = FPattern[p];
      if (c == u'!') {
        negated = true;
        ++p;
      } else if (c == u'"') {
        ++p;
      } else if (c == u'*') {
        while (p < FPattern.size() && FPattern[p] == u'*') ++p;
        // Each run of stars nests one level; past the limit the match fails.
        if (++FDepth <= kMaxStarRuns) matched = AnyFrom(p, v);
        --FDepth;
        break;
      } else if (v == FValue.size() || (c != u'?' && c != FValue[v])) {
        break;
      } else {
        ++p;
        ++v;
      }
    }
    return negated ? !matched : matched;
  }

  StringView FPattern;
  StringView FValue;
  std::unordered_map<std::size_t, TRow> FRows;
  std::unordered_map<std::size_t, TValueFacts> FValues;
  int FDepth = 0;
};

String NormalizeCondition(StringView condition) {
  String text = RemoveBlanksOutsideQuotes(Trim(condition));
  if (!text.empty() && text.front() == u'=') text.erase(0, 1);
  return text;
}

// A condition text with what its groups need, worked out once: the partner of every "(" and
// running counts of double quotes and blanks. Groups are ranges of it, not copies.
struct TConditionText {
  String Text;
  // The index of the ")" that balances the "(" at each index, npos elsewhere and when none does.
  std::vector<std::size_t> Partner;
  // Double quotes and blanks before each index.
  std::vector<std::size_t> Quotes, Blanks;

  explicit TConditionText(String text) : Text(std::move(text)) {
    const std::size_t n = Text.size();
    Partner.assign(n, StringView::npos);
    Quotes.assign(n + 1, 0);
    Blanks.assign(n + 1, 0);
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < n; ++i) {
      const char16_t c = Text[i];
      if (c == u'(') {
        open.push_back(i);
      } else if (c == u')' && !open.empty()) {
        Partner[open.back()] = i;
        open.pop_back();
      }
      Quotes[i + 1] = Quotes[i] + (c == u'"');
      Blanks[i + 1] = Blanks[i] + (c == u' ');
    }
  }
};

// One condition or group being evaluated: its range of a condition text, how far it is read,
// the operator before the next term and the result so far.
struct TGroupFrame {
  const TConditionText* Source = nullptr;
  std::size_t Pos = 0, End = 0;
  char16_t Previous = 0;
  bool Result = true;

  StringView Rest() const { return StringView(Source->Text).substr(Pos, End - Pos); }

  void Combine(bool term) {
    switch (Previous) {
      case 0: Result = term; break;
      case u'&': Result = Result && term; break;
      case u';': case u'^': case u'|': Result = Result || term; break;
      default: break;  // "(": the empty term after a group, or text after a stray "("
    }
  }
};

// The frame of the group text [begin, end) of source, normalised as a whole condition is. A
// condition text keeps blanks only inside double quotes; a group that starts inside a quote
// of its parent sees them outside and drops them all, into a copy of its own without blanks
// (so a chain of groups copies at most once).
TGroupFrame GroupFrame(const TConditionText& source, std::size_t begin, std::size_t end,
                       std::vector<std::unique_ptr<TConditionText>>& copies) {
  const String& text = source.Text;
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  const TConditionText* owner = &source;
  if (source.Quotes[begin] % 2 == 1 && source.Blanks[end] != source.Blanks[begin]) {
    String copy;
    copy.reserve(end - begin);
    for (std::size_t i = begin; i < end; ++i)
      if (text[i] != u' ') copy += text[i];
    copies.push_back(std::make_unique<TConditionText>(std::move(copy)));
    owner = copies.back().get();
    begin = 0;
    end = owner->Text.size();
  }
  if (begin < end && owner->Text[begin] == u'=') ++begin;
  TGroupFrame frame;
  frame.Source = owner;
  frame.Pos = begin;
  frame.End = end;
  return frame;
}

}  // namespace

// Groups are evaluated on an explicit stack of ranges, so nesting costs neither recursion nor
// copies; it is bounded all the same, as no condition a person writes comes near the limit.
bool MatchFilterExpression(StringView Condition, StringView Value, bool CaseSensitive) {
  const TConditionText condition(NormalizeCondition(Condition));
  std::vector<std::unique_ptr<TConditionText>> copies;
  std::vector<TGroupFrame> stack;
  stack.push_back({&condition, 0, condition.Text.size()});
  for (;;) {
    TGroupFrame& frame = stack.back();
    const StringView rest = frame.Rest();
    const std::size_t at = FindOperatorOutsideQuotes(kOperators, rest);
    if (at == StringView::npos) {
      frame.Combine(MatchFilterTerm(rest, Value, CaseSensitive));
      const bool result = frame.Result;
      stack.pop_back();
      if (stack.empty()) return result;
      stack.back().Combine(result);
      stack.back().Previous = u'(';
    } else if (rest.front() == u'(') {
      if (stack.size() > kMaxFilterNesting) throw EConvertError(kSFilterNestingTooDeep);
      // An unbalanced "(" makes the rest of the condition its group.
      const std::size_t open = frame.Pos;
      const std::size_t close = frame.Source->Partner[open];
      const bool closed = close != StringView::npos && close < frame.End;
      const std::size_t groupEnd = closed ? close : frame.End;
      frame.Pos = closed ? close + 1 : frame.End;
      const TConditionText& source = *frame.Source;
      // frame is not used past this point: the push may move it.
      stack.push_back(GroupFrame(source, open + 1, groupEnd, copies));
    } else {
      frame.Combine(MatchFilterTerm(rest.substr(0, at), Value, CaseSensitive));
      frame.Previous = rest[at];
      frame.Pos += at + 1;
    }
  }
}

bool MatchFilterTerm(StringView Term, StringView Value, bool CaseSensitive) {
  if (CaseSensitive) return MatchTermPattern(Term, Value);
  return MatchTermPattern(AnsiUpperCase(Term), AnsiUpperCase(Value));
}

bool MatchTermPattern(StringView Pattern, StringView Value) {
  TPatternMatcher matcher(Pattern, Value);
  return matcher.Match(0, 0);
}

bool ParseLocaleDateTime(StringView Text, TDateTime& DateTime) {
  const String format = AnsiUpperCase(GetShortDateFormat());
  const std::size_t d = format.find(u'D'), m = format.find(u'M'), y = format.find(u'Y');
  if (d == String::npos || m == String::npos || y == String::npos) return false;
  const char16_t dateSep = GetDateSeparator();
  const std::size_t s1 = Text.find(dateSep);
  if (s1 == StringView::npos) return false;
  const std::size_t s2 = Text.find(dateSep, s1 + 1);
  if (s2 == StringView::npos) return false;

  String third = Trim(Text.substr(s2 + 1));
  String timeText;
  const std::size_t blank = third.find(u' ');
  if (blank != String::npos) {
    timeText = third.substr(blank);
    third.erase(blank);
  }
  int parts[3] = {0, 0, 0};
  const StringView texts[3] = {Text.substr(0, s1), Text.substr(s1 + 1, s2 - s1 - 1), third};
  for (int i = 0; i < 3; ++i) {
    String part = Trim(texts[i]);
    if (part.empty() || part.find_first_not_of(u"0123456789") != String::npos || !TryStrToInt(part, parts[i]))
      return false;
  }
  // Parts in the order in which D, M and Y first occur in the format.
  auto rank = [&](std::size_t at) { return (at > d) + (at > m) + (at > y); };
  const int day = parts[rank(d)], month = parts[rank(m)], year = parts[rank(y)];
  if (day >= 32 || month > 12) return false;

  TDateTime time = 0;
  timeText = Trim(timeText);
  if (!timeText.empty()) {
    const char16_t timeSep = GetTimeSeparator();
    const std::size_t t1 = timeText.find(timeSep);
    if (t1 == String::npos) return false;
    const std::size_t t2 = timeText.find(timeSep, t1 + 1);
    int hour = 0, minute = 0, second = 0;
    const String minuteText = t2 == String::npos ? timeText.substr(t1 + 1) : timeText.substr(t1 + 1, t2 - t1 - 1);
    if (!TryStrToInt(Trim(StringView(timeText).substr(0, t1)), hour) || !TryStrToInt(Trim(minuteText), minute))
      return false;
    if (t2 != String::npos && !TryStrToInt(Trim(StringView(timeText).substr(t2 + 1)), second)) return false;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return false;
    time = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
  }
  TDateTime date = 0;
  if (!TryEncodeDate(year, month, day, date)) return false;
  DateTime = date + time;
  return true;
}
