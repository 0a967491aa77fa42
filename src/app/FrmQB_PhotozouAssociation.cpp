// The link-and-upload dialog.
#include "app/FrmQB_PhotozouAssociation.h"

#include "app/FrmQB_Main.h"

#include "canvas/base/Finally.h"
#include "controls/foundation/HTMLabel.h"
#include "model/Album.h"
#include "platform/runtime/Threads.h"
#include "platform/windows/WaitCursor.h"
#include "sharing/Photozou.h"
#include "sharing/ServiceWork.h"
#include "sharing/UploadThread.h"

#include <chrono>

namespace {
constexpr char16_t kAssociationCaption[] = u"フォト蔵と連携";
constexpr char16_t kAssociationFontName[] = u"Meiryo UI";
constexpr char16_t kNewAlbumItem[] = u"＜フォト蔵にアルバムを新しく作成＞";
constexpr char16_t kOpenInBrowser[] = u"（ブラウザで開く）";
constexpr char16_t kUploadFirst[] = u"このフォト蔵アルバムに写真をアップロード";
constexpr char16_t kUploadAgain[] = u"このフォト蔵アルバムに写真をアップロードする";
constexpr char16_t kUploadCancel[] = u"アップロードをキャンセルする";
constexpr char16_t kCancelling[] = u"キャンセル中...";
constexpr char16_t kNameMissing[] = u"アルバム名を入力して下さい（最大40字）";
constexpr char16_t kNameTooLong[] = u"アルバム名が長過ぎます（最大40字）";
constexpr char16_t kCommentTooLong[] = u"アルバムコメントが長過ぎます（最大1000字）";
constexpr char16_t kCommentMissing[] = u"アルバムコメントが入力されていませんがよろしいですか？";
constexpr char16_t kServiceHint[] =
    u"インターネットへの接続は正常か？また、同じ名前で既にアルバムが存在しないか確認してください";
constexpr char16_t kBusyClosing[] = u"アップロード処理中は閉じれません。";
// A service album known by its id alone: its values were in no album list the program read.
constexpr char16_t kUnknownCount[] = u"不明";
constexpr char16_t kValuesUnknown[] =
    u"このフォト蔵アルバムの情報（アルバム名、コメント、アルバムのタイプ、写真の並び順）はフォト蔵のアルバム一覧から"
    u"取得できなかったため、ここでは変更できません。変更はフォト蔵のWEBサイトで行ってください。";
constexpr char16_t kCancelled[] = u"写真のアップロードを中断しました。";
constexpr char16_t kCompleted[] = u"枚の写真のアップロードが完了しました。";
constexpr char16_t kFailedHeading[] = u"アップロードできなかった写真：";
constexpr char16_t kMoreFailed[] = u"…ほか%d枚";
// The progress windows of the album requests.
constexpr char16_t kCreatingAlbum[] = u"フォト蔵にアルバムを作成しています...";
constexpr char16_t kEditingAlbum[] = u"フォト蔵のアルバム情報を変更しています...";
constexpr int kAssociationHelpContext = 240;
// Both limits are compared with size() after trimming, so they count UTF-16 units: exactly 40
// pass, and a character outside the basic plane counts as two.
constexpr int kMaxNameLength = 40;
constexpr int kMaxCommentLength = 1000;

// The lists' items and the service's values, by item index.
constexpr const char16_t* kPermTypeItems[] = {u"公開アルバム", u"非公開アルバム"};
// These two positions are also used as bare numbers: cmbPermTypeChange takes index 0 as public,
// ReadAlbumFields takes 1 as private, and cmbPhotozouAlbumSelect turns "allow" into 0. Reordering
// the table means changing those places too.
constexpr const char16_t* kPermTypeValues[] = {u"allow", u"deny"};
constexpr const char16_t* kPermType2Items[] = {u"インターネット全体に公開", u"フォト蔵会員にのみ公開",
                                               u"友達全員に公開", u"選んだ友達にだけ公開"};
// Item and value tables are separate arrays, and the compiler does not compare their lengths. An
// entry added to one needs its partner at the same index in the other.
constexpr const char16_t* kPermType2Values[] = {u"net", u"everyone", u"all", u"user_group"};
constexpr const char16_t* kOrderItems[] = {u"アップロードが新しい順", u"アップロードが古い順", u"撮影日が新しい順",
                                           u"撮影日が古い順",         u"コメントの多い順",     u"コメントの少ない順",
                                           u"ファイル名順（A→Z）",    u"ファイル名順（Z→A）"};
constexpr const char16_t* kOrderValues[] = {u"upload",  u"upload2",  u"date",      u"date2",
                                            u"comment", u"comment2", u"file_name", u"file_name2"};

// Each failed photo on a line of its own with its reason, a screenful at most.
String FailureList(const std::vector<TUploadFailure>& failures) {
  std::vector<String> lines;
  for (const TUploadFailure& f : failures) {
    String reason = f.Reason;
    // A reason may span several lines, which would break the rule of one line per photo. Each CR
    // or LF becomes a blank, so CR LF leaves two.
    for (char16_t& c : reason)
      if (c == u'\r' || c == u'\n') c = u' ';
    lines.push_back(f.Caption + u"：" + reason);
  }
  return ListedLines(kFailedHeading, lines, kMoreFailed);
}

template <size_t N>
void FillList(TComboBox& list, const char16_t* const (&items)[N]) {
  list.SetStyle(csDropDownList);
  for (const char16_t* item : items) list.Items.Add(item);
  // Adding strings does not refresh the box by itself here; ItemsChanged follows the last one. The
  // selection then starts at none, which ReadValue treats as "keep the value".
  list.ItemsChanged();
  list.SetItemIndex(-1);
}

// Selects the item of the value; a value not in the table leaves the list as it was.
template <size_t N>
void SelectValue(TComboBox& list, const char16_t* const (&values)[N], const String& value) {
  for (size_t i = 0; i < N; ++i)
    if (value == values[i]) list.SetItemIndex(int(i));
}

// The value of the selected item; none selected leaves value as it was.
template <size_t N>
void ReadValue(const TComboBox& list, const char16_t* const (&values)[N], String& value) {
  // The index is -1 when nothing is selected. The upper bound keeps a list longer than its table
  // from reading past the end.
  const int index = list.ItemIndex();
  if (index >= 0 && index < int(N)) value = values[index];
}
}  // namespace

TfrmPhotozou_Association::TfrmPhotozou_Association(TForm* owner)
    : TDialogForm(owner, u"frmPhotozou_Association", kAssociationCaption, 712, 387),
      FAlbumLink(std::make_unique<THTMLabel>()),
      FPlaceholder(std::make_unique<TPhotozou_Album>()) {
  Label1 = &AddText(u"フォト蔵アルバム：", 16, 18, 110);
  Place(cmbPhotozouAlbum, 130, 14, 400, 24);
  cmbPhotozouAlbum.SetStyle(csDropDownList);
  cmbPhotozouAlbum.SetDropDownCount(20);
  // Item 0 stands for "create a new album" and carries the placeholder as its object, so
  // SelectedAlbum can cast an item's object without a special case for it. The box does not own
  // the object; FPlaceholder does.
  cmbPhotozouAlbum.Items.AddObject(kNewAlbumItem, FPlaceholder.get());
  cmbPhotozouAlbum.ItemsChanged();
  cmbPhotozouAlbum.OnChange = [this](TComboBox*) { cmbPhotozouAlbumSelect(); };
  FAlbumLink->SetTransparent(true);
  Place(*FAlbumLink, 540, 18, 160, 20);
  Place(chkEditAlbum, 130, 46, 360, 20);
  chkEditAlbum.SetCaption(u"フォト蔵アルバム情報の変更も行う");
  chkEditAlbum.OnClick = [this](TCustomControl*) { chkEditAlbumClick(); };
  lblAlbumTitle = &AddText(u"アルバム名：", 16, 80, 110);
  Place(edAlbumTitle, 130, 76, 400, 24);
  AddText(u"コメント：", 16, 112, 110);
  Place(memoComment, 130, 108, 566, 90);
  memoComment.SetScrollBars(ssVertical);
  AddText(u"登録写真枚数：", 16, 210, 110);
  lblPhotoCount = &AddText(u"0枚", 130, 210, 400);
  AddText(u"アルバムのタイプ：", 16, 242, 110);
  Place(cmbPermType, 130, 238, 200, 24);
  FillList(cmbPermType, kPermTypeItems);
  cmbPermType.OnChange = [this](TComboBox*) { cmbPermTypeChange(); };
  lblPermType2 = &AddText(u"公開範囲：", 350, 242, 80);
  Place(cmbPermType2, 430, 238, 266, 24);
  FillList(cmbPermType2, kPermType2Items);
  AddText(u"写真の並び順：", 16, 274, 110);
  Place(cmbOrder, 130, 270, 266, 24);
  FillList(cmbOrder, kOrderItems);
  PlaceButton(btnUpload, kUploadFirst, mrNone, 130, 312, 320);
  btnUpload.OnClick = [this](TCustomControl*) { btnUploadClick(); };
  // Closing goes through the close query, which refuses while the worker is busy.
  PlaceButton(Button1, u"閉じる", mrNone, 516, 312);
  Button1.OnClick = [this](TCustomControl*) { CloseIfAllowed(mrOk); };
  PlaceButton(Button2, u"ヘルプ", mrNone, 608, 312);
  Button2.OnClick = [](TCustomControl*) { ShowHelp(kAssociationHelpContext); };
  for (TCustomControl* control : std::initializer_list<TCustomControl*>{
           &cmbPhotozouAlbum, &chkEditAlbum, &edAlbumTitle, &memoComment, &cmbPermType, &cmbPermType2,
           &cmbOrder, &btnUpload, &Button1, &Button2})
    control->Font().SetName(kAssociationFontName);
  StatusBar1.SimplePanel = true;
  StatusBar1.SetParent(this);
  StatusBar1.SetBounds(0, 364, 712, 23);
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  // The program's end reaches this dialog in two steps: the first only tells the worker to stop,
  // the second waits for it and aborts the transfer if it takes too long.
  OnEndRequestBegins = [this] { StopUploadOnRequest(); };
  OnEndRequest = [this] { return EndUploadOnRequest(); };
  OnKeyDown = [this](TKey& key, TShiftState shift) {
    // Escape is consumed here and takes the same route as the close button, so it cannot leave the
    // dialog during an upload.
    if (key == VK_ESCAPE) {
      key = 0;
      CloseIfAllowed(mrCancel);
    } else {
      FormKeyDown(key, shift);
    }
  };

  FWorker = std::make_unique<TUploadThread>();
  FWorker->OnProgress = [this](TUploadThread*) { ShowProgress(); };
  // The one place where a returned id reaches the model, and from there the disk.
  FWorker->OnPhotoUploaded = [this](TQB_Photo* photo, int id) {
    // The id is set on the photo before the callback runs, since OnServiceIdStored is told about a
    // photo that already has it. An id of 0 is not announced.
    photo->Photozou_ID = id;
    if (id != 0 && Album && OnServiceIdStored) OnServiceIdStored(*Album, *photo);
  };
  FWorker->OnJobEnd = [this](TUploadThread*) { UploadFinished(); };
  UpdateFieldStates();
}

TfrmPhotozou_Association::~TfrmPhotozou_Association() {
  // These two callbacks touch the form's controls, so they are cut before the worker goes.
  // OnPhotoUploaded stays connected: an id delivered during shutdown still gets into the model.
  // The reset stands in the body so that the members it uses are still alive.
  FWorker->OnProgress = nullptr;
  FWorker->OnJobEnd = nullptr;
  FWorker.reset();
}

// Asks the close query directly and sets the modal result only if it agrees. While the worker is
// busy the query shows its message and the dialog stays open.
void TfrmPhotozou_Association::CloseIfAllowed(int result) {
  bool canClose = true;
  FormCloseQuery(canClose);
  if (canClose) SetModalResult(result);
}

TPhotozou_Album* TfrmPhotozou_Association::SelectedAlbum() const {
  const int index = cmbPhotozouAlbum.ItemIndex();
  // With no selection the placeholder is returned, so callers can dereference the result and see
  // the values of a new album.
  if (index < 0 || index >= cmbPhotozouAlbum.Items.Count()) return FPlaceholder.get();
  return static_cast<TPhotozou_Album*>(cmbPhotozouAlbum.Items.Objects(index));
}

// Fills the whole form from the chosen item. There are three cases: a new album takes title and
// comment from the local album, a service album with known values shows them, and one known only
// by its id shows empty fields and no selections.
void TfrmPhotozou_Association::cmbPhotozouAlbumSelect() {
  TPhotozou_Album& service = *SelectedAlbum();
  const bool existing = cmbPhotozouAlbum.ItemIndex() > 0;
  // An album whose values are not known shows none: its record holds only defaults.
  const bool known = !existing || service.ValuesKnown();
  lblPhotoCount->SetCaption((known ? IntToStr(service.photo_num) + u"枚" : String(kUnknownCount)) +
                            u"（公開写真枚数: " + IntToStr(service.Photos().Count()) + u"枚）");
  chkEditAlbum.SetVisible(existing);
  FAlbumLink->SetVisible(existing);
  // The tick belonged to the album chosen before. Left on, it would open the next album for
  // editing unasked and make the upload change it.
  if (chkEditAlbum.Checked()) chkEditAlbum.SetChecked(false);
  if (existing) {
    edAlbumTitle.SetText(known ? service.name : String());
    memoComment.SetText(known ? service.description : String());
  } else if (Album) {
    edAlbumTitle.SetText(Album->Title);
    memoComment.SetText(Album->AlbumComment);
  }
  UpdateFieldStates();
  if (known) {
    // Whatever is not "allow" is shown as private. cmbPermTypeChange is called explicitly because
    // the visibility of the range list depends on the index just set by code.
    cmbPermType.SetItemIndex(service.perm_type == u"allow" ? 0 : 1);
    cmbPermTypeChange();
    SelectValue(cmbPermType2, kPermType2Values, service.perm_type2);
    SelectValue(cmbOrder, kOrderValues, service.order_type);
  } else {
    // With the type cleared to -1, the call below hides the range list, as -1 is not public.
    for (TComboBox* list : {&cmbPermType, &cmbPermType2, &cmbOrder}) list->SetItemIndex(-1);
    cmbPermTypeChange();
  }
  // The address is also built for the placeholder, but the link is hidden in that case.
  const String href = TPhotozou::WebAddress() + u"/photo/list/" + (Client ? Client->UserID : String()) + u"/" +
                      IntToStr(service.album_id);
  TStringList html;
  html.Add(u"<a href=\"" + href + u"\">" + kOpenInBrowser + u"</a>");
  FAlbumLink->SetHTMLText(html);
}

void TfrmPhotozou_Association::cmbPermTypeChange() {
  // The range applies to public albums only, so index 1 and no selection both hide it together
  // with its label.
  const bool isPublic = cmbPermType.ItemIndex() == 0;
  cmbPermType2.SetVisible(isPublic);
  lblPermType2->SetVisible(isPublic);
}

void TfrmPhotozou_Association::chkEditAlbumClick() {
  // An album whose values are not known cannot be edited: what the fields would send is not
  // what the service holds.
  if (chkEditAlbum.Checked() && cmbPhotozouAlbum.ItemIndex() > 0 && !SelectedAlbum()->ValuesKnown()) {
    // The tick is taken back before the message opens. Should that raise OnClick again, the nested
    // call finds the box clear and merely refreshes the fields.
    chkEditAlbum.SetChecked(false);
    MessageDlg(kValuesUnknown, TMsgDlgType::mtInformation, 0);
    return;
  }
  UpdateFieldStates();
}

void TfrmPhotozou_Association::UpdateFieldStates() {
  // Index 0 and -1 both mean a new album, which is editable without the tick. An existing album
  // needs it.
  const bool editable = cmbPhotozouAlbum.ItemIndex() <= 0 || chkEditAlbum.Checked();
  edAlbumTitle.SetVisible(editable);
  lblAlbumTitle->SetVisible(editable);
  cmbPermType.SetEnabled(editable);
  cmbPermType2.SetEnabled(editable);
  cmbOrder.SetEnabled(editable);
  // When not editable, the title field disappears, while the comment stays readable: borderless,
  // in the dialog's own colour and skipped by Tab, it looks like plain text.
  memoComment.SetReadOnly(!editable);
  memoComment.SetBorderStyle(editable ? bsSingle : bsNone);
  memoComment.SetBackground(editable ? clWindow : clBtnFace);
  memoComment.SetTabStop(editable);
}

// Checks the fields and then copies them into Target. The assignments come after the last check,
// so a false result means Target is unchanged.
bool TfrmPhotozou_Association::ReadAlbumFields(TPhotozou_Album& Target) {
  const String name = Trim(edAlbumTitle.Text());
  if (name.empty()) {
    MessageDlg(kNameMissing, TMsgDlgType::mtError, 0);
    return false;
  }
  if (name.size() > kMaxNameLength) {
    MessageDlg(kNameTooLong, TMsgDlgType::mtError, 0);
    return false;
  }
  const String description = Trim(memoComment.Text());
  if (description.size() > kMaxCommentLength) {
    MessageDlg(kCommentTooLong, TMsgDlgType::mtError, 0);
    return false;
  }
  // An empty comment is allowed but has to be confirmed; any answer other than yes goes back to
  // the form.
  if (description.empty() && MessageDlg(kCommentMissing, TMsgDlgType::mtConfirmation, 0) != mrYes) return false;
  Target.name = name;
  Target.description = description;
  ReadValue(cmbPermType, kPermTypeValues, Target.perm_type);
  // A private album goes with "all".
  if (cmbPermType.ItemIndex() == 1) Target.perm_type2 = u"all";
  else ReadValue(cmbPermType2, kPermType2Values, Target.perm_type2);
  // With no order selected, Target keeps the one it had, which for a new album is the record's
  // default.
  ReadValue(cmbOrder, kOrderValues, Target.order_type);
  return true;
}

// Creates the album on the service and, on success, appends it as the last item of the box.
// btnUploadClick relies on that position to find it.
bool TfrmPhotozou_Association::CreateServiceAlbum() {
  if (MessageDlg(u"フォト蔵にアルバム「" + edAlbumTitle.Text() + u"」を新規作成してもよろしいですか？",
                 TMsgDlgType::mtConfirmation, 0) != mrYes)
    return false;
  auto album = std::make_unique<TPhotozou_Album>();
  if (!ReadAlbumFields(*album)) return false;
  // The result and the error text are copied out inside the lambda, because the client doing the
  // work is a temporary of Request and is gone afterwards.
  bool added = false;
  String error;
  if (!Request(kCreatingAlbum, [&](TPhotozou& client) {
        added = client.AddAlbum(*album);
        error = client.LastError();
      }))
    return false;
  if (!added) {
    String text = String(u"アルバムの新規作成に失敗しました。") + u"\r" + kServiceHint;
    if (!error.empty()) text += u"\r\r" + error;
    MessageDlg(text, TMsgDlgType::mtError, 0);
    return false;
  }
  // The pointer is taken before the move empties the unique_ptr. The client's album list becomes
  // the owner, and the box keeps only this bare pointer, so the album must stay in that list as
  // long as the item exists.
  TPhotozou_Album* addedAlbum = album.get();
  Client->Albums().Add(std::move(album));
  // The old selection is put back after the list is refreshed, so "create new" stays selected
  // during the upload. UploadFinished moves it to the new album.
  const int selected = cmbPhotozouAlbum.ItemIndex();
  cmbPhotozouAlbum.Items.AddObject(addedAlbum->name, addedAlbum);
  cmbPhotozouAlbum.ItemsChanged();
  cmbPhotozouAlbum.SetItemIndex(selected);
  return true;
}

bool TfrmPhotozou_Association::UpdateServiceAlbum(TPhotozou_Album& Target) {
  // chkEditAlbumClick already refuses such albums. The test is repeated here because sending the
  // empty fields would replace values the program has never seen.
  if (!Target.ValuesKnown()) {
    MessageDlg(kValuesUnknown, TMsgDlgType::mtError, 0);
    return false;
  }
  if (MessageDlg(u"フォト蔵のアルバム情報を変更してもよろしいですか？", TMsgDlgType::mtConfirmation, 0) != mrYes)
    return false;
  // The fields are read after the confirmation, so declining leaves the album record as it was.
  if (!ReadAlbumFields(Target)) return false;
  bool edited = false;
  String error;
  if (!Request(kEditingAlbum, [&](TPhotozou& client) {
        edited = client.EditAlbum(Target);
        error = client.LastError();
      }))
    return false;
  if (!edited) {
    String text = String(u"アルバム情報の編集に失敗しました。") + u"\r" + kServiceHint;
    if (!error.empty()) text += u"\r\r" + error;
    MessageDlg(text, TMsgDlgType::mtError, 0);
    return false;
  }
  return true;
}

// Runs one service call under a wait cursor and progress text. The result says whether the caller
// may go on, not whether the service accepted: callers keep that in a flag of their own, which
// stays false if the work was not done. On false they give up without a message.
bool TfrmPhotozou_Association::Request(const String& Text, const std::function<void(TPhotozou&)>& Work) {
  // Without the photo list's client there is no account to send: the work is not done.
  if (!Client) return true;
  // A client of its own with the account, so that a cancel stops this request alone.
  TPhotozou client;
  client.Email = Client->Email;
  client.Password = Client->Password;
  client.UserID = Client->UserID;
  TWaitCursor wait;
  // Work and the callers' lambdas refer to locals of the functions above them. That holds only
  // because the work has ended when RunServiceWork returns.
  return RunServiceWork(client, Text, [&Work](TPhotozou& worker, const TPhotozou::TProgress&) { Work(worker); });
}

// Warns about missing titles, comments and tags before anything is sent, and returns true if there
// is nothing to warn about or the user agrees. A single photo can count in all three numbers.
bool TfrmPhotozou_Association::checkTitleAndComments() {
  if (!Album) return true;
  int t = 0, c = 0, g = 0;
  for (const TQB_Page* page : *Album)
    for (const TQB_Photo* photo : page->Photos()) {
      // A photo with a service id is already uploaded, so its gaps are no reason to warn now.
      if (photo->Photozou_ID != 0) continue;
      if (photo->Title.empty()) ++t;
      if (photo->Comment.empty()) ++c;
      if (photo->Tags().Count() == 0) ++g;
    }
  // The parts are joined with "、" only where one precedes. Three photos without a title and one
  // without tags give "題名が設定されていない写真が3枚、タグの無い写真が1枚", and the sentence is finished below.
  String message;
  if (t > 0) message += u"題名が設定されていない写真が" + IntToStr(t) + u"枚";
  if (c > 0) {
    if (!message.empty()) message += u"、";
    message += u"コメントの無い写真が" + IntToStr(c) + u"枚";
  }
  if (g > 0) {
    if (!message.empty()) message += u"、";
    message += u"タグの無い写真が" + IntToStr(g) + u"枚";
  }
  if (message.empty()) return true;
  message += u"あります。これらは後からフォト蔵のWEBサイトで編集することもできますが、";
  // Missing titles take precedence over comments in the advice. If only tags are missing, neither
  // hint is added.
  if (t > 0)
    message += u"少なくとも題名は前の画面で入力しておく事をお勧めします。";
  else if (c > 0)
    message += u"コメントやタグの入力は前の画面で行った方が作業が楽です。\r";
  if (cmbPermType.ItemIndex() == 0)
    message += u"また、公開アルバムの場合、題名、コメント、タグを入力すると、他の人に見てもらえる機会が増えます。\r";
  message += u"現状のままでフォト蔵にアップロードしますか？";
  return MessageDlg(message, TMsgDlgType::mtConfirmation, 0) == mrYes;
}

void TfrmPhotozou_Association::btnUploadClick() {
  // The same button starts and cancels. EndUpload disables it while waiting, and the guard enables
  // it again however that call ends.
  if (FWorker->Busy()) {
    TFinally enable{[this] { btnUpload.SetEnabled(true); }};
    EndUpload();
    return;
  }
  // Once the program is ending no upload starts.
  if (!Album || !Client || EndingOnRequest()) return;
  // This question comes before any request to the service, so that answering no does not leave a
  // new, empty album there.
  if (!checkTitleAndComments()) return;
  TPhotozou_Album* service = nullptr;
  if (cmbPhotozouAlbum.ItemIndex() > 0) {
    service = SelectedAlbum();
    if (chkEditAlbum.Checked() && !UpdateServiceAlbum(*service)) return;
  } else {
    if (!CreateServiceAlbum()) return;
    // CreateServiceAlbum has just appended the album, so it is the last item; the selection still
    // points to item 0.
    service = static_cast<TPhotozou_Album*>(cmbPhotozouAlbum.Items.Objects(cmbPhotozouAlbum.Items.Count() - 1));
  }
  // Remembered before the upload starts: UploadFinished uses this id to tell that a service album
  // exists, even if the upload is cancelled.
  Album->Photozo_AlbumID = service->album_id;
  // The caption changes before the job is handed over. The job's end sets it to kUploadAgain and
  // has to come later.
  btnUpload.SetCaption(kUploadCancel);
  TUploadJob job = CaptureUploadJob(*Album);
  job.AlbumID = service->album_id;
  job.Email = Client->Email;
  job.Password = Client->Password;
  // SetJob comes last, once the job holds the album id and the account. From here on the outcome
  // arrives through the worker's callbacks.
  FWorker->SetJob(std::move(job));
}

bool TfrmPhotozou_Association::EndUpload() {
  if (!FWorker->Busy()) return true;
  btnUpload.SetEnabled(false);
  btnUpload.SetCaption(kCancelling);
  // The wait below serves only the worker's calls: the button shows its state now.
  btnUpload.Repaint();
  FWorker->CancelJob();
  // The photo in flight is sent whole (the client's time-outs bound it), so that the service's id
  // for it reaches the album instead of the photo being sent again next time; the window keeps
  // painting meanwhile, and the job's end puts the ids into the model.
  ServeEventsUntil([this] { return !FWorker->Busy(); }, 100);
  return !FWorker->Busy();
}

// Asks the worker to stop and shows it on the button, but does not wait. It may run twice, from
// the first step of the program's end and again from EndUploadOnRequest; an idle worker makes it
// do nothing.
void TfrmPhotozou_Association::StopUploadOnRequest() {
  if (!FWorker->Busy()) return;
  FWorker->CancelJob();
  btnUpload.SetEnabled(false);
  btnUpload.SetCaption(kCancelling);
  btnUpload.Repaint();
}

// Waits in two stages: a limited time for the photo in flight, then an abort and a wait for the
// worker to come to rest. It returns true either way, so this dialog does not hold up the
// program's end.
bool TfrmPhotozou_Association::EndUploadOnRequest() {
  if (!FWorker->Busy()) return true;
  StopUploadOnRequest();
  // What the service answered so far is on disk by now (the program's end wrote it before asking
  // this dialog); the photo in flight is waited for a moment, then given up.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEndWaitForPhotoMs);
  ServeEventsUntil([this, giveUp] { return !FWorker->Busy() || std::chrono::steady_clock::now() >= giveUp; }, 100);
  if (FWorker->Busy()) {
    FWorker->AbortJob();
    ServeEventsUntil([this] { return !FWorker->Busy(); }, 100);
  }
  return true;
}

void TfrmPhotozou_Association::FormCloseQuery(bool& CanClose) {
  // An idle worker leaves CanClose as the caller set it, so the caller has to start with true.
  if (!FWorker->Busy()) return;
  CanClose = false;
  // The upload goes on while this message is open. UploadFinished closes it by its text, so both
  // places must use the same constant.
  MessageDlg(kBusyClosing, TMsgDlgType::mtError, 0);
}

void TfrmPhotozou_Association::ShowProgress() {
  // For the third of twelve photos the text starts with "[3/12]", followed directly by the title.
  StatusBar1.SetSimpleText(u"[" + IntToStr(FWorker->CurrentIndex()) + u"/" + IntToStr(FWorker->Count()) + u"]" +
                           FWorker->CurrentTitle() + u"をアップロード中です...");
  StatusBar1.Repaint();
}

void TfrmPhotozou_Association::UploadFinished() {
  // A refusal to close, still open, is no longer true: it goes before anything else is shown.
  CloseMessageBox(kBusyClosing);
  // Set for every outcome, cancelled included, since the button must offer an upload again once
  // the worker is idle.
  btnUpload.SetCaption(kUploadAgain);
  // A new service album exists from now on, whatever became of the photos: the next upload goes
  // into it instead of creating another.
  if (cmbPhotozouAlbum.ItemIndex() <= 0 && Album && Album->Photozo_AlbumID != 0 &&
      cmbPhotozouAlbum.Items.Count() > 1) {
    // CreateServiceAlbum left the new album as the last item with "create new" still selected.
    // More than one item is required, so that the placeholder itself is never taken for it.
    cmbPhotozouAlbum.SetItemIndex(cmbPhotozouAlbum.Items.Count() - 1);
    // Selecting by code needs this call to load the album's values and lock the fields, as for an
    // existing album.
    cmbPhotozouAlbumSelect();
  }
  if (!FWorker->Completed()) {
    // After a cancel the dialog stays open with only a status text, and the photos sent so far
    // keep their ids.
    StatusBar1.SetSimpleText(kCancelled);
    return;
  }
  const int count = FWorker->Count();
  const int succeeded = FWorker->Succeeded();
  // Only a full success closes the dialog, and only after its message has been dismissed.
  if (succeeded == count) {
    const String text = IntToStr(count) + kCompleted;
    StatusBar1.SetSimpleText(text);
    MessageDlg(text, TMsgDlgType::mtInformation, 0);
    SetModalResult(mrOk);
    return;
  }
  // Failed photos keep no id, so the next upload offers them again.
  const String text = IntToStr(succeeded) + u"枚の写真のアップロードが完了しましたが、" + IntToStr(count - succeeded) +
                      u"枚の写真はアップロードできませんでした。";
  // With 10 of 12 photos sent, the text names 10 done and 12 - 10 = 2 not uploaded. The message
  // adds the reasons, and the dialog stays open for another try.
  StatusBar1.SetSimpleText(text);
  MessageDlg(text + u"\rもう一度アップロードすると、残りの写真だけが送られます。\r\r" + FailureList(FWorker->Failures()),
             TMsgDlgType::mtError, 0);
}
