// The import-method dialog.
#include "app/FrmQB_SelectImportMethod.h"

namespace {
// Builds a dialog whose three choice buttons carry different modal results, so the answer of
// ShowModal tells the caller which way of adding photos was picked. A small table pairs each
// button with its caption, note and result, and one loop lays out the rows.
constexpr char16_t kSelectImportCaption[] = u"写真のインポート";
constexpr char16_t kQuestion[] = u"どの方法で写真をアルバムに追加しますか？";
constexpr char16_t kFolderTree[] = u"フォルダツリーから選ぶ";
constexpr char16_t kFolderTreeNote[] =
    u"マイピクチャやマイドキュメントなど、Quiltフォトアルバムのフォルダツリーから写真を選ぶ場合はこちら。"
    u"（通常はこちらを選んでください）";
constexpr char16_t kAnyFolder[] = u"任意のフォルダから選ぶ";
constexpr char16_t kAnyFolderNote[] = u"フォルダツリーには登録されていない任意のフォルダから写真を選ぶ場合はこちら。";
constexpr char16_t kFiles[] = u"ファイルを直接指定する";
constexpr char16_t kFilesNote[] = u"ファイルダイアログで写真ファイルを直接指定したい場合はこちら。";
constexpr char16_t kBottomNote[] =
    u"※これ以外にも、Google Picasaやその他一般的な写真管理ソフトから直接ドラッグ・アンド・ドロップして"
    u"アルバムページに写真を追加することも可能です。";
constexpr int kSelectImportHelpContext = 230;
constexpr int kChoiceWidth = 170;
constexpr char16_t kPicture[] = u"images/importmethod.png";
constexpr int kPictureSize = 48;
}  // namespace

TfrmSelectImportMethod::TfrmSelectImportMethod(TForm* owner)
    : TDialogForm(owner, u"frmSelectImportMethod", kSelectImportCaption, 520, 320) {
  Place(Image1, 16, 12, kPictureSize, kPictureSize);
  Image1.LoadFromShareFolder(kPicture);
  // The text starts at 16 + 48 + 12 = 76 and is 428 wide, ending at 504; its top, 12 + (48 - 16) /
  // 2 = 28, centres a 16-pixel line beside the picture.
  AddText(kQuestion, 16 + kPictureSize + 12, 12 + (kPictureSize - 16) / 2, 488 - kPictureSize - 12);
  struct TChoice {
    TButton& button;
    const char16_t* caption;
    const char16_t* note;
    int result;
  };
  const TChoice choices[] = {{btnFolderTree, kFolderTree, kFolderTreeNote, mrOk},
                             {btnAnyFolder, kAnyFolder, kAnyFolderNote, mrAll},
                             {btnFiles, kFiles, kFilesNote, mrYes}};
  // Rows start at 72, 128 and 184, which leaves top at 240 for the bottom note; that ends at 276,
  // above the buttons at 282.
  int top = 72;
  for (const TChoice& c : choices) {
    PlaceButton(c.button, c.caption, c.result, 16, top, kChoiceWidth);
    AddText(c.note, 24 + kChoiceWidth, top + 2, 504 - 24 - kChoiceWidth, 48);
    top += 56;
  }
  AddText(kBottomNote, 16, top, 488, 36);
  PlaceButton(btnCancel, u"キャンセル", mrCancel, 320, 282);
  PlaceButton(btnHelp, u"ヘルプ", mrNone, 416, 282);
  btnHelp.OnClick = [this](TCustomControl*) { btnHelpClick(); };
}

void TfrmSelectImportMethod::btnHelpClick() { ShowHelp(kSelectImportHelpContext); }
