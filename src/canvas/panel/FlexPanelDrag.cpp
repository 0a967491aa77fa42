// TFlexPanel: carrying controls between windows: the drag object with copies of the dragged
// controls, its live preview while the mouse is over a window, the drop; and paste.
#include "canvas/panel/FlexPanel.h"

#include "canvas/base/ControlWalk.h"
#include "canvas/base/Finally.h"
#include "canvas/panel/FlexDragObject.h"
#include "canvas/history/PanelHistoryGroups.h"
#include "canvas/props/FlexUtils.h"
#include "canvas/props/PictureProp.h"
#include "canvas/shapes/FlexPicture.h"
#include "canvas/shapes/FlexText.h"
#include "canvas/stream/FlexFiler.h"
#include "platform/runtime/MathUtils.h"
#include "platform/windows/Clipboard.h"

// Copies controls by writing them to a memory stream in ppCopy mode and reading them back as
// children of a new group, which the drag object then holds. With SelectedOnly the selection is
// written and AControl may be null; otherwise a null AControl, like a failed save, gives nullptr.
std::unique_ptr<TFlexDragObject> TFlexPanel::CreateDragObject(TFlexControl* AControl, bool ChildrenOnly,
                                                              bool SelectedOnly, const String& DragName) {
  TMemoryStream stream;
  std::unique_ptr<TFlexFiler> made = CreateFlexFiler(stream, ppCopy, false);
  TFlexFiler& filer = *made;
  bool saved = SelectedOnly ? SaveSelectedToFiler(filer) : AControl && SaveToFiler(filer, AControl, ChildrenOnly);
  if (!saved) return nullptr;
  filer.Rewind();
  filer.SetTotal(stream.Size());
  auto drag = std::make_unique<TFlexDragObject>();
  // Making the copies must leave no trace in the undo history. The guard ends loading and turns
  // recording back on even if reading the stream throws.
  FHistory->DisableRecording();
  BeginLoading();
  TFinally done{[this] {
    EndLoading();
    FHistory->EnableRecording();
  }};
  TFlexLoadFunc loadFunc = FLoadFunc;
  FLoadFunc = lfNew;  // the copies are not selected nor given the active layer
  TFinally restore{[&] { FLoadFunc = loadFunc; }};
  // The first line of the stream is read and passed over; the objects are looked for from the
  // second line on.
  String line;
  filer.LoadStr(line);
  auto* group = TFlexControl::Create<TFlexGroup>(this);
  drag->SetDragGroup(group);
  // The group is only a carrier: LandDragGroup leaves it out when it hands out IDs, and Ungroup
  // frees it.
  group->SetID(0);
  group->IdProp()->SetStyle(group->IdProp()->Style().With(psReadOnly));
  TPoint origin = FSelRect.TopLeft();
  while (filer.LoadStrCheck(line)) {
    if (SameLeadingText(line, FlexKeyword(fkObject))) {
      TFlexControl* c = LoadFlexControl(filer, group, line, false);
      // Positions become relative to the corner of the selection, as the group will stand there.
      // With the selection at (200, 100), a control at (250, 130) is stored at (50, 30); Ungroup
      // adds the group's position back.
      if (c && SelectedOnly) {
        c->SetLeft(c->Left() - origin.X);
        c->SetTop(c->Top() - origin.Y);
      }
    } else {
      filer.CheckLoadSkipToEnd(line);
    }
  }
  String name = DragName.empty() && AControl ? AControl->Name() : DragName;
  group->SetName(name);
  // Without SelectedOnly, AControl cannot be null here, because the save above would have failed.
  TRect bounds = SelectedOnly ? FSelRect
                              : TRect{AControl->Left(), AControl->Top(), AControl->Left() + AControl->Width(),
                                      AControl->Top() + AControl->Height()};
  group->SetDocRectValue(bounds);
  drag->SetDefaultFlex(this);
  drag->SetMouseDragDelta({0, 0});
  return drag;
}

std::unique_ptr<TFlexDragObject> TFlexPanel::StartDrag(TFlexControl* AControl, bool ChildrenOnly, bool SelectedOnly,
                                                       const TPoint& MousePos, const TPoint& AOrigin, int AScale,
                                                       const String& DragName) {
  std::unique_ptr<TFlexDragObject> drag = CreateDragObject(AControl, ChildrenOnly, SelectedOnly, DragName);
  if (drag) {
    // The delta is the grabbed point measured from the group's corner in document units. Window x
    // 300 with origin 100 at scale 50000 is document x 800; for a group at Left 700 the delta is
    // 100.
    TFlexGroup* g = drag->DragGroup();
    drag->SetMouseDragDelta({MulDiv(MousePos.X + AOrigin.X, 100000, AScale) - g->Left(),
                             MulDiv(MousePos.Y + AOrigin.Y, 100000, AScale) - g->Top()});
  }
  return drag;
}

void TFlexPanel::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  auto* drag = dynamic_cast<TFlexDragObject*>(Source);
  // Set before OnDragOver is called, so that the handler can overrule it either way.
  Accept = drag != nullptr;
  // While one drag object is being previewed, a different one does not replace it here; it falls
  // through to the code below, which ends the preview.
  if (drag && (!FDragObject || FDragObject == drag)) {
    if (HasParentWindow() && FWindow->TabStop()) FWindow->SetFocus();
    switch (State) {
      case dsDragEnter:
        FDragObject = drag;
        drag->UpdateLink(this, X, Y);
        break;
      case dsDragLeave:
        if (FDragObject) FDragObject->Unlink();
        FDragObject = nullptr;
        break;
      case dsDragMove:
        if (FDragObject) FDragObject->UpdateLink(this, X, Y);
        break;
    }
    // After an enter or a move the carried group is the whole selection. After a leave FDragObject
    // is null and the selection stays as it is.
    if (FDragObject) {
      BeginSelectionUpdate(false, nullptr);
      TFinally end{[this] { EndSelectionUpdate(false, nullptr); }};
      UnselectAll();
      Select(FDragObject->DragGroup());
    }
    if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
    return;
  }
  if (FDragObject) {
    FDragObject->Unlink();
    FDragObject = nullptr;
  }
  if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
}

void TFlexPanel::DragDrop(TObject* Source, int X, int Y) {
  // A drag object without a group has nothing left to land, but OnDragDrop is still called.
  if (auto* drag = dynamic_cast<TFlexDragObject*>(Source); drag && drag->DragGroup()) {
    if (FDragObject && FDragObject != drag) FDragObject->Unlink();
    FDragObject = drag;
    drag->UpdateLink(this, X, Y);
    LandDragGroup(drag, nullptr);
  }
  if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

void TFlexPanel::LandDragGroup(TFlexDragObject* Drag, const TPoint* At) {
  {
    // Recording stays off for this whole block, including the Ungroup at its end. The block must
    // close before RecordSelectedAsNew, so that the landed controls enter the history as one
    // creation.
    FHistory->DisableRecording();
    TFinally enable{[this] { FHistory->EnableRecording(); }};
    TFlexGroup* group = Drag->DragGroup();
    if (At) {
      group->BeginUpdate();
      TFinally endUpdate{[group] { group->EndUpdate(); }};
      group->SetLeft(At->X);
      group->SetTop(At->Y);
    }
    TPassControlRec rec;
    {
      TFinally end{[&rec] { PassControlsEnd(rec); }};
      // Copies that came without an ID get one now; an ID other than 0 is kept.
      for (TFlexControl* c = PassControlsBegin(group, rec); c; c = PassControlsNext(rec))
        if (c != group && c->ID() == 0) GenerateID(c);
    }
    BeginSelectionUpdate(false, nullptr);
    TFinally endSel{[this] { EndSelectionUpdate(false, nullptr); }};
    UnselectAll();
    Select(group);
    // The drag object must let go of the group before Ungroup frees it. The null group also tells
    // AutoDrag that the controls have landed.
    Drag->SetDragGroup(nullptr);
    FDragObject = nullptr;
    Ungroup();
  }
  FHistory->RecordSelectedAsNew();
}

void TFlexPanel::BindWindowDrags() {
  FWindow->OnDragOver = [this](const TDropData& Data, TDragState State, int X, int Y) {
    bool accept = false;
    DragOver(Data.Source, X, Y, State, accept);
    return accept;
  };
  FWindow->OnDragDrop = [this](const TDropData& Data, int X, int Y) { DragDrop(Data.Source, X, Y); };
}

std::unique_ptr<TObject> TFlexPanel::HandleStartDrag() {
  std::unique_ptr<TObject> object;
  // A handler replaces the default completely and may leave the object null, which makes AutoDrag
  // do nothing. The default drags the selection.
  if (OnStartDrag)
    OnStartDrag(this, object);
  else
    object = StartDrag(nullptr, false, true, FLastMousePos, FPaint.Origin, FPaint.Scale, u"DragGroup");
  return object;
}

void TFlexPanel::AutoDrag() {
  std::unique_ptr<TObject> object = HandleStartDrag();
  if (!object) return;
  // Only a drag object of ours carries copies of the selection; the controls leave with it.
  auto* drag = dynamic_cast<TFlexDragObject*>(object.get());
  if (drag && !drag->DragGroup()) drag = nullptr;
  // Copied now, since deleting the selection and dragging may change the field. For a move,
  // EnterToolMode set it to the selection's top left corner.
  const TPoint home = FMoveStart;
  // The copies were made in HandleStartDrag, so the originals can go; this order must not be
  // turned round.
  if (drag) DeleteSelected();
  FWindow->BeginDrag(object.get());
  if (drag && drag->DragGroup()) {
    // No window took the controls: back to where the move began.
    drag->Unlink();
    // UpdateLink ties the group to this panel again but places it by the mouse; LandDragGroup then
    // moves it to home.
    FDragObject = drag;
    drag->UpdateLink(this, FLastMousePos.X, FLastMousePos.Y);
    LandDragGroup(drag, &home);
  }
  // The drag took the button's release: the move ends here.
  SetToolMode(FDefaultToolMode);
}

// ---- paste -------------------------------------------------------------------------------

bool TFlexPanel::PasteAvailable(bool FlexDocOnly) {
  if (ClipboardHasFormat(CF_FLEXDOC())) return true;
  return !FlexDocOnly && (ClipboardHasImage() || ClipboardHasText());
}

void TFlexPanel::PasteFromClipboard(bool FlexDocOnly) {
  THistoryActionClass group = HistoryActionClass<TPanelCreateControlsHistoryGroup>();
  // One history group spans every kind of paste, and the guard closes it on each early return
  // below.
  FHistory->BeginPanelGroup(group);
  TFinally end{[&] { FHistory->EndPanelGroup(group); }};
  if (ClipboardHasFormat(CF_FLEXDOC())) {
    std::string data = ClipboardData(CF_FLEXDOC());
    TMemoryStream stream;
    stream.Write(data.data(), static_cast<std::int64_t>(data.size()));
    // Writing left the position at the end of the stream; reading has to start at the beginning.
    stream.SetPosition(0);
    LoadFromFiler(*CreateFlexFiler(stream, ppLoad, false), lfAdd);
    return;
  }
  if (FlexDocOnly || !FActiveScheme || !FActiveLayer) return;
  TFlexControl* made = nullptr;
  if (ClipboardHasImage()) {
    TPixelImage image = ClipboardImage();
    if (image.Empty()) return;
    TBitmap bitmap;
    bitmap.SetImage(image);
    auto* picture = TFlexControl::Create<TFlexPicture>(this, FActiveScheme, FActiveLayer);
    picture->PictureProp()->SetGraphic(&bitmap);
    // AutoSize is on just long enough for the control to take its size from the content, which the
    // centring below needs. It ends switched off.
    picture->AutoSizeProp()->SetValue(true);
    picture->AutoSizeProp()->SetValue(false);
    made = picture;
  } else if (ClipboardHasText()) {
    auto* text = TFlexControl::Create<TFlexText>(this, FActiveScheme, FActiveLayer);
    text->TextProp()->SetText(ClipboardText());
    text->AutoSizeProp()->SetValue(true);
    text->AutoSizeProp()->SetValue(false);
    made = text;
  }
  if (!made) return;
  // Centres the new control in the visible part of the document: with edges 100 and 900 and a
  // width of 200, Left becomes 400.
  const TRect& v = FClientDocRect;
  made->BeginUpdate();
  TFinally endUpdate{[made] { made->EndUpdate(); }};
  made->SetLeft((v.Left + v.Right - made->Width()) / 2);
  made->SetTop((v.Top + v.Bottom - made->Height()) / 2);
}
