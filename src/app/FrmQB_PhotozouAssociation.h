// The link-and-upload dialog: links an album to a service album (an existing one or a new one),
// optionally changes the service album's settings, and uploads the photos not yet uploaded on
// its worker thread.
#pragma once

#include "app/DialogForm.h"
#include "app/StatusBar.h"

#include <functional>
#include <memory>

class THTMLabel;
class TPhotozou;
class TPhotozou_Album;
class TQB_Album;
class TQB_Photo;
class TUploadThread;

class TfrmPhotozou_Association : public TDialogForm {
public:
  explicit TfrmPhotozou_Association(TForm* owner = nullptr);
  // Stops the worker (after the photo in flight) and waits for it.
  ~TfrmPhotozou_Association() override;

  // Set by the photo list before the first show: the album to upload and its signed-in client
  // (not owned); it then adds the service albums after item 0, selects one and calls
  // cmbPhotozouAlbumSelect.
  TQB_Album* Album = nullptr;
  TPhotozou* Client = nullptr;
  // Called on the GUI thread each time an id the service gave for an uploaded photo of Album
  // has reached the model, so that it reaches the disk at once.
  std::function<void(const TQB_Album&, const TQB_Photo&)> OnServiceIdStored;

  TStaticText* Label1 = nullptr;
  TComboBox cmbPhotozouAlbum;
  THTMLabel& htlblAlbumLink() { return *FAlbumLink; }
  TCheckBox chkEditAlbum;
  TStaticText* lblAlbumTitle = nullptr;
  TCustomEdit edAlbumTitle;
  TMemoEdit memoComment;
  TStaticText* lblPhotoCount = nullptr;
  TComboBox cmbPermType;
  TStaticText* lblPermType2 = nullptr;
  TComboBox cmbPermType2;
  TComboBox cmbOrder;
  TButton btnUpload, Button1, Button2;
  TStatusBar StatusBar1;
  TUploadThread& Worker() { return *FWorker; }
  // The album behind item 0.
  TPhotozou_Album& PlaceholderAlbum() { return *FPlaceholder; }

  void cmbPhotozouAlbumSelect();
  void cmbPermTypeChange();
  // The album-edit box: refused for a service album whose values are not known, with the reason.
  void chkEditAlbumClick();
  void UpdateFieldStates();
  void btnUploadClick();
  void FormCloseQuery(bool& CanClose);
  // Ends the upload in hand after the photo in flight (whose id is kept) and waits for it (the
  // cancel button); true once the dialog may close.
  bool EndUpload();
  // The program's polite end (OnEndRequest): as EndUpload, but the photo in flight is waited for
  // at most kEndWaitForPhoto, then given up, so that a service slow to answer does not hold the
  // end; true once the upload has ended.
  bool EndUploadOnRequest();
  // The start of the program's polite end (OnEndRequestBegins): the worker sends no further photo;
  // the photo in flight goes on, waited for by EndUploadOnRequest.
  void StopUploadOnRequest();
  static constexpr int kEndWaitForPhotoMs = 2000;
  // The worker's end of a job (GUI thread).
  void UploadFinished();
  // The album fields checked and written into Album; False after the first failed check.
  bool ReadAlbumFields(TPhotozou_Album& Album);
  bool CreateServiceAlbum();
  bool UpdateServiceAlbum(TPhotozou_Album& Album);
  bool checkTitleAndComments();

private:
  TPhotozou_Album* SelectedAlbum() const;
  // Runs Work on a worker with a signed-in copy of Client, showing Text while it lasts; false
  // when the user cancelled.
  bool Request(const String& Text, const std::function<void(TPhotozou&)>& Work);
  void ShowProgress();
  void CloseIfAllowed(int result);

  std::unique_ptr<THTMLabel> FAlbumLink;
  std::unique_ptr<TPhotozou_Album> FPlaceholder;
  std::unique_ptr<TUploadThread> FWorker;
};
