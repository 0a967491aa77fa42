// Command routing: the actions with their captions, shortcuts and undo snapshots, the pop-up
// menus, the link labels' anchors, the page menu's HTML and the page commands.
#include "app/FrmQB_Main.h"

#include "app/FrmQB_About.h"
#include "app/MainTexts.h"
#include "app/MenuImages.h"
#include "canvas/panel/FlexPanel.h"
#include "controls/foundation/HTMLabel.h"
#include "model/PictureSize.h"
#include "platform/runtime/String.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/Help.h"

namespace {
// Ties the user's commands to the form's methods along two paths. Actions are registered once by
// name, and the pop-up menus and UpdatePageMenu look them up by that name, so CreateActions has to
// run before CreateMenus and before a page menu is made. Links in the HTML labels arrive as anchor
// strings and call the methods directly, without the guard and the optional undo snapshot that
// AddAction wraps round a handler. The commands that move, add or delete a page change the album
// first, register the change, and then show a page by its index.
String IntText(int value) { return IntToStr(value); }
}  // namespace

// The handler is moved into the action, which may run it long after this call. With snapshot set,
// the undo snapshot is pushed once the handler returns, so a handler that throws leaves none; pass
// false for a handler that pushes its own or has nothing to undo. The returned reference lets the
// caller adjust the new action.
TAction& TfrmAlbumMain::AddAction(const String& name, const String& category, const String& caption,
                                  TShortCut shortCut, std::function<void()> handler, bool snapshot) {
  TAction& action = FActions.Add(name, category, caption, shortCut);
  action.OnExecute = [this, handler = std::move(handler), snapshot](TAction*) {
    Guarded([&] {
      handler();
      if (snapshot) PushUndoSnapshot();
    });
  };
  return action;
}

void TfrmAlbumMain::CreateActions() {
  const String pic = u"写真編集", rot = u"写真回転", frame = u"写真縁取り", memo = u"コメント",
               align = u"写真アライン", album = u"アルバム操作", page = u"ページ操作",
               proj = u"プロジェクト全体", bg = u"背景変更", exp = u"エクスポート";
  AddAction(u"actPic_Copy", pic, u"コピー", {'C', ssCtrl}, [this] { actPic_CopyExecute(false); }, false);
  AddAction(u"actPic_Cut", pic, u"切り取り", {'X', ssCtrl}, [this] { actPic_CopyExecute(true); }, false);
  AddAction(u"actPic_Paste", pic, u"貼り付け", {'V', ssCtrl}, [this] { actPic_PasteExecute(); }, false);
  AddAction(u"actPic_SelectAll", pic, u"写真を全て選択", {'A', ssCtrl}, [this] { actPic_SelectAllExecute(); }, false);
  AddAction(u"actPic_Delete", pic, u"選択した写真／メモを削除", {VK_DELETE, 0}, [this] { actPic_DeleteExecute(); }, false);
  AddAction(u"actPic_createExifMemo", pic, u"撮影データメモを作成", {'E', ssCtrl}, [this] { CreateMemosFromPhotos(true); }, false);
  AddAction(u"actPic_CreateLinkedMemo", pic, u"選択した写真のコメントからメモを作成", {'M', ssCtrl},
            [this] { CreateMemosFromPhotos(false); }, false);
  // Hidden until FlexPanel1ContextPopup chooses the picture menu for a selected photo and makes it
  // visible.
  AddAction(u"actPic_RenameFile", pic, u"ファイル名を変更する...", {}, [] {
    MessageDlg(MainTexts::RenameNotSupported, TMsgDlgType::mtError, 300);
  }, false).Visible = false;
  // The four commands share one method, which is told them apart by the action's name, so each
  // handler carries its own copy of that name as a String.
  for (auto [name, caption] : {std::pair{u"actPic_RotateClockwise", u"時計回りに90°回転"},
                               std::pair{u"actPic_RotateCounterClockwise", u"反時計回りに90°回転"},
                               std::pair{u"actPic_FlipX", u"左右反転"},
                               std::pair{u"actPic_ResetRotateFlip", u"元に戻す"}})
    AddAction(name, rot, caption, {}, [this, name = String(name)] { actPic_RotateClockwiseExecute(name); }, false);
  AddAction(u"actPic_ShowHideFrame", frame, u"フチあり／なし切替", {}, [this] { actPic_ShowHideFrameExecute(); }, false);
  AddAction(u"actComment_New", memo, u"メモを新規作成", {'N', ssCtrl}, [this] { actComment_NewExecute(); }, false);
  AddAction(u"actComment_PageTitleToggle", memo, u"ページタイトルの表示／非表示", {'T', ssCtrl},
            [this] { actComment_PageTitleToggleExecute(); }, false);
  AddAction(u"actComment_Edit", memo, u"メモの編集...", {}, [this] { actComment_EditExecute(); }, false);
  AddAction(u"actComment_SelectAll", memo, u"メモを全て選択", {'A', ssCtrl | ssAlt}, [this] { actComment_SelectAllExecute(); },
            false);
  // RunAlignment picks the operation from these names, so renaming an action here also means
  // changing the tests there.
  for (auto [name, caption] :
       {std::pair{u"actAlign_Top", u"上端をそろえる"}, std::pair{u"actAlign_Left", u"左端をそろえる"},
        std::pair{u"actAlign_Right", u"右端をそろえる"}, std::pair{u"actAlign_Bottom", u"下端をそろえる"},
        std::pair{u"actAlign_CenterH", u"中心をそろえる（水平方向）"},
        std::pair{u"actAlign_CenterV", u"中心をそろえる（垂直方向）"},
        std::pair{u"actAlign_DistributeEquallyH", u"水平方向に等間隔に配置"},
        std::pair{u"actAlign_DistributeEquallyV", u"垂直方向に等間隔に配置"},
        std::pair{u"actJustify_CenterH", u"画面中央に配置（水平方向）"},
        std::pair{u"actJustify_CenterHL", u"画面左半分の中央に配置（水平方向）"},
        std::pair{u"actJustify_CenterHR", u"画面右半分の中央に配置（水平方向）"},
        std::pair{u"actJustify_CenterV", u"画面中央に配置（垂直方向）"}})
    AddAction(name, align, caption, {}, [this, name = String(name)] { RunAlignment(name); }, false);
  AddAction(u"actAlbum_Create", album, u"アルバムの新規作成", {}, [this] { actAlbum_CreateExecute(); }, false);
  AddAction(u"actAlbum_Delete", album, u"アルバムの削除", {}, [this] { actAlbum_DeleteExecute(); }, false);
  AddAction(u"actAlbum_FixPictureFileLink", album, u"写真のリンク先の修正...", {},
            [this] { actAlbum_FixPictureFileLinkExecute(); }, true);
  AddAction(u"actAlbum_ClearImageCache", album, u"イメージキャッシュをクリア", {},
            [this] { actAlbum_ClearImageCacheExecute(); }, false);
  AddAction(u"actAlbum_Undo", album, u"直前の操作の取り消し（アンドゥ）", {'Z', ssCtrl}, [this] { UndoLast(); }, false);
  AddAction(u"actAlbum_FullScreen", album, u"フルスクリーン表示", {kKeyF11, 0}, [this] { ToggleFullScreen(); }, false);
  AddAction(u"actAlbum_ListAndShare", album, u"写真の一覧と共有...", {}, [this] { ShowPhotoList(); }, false);
  AddAction(u"actAlbum_RecoverSampleAlbums", album, u"サンプルアルバムを復活させる", {},
            [this] { actAlbum_RecoverSampleAlbumsExecute(); }, true);
  AddAction(u"actAlbum_RemoveSampleAlbums", album, u"サンプルアルバムを削除する", {},
            [this] { actAlbum_RemoveSampleAlbumsExecute(); }, false);  // snapshots when one was removed
  AddAction(u"actPage_MoveBefore", page, u"このページをアルバム内で１つ前方に移動", {'F', ssCtrl | ssAlt},
            [this] { MovePageBack(); }, false);
  AddAction(u"actPage_MoveAfter", page, u"このページをアルバム内で１つ後方に移動", {'B', ssCtrl | ssAlt},
            [this] { MovePageForward(); }, false);
  AddAction(u"actProj_Save", proj, u"全てのアルバムを保存", {'S', ssCtrl}, [this] { actProj_SaveExecute(); }, false);
  AddAction(u"actProj_Abort", proj, u"保存しないで終了する", {}, [this] { actProj_AbortExecute(); }, false);
  AddAction(u"actProj_MakeBackupAll", proj, u"全てのアルバムのバックアップを作成", {},
            [this] { actProj_MakeBackupAllExecute(); }, false);
  AddAction(u"actProj_BackupCurrentAlbum", proj, u"現在表示中のアルバムのバックアップを作成", {},
            [this] { actProj_BackupCurrentAlbumExecute(); }, false);
  AddAction(u"actProj_RestoreBackupAll", proj, u"バックアップファイルからアルバムを復元", {},
            [this] { actProj_RestoreBackupAllExecute(); }, false);  // snapshots when restored
  AddAction(u"actProj_PhotozouSettings", proj, u"フォト蔵連携機能の設定", {},
            [this] { actProj_PhotozouSettingsExecute(); }, false);
  // Names count from 0 and captions from 1, both padded to two digits: i = 9 gives actBG_09 with
  // the caption number 10, and i = 10 gives actBG_10 with 11.
  for (int i = 0; i <= 10; ++i) {
    String n = i < 10 ? u"0" + IntText(i) : IntText(i);
    String caption = u"背景" + (i + 1 < 10 ? u"0" + IntText(i + 1) : IntText(i + 1));
    TAction& a = AddAction(u"actBG_" + n, bg, caption, {}, {}, false);
    a.Tag = i;
    a.ImageIndex = i;
    // Replaces the OnExecute made by AddAction, whose handler is empty here and would throw if
    // called. Guard and snapshot were part of it, so both are repeated. The number comes from the
    // sender's Tag, which lets one body serve all the numbered backgrounds.
    a.OnExecute = [this](TAction* sender) {
      Guarded([this, sender] {
        SetPageBackground(sender->Tag, String());
        PushUndoSnapshot();
      });
    };
  }
  AddAction(u"actBG_Import", bg, u"背景画像を読み込む...", {}, [this] { ImportBackground(); }, true);
  AddAction(u"actPrint", exp, u"PDFやイメージファイルとしてエクスポート...", {'E', ssCtrl | ssAlt},
            [this] { actPrintExecute(); }, false);
  AddAction(u"actAbout", String(), u"Quiltフォトアルバムについて...", {}, [this] { actAboutExecute(); }, false);

  // Pictures in ilMenu (the backgrounds' are their thumbnails in ilBackground).
  const std::pair<const char16_t*, TMenuImage> pictures[] = {
      {u"actPic_Copy", miCopy}, {u"actPic_Cut", miCut}, {u"actPic_Paste", miPaste},
      {u"actPic_SelectAll", miSelectPhotos}, {u"actPic_Delete", miDelete},
      {u"actPic_createExifMemo", miShootingMemo}, {u"actPic_CreateLinkedMemo", miLinkedMemo},
      {u"actPic_RotateClockwise", miRotateRight}, {u"actPic_RotateCounterClockwise", miRotateLeft},
      {u"actPic_FlipX", miFlip}, {u"actPic_ResetRotateFlip", miResetRotation},
      {u"actPic_ShowHideFrame", miFrame}, {u"actComment_New", miNewMemo},
      {u"actComment_PageTitleToggle", miPageTitle}, {u"actComment_Edit", miEditMemo},
      {u"actComment_SelectAll", miSelectMemos}, {u"actAlign_Top", miAlignTop}, {u"actAlign_Left", miAlignLeft},
      {u"actAlign_Right", miAlignRight}, {u"actAlign_Bottom", miAlignBottom}, {u"actAlign_CenterH", miCentreH},
      {u"actAlign_CenterV", miCentreV}, {u"actAlign_DistributeEquallyH", miDistributeH},
      {u"actAlign_DistributeEquallyV", miDistributeV}, {u"actJustify_CenterH", miPageCentreH},
      {u"actJustify_CenterHL", miPageCentreHL}, {u"actJustify_CenterHR", miPageCentreHR},
      {u"actJustify_CenterV", miPageCentreV}, {u"actAlbum_Create", miAlbumNew},
      {u"actAlbum_Delete", miAlbumDelete}, {u"actAlbum_FixPictureFileLink", miRelink},
      {u"actAlbum_ClearImageCache", miClearCache}, {u"actAlbum_Undo", miUndo},
      {u"actAlbum_FullScreen", miFullScreen}, {u"actAlbum_ListAndShare", miPhotoList},
      {u"actAlbum_RecoverSampleAlbums", miSamplesBack}, {u"actAlbum_RemoveSampleAlbums", miSamplesRemove},
      {u"actPage_MoveBefore", miPageBack}, {u"actPage_MoveAfter", miPageForward}, {u"actProj_Save", miSave},
      {u"actProj_Abort", miQuit}, {u"actProj_MakeBackupAll", miBackupAll},
      {u"actProj_BackupCurrentAlbum", miBackupAlbum}, {u"actProj_RestoreBackupAll", miRestore},
      {u"actProj_PhotozouSettings", miSharing}, {u"actPrint", miExport}, {u"actAbout", miAbout},
      {u"actPic_RenameFile", miRename}};
  // Find's result is used unchecked, so every name in the table must belong to an action added
  // above; a new entry needs its AddAction call first.
  for (const auto& [name, picture] : pictures) FActions.Find(name)->ImageIndex = picture;
}

void TfrmAlbumMain::AddBackgroundMenu(TMenuItem& parent) {
  TMenuItem& sub = parent.Add(u"台紙を変更");
  // The numbered background actions' image indexes count thumbnails in ilBackground, so this
  // submenu needs its own list in place of the ilMenu pictures of the menu around it.
  sub.SubMenuImages = ilBackground.get();
  // The names are padded as in CreateActions, 0 to 10 giving actBG_00 to actBG_10; both loops must
  // keep the same range and form.
  for (int i = 0; i <= 10; ++i)
    sub.AddAction(FActions.Find(u"actBG_" + (i < 10 ? u"0" + IntText(i) : IntText(i))));
  sub.AddSeparator();
  sub.AddAction(FActions.Find(u"actBG_Import"));
}

void TfrmAlbumMain::AddAlignMenu(TMenuItem& parent) {
  TMenuItem& sub = parent.Add(u"位置合わせ");
  for (const char16_t* name : {u"actAlign_Top", u"actAlign_Bottom", u"actAlign_Left", u"actAlign_Right",
                               u"-", u"actAlign_CenterH", u"actAlign_CenterV", u"-",
                               u"actAlign_DistributeEquallyH", u"actAlign_DistributeEquallyV", u"-",
                               u"actJustify_CenterH", u"actJustify_CenterV", u"actJustify_CenterHL",
                               u"actJustify_CenterHR"}) {
    // The dash stands for a separator. Wrapping the name in a String compares the text; two
    // char16_t pointers would compare addresses.
    if (String(name) == u"-") sub.AddSeparator();
    else sub.AddAction(FActions.Find(name));
  }
}

void TfrmAlbumMain::CreateMenus() {
  // Entries are appended in the order of the calls, so where AddBackgroundMenu, AddAlignMenu and
  // the submenus stand between calls of add decides the layout of the menu.
  auto add = [this](TMenuItem& menu, std::initializer_list<const char16_t*> names) {
    for (const char16_t* name : names) {
      if (String(name) == u"-") menu.AddSeparator();
      else menu.AddAction(FActions.Find(name));
    }
  };
  AdvPopupMenu1 = std::make_unique<TPopupMenu>();
  AdvPopupMenu1->Name = u"AdvPopupMenu1";
  AdvPopupMenu1->SetImages(ilMenu.get());
  TMenuItem& m1 = AdvPopupMenu1->Root();
  add(m1, {u"actPic_Paste", u"-"});
  AddBackgroundMenu(m1);
  add(m1, {u"actPic_SelectAll", u"actComment_SelectAll", u"-", u"actComment_New",
           u"actComment_PageTitleToggle", u"-", u"actAlbum_Undo"});

  pmPicture = std::make_unique<TPopupMenu>();
  pmPicture->Name = u"pmPicture";
  pmPicture->SetImages(ilMenu.get());
  TMenuItem& mp = pmPicture->Root();
  TMenuItem& rotate = mp.Add(u"写真の回転");
  add(rotate, {u"actPic_RotateClockwise", u"actPic_RotateCounterClockwise", u"-", u"actPic_FlipX", u"-",
               u"actPic_ResetRotateFlip"});
  // The pointer is kept after this method ends, so the item must stay at its address while more
  // entries are added to mp. It is set before BuildPictureSizeMenu is called.
  miPictureSize = &mp.Add(u"写真サイズ");
  BuildPictureSizeMenu();
  AddAlignMenu(mp);
  add(mp, {u"actPic_ShowHideFrame", u"-", u"actPic_SelectAll", u"actPic_Cut", u"actPic_Copy",
           u"actPic_Paste", u"actPic_Delete", u"-"});
  // The caption is set after adding, because the pop-ups for photos and memos word this command
  // differently from its action in CreateActions.
  mp.AddAction(FActions.Find(u"actPic_CreateLinkedMemo")).Caption = u"選択した写真とリンクしたメモを作成";
  add(mp, {u"actPic_createExifMemo", u"-", u"actPic_RenameFile", u"actAlbum_Undo"});

  pmMemo = std::make_unique<TPopupMenu>();
  pmMemo->Name = u"pmMemo";
  pmMemo->SetImages(ilMenu.get());
  TMenuItem& mm = pmMemo->Root();
  add(mm, {u"actComment_New"});
  mm.AddAction(FActions.Find(u"actPic_CreateLinkedMemo")).Caption = u"選択した写真とリンクしたメモを作成";
  add(mm, {u"-", u"actComment_Edit", u"-"});
  AddAlignMenu(mm);
  add(mm, {u"-", u"actComment_SelectAll", u"actPic_Cut", u"actPic_Copy", u"actPic_Paste", u"actPic_Delete",
           u"-", u"actAlbum_Undo"});

  pmOthers = std::make_unique<TPopupMenu>();
  pmOthers->Name = u"pmOthers";
  pmOthers->SetImages(ilMenu.get());
  TMenuItem& mo = pmOthers->Root();
  add(mo, {u"actPrint", u"-", u"actAlbum_FullScreen", u"-", u"actProj_PhotozouSettings",
           u"actAlbum_ListAndShare", u"-", u"actComment_PageTitleToggle"});
  AddBackgroundMenu(mo);
  add(mo, {u"-", u"actAlbum_FixPictureFileLink", u"actAlbum_ClearImageCache", u"-",
           u"actProj_BackupCurrentAlbum", u"actProj_MakeBackupAll", u"actProj_RestoreBackupAll", u"-"});
  TMenuItem& samples = mo.Add(u"サンプルアルバム");
  add(samples, {u"actAlbum_RemoveSampleAlbums", u"actAlbum_RecoverSampleAlbums"});
  add(mo, {u"-", u"actAlbum_Undo", u"-", u"actProj_Save", u"actProj_Abort"});
}

// The tests go from two exact names to the actJustify_ prefix, 11 characters long, and end with
// the rest: actJustify_CenterV goes to CentreOnPage and actAlign_Left to actAlign_TopExecute,
// which gets the name to tell which edge or centre is meant. A new name that matches none of the
// tests also ends up there.
void TfrmAlbumMain::RunAlignment(const String& Action) {
  if (Action == u"actAlign_DistributeEquallyH") DistributeEqually(true);
  else if (Action == u"actAlign_DistributeEquallyV") DistributeEqually(false);
  else if (Action.compare(0, 11, u"actJustify_") == 0) CentreOnPage(Action);
  else actAlign_TopExecute(Action);
}

// ---- link labels

void TfrmAlbumMain::htlbAlbumMenuAnchorClick(const String& Anchor) {
  if (Anchor == u"create") actAlbum_CreateExecute();
  else if (Anchor == u"delete") actAlbum_DeleteExecute();
}

void TfrmAlbumMain::htlbAlbumTitleAnchorClick(const String& Anchor) {
  // These anchors are written by UpdateAlbumTitleLabel and must stay the same in both; an unknown
  // anchor does nothing.
  if (Anchor == u"edit_album_name") EditAlbumName();
  else if (Anchor == u"edit_page_name") EditPageName();
}

void TfrmAlbumMain::htlbFullScreenAnchorClick(const String& Anchor) {
  if (Anchor == u"about") actAboutExecute();
  else if (Anchor == u"export") actPrintExecute();
  else if (Anchor == u"fullscreen") ToggleFullScreen();
  else if (Anchor == u"list") ShowPhotoList();
  else if (Anchor == u"help") ShowHelpContext(10);
}

void TfrmAlbumMain::htlbPageMenuAnchorClick(const String& Anchor) {
  if (Anchor == u"go_back") GoPreviousPage();
  else if (Anchor == u"go_next") GoNextPage();
  else if (Anchor == u"add_page") AddPage();
  else if (Anchor == u"delete_page") DeleteCurrentPage();
  else if (Anchor == u"move_back") MovePageBack();
  else if (Anchor == u"move_forward") MovePageForward();
  else if (Anchor.compare(0, 2, u"pg") == 0) {
    // The digits after pg are the page's index counted from 0, as UpdatePageMenu writes them: pg4
    // shows the fifth page. Text that is no number gives index 0. Since the test looks at two
    // characters only, a later anchor beginning with pg would end up here.
    if (FCurrentAlbum) ShowPage(FCurrentAlbum, StrToIntDef(Anchor.substr(2), 0), true);
  } else if (Anchor == u"add_photo") AddPhotos();
  else if (Anchor == u"add_photo_from_folder") AddPhotosFromFolder();
  else if (Anchor == u"others") PopupOthersMenu();
  else if (Anchor == u"organize_photo") RelayoutPhotos();
  else if (Anchor == u"selPhoto") PopupPictureMenu();
  else if (Anchor == u"selMemo") PopupMemoMenu();
}

void TfrmAlbumMain::HTMLabel1AnchorClick(const String& Anchor) {
  if (Anchor == u"update") BuildFolderTree();
}

// ---- page menu

void TfrmAlbumMain::UpdatePageMenu() {
  if (!FCurrentAlbum) return;
  const int k = FCurrentAlbum->ActivePageIdx, n = FCurrentAlbum->Count();
  const String grey = u"<font color=\"#aaaaaa\">";
  const String deleteItem = u"<img src=\"idx:7\">ページを削除";
  String menu = u"<a href=\"add_photo\"><img src=\"idx:3\">写真を追加</a>  |  "
                u"<a href=\"organize_photo\">レイアウトを変更</a>  |  "
                u"<a href=\"add_page\"><img src=\"idx:6\">ページを追加</a> | ";
  menu += n > 0 ? u"<a href=\"delete_page\">" + deleteItem + u"</a>" : grey + deleteItem + u"</font>";
  menu += u" | <a href=\"selPhoto\"><img src=\"selphoto\">写真...</a> | "
          u"<a href=\"selMemo\"><img src=\"selmemo\">メモ...</a> | <a href=\"others\">その他</a>";

  // An index outside the album gives an empty page caption, which makes UpdateAlbumTitleLabel
  // leave the page part out.
  UpdateAlbumTitleLabel(k >= 0 && k < n ? FCurrentAlbum->getPageCaption(FCurrentAlbum->GetItem(k)) : String());

  String numbers;
  const String back = u"&lt;&lt;前ページ", next = u"次ページ&gt;&gt;";
  numbers += k != 0 ? u"<a href=\"go_back\">" + back + u"</a>" : grey + back + u"</font>";
  numbers += u" ";
  // The current page is a red number without a link. The others link by index but show the number
  // counted from 1, so index 2 reads 3.
  for (int i = 0; i < n; ++i) {
    if (i == k) numbers += u"<font color=\"#ff0000\"><b>" + IntText(i + 1) + u"</b></font>  ";
    else numbers += u"<a href=\"pg" + IntText(i) + u"\">" + IntText(i + 1) + u"</a>  ";
  }
  // On the last of three pages, k = 2 and n = 3, so 2 < 2 is false and the item is grey. An empty
  // album with k = 0 gets both items grey.
  numbers += k < n - 1 ? u"<a href=\"go_next\">" + next + u"</a>" : grey + next + u"</font>";
  numbers = u"<p align=\"right\">" + numbers + u"</p>&nbsp;&nbsp;";

  // The same limits as in MovePageBack and MovePageForward. Those methods test again because the
  // label's anchors call them without looking at the actions' Enabled.
  FActions.Find(u"actPage_MoveBefore")->Enabled = k > 0;
  FActions.Find(u"actPage_MoveAfter")->Enabled = k < n - 1;
  SetLabelHTML(*htlbPageMenu, menu);
  SetLabelHTML(*htlbPageNumbers, numbers);
}

void TfrmAlbumMain::UpdateAlbumTitleLabel(const String& PageCaption) {
  String text = u"アルバム名： ";
  if (FCurrentAlbum) text += FCurrentAlbum->Title + u" <a href=\"edit_album_name\">編集</a>";
  if (!PageCaption.empty()) text += u" ／ ページ名： " + PageCaption + u" <a href=\"edit_page_name\">編集</a>";
  SetLabelHTML(*htlbAlbumTitle, text);
}

// ---- page commands

void TfrmAlbumMain::GoPreviousPage() {
  // The index is passed on unlimited: from the first page this is -1, and from the last page
  // GoNextPage passes Count(). ShowPage has to deal with both.
  if (FCurrentAlbum) ShowPage(FCurrentAlbum, FCurrentAlbum->ActivePageIdx - 1, true);
}

void TfrmAlbumMain::GoNextPage() {
  if (FCurrentAlbum) ShowPage(FCurrentAlbum, FCurrentAlbum->ActivePageIdx + 1, true);
}

void TfrmAlbumMain::MovePageBack() {
  if (!FCurrentAlbum) return;
  const int k = FCurrentAlbum->ActivePageIdx;
  if (k <= 0 || k >= FCurrentAlbum->Count()) return;
  FCurrentAlbum->Move(k, k - 1);
  ChangedWithoutSnapshot();
  // The moved page now lies at k - 1, so showing that index keeps the user on it: a page at index
  // 3 ends at 2, and 2 is shown.
  ShowPage(FCurrentAlbum, k - 1, true);
}

void TfrmAlbumMain::MovePageForward() {
  if (!FCurrentAlbum) return;
  const int k = FCurrentAlbum->ActivePageIdx;
  // The last page has no index after it, so the upper limit is one lower than in MovePageBack:
  // with four pages, 2 may move to 3 and 3 stays.
  if (k < 0 || k >= FCurrentAlbum->Count() - 1) return;
  FCurrentAlbum->Move(k, k + 1);
  ChangedWithoutSnapshot();
  ShowPage(FCurrentAlbum, k + 1, true);
}

void TfrmAlbumMain::AddPage() {
  if (!FCurrentAlbum) return;
  // The default title and the photo set go in by address, so both must stay alive as long as the
  // page may use them. The album owns the page from here on.
  FCurrentAlbum->Add(new TQB_Page(&FCurrentAlbum->PageTitleDefault(), &FAlbums->AllPhotos()));
  PushUndoSnapshot();
  ShowPage(FCurrentAlbum, FCurrentAlbum->Count() - 1, true);
  StartEditingSelectedNode();
}

void TfrmAlbumMain::DeleteCurrentPage() {
  TQB_Page* page = ActivePage();
  if (!page) return;
  if (MessageDlg(MainTexts::ConfirmDeletePage, TMsgDlgType::mtConfirmation, 0, true) != mrYes) return;
  // Taken before Remove changes the album, for use after it: with the page at 1 deleted, index 1
  // is the former page 2. Deleting the last page leaves k equal to Count() for ShowPage to settle.
  const int k = FCurrentAlbum->ActivePageIdx;
  // The canvas's window is taken out of its parent before the page goes; a page that has no canvas
  // skips this.
  if (page->FlexPanel.Get()) page->FlexPanel.Get()->Window().SetParentControl(nullptr);
  // The snapshot and ShowPage below must not find the removed page as the current one.
  if (FCurrentPage == page) FCurrentPage = nullptr;
  FCurrentAlbum->Remove(page);
  // The album owns its pages; the removed one is freed once the next page shows.
  std::unique_ptr<TQB_Page> removed(page);
  PushUndoSnapshot();
  ShowPage(FCurrentAlbum, k, true);
}

TPoint TfrmAlbumMain::MenuPopupPoint() const {
  // The menu opens 10 to the right of and 15 below the pointer, so a click at 100, 200 gives 110,
  // 215.
  TPoint p = MouseCursorPos();
  return {p.X + 10, p.Y + 15};
}

void TfrmAlbumMain::PopupOthersMenu() {
  // Runs before Popup here and in the two methods below, so that the pictures are there when the
  // menu opens.
  EnsureMenuPictures();
  TPoint p = MenuPopupPoint();
  pmOthers->Popup(p.X, p.Y);
}

void TfrmAlbumMain::PopupMemoMenu() {
  EnsureMenuPictures();
  TPoint p = MenuPopupPoint();
  pmMemo->Popup(p.X, p.Y);
}

void TfrmAlbumMain::PopupPictureMenu() {
  EnsureMenuPictures();
  TPoint p = MenuPopupPoint();
  pmPicture->Popup(p.X, p.Y);
}

void TfrmAlbumMain::actAboutExecute() {
  if (TfrmAbout* about = AboutForm()) about->ShowAsAboutBox();
}
