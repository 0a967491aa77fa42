// The main window: owns the album set, shows the current page on its canvas and routes every
// command to the model, the canvas and the dialogs.
#pragma once

#include "app/SavedViews.h"
#include "app/StackPlaces.h"
#include "canvas/base/FlexNotify.h"
#include "model/AlbumSet.h"
#include "model/DisplayImage.h"
#include "model/ServiceIdBytes.h"
#include "platform/windows/Actions.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/Forms.h"
#include "platform/windows/Menus.h"

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <vector>

class TDisplayImagesAhead;
class TRecoveryWriter;
class TTimer;
class TTitleWidthAhead;

class TAdvPageControl;
class TAdvTabSheet;
class TAdvPanel;
class TCustomImageList;
class TImageList;
class TFlexControl;
class TFlexPanel;
class TGraphic;
class THTMLabel;
class TImageListView;
class TObject;
class TPictureContainer;
class TQB_BaseObject;
class TSaveDialog;
class TWorkerPool;
struct TExportChoices;
class TSplitterBar;
class TTreeNode;
class TTreeView;
class TXMLProject;

// The F11 key.
inline constexpr TKey kKeyF11 = VK_F1 + 10;

// Replaces a label's HTML by text (lines split at line breaks).
void SetLabelHTML(THTMLabel& label, const String& text);

// Text with its "%d" replaced by count.
String Counted(const char16_t* text, int count);
// The heading and at most a screenful of lines, each after a line break, then more (counted)
// when lines were left out.
String ListedLines(const String& heading, const std::vector<String>& lines, const char16_t* more);

// The main window's drag cursor "CAT_DRAG_COPY" in the screen's cursor table: registered at
// start-up, its artwork read when first shown (nothing when it cannot be read), destroyed at
// shut-down.
inline constexpr TCursor crDragCopy = -23;
void RegisterDragCursor();
void DestroyDragCursor();


// How imported or re-laid photos are placed: which pages (0 this page, 1 this page and later,
// 2 all pages; re-layout only), new pages or the current one (import only), a new page once a
// page holds PerPage photos (0: no limit), the print size of imported photos.
struct TOrganizeChoice {
  int TargetPages = 0;
  bool NewPages = false;
  bool AutoNewPage = false;
  int PerPage = 6;
  int SizeIndex = 1;
};

// Selection lists handed to commands: not owning their objects.
using TQB_BaseObjectRefs = std::vector<TQB_BaseObject*>;
using TQB_PhotoRefs = std::vector<TQB_Photo*>;
using TQB_MemoRefs = std::vector<TQB_Memo*>;

class TfrmAlbumMain : public TForm {
public:
  TfrmAlbumMain();
  ~TfrmAlbumMain() override;

  // ---- life cycle, state and saving
  // The folders and the album set, read before the window's parts are made; the first page's
  // display pictures start building then. Errors wait in the start-up errors.
  void ReadAlbums();
  void FormCreate();
  // The first time the window becomes visible.
  void FirstShow();
  // Runs fn (from the message loop) once a page has been painted for the first time; at once
  // (queued) when one has been already. Calls run in the order they were given.
  void AfterFirstPagePaint(std::function<void()> fn);
  // Set by the program before the first show: the first page is made without waiting for its
  // title's width at every zoom, which is measured meanwhile and taken when the page is painted
  // (or another page is shown, or the title changes, first).
  void SetTitleWidthAtFirstPaint(bool Value) { FTitleWidthAtFirstPaint = Value; }
  void FormCloseQuery(bool& canClose);
  // The process was asked to end (a signal, the session's end): from then on no dialog, box or
  // progress window opens and those open are taken back unanswered (BeginEndOnRequest); the
  // dialogs' work takes on nothing new (an upload sends no further photo) and the albums given
  // service ids are written before anything is waited for; the dialogs over the window end their
  // work and close (an upload waits a moment for its photo in flight; the window stays when one of
  // them stays open), then the window closes as the user's closing of it does, saving everything
  // once. When that save fails the end is called off and the user told. While
  // start-up's messages are still to be read, the window closes saving nothing. A request that
  // comes while one is being handled changes nothing.
  void CloseOnRequest();
  // The service ids given since the last save written into their albums' files (the project file
  // is left): placed into the files' bytes where their photos are found there, else with their
  // albums written whole; for a polite end, which puts what the service answered on disk first.
  void WriteServiceIdAlbums();
  // The process was asked to end while start-up asked its question: the window is not to be
  // shown, nothing was read and nothing is saved.
  bool StartEnded() const { return FStartEnded; }
  void FormKeyDown(TKey& key, TShiftState shift);
  // Files dropped from the file manager: imported onto the current album.
  void WMDropFiles(const std::vector<String>& Paths);
  void PushUndoSnapshot();
  // The whole set as an undo snapshot holds it.
  std::unique_ptr<TXMLProject> UndoSnapshot() const;
  void UndoLast();
  // After a change (an undo snapshot, an undo, a change without snapshot): the changed albums
  // and the project list go to the recovery folder on a worker, at once when the last such write
  // is kRecoveryInterval ago, else when it is. What the user only looks at starts none.
  void RecoverySnapshotTaken();
  // A change that takes no undo snapshot (renaming in the album tree, moving a page, the
  // service dialogs): it goes to the recovery as a snapshot's change does.
  void ChangedWithoutSnapshot() { RecoverySnapshotTaken(); }
  // Changes that took no snapshot and stay inside the albums of Albums (the photo list's edits):
  // they go to the recovery as a snapshot's change does, but only these albums are written
  // again, with the project list, so that a large set costs the window no more than they do.
  void AlbumsChangedWithoutSnapshot(const std::vector<const TQB_Album*>& Albums);
  // An id the service gave for an uploaded photo of Album has reached the model: the album goes
  // to the recovery at once, whenever the last write was, so that an end of any kind cannot lose
  // it (the photo would be sent a second time). The ids that reach the model before that write
  // begins go with it: one write, however many wait.
  // An album unchanged but for its ids since the recovery writer was last handed it is not made
  // again: the id goes to the writer by the photo's place, and the writer places it into the
  // album's bytes (TRecoveryWriter::WriteIds).
  void ServiceIdStored(const TQB_Album& Album, const TQB_Photo& Photo);
  // The write of the albums and ids due, queued behind the calls already queued, once.
  void QueueIdsWrite();
  // A timer that, while a dialog changing the albums it names as it goes is open, hands their
  // changes to the recovery (AlbumsChangedWithoutSnapshot) every kRecoveryInterval.
  std::unique_ptr<TTimer> RecoveryWatch(std::function<std::vector<const TQB_Album*>()> Albums);
  // Writes the recovery set: the albums with their views as saved (SavedViews.h), so that only
  // a change of content makes an album differ from its file.
  void WriteRecoveryNow();
  // Writes what is due: the whole set after a snapshot's change, else the albums changed without.
  void WriteDueRecovery();
  bool RecoveryPending() const { return FRecoveryDue || !FRecoveryAlbumsDue.empty(); }
  // At once, or when kRecoveryInterval has passed since the last write (RecoverySnapshotTaken).
  void ScheduleRecovery();
  // Shows, from the main thread's loop while the window lives, what the recovery has to tell.
  static void TellRecoveryNotices(const std::weak_ptr<void>& Alive);
  // At the start, before the albums are read: a recovery folder newer than the data is offered
  // for restoring.
  void OfferRecovery();
  void ClearUndoList();
  void ClearCopyBuffers();
  void AddUntitledAlbum();
  void SaveWindowSize();
  void RestoreWindowSize();
  void ToggleFullScreen();
  bool FullScreen() const;
  // Writes the project file and every album file; false (with an error shown) when a write
  // failed.
  bool SaveAll();
  // The same without the box: raises when a write failed.
  void WriteAllFiles();
  void actProj_SaveExecute();
  void actProj_AbortExecute();

  // ---- page view
  void ShowPage(TQB_Album* Album, int Index, bool RebuildTree);
  // The photos of pages shown whose pictures, costly to make, are still being made off the GUI
  // thread (each put on its photo by a call queued to the GUI thread when made).
  std::size_t PagePicturesBeingMade() const { return FPagePictures.size(); }
  bool RefreshPageView(TQB_Album* Album, TQB_Page* Page);
  // Whether the page's title (when it has one) shows its text, in its place, in front of the
  // page's other objects, as UpdatePageTitleMemo leaves it.
  bool PageTitleShown(TQB_Page& Page) const;
  // The canvases of the pages near the shown one (Index of Album) are kept within the budget of
  // PageCanvasBudget.h; the others, those of other albums too, are given up (DropPageCanvas).
  void KeepPageCanvasesNear(TQB_Album& Album, int Index);
  // Frees the page's canvas with its controls, the model keeping what they showed: its photos
  // are built again (from the display-image cache) when the page is next shown. Not for the
  // current page.
  void DropPageCanvas(TQB_Page& Page);
  TFlexControl* CreatePhotoControl(TFlexPanel& Canvas, TQB_Photo& Photo, const TGraphic* Picture);
  // A photo whose position is not set gets a random place in the top-left quarter of the page.
  static void PlacePhoto(TQB_Photo& Photo);
  void UpdateMemoControl(TQB_Page& Page, TQB_Memo& Memo);
  void UpdatePageTitleMemo(TQB_Page& Page);
  void FlexPanel1Resize(TFlexPanel& Panel);
  void SetPageBackground(int BackgroundID, String FileName);
  static String GetStockBackgroundFile(int Index);
  void ImportBackground();

  // ---- canvas events and selection
  void FlexPanel1Notify(TFlexControl* Control, TFlexNotify Notify);
  // Notes the page's stacking before a change brings an object to the front, once until the
  // next snapshot, which takes it.
  void NoteStackingBeforeChange(const TQB_Page& Page);
  void FlexPanel1MouseDown();
  void FlexPanel1MouseMove(int Y);
  void FlexPanel1MouseUp();
  void FlexPanel1Click();
  void FlexPanel1DblClick();
  // Chooses the canvas's pop-up menu for the selection; the chosen menu.
  TPopupMenu* FlexPanel1ContextPopup();
  void FlexPanel1MouseControlChange();
  bool FlexPanel1DragOver(TObject* Source);
  // Thumbnails of the folder view dropped on the page: imported (FrmQB_MainDrops.cpp).
  void FlexPanel1DragDrop(TObject* Source);
  TQB_BaseObjectRefs GetSelectedObjects();
  TQB_PhotoRefs GetSelectedPhotos(bool Quiet);
  TQB_MemoRefs GetSelectedMemos(bool Quiet);
  static String ExtractMemoLink(const String& Text);

  // ---- commands
  void UpdatePageMenu();
  void UpdateAlbumTitleLabel(const String& PageCaption);
  void AddPage();
  void DeleteCurrentPage();
  void GoPreviousPage();
  void GoNextPage();
  void MovePageBack();
  void MovePageForward();
  void PopupOthersMenu();
  void PopupMemoMenu();
  void PopupPictureMenu();
  void ShowPhotoList();
  void actProj_PhotozouSettingsExecute();
  void actAboutExecute();
  void htlbAlbumMenuAnchorClick(const String& Anchor);
  void htlbAlbumTitleAnchorClick(const String& Anchor);
  void htlbFullScreenAnchorClick(const String& Anchor);
  void htlbPageMenuAnchorClick(const String& Anchor);
  void HTMLabel1AnchorClick(const String& Anchor);

  // ---- layout commands
  // One of the alignment, distribution and centring actions, by its name.
  void RunAlignment(const String& Action);
  void actAlign_TopExecute(const String& Action);
  void DistributeEqually(bool Horizontal);
  void CentreOnPage(const String& Action);
  void actPic_RotateClockwiseExecute(const String& Action);
  void actPic_ShowHideFrameExecute();
  void BuildPictureSizeMenu();
  void actPicSize_Execute(const TMenuItem& Item);
  void actPic_CopyExecute(bool Cut);
  void actPic_PasteExecute();
  void actPic_DeleteExecute();
  void actPic_SelectAllExecute();

  // ---- memos
  void actComment_NewExecute();
  void actComment_PageTitleToggleExecute();
  void actComment_SelectAllExecute();
  // Comment memos, or shooting-data memos, for the selected photos.
  void CreateMemosFromPhotos(bool ShootingData);
  // Memos linked to a photo take its comment; the albums whose memos changed.
  std::vector<const TQB_Album*> SyncLinkedMemos();
  // The link the memo editor chose for one memo (nullptr: none); the photo's comment follows.
  void LinkMemoToPhoto(TQB_Page& Page, TQB_Memo& Memo, TQB_Photo* Photo);

  // ---- trees
  void RebuildAlbumTree();
  void DeletePhotoNode(TQB_Photo* Photo);
  void RefreshPhotoNodeCaptions();
  void InitFolderTree();
  void BuildFolderTree();
  void AddSubfolderNodes(const String& Folder, TTreeNode* Node, bool AddMode);
  String GetFolderNodePath(TTreeNode* Node) const;
  int GetFolderRootIndex(TTreeNode* Node) const;
  void tvAlbum2Change(TTreeNode* Node);
  void tvFoldersChange(TTreeNode* Node);
  void tvFoldersExpanding(TTreeNode* Node);
  void pcMainChange();
  void StartEditingSelectedNode();
  void tvAlbumEdited(TTreeNode* Node, String& Text);
  static bool tvAlbumDragOver(TTreeNode* Source, TTreeNode* Target);
  void tvAlbumDragDrop(TTreeNode* Source, TTreeNode* Target);

  // ---- what the next commands fill in (album naming, import, layout, memos, export, backup)
  void actAlbum_CreateExecute();
  void actAlbum_DeleteExecute();
  void EditAlbumName();
  void EditPageName();
  // The naming dialog for an album (no page) or a page; true on OK, with the names stored and
  // the album or page placed again by name.
  bool EditAlbumOrPageName(TQB_Album* Album, TQB_Page* Page);
  bool ShowImportPhotoDialog(const String& Folder);
  void AddPhotos();
  // Import (Files) or re-layout (no files): asks the organise dialog unless one file comes.
  void ImportOrRelayoutPhotos(const std::vector<String>* Files, bool IsImport);
  // The same with the dialog's choices given.
  void ImportOrRelayoutWith(const std::vector<String>* Files, bool IsImport, const TOrganizeChoice& Choice);
  // Shows the organise dialog; false when cancelled.
  bool AskOrganize(TOrganizeChoice& Choice, const String& Caption, bool IsImport);
  void AddPhotosFromFolder();
  void RelayoutPhotos();
  void actComment_EditExecute();

  // ---- backup and restore
  // Backs up Album, or every album but the sample albums when Album is nullptr.
  void MakeBackup(TQB_Album* Album);
  void actProj_BackupCurrentAlbumExecute();
  void actProj_MakeBackupAllExecute();
  // Asks for a backup file and restores it; true when the album set changed.
  bool actProj_RestoreBackupAllExecute();
  bool RestoreZipBackup(const String& FileName);
  bool RestoreOldBackup(const String& FileName);
  // Restores one album file extracted into RestoreFolder; an error text, empty on success.
  String RestoreAlbumFile(const String& AlbumFile, const String& RestoreFolder);
  // Replaces the whole set (undo, old-format restore): the current album and page are
  // forgotten, the old set freed, every holder re-pointed.
  void ReplaceAlbumSet(std::unique_ptr<TQB_Albums> Fresh);
  // Takes the current page's canvas off the window and forgets the current album and page.
  void ForgetCurrentAlbum();

  // ---- album maintenance
  void FixPictureLinks(TQB_Album* Album, const String& Folder, bool Silent);
  void FixSampleAlbumLinks();
  void actAlbum_FixPictureFileLinkExecute();
  void actAlbum_RecoverSampleAlbumsExecute();
  // True when a sample album was removed.
  bool actAlbum_RemoveSampleAlbumsExecute();
  void actAlbum_ClearImageCacheExecute();

  // ---- export (FrmQB_MainExport.cpp)
  void actPrintExecute();
  // The export folder, created when missing; empty (after an error box) when it cannot be.
  String GetExportFolder();
  static void SetExportFilter(TSaveDialog& Dialog, bool IsPdf, bool IsJpeg, bool AllPages, bool IsBmp);
  // Exports the album's pages (or its current page) under FileName; false when a file could not
  // be written (the error is shown).
  bool ExportPages(TQB_Album& Album, const TExportChoices& Choices, const String& FileName);
  // ExportPages' walk through the pages and its files; it tells of the photos that left their
  // pages (FPhotosLeftOut) when it ends well.
  bool WriteExportPages(TQB_Album& Album, const TExportChoices& Choices, const String& FileName);

  // ---- state seen by commands and tests
  TQB_Albums* Albums() const { return FAlbums.get(); }
  TQB_Album* CurrentAlbum() const { return FCurrentAlbum; }
  TQB_Page* CurrentPage() const { return FCurrentPage; }
  int UndoCount() const { return static_cast<int>(FUndoList.size()); }
  // The writer of the recovery folder; nullptr when the start read nothing.
  const TRecoveryWriter* Recovery() const { return FRecovery.get(); }
  TActionList& ActionList_Picture() { return FActions; }
  // A component of the window by its name (labels, panels, trees, menus, actions); nullptr when
  // none.
  void* FindComponent(const String& name) const;
  THTMLabel* Label(const String& name) const;
  TPopupMenu* Menu(const String& name) const;
  TAction* Action(const String& name) const { return FActions.Find(name); }
  // The canvas of the current page; nullptr before the first page is shown.
  TFlexPanel* CurrentCanvas() const;
  TPopupMenu* CanvasPopupMenu() const { return FCanvasPopup; }

private:
  void CreateComponents();
  void CreateActions();
  void CreateMenus();
  void AddBackgroundMenu(TMenuItem& parent);
  // Fills ilMenu with the command pictures and ilBackground with the stock backgrounds'
  // thumbnails unless they hold them already. They are shown only in menus, so the start-up
  // leaves them until the first page has been painted; whatever hands out the menus or the lists
  // fills them first.
  void EnsureMenuPictures() const;
  void FirstPagePainted();
  void AddAlignMenu(TMenuItem& parent);
  void LayoutComponents();
  void LayoutRightPane();
  TFlexPanel* CreatePageCanvas(TQB_Page& Page);
  // Runs one user command: an escaping error is shown, the cursor restored.
  void Guarded(const std::function<void()>& command);
  TAction& AddAction(const String& name, const String& category, const String& caption,
                     TShortCut shortCut, std::function<void()> handler, bool snapshot);
  TQB_Page* ActivePage() const;
  void ShowLastViewedAlbum();
  // Shows the errors that start-up collected, once the window is up and the splash gone.
  void ShowStartupErrors();
  // Runs save with the page the user was on as the shown page of an album an export walks.
  void SavingUsersPage(const std::function<void()>& save);
  TPoint MenuPopupPoint() const;
  // Handles the pending messages (queued input and calls) in the middle of a command.
  static void ProcessMessages();
  void SetFolderViewVisible(bool visible);
  void EditNameOf(bool PageName);
  void BindAlbumTreeEvents();
  // A page leaving its place: when it is shown, its canvas leaves the page area.
  void DetachPageCanvas(TQB_Page* Page);
  static void ClampActivePage(TQB_Album* Album);
  // The selected photos and memos of the current page with the memos linked to those photos;
  // says so when nothing is selected.
  void TakeSelection(TQB_PhotoRefs& Photos, TQB_MemoRefs& Memos);
  void RemovePhotoFromPage(TQB_Page& Page, TQB_Photo* Photo);
  void RemoveMemoFromPage(TQB_Page& Page, TQB_Memo* Memo);
  bool MemoGUIDInUse(const String& GUID) const;
  TQB_Memo* AddMemoControl(TQB_Page& Page, std::unique_ptr<TQB_Memo> Memo);

  // Display pictures built on the export's workers for the pages it is about to show, by photo;
  // RefreshPageView waits for one and takes it while the photo's fields are still those it was
  // built from.
  struct TDisplayImageAhead {
    TQB_DisplayImageFields From;  // the photo's fields when the job was handed them
    std::shared_ptr<TQB_DisplayImageJob> Job;  // on FDisplayImagePool
  };
  std::map<const TQB_Photo*, TDisplayImageAhead> FDisplayImagesAhead;
  // The pictures of the page ShowPage is showing, started before its canvas is made; the page's
  // refresh takes them while the page's photos are still those they were started for.
  std::unique_ptr<TDisplayImagesAhead> FPageImagesEarly;
  // Starts the pictures that Page's photos wait for, unless those started are already theirs.
  void StartPageImagesEarly(TQB_Page& Page);
  // Display pictures that may take long to build (QB_DisplayImageCostly), built on a pool of their
  // own while their page is shown with a placeholder (or the photo's previous picture) in their
  // place; the call queued at the end of each puts it on its photo while the photo is still held
  // by a page with the fields it was built from. Not while an export runs, which waits for them.
  struct TPagePicture {
    TQB_DisplayImageFields From;
    std::shared_ptr<TQB_DisplayImageJob> Job;  // on FPagePicturePool
  };
  std::map<const TQB_Photo*, TPagePicture> FPagePictures;
  // While pages are exported every picture is made before its page is painted.
  bool FExportingPages = false;
  std::unique_ptr<TWorkerPool> FPagePicturePool;
  // The queued calls' way back to the window, gone with it.
  std::shared_ptr<TfrmAlbumMain*> FPagePictureTarget;
  // Whether the photo's picture is made that way: being built for its fields already, or costly.
  bool BuildsPagePictureLater(const TQB_Photo& Photo);
  // Hands the photo's picture to the pool unless it is being built for its fields already.
  void StartPagePicture(const TQB_Photo& Photo);
  // The photo's picture built by Job (unless the photo waits for another job since): placed on
  // it, or the photo left out of its page as RefreshPageView leaves it out.
  void PagePictureBuilt(const TQB_Photo* Photo, const std::shared_ptr<TQB_DisplayImageJob>& Job);
  // The picture control of the photo with the picture, in the place of the one it had.
  void PutPhotoPicture(TFlexPanel& Canvas, TQB_Photo& Photo, const TGraphic* Picture);
  // The thread that measures the pages' titles, one for the window's life so that the fonts it
  // realised serve the next title (declared before the measurements, which wait for it).
  std::unique_ptr<TWorkerPool> FTitleMeasurer;
  TWorkerPool& TitleMeasurer();
  // The page title's width measured while ShowPage makes the page view, its own.
  TTitleWidthAhead* FTitleWidthEarly = nullptr;
  // The width of the title of the page shown first, measured from the reading of the albums on;
  // the first ShowPage takes it (it serves only the font, height and text it was measured for).
  std::unique_ptr<TTitleWidthAhead> FStartTitleWidth;
  // With SetTitleWidthAtFirstPaint, the first page's title (FTitleWidthPage) is as wide as the zoom
  // shown needs until the page's first paint takes its width at every zoom (FTitleWidthPending).
  bool FTitleWidthAtFirstPaint = false;
  TQB_Page* FTitleWidthPage = nullptr;
  std::unique_ptr<TTitleWidthAhead> FTitleWidthPending;
  // Gives that title, while its page is shown, its width at every zoom, waiting for it.
  void CompleteTitleWidth();
  // Starts measuring the width of Page's title as its memo control will have it when made; null
  // when the memo's text stays, whose width the memo holds.
  std::unique_ptr<TTitleWidthAhead> StartTitleWidth(TQB_Album& Album, TQB_Page& Page);
  TWorkerPool* FDisplayImagePool = nullptr;  // the export's, while it runs
  // What a display picture built ahead for a photo of a page is handed next, on its worker (the
  // export's stretch of it to its size in the page's picture); nothing when empty.
  std::function<TQB_DisplayImageThen(const TQB_Photo&, int Page)> FDisplayImageThen;
  // Hands the pool the photos that wait for a display picture and are not handed over yet: those
  // of page Index, and those of the next page (up to Last) while the pictures waiting to be
  // taken do not outnumber the workers.
  void ScheduleDisplayImagesAhead(TQB_Album& Album, int Index, int Last);
  // Waits for the display pictures still being built ahead.
  void WaitForDisplayImagesAhead();

  // model state
  std::unique_ptr<TQB_Albums> FAlbums;
  TQB_Page* FCurrentPage = nullptr;
  TQB_Album* FCurrentAlbum = nullptr;
  std::unique_ptr<TQB_Photos> FCopyPhotos;
  std::unique_ptr<TQB_MemoList> FCopyMemos;
  bool FMouseMoved = false;
  // A snapshot of the whole set, and the stacking of the page whose objects the change it ends
  // brought to the front, as it was before (empty when it brought none).
  struct TUndoStep {
    std::unique_ptr<TXMLProject> Snapshot;
    TPageStacking StackingBefore;
  };
  std::vector<TUndoStep> FUndoList;
  // The stacking of the page before the first change since the last snapshot that brought an
  // object to the front; the next snapshot takes it.
  TPageStacking FStackingBeforeChange;
  bool FUndoBusy = false;
  bool FCanvasChanged = false;
  bool FDiscardOnClose = false;
  bool FClosingOnRequest = false;
  // The window has closed for good: what it saved last is the last word, no recovery follows.
  bool FClosed = false;
  // This window began a polite end (BeginEndOnRequest), which ends with it.
  bool FEndBegun = false;
  // Service ids given since the last save, by album GUID, with their photos' places
  // (ServiceIdStored; a place of -1 where the photo was not found).
  std::map<String, std::vector<TServiceIdPlace>> FIdsUnsaved;
  // The album files WriteServiceIdAlbums wrote since the last save: the bytes read and the ids
  // placed into them.
  struct TWrittenWithIds {
    std::string Read;
    std::vector<TServiceIdEdit> Edits;
  };
  std::map<String, TWrittenWithIds> FWrittenWithIds;
  // Why the last SaveAll failed (its box may not have been shown during a polite end).
  String FSaveError;
  bool FStartEnded = false;
  // While an export walks the album's pages through the window: the page the user was on.
  TQB_Album* FExportedAlbum = nullptr;
  int FPageBeforeExport = 0;
  // The files of photos that left their page because they held no picture: those that could not
  // be read, and those too complex to draw whole.
  struct TPhotosLeftOut {
    std::vector<String> Unreadable, TooComplex;
    bool Empty() const { return Unreadable.empty() && TooComplex.empty(); }
  };
  // Tells the user of them: a message of each kind that has any, each naming its files after
  // its text.
  static void TellPhotosLeftOut(const TPhotosLeftOut& LeftOut, const char16_t* Unreadable, const char16_t* TooComplex);
  // While set (an export), the files of photos that left their page because they held no picture
  // are added here instead of being shown to the user at once.
  TPhotosLeftOut* FPhotosLeftOut = nullptr;
  std::unique_ptr<TRecoveryWriter> FRecovery;
  std::unique_ptr<TTimer> FRecoveryTimer;
  std::chrono::steady_clock::time_point FLastRecovery;
  bool FRecoveryWritten = false;
  bool FRecoveryDue = false;
  // Albums changed without snapshot since the last write, by GUID (AlbumsChangedWithoutSnapshot).
  std::set<String> FRecoveryAlbumsDue;
  // Ids given to photos of albums otherwise unchanged since the last write, by album GUID, for
  // the writer to place (ServiceIdStored).
  std::map<String, std::vector<TServiceIdPlace>> FIdsDue;
  // A write of the ids that came is queued behind the upload's calls.
  bool FIdsWriteQueued = false;
  bool FRecoveryAfterPaint = false;
  TSavedViews FSavedViews;
  bool FShownOnce = false;
  struct TStartupError {
    String Text;
    int HelpContext;
    TMsgDlgType Type = TMsgDlgType::mtError;
  };
  std::vector<TStartupError> FStartupErrors;
  bool FPagePainted = false;
  std::vector<std::function<void()>> FAfterFirstPagePaint;
  // Expires with the window: queued calls check it.
  std::shared_ptr<void> FAlive = std::make_shared<int>(0);
  // full-screen state
  TWindowState FSavedState = TWindowState::wsNormal;
  TRect FSavedBounds;
  bool FSavedFolderVisible = false;

  // components
  TActionList FActions;
  std::map<String, void*> FComponents;
  std::unique_ptr<TCustomImageList> ilTools, ilMenu, ilBackground;
  std::unique_ptr<TImageList> ilFolders;
  std::unique_ptr<TCustomImageList> ilTabs;  // icons of pcMain's tabs
  std::unique_ptr<TPictureContainer> FPictures;
  std::unique_ptr<TAdvPageControl> pcMain;
  TAdvTabSheet* tabAlbums = nullptr;
  TAdvTabSheet* tabFolders = nullptr;
  std::vector<std::unique_ptr<TAdvTabSheet>> FSheets;
  std::unique_ptr<THTMLabel> htlbAlbumMenu, HTMLabel3;
  std::unique_ptr<TTreeView> tvAlbum, tvFolders;
  std::unique_ptr<TSplitterBar> Splitter1;
  std::unique_ptr<TCustomControl> pnlFolderView;
  std::unique_ptr<TImageListView> ilvFolder;
  std::unique_ptr<TCustomControl> pnlRight;
  std::unique_ptr<TAdvPanel> advpnlTopRight;
  std::unique_ptr<THTMLabel> htlbAlbumTitle, htlbFullScreen, htlbPageMenu, htlbPageNumbers;
  std::unique_ptr<TCustomControl> pnlAlbum;
  std::unique_ptr<TPopupMenu> AdvPopupMenu1, pmPicture, pmMemo, pmOthers;
  TMenuItem* miPictureSize = nullptr;
  TPopupMenu* FCanvasPopup = nullptr;
  int FLeftWidth = 158;
  bool FFolderViewVisible = false;
};
