// The table drop-downs' look-up text routines.
#include "controls/dropdown/LookupText.h"

#include <algorithm>

namespace {
// An empty prefix matches every text, so a caller for whom empty means "nothing typed" has to test
// for that itself, as LookupCompletion does.
bool BeginsWith(const String& s, const String& prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}
}  // namespace

bool LookupBeginsWith(const String& Text, const String& Prefix, bool CaseSensitive) {
  return CaseSensitive ? BeginsWith(Text, Prefix)
                       : BeginsWith(AnsiUpperCase(Text), AnsiUpperCase(Prefix));
}

int LookupIndexOf(const std::vector<String>& List, const String& Text) {
  const String upper = AnsiUpperCase(Text);
  for (std::size_t i = 0; i < List.size(); ++i)
    if (AnsiUpperCase(List[i]) == upper) return static_cast<int>(i);
  return -1;
}

int LookupCompletion(const std::vector<String>& List, const String& Typed, String& Completed) {
  if (Typed.empty()) return -1;
  const String upper = AnsiUpperCase(Typed);
  for (std::size_t i = 0; i < List.size(); ++i) {
    const String& entry = List[i];
    if (!BeginsWith(AnsiUpperCase(entry), upper)) continue;
    // The typed characters keep their case and only the tail comes from the entry: "ab" against
    // "ABCdef" gives "abCdef". The match was made on upper-cased copies, so std::min keeps the
    // start within the entry itself; substr throws beyond its end.
    Completed = Typed + entry.substr(std::min(entry.size(), Typed.size()), kLookupMaxCompletion);
    return static_cast<int>(i);
  }
  return -1;
}
