// TFlexPanel: the whole document and the selection in the canvas stream, in either form.
#include "canvas/panel/FlexPanel.h"

#include "canvas/base/ControlWalk.h"
#include "canvas/base/Finally.h"
#include "canvas/stream/FlexFiler.h"

namespace {
constexpr char16_t kSDataFormatError[] = u"Data format error";

// Counts by walking the subtree. The guard calls PassControlsEnd on every way out, so the walk is
// also closed when a step throws.
int SubtreeCount(TFlexControl* Root) {
  int count = 0;
  TPassControlRec rec;
  TFinally end{[&rec] { PassControlsEnd(rec); }};
  for (TFlexControl* c = PassControlsBegin(Root, rec); c; c = PassControlsNext(rec)) ++count;
  return count;
}
}  // namespace

std::unique_ptr<TFlexFiler> TFlexPanel::CreateFlexFiler(TStream& AStream, TFlexFilerProcess Process, bool ABinary) {
  auto filer = std::make_unique<TFlexFiler>(AStream);
  // The form is set here only for writing. A load learns it from the stream itself, in
  // LoadDocument.
  if (Process == ppSave || Process == ppCopy) filer->SetBinary(ABinary);
  filer->OnProgress = [this](TObject* Sender, int Progress, TFlexFilerProcess P) { FilerProgress(Sender, Progress, P); };
  // Remembers the operation as a whole. FilerProgress compares it with the phase the filer
  // reports.
  FFilerProcess = Process;
  return filer;
}

// A copy runs as a save followed by a load, so each phase fills half the scale: 60 percent of the
// save is reported as 30, 60 percent of the load as 80. A phase that neither equals the running
// process nor belongs to a copy is not reported.
void TFlexPanel::FilerProgress(TObject* Sender, int Progress, TFlexFilerProcess Process) {
  if (!OnProgress) return;
  if (Process == FFilerProcess)
    OnProgress(Sender, Progress, Process);
  else if (FFilerProcess == ppCopy && Process == ppSave)
    OnProgress(Sender, Progress / 2, ppCopy);
  else if (FFilerProcess == ppCopy && Process == ppLoad)
    OnProgress(Sender, Progress / 2 + 50, ppCopy);
}

// Copies through a memory stream. The filer belongs to this panel, so the progress of both halves
// reaches this panel's OnProgress. The rewind must come between them, as loading starts at the
// header.
void TFlexPanel::Assign(TFlexPanel& Source) {
  TMemoryStream stream;
  std::unique_ptr<TFlexFiler> filer = CreateFlexFiler(stream, ppCopy, false);
  Source.SaveToFiler(*filer);
  filer->Rewind();
  LoadFromFiler(*filer, lfNew);
}

bool TFlexPanel::SaveSelectedToFiler(TFlexFiler& Filer) {
  Filer.SetBinary(FSaveAsBinary);
  if (FSelList.empty()) return false;
  Filer.SaveStr(FlexKeyword(fkClipboard));
  Filer.SetTotal(0);
  // Objects are written in the paint order of the first selected control's scheme, not in the
  // order of selection, so their stacking survives a paste.
  if (TFlexCustomScheme* scheme = FSelList[0]->ParentScheme()) {
    TPaintOrder order;
    scheme->CreatePaintOrder(order);
    // Each layer heads a chain of indices into ControlRefs; a negative index ends the chain.
    for (const TPaintOrder::TLayerRef& layer : order.LayerRefs)
      for (int i = layer.First; i >= 0; i = order.ControlRefs[i].Next)
        if (IsSelected(order.ControlRefs[i].Control)) order.ControlRefs[i].Control->SaveToFiler(Filer, u"  ");
  }
  Filer.SaveStr(FlexKeyword(fkEnd));
  Filer.SetBinary(false);
  return true;
}

bool TFlexPanel::SaveToFiler(TFlexFiler& Filer, TFlexControl* AControl, bool ChildrenOnly) {
  if (!AControl) {
    AControl = FSchemes;
    ChildrenOnly = true;
  }
  Filer.SetBinary(FSaveAsBinary);
  Filer.SaveStr(FlexKeyword(fkDocument) + u" " + FSchemes->Name());
  // FLayers itself is never written as an object, nor is AControl with ChildrenOnly, so each is
  // taken off. Two layers and one scheme of four controls give 3 + 6 - 1 - 1 = 7 objects.
  Filer.SetTotal(SubtreeCount(FLayers) + SubtreeCount(AControl) - 1 - (ChildrenOnly ? 1 : 0));
  Filer.SetSaved(0);
  FSchemes->Props()->SaveToFiler(Filer, u"  ");
  for (int i = 0; i < FLayers->Count(); ++i) FLayers->GetControl(i)->SaveToFiler(Filer, u"  ");
  if (ChildrenOnly)
    for (int i = 0; i < AControl->Count(); ++i) AControl->GetControl(i)->SaveToFiler(Filer, u"  ");
  else
    AControl->SaveToFiler(Filer, u"  ");
  // Only a save of the whole scheme list clears the mark; writing a single control leaves the
  // document modified.
  if (AControl == FSchemes) FModified = false;
  Filer.SaveStr(FlexKeyword(fkEnd));
  // The finish record closes a binary section.
  Filer.SetBinary(false);
  return true;
}

bool TFlexPanel::LoadFromFiler(TFlexFiler& Filer, TFlexLoadFunc LoadFunc) {
  bool isNew = LoadFunc == lfNew;
  FLoadFunc = LoadFunc;
  BeginSelectionUpdate(false, nullptr);
  TFinally endSel{[this] { EndSelectionUpdate(false, nullptr); }};
  LoadDocument(Filer, isNew);
  // After the references are resolved: resolving them changes properties.
  if (isNew) FModified = false;
  return true;
}

void TFlexPanel::LoadDocument(TFlexFiler& Filer, bool isNew) {
  // Loading a new document is not recorded for undo, while inserting into the present one is.
  if (isNew) FHistory->DisableRecording();
  BeginLoading();
  // The loading ends below, where resolving the references may raise the load's error to the
  // caller; left by an exception before that, it ends here and resolves nothing.
  bool ended = false;
  TFinally done{[this, isNew, &ended] {
    if (!ended) EndLoading();
    if (isNew) FHistory->EnableRecording();
  }};
  Filer.SetTotal(Filer.StreamSize());
  TFlexControl* target = nullptr;
  if (isNew)
    EmptyDocument();
  else {
    UnselectAll();
    target = FActiveScheme;
  }
  try {
    String line;
    Filer.LoadStr(line);
    // A binary stream opens with a marker line, and the real header is the line after it. The form
    // is read from the filer only once that line has passed.
    if (SameLeadingText(line, FlexKeyword(fkBinary))) Filer.LoadStr(line);
    FSaveAsBinary = Filer.Binary();
    // Clipboard content is accepted only for insertion, never as a new document.
    bool header = SameLeadingText(line, FlexKeyword(fkDocument)) ||
                  (!isNew && SameLeadingText(line, FlexKeyword(fkClipboard)));
    if (!header) throw Exception(kSDataFormatError);
    size_t blank = line.find(u' ');
    if (blank != String::npos) FSchemes->SetName(Trim(StringView(line).substr(blank + 1)));
    for (;;) {
      // The result is tested after the line has been handled, so the last line still counts and a
      // stream without an end record also stops the loop.
      bool more = Filer.LoadStrCheck(line);
      if (SameLeadingText(line, FlexKeyword(fkEnd))) break;
      if (SameLeadingText(line, FlexKeyword(fkObject)))
        LoadFlexControl(Filer, target, line, false);
      else
        FSchemes->Props()->LoadFromFiler(Filer, line, &FRefPropsList);
      if (!more) break;
    }
    if (isNew) {
      if (!FActiveScheme && FSchemes->Count() > 0) FActiveScheme = FSchemes->GetScheme(0);
      if (!FActiveLayer && FLayers->Count() > 0) FActiveLayer = FLayers->GetLayer(0);
    }
    // Set before the call, so that an error raised by EndLoading does not make the guard end the
    // loading twice.
    ended = true;
    EndLoading();
  } catch (...) {
    // A failed new load leaves an empty new document instead of half a one. This runs before the
    // guard, hence still without undo recording.
    if (isNew) NewDocument();
    throw;
  }
}
