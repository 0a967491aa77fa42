// TFlexControl: writing and reading a control with its properties and children as lines of the
// canvas stream (the filer translates them in the binary form).
#include "canvas/base/FlexControl.h"

#include "canvas/base/Finally.h"
#include "canvas/stream/FlexFiler.h"

void TFlexControl::SaveToFiler(TFlexFiler& Filer, const String& Indent) {
  Filer.SaveStr(Indent + FlexKeyword(fkObject) + u" " + Name() + u": " + ClassName());
  String inner = Indent + u"  ";
  FProps->SaveToFiler(Filer, inner);
  for (size_t i = 0; i < FControls.size(); ++i) FControls[i]->SaveToFiler(Filer, inner);
  Filer.SaveStr(Indent + FlexKeyword(fkEnd));
  Filer.SetSaved(Filer.Saved() + 1);
}

void TFlexControl::LoadFromFiler(TFlexFiler& Filer) {
  TFlexOwner* owner = FOwner;
  if (owner) owner->BeginLoading();
  FState.Include(fsLoading);
  {
    TFinally done{[this, owner] {
      FState.Exclude(fsLoading);
      if (owner) owner->EndLoading();
    }};
    // Children nest through the owner's reader and back here: the filer bounds the depth.
    Filer.BeginBlock();
    TFinally leave{[&Filer] { Filer.EndBlock(); }};
    String line;
    for (;;) {
      bool more = Filer.LoadStrCheck(line);
      if (SameLeadingText(line, FlexKeyword(fkEnd))) break;
      if (SameLeadingText(line, FlexKeyword(fkObject))) {
        if (owner)
          owner->LoadFlexControl(Filer, this, line, false);
        else
          Filer.LoadSkipToEnd();
      } else {
        FProps->LoadFromFiler(Filer, line, owner ? owner->PropRefList() : nullptr);
      }
      if (!more) break;
        }
  }
  DoNotify(fnLoaded);
}
