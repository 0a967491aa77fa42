// Default control names.
#include "canvas/base/DefaultNames.h"

#include "canvas/base/ControlWalk.h"
#include "canvas/base/Finally.h"
#include "canvas/base/FlexContainers.h"

#include <algorithm>
#include <vector>

// Builds control names from a prefix, cut from the class name, and the smallest number not yet
// taken after it. The numbers in use are collected first, either from whole subtrees or from the
// siblings alone, and the control being named is left out so that its present name does not block
// a number. The list is then sorted and scanned for its first gap.
String FlexNamePrefix(StringView ClassName) {
  if (ClassName.size() > 5 && ClassName.substr(0, 5) == u"TFlex") return String(ClassName.substr(5));
  if (!ClassName.empty() && ClassName.front() == u'T') return String(ClassName.substr(1));
  return String(ClassName);
}

namespace {
// The positive number after Prefix in Name, or 0.
int NumberAfter(const String& Name, const String& Prefix) {
  // With the prefix "Picture" the name "Picture12" gives 12, while "Pic" gives 0; zero and
  // negative numbers count as none too.
  if (Name.size() < Prefix.size() || StringView(Name).substr(0, Prefix.size()) != Prefix) return 0;
  int number = 0;
  if (!TryStrToInt(StringView(Name).substr(Prefix.size()), number)) return 0;
  return number > 0 ? number : 0;
}

// The numbers in use after Prefix in the subtree of Root, Control itself left out.
void CollectNumbers(TFlexControl* Root, const TFlexControl* Control, const String& Prefix, std::vector<int>& Numbers) {
  TPassControlRec rec;
  TFinally end{[&rec] { PassControlsEnd(rec); }};
  for (TFlexControl* c = PassControlsBegin(Root, rec); c; c = PassControlsNext(rec))
    if (int number = c != Control ? NumberAfter(c->Name(), Prefix) : 0) Numbers.push_back(number);
}

// The smallest positive number not among Numbers.
int FirstFreeNumber(std::vector<int>& Numbers) {
  std::sort(Numbers.begin(), Numbers.end());
  int next = 1;
  // Needs the sorted order; duplicates are passed over. For 1, 2, 2, 4 next goes to 2, then 3,
  // ignores the second 2 and stops at 4, so the answer is 3.
  for (int n : Numbers) {
    if (n > next) break;
    if (n == next) ++next;
  }
  return next;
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
  return prefix + IntToStr(FirstFreeNumber(numbers));
}

String FlexFreeSiblingName(TFlexControl& Control) {
  String prefix = FlexNamePrefix(Control.ClassName());
  std::vector<int> numbers;
  // A control without a parent has no siblings to avoid and gets number 1.
  if (TFlexControl* parent = Control.Parent())
    for (int i = 0; i < parent->Count(); ++i)
      if (TFlexControl* c = parent->GetControl(i); c != &Control)
        if (int number = NumberAfter(c->Name(), prefix)) numbers.push_back(number);
  return prefix + IntToStr(FirstFreeNumber(numbers));
}
