// The main window's life cycle: creation, first show, closing and saving, the window-size
// record, the undo list of whole-set snapshots and full-screen mode.
#include "app/FrmQB_Main.h"

#include "app/DisplayImagesAhead.h"
#include "app/FrmQB_About.h"
#include "app/MainTexts.h"
#include "app/PageTitleWidth.h"
#include "app/SplitterBar.h"
#include "app/StackPlaces.h"
#include "canvas/base/Finally.h"
#include "canvas/panel/FlexPanel.h"
#include "controls/foundation/HTMLabel.h"
#include "controls/foundation/HtmlPictures.h"
#include "controls/panels/AdvPanel.h"
#include "controls/panels/PageControl.h"
#include "imaging/thumbnails/ImageListView.h"
#include "model/AppFolders.h"
#include "model/RecoveryFiles.h"
#include "model/SizeRecorder.h"
#include "model/XmlProject.h"
#include "platform/gdi/ImageList.h"
#include "platform/runtime/Exceptions.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Guid.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Threads.h"
#include "platform/windows/Application.h"
#include "platform/windows/Beep.h"
#include "platform/windows/CursorResources.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/Timers.h"
#include "platform/windows/TreeView.h"
#include "platform/windows/WaitCursor.h"

#include <algorithm>
#include <optional>
#include <map>
#include <utility>

String Counted(const char16_t* text, int count) {
  String s(text);
  size_t at = s.find(u"%d");
  return s.substr(0, at) + IntToStr(count) + s.substr(at + 2);
}

String ListedLines(const String& heading, const std::vector<String>& lines, const char16_t* more) {
  constexpr size_t kMaxListedLines = 20;
  String text = heading;
  const size_t shown = std::min(lines.size(), kMaxListedLines);
  for (size_t i = 0; i < shown; ++i) text += u"\r" + lines[i];
  if (lines.size() > shown) text += u"\r" + Counted(more, int(lines.size() - shown));
  return text;
}

void RegisterDragCursor() { RegisterScreenCursorResourceLater(crDragCopy, u"CAT_DRAG_COPY.png", 0, 0); }

void DestroyDragCursor() { DestroyScreenCursor(crDragCopy); }

namespace {
constexpr char16_t kWindowID[] = u"FrmQB_Main";
// Writes to the recovery folder are at least this far apart.
constexpr std::chrono::seconds kRecoveryInterval{30};

// Whether the process has been asked to end politely.
bool EndRequested() {
  const TApplication* app = Application();
  return app && app->EndRequested();
}

// What a dialog that names the albums it shows (the photo list) and its uploads can change of an
// album, as one number: its title, comment and service id, and its photos, their order and each
// one's title, comment, tags and service id; read without the album being made into its bytes.
std::size_t EditableDigest(const TQB_Album& Album) {
  std::size_t digest = 14695981039346656037ull;
  auto mix = [&digest](std::size_t value) { digest = (digest ^ value) * 1099511628211ull; };
  const std::hash<StringView> text;
  mix(text(Album.Title));
  mix(text(Album.AlbumComment));
  mix(std::size_t(Album.Photozo_AlbumID));
  for (const TQB_Page* page : Album) {
    mix(std::size_t(page->Photos().Count()));
    for (const TQB_Photo* photo : page->Photos()) {
      mix(text(photo->GUID));
      mix(text(photo->Title));
      mix(text(photo->Comment));
      mix(std::size_t(photo->Tags().Count()));
      for (int i = 0; i < photo->Tags().Count(); ++i) mix(text(photo->Tags()[i]));
      mix(std::size_t(photo->Photozou_ID));
    }
  }
  return digest;
}

// Texts for one box, a blank line between them.
String Paragraphs(const std::vector<String>& texts) {
  String text;
  for (const String& t : texts) text += (text.empty() ? String() : String(u"\r\r")) + t;
  return text;
}

// The first occurrence of what in text replaced by with.
String ReplaceFirst(const String& text, StringView what, StringView with) {
  size_t at = text.find(what);
  if (at == String::npos) return text;
  return text.substr(0, at) + String(with) + text.substr(at + what.size());
}
}  // namespace

TfrmAlbumMain::TfrmAlbumMain() {
  Name = u"frmAlbumMain";
  SetCaption(MainTexts::AppTitle);
  SetClientText(String());
  KeyPreview = true;
  SetActionList(&FActions);
  ReadAlbums();
  CreateComponents();
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  OnShow = [this] {
    if (FShownOnce) return;
    FShownOnce = true;
    Guarded([this] { FirstShow(); });
  };
  OnResize = [this] { LayoutComponents(); };
  OnKeyDown = [this](TKey& key, TShiftState shift) { FormKeyDown(key, shift); };
  OnDropFiles = [this](const std::vector<String>& paths) { Guarded([this, &paths] { WMDropFiles(paths); }); };
  FormCreate();
}

TfrmAlbumMain::~TfrmAlbumMain() {
  if (FEndBegun) CancelEndOnRequest();
  FRecoveryTimer.reset();
  FRecovery.reset();
  FPageImagesEarly.reset();
  // The pictures still being built are not put anywhere.
  FPagePictureTarget.reset();
  FPagePicturePool.reset();
  // The set goes first: its pages free their canvases while the window's parts still exist.
  FCurrentPage = nullptr;
  FCurrentAlbum = nullptr;
  if (tvAlbum) tvAlbum->Clear();
  if (FAlbums) FAlbums->freeAllAlbums();
  FAlbums.reset();
  ClearCopyBuffers();
  ClearUndoList();
}

void TfrmAlbumMain::ProcessMessages() {
  if (TApplication* app = Application()) app->ProcessMessages();
}

void TfrmAlbumMain::ReadAlbums() {
  // Start-up errors wait for the window: a box now would lie beneath the splash.
  FStartupErrors.clear();
  InitFolders([this](const String& message, int helpContext) { FStartupErrors.push_back({message, helpContext}); });
  OfferRecovery();
  FAlbums = std::make_unique<TQB_Albums>();
  if (FStartEnded) {
    // Nothing is read or written: the window is made only to be freed.
    FDiscardOnClose = true;
    FStartupErrors.clear();
    return;
  }
  FRecovery = std::make_unique<TRecoveryWriter>(DataFolder, ExtractFileName(ProjectFileName));
  FRecovery->OnNotice = [alive = std::weak_ptr<void>(FAlive)] { TellRecoveryNotices(alive); };
  // Ids the writer could not place: their album goes whole, with the next write.
  FRecovery->OnIdsNotPlaced = [this, alive = std::weak_ptr<void>(FAlive)](const String& file) {
    QueueOnMainThread([this, alive, guid = ChangeFileExt(file, String())] {
      if (alive.expired() || FDiscardOnClose || FClosed) return;
      FRecoveryAlbumsDue.insert(guid);
      QueueIdsWrite();
    });
  };
  try {
    FAlbums->loadFromFile(ProjectFileName);
  } catch (const Exception& e) {
    // The set holds what could be read; the user is told what could not.
    FStartupErrors.push_back({UserErrorMessage(e), 600});
  }
  FSavedViews.RememberAll(*FAlbums);
  FixSampleAlbumLinks();
  // The first page's pictures and title width are made while the window's parts are.
  if (TQB_Album* album = FAlbums->getLastViewedAlbum(); album && album->Count() > 0) {
    TQB_Page& page = *album->GetItem(std::clamp(album->ActivePageIdx, 0, album->Count() - 1));
    StartPageImagesEarly(page);
    if (page.PageCaption().Visible && !page.PageCaption().FlexControl()) FStartTitleWidth = StartTitleWidth(*album, page);
  }
}

void TfrmAlbumMain::FormCreate() {
  FDiscardOnClose = false;
  FUndoBusy = false;
  SetAcceptFiles(true);
  SetBounds(0, 0, 1024, 700);
  SetWindowState(TWindowState::wsMaximized);
  RestoreWindowSize();
  FCurrentAlbum = nullptr;
  FCopyPhotos = std::make_unique<TQB_Photos>();
  FCopyMemos = std::make_unique<TQB_MemoList>();
  ilvFolder->SetAllPhotos(&FAlbums->AllPhotos());
  const bool albumMade = FAlbums->Count() == 0;
  if (albumMade) AddUntitledAlbum();
  if (TAction* a = FActions.Find(u"actPage_MoveBefore")) a->ShortCut = {VK_UP, ssCtrl};
  if (TAction* a = FActions.Find(u"actPage_MoveAfter")) a->ShortCut = {VK_DOWN, ssCtrl};
  InitFolderTree();
  BuildFolderTree();
  ProcessMessages();
  ClearUndoList();
  FUndoList.push_back({UndoSnapshot(), {}});
  // Nothing the user has not changed goes to the recovery: not what is looked at (SavedViews.h),
  // nor what showing a page fills in, which the next start fills in the same. The album made in
  // place of none is the start's one change that the next start would not make the same (its
  // file is new), and goes as the user's changes do.
  if (albumMade) RecoverySnapshotTaken();
}

void TfrmAlbumMain::WMDropFiles(const std::vector<String>& Paths) {
  ImportOrRelayoutPhotos(&Paths, true);
  if (FCurrentAlbum) ShowPage(FCurrentAlbum, FCurrentAlbum->ActivePageIdx, true);
}

void TfrmAlbumMain::FirstShow() {
  RestoreWindowSize();
  Update();
  ShowLastViewedAlbum();
  ProcessMessages();
  RestoreWindowSize();
  AfterFirstPagePaint([this] {
    EnsureMenuPictures();
    MakeCursorResourcesNow();
  });
  // The window is mapped only after this show handler: the boxes come from the message loop.
  if (!FStartupErrors.empty())
    if (TApplication* app = Application())
      app->Queue([this, alive = std::weak_ptr<void>(FAlive)] {
        if (!alive.expired()) Guarded([this] { ShowStartupErrors(); });
      });
}

void TfrmAlbumMain::AfterFirstPagePaint(std::function<void()> fn) {
  FAfterFirstPagePaint.push_back(std::move(fn));
  if (FPagePainted) FirstPagePainted();
}

void TfrmAlbumMain::FirstPagePainted() {
  FPagePainted = true;
  std::vector<std::function<void()>> calls;
  calls.swap(FAfterFirstPagePaint);
  TApplication* app = Application();
  if (!app) return;
  for (std::function<void()>& fn : calls)
    app->Queue([this, alive = std::weak_ptr<void>(FAlive), fn = std::move(fn)] {
      if (!alive.expired()) Guarded(fn);
    });
}

void TfrmAlbumMain::ShowStartupErrors() {
  if (FStartupErrors.empty()) return;
  // The splash stays on top: it goes before the first box.
  if (TfrmAbout* about = AboutForm(); about && about->Visible()) about->Hide();
  // Each stays listed until it has been read: a polite end meanwhile ends the program without a
  // save (CloseOnRequest), and clears the list.
  while (!FStartupErrors.empty()) {
    const TStartupError e = FStartupErrors.front();
    MessageDlg(e.Text, e.Type, e.HelpContext);
    if (FStartupErrors.empty()) return;
    FStartupErrors.erase(FStartupErrors.begin());
  }
}

void TfrmAlbumMain::ShowLastViewedAlbum() {
  TQB_Album* album = FAlbums->getLastViewedAlbum();
  if (album) ShowPage(album, album->ActivePageIdx, true);
}

void TfrmAlbumMain::FormCloseQuery(bool& canClose) {
  canClose = true;
  if (!FDiscardOnClose) {
    if (!SaveAll()) {
      canClose = false;
      return;
    }
    try {
      SaveWindowSize();
    } catch (const Exception&) {
      // Losing the window's size is not worth keeping the program open for.
    }
  }
  FClosed = true;
  if (FRecoveryTimer) FRecoveryTimer->SetEnabled(false);
  Hide();
}

void TfrmAlbumMain::CloseOnRequest() {
  if (FClosingOnRequest) return;
  FClosingOnRequest = true;
  TFinally done{[this] { FClosingOnRequest = false; }};
  if (!FStartupErrors.empty()) {
    // The user has not yet read what start-up had to say, let alone changed anything: the program
    // ends as it began. The start's own changes are not saved, and no recovery of them is kept.
    FStartupErrors.clear();
    FDiscardOnClose = true;
    if (FRecoveryTimer) FRecoveryTimer->SetEnabled(false);
    if (FRecovery && FRecoveryWritten) FRecovery->Discard();
    WithdrawOpenMessageBoxes();
    Close();
    return;
  }
  // No dialog opens from here on, and those open (a box, a file dialog, a progress window) are
  // taken back unanswered, so that the code waiting on them goes on to its end.
  FEndBegun = true;
  BeginEndOnRequest();
  // The end writes the data itself: the recovery's writer takes up nothing more meanwhile (a set
  // of a large album would cost the end the time to write it).
  const bool recoveryDropped = FRecovery && FRecovery->DropPending();
  TFinally calledOff{[this, recoveryDropped] {
    // The window stays open (a dialog over it stayed, or the save failed): dialogs open again,
    // and the recovery takes what it was not given meanwhile.
    if (FClosed) return;
    CancelEndOnRequest();
    FClosingOnRequest = false;
    if (recoveryDropped) FRecoveryDue = true;
    if (RecoveryPending()) ScheduleRecovery();
    QueueIdsWrite();
  }};
  if (AnyModalFormShown()) {
    // The dialogs' work takes on nothing new from now on (an upload sends no further photo); the
    // ids the service gave and that wait in the queue reach the model, and their albums the disk,
    // before anything else is saved or waited for: an end that does not wait for the rest (a
    // logout's kill) loses nothing that was answered. A failure shows at the close.
    StopModalWorkOnRequest();
    CheckSynchronize();
    try {
      WriteServiceIdAlbums();
    } catch (const Exception&) {
    }
  }
  // The dialogs over the window end first, innermost first: the window never closes beneath one
  // that stays open (an upload ends after its photo in flight, or gives it up after a moment).
  if (!EndModalFormsOnRequest()) return;
  Close();
  if (!FClosed && !FSaveError.empty()) {
    // The work could not be saved: the program stays, and says why.
    CancelEndOnRequest();
    MessageDlg(String(MainTexts::SaveFailed) + FSaveError, TMsgDlgType::mtError, 320);
  }
}

void TfrmAlbumMain::SavingUsersPage(const std::function<void()>& save) {
  // An export shows each page it draws: what is saved as the album's shown page is the user's.
  TQB_Album* exported = FExportedAlbum;
  const int walked = exported ? std::exchange(exported->ActivePageIdx, FPageBeforeExport) : 0;
  TFinally back{[exported, walked] {
    if (exported) exported->ActivePageIdx = walked;
  }};
  save();
}

void TfrmAlbumMain::WriteAllFiles() {
  TWaitCursor wait;
  // Known only until this save has written (or tried) each file.
  TFinally forget{[this] { FWrittenWithIds.clear(); }};
  SavingUsersPage([this] {
    // An album whose ids the end wrote into its file is not written again when nothing else
    // changed since.
    std::map<String, std::vector<std::string_view>> written;
    for (const auto& [file, album] : FWrittenWithIds) written[file] = EditedPieces(album.Read, album.Edits);
    FAlbums->saveToFile(ProjectFileName, written);
    FSavedViews.RememberAll(*FAlbums);
  });
  FIdsUnsaved.clear();
  // What was saved needs no recovery.
  FRecoveryDue = false;
  FRecoveryAlbumsDue.clear();
  FIdsDue.clear();
  if (FRecoveryTimer) FRecoveryTimer->SetEnabled(false);
  if (FRecovery) FRecovery->Discard();
}

void TfrmAlbumMain::WriteServiceIdAlbums() {
  if (FIdsUnsaved.empty() || FDiscardOnClose) return;
  // The ids go into the album's file as it is, without the album being made again (a large album
  // costs seconds to make); the album is written whole where they cannot be placed there.
  const String folder = IncludeTrailingPathDelimiter(ExtractFileDir(ProjectFileName));
  std::vector<const TQB_Album*> whole;
  for (auto& [guid, places] : std::exchange(FIdsUnsaved, {})) {
    const TQB_Album* album = FAlbums->findAlbumByGUID(guid);
    if (!album) continue;
    const String file = folder + guid + String(kAlbumExt);
    std::string bytes;
    try {
      if (IsValidGUIDString(guid)) bytes = ReadFileBytes(file);
    } catch (const Exception&) {
      bytes.clear();
    }
    std::vector<TServiceIdEdit> edits;
    if (!bytes.empty() && ServiceIdEdits(bytes, album->Photozo_AlbumID, std::move(places), edits)) {
      // The bytes with the ids go to the file in pieces, never made whole (a large album's bytes
      // are costly to copy).
      TAtomicFileWriter out(file, 0600);
      for (std::string_view piece : EditedPieces(bytes, edits)) out.Write(piece);
      out.Commit();
      FWrittenWithIds[file] = {std::move(bytes), std::move(edits)};
    } else {
      whole.push_back(album);
    }
  }
  if (!whole.empty()) SavingUsersPage([this, &whole] { FAlbums->saveAlbumsToFile(ProjectFileName, whole); });
}

bool TfrmAlbumMain::SaveAll() {
  try {
    WriteAllFiles();
    FSaveError.clear();
    return true;
  } catch (const Exception& e) {
    FSaveError = e.Message();
    MessageDlg(String(MainTexts::SaveFailed) + e.Message(), TMsgDlgType::mtError, 320);
    return false;
  }
}

void TfrmAlbumMain::actProj_SaveExecute() {
  if (SaveAll()) MessageDlg(MainTexts::SavedAll, TMsgDlgType::mtInformation, 320);
}

void TfrmAlbumMain::actProj_AbortExecute() {
  if (MessageDlg(MainTexts::ConfirmAbort, TMsgDlgType::mtWarning, 320) != mrYes) return;
  FDiscardOnClose = true;
  // The changes are dropped on purpose: none is offered at the next start.
  if (FRecoveryTimer) FRecoveryTimer->SetEnabled(false);
  if (FRecovery) FRecovery->Discard();
  Close();
}

void TfrmAlbumMain::AddUntitledAlbum() {
  auto* album = new TQB_Album();
  album->Title = MainTexts::UntitledAlbum;
  album->GroupName.clear();
  FAlbums->Add(album);
}

void TfrmAlbumMain::ClearUndoList() {
  FUndoList.clear();
  FStackingBeforeChange = {};
}

void TfrmAlbumMain::ClearCopyBuffers() {
  if (FCopyPhotos) FCopyPhotos->FreeAllPhotos();
  if (FCopyMemos) FCopyMemos->FreeAllMemo();
}

// ---- window size

void TfrmAlbumMain::SaveWindowSize() {
  TXMLProject doc(false);
  TXMLItem* top = doc.RootItem()->CreateChild(u"QuiltbookOptions", u"");
  TXMLItem* sizes = top->CreateChild(u"SizeRec", u"");
  TQUILT_SizeRecorder recorder;
  recorder.SetXML(sizes);
  recorder.recordSize(*this, kWindowID);
  recorder.NillXML();
  doc.SaveToFile(OptionsFileName);
}

void TfrmAlbumMain::RestoreWindowSize() {
  if (OptionsFileName.empty() || !FileExists(OptionsFileName)) return;
  TXMLProject doc(false);
  try {
    doc.LoadFromFile(OptionsFileName);
  } catch (const Exception&) {
    return;  // an unreadable options file leaves the window's own size
  }
  TXMLItem* sizes = doc.FindItemByNodeName(nullptr, u"SizeRec");
  if (!sizes) return;
  TQUILT_SizeRecorder recorder;
  recorder.SetXML(sizes);
  recorder.restoreSize(*this, kWindowID);
  recorder.NillXML();
}

// ---- undo

namespace {

// The ids the service gave are facts about the service, not edits: a restored set keeps them,
// or undo would make uploaded photos look new and the next upload would send them again.
void KeepServiceIds(const TQB_Albums& Current, TQB_Albums& Restored) {
  std::map<String, int> photoIds;
  for (const TQB_Album* album : Current)
    for (const TQB_Page* page : *album)
      for (const TQB_Photo* photo : page->Photos())
        if (photo->Photozou_ID != 0) photoIds.emplace(photo->GUID, photo->Photozou_ID);
  for (TQB_Album* album : Restored) {
    if (const TQB_Album* was = Current.findAlbumByGUID(album->GUID); was && was->Photozo_AlbumID != 0)
      album->Photozo_AlbumID = was->Photozo_AlbumID;
    for (TQB_Page* page : *album)
      for (TQB_Photo* photo : page->Photos())
        if (auto id = photoIds.find(photo->GUID); photo->Photozou_ID == 0 && id != photoIds.end())
          photo->Photozou_ID = id->second;
  }
}

}  // namespace

std::unique_ptr<TXMLProject> TfrmAlbumMain::UndoSnapshot() const {
  auto doc = std::make_unique<TXMLProject>(false);
  FAlbums->saveToXML(*doc->RootItem(), true);
  return doc;
}

void TfrmAlbumMain::PushUndoSnapshot() {
  FUndoList.push_back({UndoSnapshot(), std::exchange(FStackingBeforeChange, {})});
  RecoverySnapshotTaken();
}

// ---- recovery

void TfrmAlbumMain::OfferRecovery() {
  const String project = ExtractFileName(ProjectFileName);
  try {
    if (RecoveryWaiting(DataFolder, project)) {
      // A polite end before the answer leaves the recovery for the next start, and ends this one.
      if (EndRequested()) {
        FStartEnded = true;
        return;
      }
      if (TfrmAbout* about = AboutForm(); about && about->Visible()) about->Hide();
      const int answer = MessageDlg(MainTexts::RestoreUnsaved, TMsgDlgType::mtConfirmation, 0);
      if (answer == mrNone || EndRequested()) {
        FStartEnded = true;
        return;
      }
      if (answer != mrYes)
        MessageDlg(MainTexts::UnsavedKeptIn + SetRecoveryAside(DataFolder, project), TMsgDlgType::mtInformation, 0);
      else
        MessageDlg(MainTexts::Restored + RestoreRecovery(DataFolder, project), TMsgDlgType::mtInformation, 0);
    }
  } catch (const Exception& e) {
    FStartupErrors.push_back({String(MainTexts::RestoreFailed) + UserErrorMessage(e), 0});
  }
  // Folders found in the recovery's places and set aside: one box tells of them all, and one
  // more of what is only told.
  const TRecoveryNotices notices = TakeRecoveryNoticesByKind();
  if (String errors = Paragraphs(notices.Errors); !errors.empty()) FStartupErrors.push_back({errors, 0});
  if (String told = Paragraphs(notices.Information); !told.empty())
    FStartupErrors.push_back({told, 0, TMsgDlgType::mtInformation});
}

void TfrmAlbumMain::RecoverySnapshotTaken() {
  if (!FRecovery || FDiscardOnClose || FClosed) return;
  FRecoveryDue = true;
  ScheduleRecovery();
}

void TfrmAlbumMain::AlbumsChangedWithoutSnapshot(const std::vector<const TQB_Album*>& Albums) {
  if (!FRecovery || FDiscardOnClose || FClosed) return;
  for (const TQB_Album* album : Albums) FRecoveryAlbumsDue.insert(album->GUID);
  ScheduleRecovery();
}

void TfrmAlbumMain::ScheduleRecovery() {
  if (FRecoveryTimer && FRecoveryTimer->Enabled()) return;
  // The first page is painted first: the start does not wait for the albums' bytes.
  if (!FPagePainted) {
    if (!std::exchange(FRecoveryAfterPaint, true))
      AfterFirstPagePaint([this] {
        if (RecoveryPending() && !FDiscardOnClose) WriteDueRecovery();
      });
    return;
  }
  const auto since = std::chrono::steady_clock::now() - FLastRecovery;
  if (!FRecoveryWritten || since >= kRecoveryInterval) {
    WriteDueRecovery();
    return;
  }
  if (!FRecoveryTimer) {
    FRecoveryTimer = std::make_unique<TTimer>();
    FRecoveryTimer->SetEnabled(false);
    FRecoveryTimer->OnTimer = [this](TTimer* timer) {
      timer->SetEnabled(false);
      if (RecoveryPending() && !FDiscardOnClose) Guarded([this] { WriteDueRecovery(); });
    };
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(kRecoveryInterval - since);
  FRecoveryTimer->SetInterval(unsigned(std::max<std::int64_t>(left.count(), 1)));
  FRecoveryTimer->SetEnabled(true);
}

void TfrmAlbumMain::ServiceIdStored(const TQB_Album& Album, const TQB_Photo& Photo) {
  if (FDiscardOnClose || FClosed) return;
  // The photo's place, by which its id goes into bytes made without it.
  std::optional<TServiceIdPlace> place;
  for (int p = 0; p < Album.Count() && !place; ++p)
    if (const int index = Album.GetItem(p)->Photos().IndexOf(&Photo); index >= 0)
      place = TServiceIdPlace{p, index, Photo.GUID, Photo.Photozou_ID};
  // An album whose photo is not found is written whole at a polite end (no place, no match).
  std::vector<TServiceIdPlace>& unsaved = FIdsUnsaved[Album.GUID];
  unsaved.push_back(place ? *place : TServiceIdPlace{-1, -1, Photo.GUID, Photo.Photozou_ID});
  if (!FRecovery) return;
  // Before the first paint the write waits for it, as every write does.
  if (!FPagePainted) {
    FRecoveryAlbumsDue.insert(Album.GUID);
    ScheduleRecovery();
    return;
  }
  // An album not waiting to be written is not made again for an id: the writer places the id
  // into the bytes it holds for the album, or into its file's, where the photo's element holds
  // the photo's GUID (else it asks for the album whole, OnIdsNotPlaced). A change that waits for
  // its time (a change of the whole set, the photo list's edits, which it hands over when it
  // checks) comes with that time, as it does beside an album written for an id.
  if (place && !FRecoveryAlbumsDue.contains(Album.GUID)) FIdsDue[Album.GUID].push_back(std::move(*place));
  else FRecoveryAlbumsDue.insert(Album.GUID);
  QueueIdsWrite();
}

void TfrmAlbumMain::QueueIdsWrite() {
  // Behind the upload's calls already queued: the ids they bring go in the same write.
  if (std::exchange(FIdsWriteQueued, true)) return;
  QueueOnMainThread([this, alive = std::weak_ptr<void>(FAlive)] {
    if (alive.expired()) return;
    FIdsWriteQueued = false;
    if ((FRecoveryAlbumsDue.empty() && FIdsDue.empty()) || !FRecovery || FDiscardOnClose || FClosed) return;
    // Only the albums: a change of the whole set that waits for its time keeps waiting.
    const bool wholeDue = std::exchange(FRecoveryDue, false);
    TFinally keep{[this, wholeDue] { FRecoveryDue = FRecoveryDue || wholeDue; }};
    Guarded([this] { WriteDueRecovery(); });
  });
}

std::unique_ptr<TTimer> TfrmAlbumMain::RecoveryWatch(std::function<std::vector<const TQB_Album*>()> Albums) {
  auto timer = std::make_unique<TTimer>();
  timer->SetInterval(unsigned(std::chrono::milliseconds(kRecoveryInterval).count()));
  // What each album held when the watch last looked: one that the dialog left as it was is not
  // made into its bytes again (an album of many photos takes the window a while to make).
  timer->OnTimer = [this, Albums = std::move(Albums),
                    seen = std::map<const TQB_Album*, std::size_t>()](TTimer*) mutable {
    Guarded([this, &Albums, &seen] {
      std::vector<const TQB_Album*> changed;
      for (const TQB_Album* album : Albums()) {
        const std::size_t digest = EditableDigest(*album);
        const auto [at, first] = seen.try_emplace(album, digest);
        if (!first && at->second == digest) continue;
        at->second = digest;
        changed.push_back(album);
      }
      if (!changed.empty()) AlbumsChangedWithoutSnapshot(changed);
    });
  };
  return timer;
}

void TfrmAlbumMain::WriteDueRecovery() {
  // A polite end writes the ids and the albums into their files itself: nothing is made for the
  // recovery meanwhile, and what is due stays due should the end be called off.
  if (FClosingOnRequest) return;
  if (FRecoveryDue) {
    WriteRecoveryNow();
    return;
  }
  FLastRecovery = std::chrono::steady_clock::now();
  // Ids given to photos of albums that go whole anyway are in their bytes.
  std::map<String, std::vector<TServiceIdPlace>> ids = std::exchange(FIdsDue, {});
  for (const String& guid : FRecoveryAlbumsDue) ids.erase(guid);
  if (!ids.empty()) {
    std::vector<TRecoveryIds> placed;
    for (auto& [guid, places] : ids)
      if (const TQB_Album* album = FAlbums->findAlbumByGUID(guid))
        placed.push_back({guid + String(kAlbumExt), album->Photozo_AlbumID, std::move(places)});
    TRecoverySet project;
    FAlbums->saveToBytes(project.Project, project.Albums, {});
    FRecovery->WriteIds(std::move(project.Project), std::move(placed));
  }
  if (FRecoveryAlbumsDue.empty()) return;
  std::vector<const TQB_Album*> albums;
  for (const String& guid : std::exchange(FRecoveryAlbumsDue, {}))
    if (const TQB_Album* album = FAlbums->findAlbumByGUID(guid)) albums.push_back(album);
  TRecoverySet set;
  SavingUsersPage([this, &set, &albums] {
    FSavedViews.WithSavedViews(*FAlbums, [this, &set, &albums] { FAlbums->saveToBytes(set.Project, set.Albums, albums); });
  });
  // Before the first write of the whole set, the worker knows no other album: the albums that
  // differ from their files are those handed over so far, which the write of the whole set that
  // follows any other change completes.
  FRecovery->WriteAlbums(std::move(set));
}

void TfrmAlbumMain::WriteRecoveryNow() {
  FRecoveryDue = false;
  FRecoveryAlbumsDue.clear();
  FIdsDue.clear();
  FRecoveryWritten = true;
  FLastRecovery = std::chrono::steady_clock::now();
  TRecoverySet set;
  SavingUsersPage([this, &set] {
    FSavedViews.WithSavedViews(*FAlbums, [this, &set] { FAlbums->saveToBytes(set.Project, set.Albums); });
  });
  FRecovery->Write(std::move(set));
}

void TfrmAlbumMain::TellRecoveryNotices(const std::weak_ptr<void>& Alive) {
  // Folders that the writes found in the recovery's places and set aside, and a write that
  // failed: told in one box, an OK box as at the start, for they ask nothing.
  QueueOnMainThread([Alive] {
    if (Alive.expired()) return;
    const TRecoveryNotices notices = TakeRecoveryNoticesByKind();
    if (String errors = Paragraphs(notices.Errors); !errors.empty()) MessageDlg(errors, TMsgDlgType::mtError, 0);
    if (String told = Paragraphs(notices.Information); !told.empty())
      MessageDlg(told, TMsgDlgType::mtInformation, 0);
  });
}

void TfrmAlbumMain::UndoLast() {
  if (FUndoList.size() < 2 || FUndoBusy) {
    MessageBeep();
    return;
  }
  TAction* undo = FActions.Find(u"actAlbum_Undo");
  if (undo) undo->Enabled = false;
  FUndoBusy = true;
  {
    TFinally restore{[this, undo] {
      FUndoBusy = false;
      if (undo) undo->Enabled = true;
    }};
    TWaitCursor wait;
    // The set is replaced only once the snapshot has loaded.
    const TXMLProject& snapshot = *FUndoList[FUndoList.size() - 2].Snapshot;
    auto fresh = std::make_unique<TQB_Albums>();
    try {
      fresh->loadFromXML(*snapshot.RootItem());
    } catch (...) {
      fresh->freeAllAlbums();
      throw;
    }
    KeepServiceIds(*FAlbums, *fresh);
    // The stacking is no edit either: a page made again keeps the arrangement the user sees.
    KeepStackPlaces(*FAlbums, *fresh);
    // Except where the change undone brought objects to the front: there they go back to the
    // places they held before it.
    PutBackStacking(FUndoList.back().StackingBefore, *fresh);
    FStackingBeforeChange = {};
    FUndoList.pop_back();
    ReplaceAlbumSet(std::move(fresh));
    // Snapshots taken while only the sample albums were there leave an empty set. The untitled
    // album that stands in for them becomes part of the state undone to, so that a later undo
    // back to it brings this album again, not another one: its file may be saved by then.
    if (FAlbums->Count() == 0) {
      AddUntitledAlbum();
      TPageStacking before = std::move(FUndoList.back().StackingBefore);
      FUndoList.pop_back();
      PushUndoSnapshot();
      FUndoList.back().StackingBefore = std::move(before);
    }
    ShowLastViewedAlbum();
    ProcessMessages();
  }
  RebuildAlbumTree();
  RecoverySnapshotTaken();
}

void TfrmAlbumMain::ForgetCurrentAlbum() {
  if (FCurrentPage && FCurrentPage->FlexPanel.Get())
    FCurrentPage->FlexPanel.Get()->Window().SetParentControl(nullptr);
  FCurrentAlbum = nullptr;
  FCurrentPage = nullptr;
}

void TfrmAlbumMain::ReplaceAlbumSet(std::unique_ptr<TQB_Albums> Fresh) {
  ForgetCurrentAlbum();
  // No node may outlive the objects it stands for (a label edit in progress ends here).
  tvAlbum->Clear();
  FAlbums->freeAllAlbums();
  // Albums whose files could not be read stay listed whatever the set becomes.
  Fresh->keepUnreadAlbumLinks(*FAlbums);
  FAlbums = std::move(Fresh);
  if (ilvFolder) ilvFolder->SetAllPhotos(&FAlbums->AllPhotos());
  InitFolderTree();
  BuildFolderTree();
}

// ---- full screen and keys

bool TfrmAlbumMain::FullScreen() const { return !pcMain->Visible(); }

void TfrmAlbumMain::ToggleFullScreen() {
  if (HasBorder()) {
    FSavedState = WindowState();
    FSavedBounds = BoundsRect();
    FSavedFolderVisible = FFolderViewVisible;
    SetFolderViewVisible(false);
    pcMain->Hide();
    Splitter1->Hide();
    SetLabelHTML(*htlbFullScreen, ReplaceFirst(htlbFullScreen->HTMLText().Text(),
                                               MainTexts::FullScreen, MainTexts::FullScreenOff));
    SetBorder(false);
    SetWindowState(TWindowState::wsNormal);
    TRect m = MonitorRect();
    SetBounds(m.Left, m.Top, m.Width(), m.Height());
  } else {
    SetBorder(true);
    if (FSavedState == TWindowState::wsMaximized) {
      SetWindowState(TWindowState::wsMaximized);
    } else {
      SetWindowState(TWindowState::wsNormal);
      SetBounds(FSavedBounds.Left, FSavedBounds.Top, FSavedBounds.Width(), FSavedBounds.Height());
    }
    advpnlTopRight->Show();
    Splitter1->Show();
    pcMain->Show();
    SetFolderViewVisible(FSavedFolderVisible);
    SetLabelHTML(*htlbFullScreen, ReplaceFirst(htlbFullScreen->HTMLText().Text(),
                                               MainTexts::FullScreenOff, MainTexts::FullScreen));
  }
  LayoutComponents();
}

void TfrmAlbumMain::FormKeyDown(TKey& key, TShiftState shift) {
  (void)shift;
  if (FullScreen()) {
    switch (key) {
      case VK_RIGHT: Guarded([this] { GoNextPage(); }); key = 0; return;
      case VK_LEFT: Guarded([this] { GoPreviousPage(); }); key = 0; return;
      case VK_ESCAPE: Guarded([this] { ToggleFullScreen(); }); key = 0; return;
      default: break;
    }
  }
  if (key == kKeyF11) {
    Guarded([this] { ToggleFullScreen(); });
    key = 0;
  }
}

void TfrmAlbumMain::Guarded(const std::function<void()>& command) {
  TCursor saved = ScreenCursor();
  try {
    command();
  } catch (const std::exception& e) {
    SetScreenCursor(saved);
    MessageDlg(UserErrorMessage(e), TMsgDlgType::mtError, 0);
  }
  SetScreenCursor(saved);
}
