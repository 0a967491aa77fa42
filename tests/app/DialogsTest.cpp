// The main window's small dialogs: captions, items and defaults, results of their buttons, Esc,
// help pages, and their own rules (the folder-import dialog's checks, the memo editor's filling).
#include "MainWindowFixture.h"

#include "app/FrmQB_AlbumName.h"
#include "app/FrmQB_ExportOptions.h"
#include "app/FrmQB_ImportPhoto.h"
#include "app/FrmQB_MemoEdit.h"
#include "app/FrmQB_Organize.h"
#include "app/FrmQB_PhotoList.h"
#include "app/FrmQB_PhotozouAssociation.h"
#include "app/FrmQB_PhotozouSettings.h"
#include "app/FrmQB_SelectImportMethod.h"
#include "controls/panels/AdvSpinEdit.h"
#include "controls/panels/TrackBar.h"
#include "model/Memo.h"
#include "model/Page.h"
#include "model/Photo.h"
#include "model/PictureSize.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "platform/windows/Application.h"
#include "platform/windows/FormFrame.h"
#include "platform/windows/Help.h"
#include "platform/windows/Shell.h"
#include "support/ShotSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// The help pages opened while it lives.
struct THelpLog {
  std::vector<String> opened;
  THelpLog() {
    SetShellCommandRecorderForTesting(
        [this](const String&, const std::vector<String>& args) { opened.push_back(args.at(0)); });
  }
  ~THelpLog() { SetShellCommandRecorderForTesting(nullptr); }
  static String Page(int context) { return FileUrl(HelpFileOfContext(context)); }
};

// The messages shown while it lives, answered with OK.
struct TMessageLog {
  struct TEntry {
    String text;
    TMsgDlgType type;
    int help;
  };
  std::vector<TEntry> shown;
  TMessageLog() {
    SetMessageDlgHandlerForTesting([this](const String& text, TMsgDlgType type, int help, bool) {
      shown.push_back({text, type, help});
      return int(mrOk);
    });
  }
  ~TMessageLog() { SetMessageDlgHandlerForTesting(nullptr); }
};

std::vector<String> ItemsOf(const TStringList& list) {
  std::vector<String> items;
  for (int i = 0; i < list.Count(); ++i) items.push_back(list[i]);
  return items;
}

TEST(Dialogs, EscClosesEveryDialogWithCancel) {
  TFrmAlbumName name;
  TFrmOrganize organize;
  TfrmSelectImportMethod method;
  TFrmImportPhoto import;
  TFrmMemoEdit memo;
  for (TDialogForm* form : std::vector<TDialogForm*>{&name, &organize, &method, &import, &memo}) {
    SCOPED_TRACE(std::string(form->Name.begin(), form->Name.end()));
    EXPECT_TRUE(form->KeyPreview);
    bool consumed = false;
    EXPECT_EQ(RunModal(*form, [&] { consumed = form->HandleKey(VK_ESCAPE, 0); }), mrCancel);
    EXPECT_TRUE(consumed);
    // Other keys go on to the controls.
    EXPECT_FALSE(form->HandleKey('A', 0));
  }
}

// Enter runs the default button from any control that leaves it to the dialog (combo boxes, the
// pixel-size spin edit, the track bar), the focused button itself when a button has the focus, and
// breaks the line in a multi-line edit; Esc cancels.
TEST(Dialogs, EnterRunsTheDefaultButtonAndEscCancels) {
  TFrmExportOptions exportOptions;
  TFrmOrganize organize;
  TFrmMemoEdit memo;
  TFrmAlbumName name;
  struct Case {
    const char* what;
    TForm& form;
    TCustomControl* focus;
    TKey key;
    int result;
  } cases[] = {
      {"export, format combo, Enter", exportOptions, exportOptions.cmbExportFormat(), VK_RETURN, mrOk},
      {"export, paper combo, Enter", exportOptions, exportOptions.cmbPaperSize(), VK_RETURN, mrOk},
      {"export, pixel size, Enter", exportOptions, exportOptions.seImageSize(), VK_RETURN, mrOk},
      {"export, quality, Enter", exportOptions, exportOptions.trackImageQuality(), VK_RETURN, mrOk},
      {"export, format combo, Esc", exportOptions, exportOptions.cmbExportFormat(), VK_ESCAPE, mrCancel},
      {"export, pixel size, Esc", exportOptions, exportOptions.seImageSize(), VK_ESCAPE, mrCancel},
      {"organize, page choice, Enter", organize, &organize.rgTargetPages, VK_RETURN, mrOk},
      {"memo, colour track bar, Enter", memo, &memo.TrackBar1, VK_RETURN, mrOk},
      {"naming, focused cancel button, Enter", name, &name.btnCancel, VK_RETURN, mrCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.focus, nullptr);
    EXPECT_EQ(RunModal(c.form,
                       [&] {
                         c.focus->SetFocus();
                         SimulateWindowKey(c.form, c.key, 0, c.key == VK_RETURN ? u"\r" : u"\x1b");
                         // A key the dialog left alone closes nothing: end the show for the test.
                         if (c.form.ModalResult() == 0) c.form.SetModalResult(mrAbort);
                       }),
              c.result);
  }

  // Enter in the memo's text breaks the line and leaves the dialog open.
  memo.Memo1.SetText(u"a");
  EXPECT_EQ(RunModal(memo,
                     [&] {
                       memo.Memo1.SetFocus();
                       SimulateWindowKey(memo, VK_RETURN, 0, u"\r");
                       if (memo.ModalResult() == 0) memo.SetModalResult(mrAbort);
                     }),
            mrAbort);
  EXPECT_NE(memo.Memo1.Text(), u"a") << "a line break was typed";

  // With ReturnIsTab the spin edit's Enter moves the focus on instead.
  exportOptions.seImageSize()->SetReturnIsTab(true);
  EXPECT_EQ(RunModal(exportOptions,
                     [&] {
                       exportOptions.seImageSize()->SetFocus();
                       SimulateWindowKey(exportOptions, VK_RETURN, 0, u"\r");
                       if (exportOptions.ModalResult() == 0) exportOptions.SetModalResult(mrAbort);
                     }),
            mrAbort);
}

// The window system shows each dialog's caption alone; a dialog that cannot size has neither a
// minimise nor a maximise button.
TEST(Dialogs, FramesShowTheCaptionAloneAndFixedDialogsNoMinimiseOrMaximise) {
  const String title = Application()->Title();
  Application()->SetTitle(u"Quiltフォトアルバム");
  TFrmAlbumName name;
  TfrmSelectImportMethod method;
  TFrmExportOptions exportOptions;
  TfrmPhotozouSettings account;
  TFrmOrganize organize;
  TFrmMemoEdit memo;
  TfrmPhotozou_Association link;
  for (TForm* form : std::vector<TForm*>{&name, &method, &exportOptions, &account, &organize, &memo, &link}) {
    SCOPED_TRACE(std::string(form->Name.begin(), form->Name.end()));
    form->Show();
    EXPECT_FALSE(form->Caption().empty());
    EXPECT_EQ(FrameCaption(*form), form->Caption());
    EXPECT_EQ(BorderIcons(*form), biSystemMenu);
    form->Hide();
  }
  TfrmPhotoList photos;
  EXPECT_EQ(BorderIcons(photos), biSystemMenu | biMinimize | biMaximize) << "it sizes";
  Application()->SetTitle(title);
}

// Dialogs laid out for one size offer the user no sizing (the window manager then draws no
// sizing handle along their bottom edge); the photo list follows the size the user gives it.
TEST(Dialogs, OnlyThePhotoListCanBeResized) {
  TFrmAlbumName name;
  TFrmOrganize organize;
  TfrmSelectImportMethod method;
  TFrmImportPhoto import;
  TFrmMemoEdit memo;
  TFrmExportOptions exportOptions;
  TfrmPhotozouSettings account;
  TfrmPhotozou_Association link;
  TfrmPhotoList photos;
  for (TForm* form : std::vector<TForm*>{&name, &organize, &method, &import, &memo, &exportOptions, &account, &link}) {
    SCOPED_TRACE(std::string(form->Name.begin(), form->Name.end()));
    const int width = form->ClientWidth(), height = form->ClientHeight();
    form->Show();
    EXPECT_FALSE(form->Sizeable());
    EXPECT_EQ(form->ClientWidth(), width);
    EXPECT_EQ(form->ClientHeight(), height);
    form->Hide();
  }
  EXPECT_TRUE(photos.Sizeable());
}

TEST(AlbumNameDialog, ControlsButtonsAndHelpByWhatIsNamed) {
  TFrmAlbumName dlg;
  EXPECT_EQ(dlg.Caption(), u"ページ／アルバム／グループ名");
  EXPECT_EQ(dlg.cmbGroupName.Style(), csDropDown);
  EXPECT_EQ(dlg.btnOK.Caption(), u"OK");
  EXPECT_TRUE(dlg.btnOK.Default());
  EXPECT_EQ(dlg.btnCancel.Caption(), u"キャンセル");
  EXPECT_EQ(dlg.btnHelp.Caption(), u"ヘルプ");
  // A group name of one's own, not in the list.
  dlg.cmbGroupName.Items.Add(u"旅行");
  dlg.cmbGroupName.ItemsChanged();
  dlg.cmbGroupName.SimulateTyping(u"家族");
  EXPECT_EQ(dlg.cmbGroupName.Text(), u"家族");

  THelpLog help;
  dlg.btnHelp.Click();
  dlg.edPageName.SetEnabled(false);
  dlg.btnHelp.Click();
  EXPECT_EQ(help.opened, (std::vector<String>{THelpLog::Page(100), THelpLog::Page(210)}));
  EXPECT_NE(THelpLog::Page(100), THelpLog::Page(210));
  EXPECT_EQ(dlg.ModalResult(), mrNone);  // help keeps it open

  EXPECT_EQ(RunModal(dlg, [&] { dlg.btnOK.Click(); }), mrOk);
  EXPECT_EQ(RunModal(dlg, [&] { dlg.btnCancel.Click(); }), mrCancel);
  // Enter clicks the default button, OK; not while it is disabled.
  EXPECT_EQ(RunModal(dlg, [&] { dlg.HandleKey(VK_RETURN, 0); }), mrOk);
  bool stayedOpen = false;
  EXPECT_EQ(RunModal(dlg, [&] {
              dlg.btnOK.SetEnabled(false);
              dlg.HandleKey(VK_RETURN, 0);
              stayedOpen = dlg.ModalResult() == mrNone;
              dlg.HandleKey(VK_ESCAPE, 0);
            }),
            mrCancel);
  EXPECT_TRUE(stayedOpen);
}

TEST(OrganizeDialog, ItemsAndDefaults) {
  TFrmOrganize dlg;
  EXPECT_EQ(dlg.Caption(), u"写真の整理");
  EXPECT_EQ(dlg.rgTargetPages.Caption(), u"整理するページ");
  EXPECT_EQ(ItemsOf(dlg.rgTargetPages.Items),
            (std::vector<String>{u"このページの写真のみを整理", u"このページ以降の写真を整理",
                                 u"このアルバムの全て写真を整理"}));
  EXPECT_EQ(dlg.rgTargetPages.Columns(), 3);
  EXPECT_EQ(dlg.rgTargetPages.ItemIndex(), 0);
  EXPECT_EQ(dlg.rgWhereToAddPhotos.Caption(), u"写真の追加先");
  EXPECT_EQ(ItemsOf(dlg.rgWhereToAddPhotos.Items), (std::vector<String>{u"このページに追加", u"新しいページに追加"}));
  EXPECT_EQ(dlg.rgWhereToAddPhotos.ItemIndex(), 0);
  EXPECT_EQ(dlg.chkAutoCreateNewPage.Caption(),
            u"ページ中の写真が以下の枚数を超える場合、自動的に次のページを作成する。");
  EXPECT_FALSE(dlg.chkAutoCreateNewPage.Checked());
  EXPECT_EQ(dlg.cmbPhotoPerPage.Text(), u"6 枚");
  EXPECT_EQ(ItemsOf(dlg.cmbPageLayout.Items), (std::vector<String>{u"フリーレイアウト"}));
  EXPECT_EQ(dlg.cmbPageLayout.ItemIndex(), 0);
  EXPECT_EQ(dlg.btnOK.Caption(), u"実行");

  // One item per print size, the size as its object; the second ("Ｌ版") chosen.
  TQB_PictureSizeList& sizes = PictureSizeList();
  ASSERT_EQ(dlg.cmbPicSize.Items.Count(), sizes.Count());
  for (int i = 0; i < sizes.Count(); ++i) {
    EXPECT_EQ(dlg.cmbPicSize.Items[i], sizes.getCaption(i));
    EXPECT_EQ(dlg.cmbPicSize.Items.Objects(i), sizes.GetItem(i));
  }
  EXPECT_EQ(dlg.cmbPicSize.ItemIndex(), 1);
  EXPECT_EQ(dlg.PictureSize(), sizes.GetItem(1));
  EXPECT_EQ(dlg.PictureSize()->Name(), u"Ｌ版");
}

TEST(OrganizeDialog, PhotosPerPageOfEveryChoice) {
  TFrmOrganize dlg;
  const std::vector<String> items{u"無制限", u"1 枚", u"2 枚", u"3 枚", u"4 枚", u"6 枚", u"8 枚", u"9 枚", u"12 枚", u"16 枚"};
  const int perPage[] = {0, 1, 2, 3, 4, 6, 8, 9, 12, 16};
  ASSERT_EQ(ItemsOf(dlg.cmbPhotoPerPage.Items), items);
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    dlg.cmbPhotoPerPage.SimulateSelect(i);
    EXPECT_EQ(dlg.PhotosPerPage(), perPage[i]) << i;
  }
}

TEST(OrganizeDialog, HelpForImportOrRelayout) {
  TFrmOrganize dlg;
  THelpLog help;
  dlg.rgTargetPages.Hide();  // an import
  dlg.btnHelp.Click();
  dlg.rgTargetPages.Show();  // a re-layout
  dlg.rgWhereToAddPhotos.Hide();
  dlg.btnHelp.Click();
  EXPECT_EQ(help.opened, (std::vector<String>{THelpLog::Page(220), THelpLog::Page(230)}));
  EXPECT_EQ(RunModal(dlg, [&] { dlg.btnOK.Click(); }), mrOk);
}

TEST(SelectImportMethodDialog, EachChoiceHasItsResult) {
  TfrmSelectImportMethod dlg;
  EXPECT_EQ(dlg.Caption(), u"写真のインポート");
  struct TChoice {
    TButton& button;
    const char16_t* caption;
    int result;
  };
  const TChoice choices[] = {{dlg.btnFolderTree, u"フォルダツリーから選ぶ", mrOk},
                             {dlg.btnAnyFolder, u"任意のフォルダから選ぶ", mrAll},
                             {dlg.btnFiles, u"ファイルを直接指定する", mrYes},
                             {dlg.btnCancel, u"キャンセル", mrCancel}};
  for (const TChoice& c : choices) {
    EXPECT_EQ(c.button.Caption(), c.caption);
    EXPECT_EQ(RunModal(dlg, [&] { c.button.Click(); }), c.result);
  }
  THelpLog help;
  dlg.btnHelp.Click();
  EXPECT_EQ(help.opened, (std::vector<String>{THelpLog::Page(230)}));
  // Its picture is shipped and shows whole beside the question.
  ASSERT_NE(dlg.Image1.Picture(), nullptr);
  EXPECT_EQ(dlg.Image1.Width(), dlg.Image1.Picture()->Width());
  EXPECT_EQ(dlg.Image1.Height(), dlg.Image1.Picture()->Height());
  const TPixelImage shown = dlg.Image1.PaintToImage();
  EXPECT_EQ(shown.Pixel(10, 20), dlg.Image1.Picture()->Image().Pixel(10, 20));
  SaveShot(dlg.Grab(), u"import-method-dialog.png");
}

// The folder-import dialog with four thumbnails a.jpg to d.jpg of one folder.
class ImportPhotoDialog : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char16_t* name : {u"a.jpg", u"b.jpg", u"c.jpg", u"d.jpg"}) {
      auto* item = static_cast<TImageListItem*>(dlg.ilvSrc.Items().Add());
      item->SetAbsoluteName(folder.File(name));
    }
  }
  TImageListItem& Item(int i) { return *dlg.ilvSrc.Items()[i]; }
  std::string Checks() {
    std::string s;
    for (int i = 0; i < dlg.ilvSrc.Items().Count(); ++i) s += Item(i).Checked() ? 'x' : '.';
    return s;
  }
  void Select(const std::string& marks) {
    for (int i = 0; i < static_cast<int>(marks.size()); ++i) Item(i).SetSelected(marks[i] == 's');
  }
  void SetChecks(const std::string& marks) {
    for (int i = 0; i < static_cast<int>(marks.size()); ++i) Item(i).SetChecked(marks[i] == 'x');
  }
  // A click on the picture of item i, through the view's mouse input.
  void ClickItem(int i, TShiftState shift = 0) {
    TRect r = Item(i).DisplayRect(TDisplayCode::drIcon);
    int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
    dlg.ilvSrc.HandleMouseDown(TMouseButton::mbLeft, shift | ssLeft, x, y);
    dlg.ilvSrc.HandleMouseUp(TMouseButton::mbLeft, shift, x, y);
  }
  TTempDir folder;
  TFrmImportPhoto dlg;
};

TEST_F(ImportPhotoDialog, CheckButtons) {
  EXPECT_EQ(dlg.Caption(), u"写真をアルバムに追加...");
  Select("s.s.");
  dlg.btnCheckSelected.Click();
  EXPECT_EQ(Checks(), "x.x.");
  dlg.btnCheckAll.Click();
  EXPECT_EQ(Checks(), "xxxx");
  dlg.btnClearCheck.Click();
  EXPECT_EQ(Checks(), "....");
}

TEST_F(ImportPhotoDialog, ImportCheckedTakesThePathsInItemOrderOrAsksForAChoice) {
  TMessageLog messages;
  bool stayedOpen = false;
  int result = RunModal(dlg, [&] {
    dlg.btnImportChecked.Click();
    stayedOpen = dlg.Visible() && dlg.ModalResult() == mrNone;
    SetChecks(".x.x");
    dlg.btnImportChecked.Click();
  });
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, u"アルバムに追加したい写真のチェックボックスにチェックを入れて下さい");
  EXPECT_EQ(messages.shown[0].type, TMsgDlgType::mtError);
  EXPECT_EQ(messages.shown[0].help, 0);
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(ItemsOf(dlg.FFiles), (std::vector<String>{folder.File(u"b.jpg"), folder.File(u"d.jpg")}));
}

struct TClickCase {
  const char* name;
  const char* checksBefore;
  int first;  // clicked before without keys (-1: none), remembered as the focused item
  int item;
  TShiftState shift;
  const char* selectedBefore;  // selection just before the click ("s" marks)
  const char* checksAfter;
};

TEST_F(ImportPhotoDialog, ClickRules) {
  const TClickCase cases[] = {
      // A plain click selects only the item and toggles its check.
      {"plain toggles", "....", -1, 2, 0, nullptr, "..x."},
      {"plain toggles back", "..x.", -1, 2, 0, nullptr, "...."},
      // Ctrl adds to the selection: every selected item becomes checked.
      {"ctrl checks the selection", "x...", -1, 3, ssCtrl, "s.s.", "x.xx"},
      // Ctrl on a selected picture keeps it selected: every selected item is checked.
      {"ctrl on a selected item", "...x", -1, 3, ssCtrl, "s..s", "x..x"},
      // Shift: the range takes the check of the item focused before.
      {"shift takes the remembered check", "....", 0, 2, ssShift, nullptr, "xxx."},
  };
  for (const TClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    dlg.FLastFocusedItem = nullptr;
    Select("....");
    SetChecks(c.checksBefore);
    if (c.first >= 0) {
      SetChecks("....");
      ClickItem(c.first);  // checks it and is remembered
      EXPECT_EQ(dlg.FLastFocusedItem, &Item(c.first));
    }
    if (c.selectedBefore) {
      Select(c.selectedBefore);
      SetChecks(c.checksBefore);
    }
    ClickItem(c.item, c.shift);
    EXPECT_EQ(Checks(), c.checksAfter);
    EXPECT_EQ(dlg.FLastFocusedItem, &Item(c.item));
  }
}

TEST_F(ImportPhotoDialog, ACheckBoxClickTogglesOnlyThatBox) {
  Select("s...");
  SetChecks("....");
  TRect box = dlg.ilvSrc.CheckBoxOf(&Item(2));
  int x = (box.Left + box.Right) / 2, y = (box.Top + box.Bottom) / 2;
  for (const char* expected : {"..x.", "...."}) {
    dlg.ilvSrc.HandleMouseDown(TMouseButton::mbLeft, ssLeft, x, y);
    dlg.ilvSrc.HandleMouseUp(TMouseButton::mbLeft, 0, x, y);
    EXPECT_EQ(Checks(), expected);
    EXPECT_EQ(dlg.FLastFocusedItem, &Item(2));
  }
}

TEST_F(ImportPhotoDialog, ARememberedItemThatWentIsForgotten) {
  ClickItem(1);
  dlg.ilvSrc.Clear();
  auto* item = static_cast<TImageListItem*>(dlg.ilvSrc.Items().Add());
  item->SetAbsoluteName(folder.File(u"e.jpg"));
  ClickItem(0, ssShift);  // no remembered item: the click toggles
  EXPECT_EQ(Checks(), "x");
}

// A page with two photos, the first 400 x 300 and named, the second 300 x 400.
class MemoEditDialog : public ::testing::Test {
protected:
  MemoEditDialog() : page(nullptr, &allPhotos) {
    const int sizes[][2] = {{400000, 300000}, {300000, 400000}};
    for (int i = 0; i < 2; ++i) {
      auto* photo = new TQB_Photo;
      photo->FilePath = folder.File(i == 0 ? u"first.jpg" : u"second.jpg");
      photo->GUID = i == 0 ? u"{00000000-0000-0000-0000-000000000001}" : u"{00000000-0000-0000-0000-000000000002}";
      photo->Width = sizes[i][0];
      photo->Height = sizes[i][1];
      page.Photos().Add(photo);
    }
    page.Photos()[0]->Title = u"海";
    memo.Text = u"一行目\r\n二行目";
    memo.Font().SetName(u"MS UI Gothic");
    memo.Font().SetSize(10);
    memo.Font().SetColor(0x0000FF);
    memo.BackgroundColor = 0x00FFEE;
    memo.Transparency = 40;
    memo.RoundValue = 60;
    memo.Rounded = false;
    memo.ShowUnderLines = true;
    memo.Centered = true;
  }
  void Fill(std::vector<TQB_Memo*> memos) {
    dlg.FSelectedMemoList = std::move(memos);
    dlg.FPage = &page;
    dlg.setValues();
  }
  TTempDir folder;
  TStringList allPhotos;
  TQB_Page page;
  TQB_Memo memo, other;
  TFrmMemoEdit dlg;
};

TEST_F(MemoEditDialog, OneMemoFillsEveryControl) {
  EXPECT_EQ(dlg.Caption(), u"メモの設定");
  EXPECT_EQ(dlg.AdvSpinEdit1.Value(), 10);
  for (TAdvColorSelector* selector : {&dlg.AdvColorSelector1, &dlg.AdvColorSelector2}) {
    EXPECT_EQ(selector->Style(), ssCombo);
    EXPECT_EQ(selector->Tools().Count(), 42);  // "Automatic", 40 colours, "More Colors..."
  }
  EXPECT_EQ(dlg.AdvSpinEdit1.MinValue(), 5);
  EXPECT_EQ(dlg.AdvSpinEdit1.MaxValue(), 50);
  for (auto [bar, max] : {std::pair{&dlg.TrackBar1, 100}, std::pair{&dlg.TrackBar2, 200}}) {
    EXPECT_EQ(bar->Min(), 0);
    EXPECT_EQ(bar->Max(), max);
    EXPECT_EQ(bar->TickMark().ShowImageAtSteps(), 10);
  }
  memo.LinkedPhoto = page.Photos()[1]->GUID;
  Fill({&memo});
  EXPECT_EQ(dlg.Memo1.Text(), u"一行目\r\n二行目");
  EXPECT_FALSE(dlg.Memo1.ReadOnly());
  EXPECT_EQ(dlg.Memo1.Font().Size(), 16);
  EXPECT_EQ(dlg.Memo1.Font().Color(), TColor(0x0000FF));
  EXPECT_EQ(dlg.Memo1.Color(), TColor(0x00FFEE));
  EXPECT_EQ(dlg.lbFontName.Caption(), u"(MS UI Gothic)");
  EXPECT_EQ(dlg.AdvSpinEdit1.Value(), 16);
  EXPECT_EQ(dlg.AdvColorSelector1.SelectedColor(), TColor(0x0000FF));
  EXPECT_EQ(dlg.AdvColorSelector2.SelectedColor(), TColor(0x00FFEE));
  EXPECT_EQ(dlg.TrackBar1.Position(), 40);
  EXPECT_EQ(dlg.TrackBar2.Position(), 60);
  EXPECT_TRUE(dlg.chkShowUnderline.Checked());
  EXPECT_TRUE(dlg.chkCenter.Checked());
  EXPECT_FALSE(dlg.chkRound.Checked());
  EXPECT_FALSE(dlg.TrackBar2.Enabled());
  EXPECT_EQ(ItemsOf(dlg.cmbPhotoList.Items), (std::vector<String>{u"なし", u"海", u"second.jpg"}));
  EXPECT_EQ(dlg.cmbPhotoList.Items.Objects(0), nullptr);
  EXPECT_TRUE(dlg.cmbPhotoList.Enabled());
  // The linked photo is chosen and previewed.
  EXPECT_EQ(dlg.SelectedPhoto(), page.Photos()[1]);
  EXPECT_TRUE(dlg.Image1.Visible());
}

TEST_F(MemoEditDialog, SeveralMemosKeepTheirTexts) {
  other.Text = u"別";
  Fill({&memo, &other});
  EXPECT_EQ(dlg.Memo1.Text(), u"一括編集の場合、メモ本文は入力できません。");
  EXPECT_TRUE(dlg.Memo1.ReadOnly());
  EXPECT_FALSE(dlg.Memo1.TabStop());
  EXPECT_FALSE(dlg.cmbPhotoList.Enabled());
  EXPECT_EQ(dlg.TrackBar1.Position(), 40);
}

TEST_F(MemoEditDialog, PhotoChoiceSizesThePreview) {
  memo.LinkedPhoto = u"{00000000-0000-0000-0000-0000000000FF}";  // not on this page
  Fill({&memo});
  EXPECT_EQ(dlg.cmbPhotoList.ItemIndex(), 0);
  EXPECT_FALSE(dlg.Image1.Visible());
  struct TCase {
    int item;
    int width, height;
  };
  // Landscape: 100 wide, R(300/400*100) high; portrait: R(100/133*100) wide, 100 high.
  for (TCase c : {TCase{1, 100, 75}, TCase{2, 75, 100}}) {
    dlg.cmbPhotoList.SimulateSelect(c.item);
    EXPECT_TRUE(dlg.Image1.Visible());
    EXPECT_EQ(dlg.Image1.Width(), c.width);
    EXPECT_EQ(dlg.Image1.Height(), c.height);
  }
  // A photo without a size yet previews square instead of dividing by zero.
  page.Photos()[0]->Width = 0;
  dlg.cmbPhotoList.SimulateSelect(1);
  EXPECT_EQ(dlg.Image1.Width(), 100);
  EXPECT_EQ(dlg.Image1.Height(), 100);
  dlg.cmbPhotoList.SimulateSelect(0);
  EXPECT_FALSE(dlg.Image1.Visible());
}

TEST_F(MemoEditDialog, ControlsChangeTheMemoPreview) {
  Fill({&memo});
  dlg.chkRound.Click();
  EXPECT_TRUE(dlg.TrackBar2.Enabled());
  dlg.chkRound.Click();
  EXPECT_FALSE(dlg.TrackBar2.Enabled());
  dlg.AdvSpinEdit1.SetValue(30);
  EXPECT_EQ(dlg.Memo1.Font().Size(), 30);
  dlg.AdvColorSelector1.SetSelectedColor(0x112233);
  dlg.AdvColorSelector1Select();
  dlg.AdvColorSelector2.SetSelectedColor(0x445566);
  dlg.AdvColorSelector2Select();
  EXPECT_EQ(dlg.Memo1.Font().Color(), TColor(0x112233));
  EXPECT_EQ(dlg.Memo1.Color(), TColor(0x445566));

  THelpLog help;
  dlg.btnHelp.Click();
  EXPECT_EQ(help.opened, (std::vector<String>{THelpLog::Page(310)}));
  EXPECT_EQ(RunModal(dlg, [&] { dlg.btnOK.Click(); }), mrOk);
}

}  // namespace

// The closed colour selectors show the chosen colour and the drop-down arrow on the desktop
// scheme's blue; they open the colour cube. With QB_SHOT_DIR set the dialog's picture is saved
// there as memo-dialog.png.
TEST_F(MemoEditDialog, ClosedColourSelectorsShowTheirSwatchAndArrow) {
  Fill({&memo});
  dlg.Show();
  Application()->ProcessMessages();
  TPixelImage shot = dlg.Grab();
  dlg.Hide();
  if (const char* dir = std::getenv("QB_SHOT_DIR")) {
    std::string png;
    ASSERT_EQ(EncodeImage(shot, TImageFileFormat::Png, png), TImageCodecStatus::Ok);
    AtomicWriteFile(Utf8ToString(dir) + u"/memo-dialog.png", png);
  }
  for (auto [selector, colour] : {std::pair{&dlg.AdvColorSelector1, 0xFFFF0000u}, std::pair{&dlg.AdvColorSelector2, 0xFFEEFF00u}}) {
    const int x0 = selector->Left(), y0 = selector->Top(), w = selector->Width(), h = selector->Height();
    int swatch = 0, arrow = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) {
        swatch += shot.Pixel(x, y) == colour;
        arrow += x >= x0 + w - 14 && shot.Pixel(x, y) == 0xFF000000u;
      }
    EXPECT_GT(swatch, 200) << "the chosen colour";
    EXPECT_GE(arrow, 9) << "the arrow";
    EXPECT_EQ(selector->SelectionStyle(), csColorCube);
    EXPECT_EQ(selector->AppearanceStyle(), esOffice2003Blue);
    // The arrow box starts in the scheme's light blue ($FDEADA, a gradient from there).
    const std::uint32_t top = shot.Pixel(x0 + w - 6, y0 + 2);
    EXPECT_NEAR(int((top >> 16) & 0xFF), 0xDA, 8);
    EXPECT_NEAR(int((top >> 8) & 0xFF), 0xEA, 8);
    EXPECT_NEAR(int(top & 0xFF), 0xFD, 8);
  }
}
