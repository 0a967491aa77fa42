// The photo-list dialog: an album's photos as rows of a string grid (thumbnail, title, comment,
// tags) edited in place and written back into the model, and the way to the service: sign-in,
// then the link-and-upload dialog.
#pragma once

#include "app/DialogForm.h"
#include "app/StatusBar.h"
#include "platform/gdi/Graphics.h"
#include "platform/runtime/Object.h"
#include "platform/windows/StringGrid.h"

#include <functional>
#include <memory>
#include <vector>

class TAdvPanel;
class TAdvStringGrid;
class THTMLabel;
class TPhotozou;
class TQB_Album;
class TQB_Albums;
class TQB_Photo;

// What touches the grid is in FrmQB_PhotoListGrid.cpp, the rest in FrmQB_PhotoList.cpp.

// The object of a row's photo cell: the photo it shows (not owned).
class TPhotoListRow : public TObject {
public:
  explicit TPhotoListRow(TQB_Photo* APhoto) : Photo(APhoto) {}
  TQB_Photo* Photo;
};

class TfrmPhotoList : public TDialogForm {
public:
  explicit TfrmPhotoList(TForm* owner = nullptr);
  ~TfrmPhotoList() override;

  // Called once before the dialog is shown.
  void SetAlbumSet(TQB_Albums* Albums, TQB_Album* Album);
  void LoadAlbum();
  // Whether the grid or the comment differ from the album shown; writes them back unless
  // CheckOnly. "更新" is enabled exactly when CheckOnly finds a difference.
  bool ApplyChanges(bool CheckOnly);
  void ConfirmSaveChanges();
  void ClearUploadIds();
  bool EditAccount();
  void AccountLoadProgress(int Position, int Max, const String& Text);
  // The size a Width x Height picture is drawn at in the cell (CellRect's right and bottom are
  // its last pixels): the cell's width, or its height when the picture would be too tall.
  static void FitToCell(int Width, int Height, const TRect& CellRect, int& DrawWidth, int& DrawHeight);
  // The photo's display picture fitted and centred in the cell, whose Right and Bottom are its
  // last pixels, as OnDrawCell gives it.
  static void DrawThumbnail(TCanvas& Canvas, TQB_Photo& Photo, const TRect& Rect);
  // A tag cell's text with the Japanese separators and commas as blanks and runs of blanks as one.
  static String NormalizeTags(const String& Text);

  void FormCloseQuery(bool& CanClose);
  void cmbAlbumsSelect();
  void btnApplyChangeClick() { ApplyChanges(false); }
  void btnSyncToPhotozouClick();
  void htlbPhotozouLinkStatusAnchorClick(const String& Anchor);
  void gridListDrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State);
  void gridListGetDisplText(int ACol, int ARow, String& Value);
  void gridListGetCellColor(int ARow, int ACol, TGridDrawState State, TBrush* ABrush, TFont* AFont);
  void gridListCanEditCell(int ARow, int ACol, bool& CanEdit);
  void gridListEditingDone() { ApplyChanges(true); }
  void gridListKeyDown(TKey& Key, TShiftState Shift);

  TAdvPanel& AdvPanel1() { return *FAdvPanel1; }
  TComboBox cmbAlbums;
  TMemoEdit memoAlbumComment;
  THTMLabel& htlbPhotozouLinkStatus() { return *FLinkStatus; }
  // The link status text.
  String LinkStatusHtml() const;
  TButton btnSyncToPhotozou, btnHelp, btnClose, btnApplyChange;
  TAdvStringGrid& gridList() { return *FGrid; }
  TStatusBar StatusBar1;
  TProgressBar ProgressBar1;

  TQB_Album* ShownAlbum() const { return FShownAlbum; }
  // The photo of a grid row, nullptr for the header or a row without one.
  TQB_Photo* PhotoAt(int ARow) const;
  TPhotozou& Client() { return *FClient; }
  // Handed to the link-and-upload dialog: an id the service gave for a photo of the album has
  // reached the model.
  std::function<void(const TQB_Album&, const TQB_Photo&)> OnServiceIdStored;
  // The albums the dialog has shown, the only ones its edits, its "clear" and its uploads change.
  std::vector<const TQB_Album*> AlbumsShown() const { return FAlbumsShown; }

private:
  // Shared by both units of the dialog.
  static constexpr char16_t kFontName[] = u"Meiryo UI";
  static constexpr int kTopPanelHeight = 25;
  static constexpr int kStatusBarHeight = 20;

  TQB_Album* SelectedAlbum() const;
  void NoteShown(const TQB_Album* Album);
  bool GridEditing() const;
  void CreateGrid();
  // Fills the grid from the album shown; the number of its photos with a service id.
  int FillGrid();
  void Layout();

  // Freed in the grid's unit.
  struct TGridDeleter {
    void operator()(TAdvStringGrid* Grid) const;
  };
  std::unique_ptr<TAdvPanel> FAdvPanel1;
  TCustomControl* FAdvPanelControl = nullptr;
  std::unique_ptr<THTMLabel> FLinkStatus;
  std::unique_ptr<TPhotozou> FClient;
  // Declared before the grid, which goes first and may still hold them.
  std::vector<std::unique_ptr<TPhotoListRow>> FRows;
  std::unique_ptr<TAdvStringGrid, TGridDeleter> FGrid;
  TQB_Albums* FAlbums = nullptr;
  TQB_Album* FCurrentAlbum = nullptr;
  TQB_Album* FShownAlbum = nullptr;
  std::vector<const TQB_Album*> FAlbumsShown;
  bool FLoading = false;
};
