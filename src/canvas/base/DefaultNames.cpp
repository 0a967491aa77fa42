// Default control names.
#include "canvas/base/DefaultNames.h"

#include "canvas/base/ControlWalk.h"
#include "canvas/base/Finally.h"
#include "canvas/base/FlexContainers.h"

#include <algorithm>
#include <vector>

String FlexNamePrefix(StringView ClassName) {
  if (ClassName.size() > 5 && ClassName.substr(0, 5) == u"TFlex") return String(ClassName.substr(5));
  if (!ClassName.empty() && ClassName.front() == u'T') return String(ClassName.substr(1));
  return String(ClassName);
}

namespace {
// The numbers in use after Prefix in the subtree of Root, Control itself left out.
void CollectNumbers(TFlexControl* Root, const TFlexControl* Control, const String& Prefix, std::vector<int>& Numbers) {
  TPassControlRec rec;
  TFinally end{[&rec] { PassControlsEnd(rec); }};
  for (TFlexControl* c = PassControlsBegin(Root, rec); c; c = PassControlsNext(rec)) {
    if (c == Control) continue;
    String name = c->Name();
    if (name.size() < Prefix.size() || StringView(name).substr(0, Prefix.size()) != Prefix) continue;
    int number = 0;
    if (!TryStrToInt(StringView(name).substr(Prefix.size()), number)) number = 0;
    if (number > 0) Numbers.push_back(number);
  }
}
}  // namespace

String FlexDefaultNewName(TFlexOwner& Owner, TFlexControl* Control, TFlexControl* RootControl, bool GenerateNumb) {
  String prefix = FlexNamePrefix(Control ? Control->ClassName() : String());
  if (!GenerateNumb || Owner.IsLoading()) return prefix;
  std::vector<int> numbers;
  if (RootControl) {
    CollectNumbers(RootControl, Control, prefix, numbers);
  } else {
    if (Owner.Schemes()) CollectNumbers(Owner.Schemes(), Control, prefix, numbers);
    if (Owner.Layers()) CollectNumbers(Owner.Layers(), Control, prefix, numbers);
  }
  std::sort(numbers.begin(), numbers.end());
  int next = 1;
  for (int n : numbers) {
    if (n > next) break;
    if (n == next) ++next;
  }
  return prefix + IntToStr(next);
}
