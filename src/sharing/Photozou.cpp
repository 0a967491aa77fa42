// The photo-sharing service's client.
#include "sharing/Photozou.h"

#include "model/XmlProject.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "sharing/HttpTransfer.h"
#include "sharing/MultipartForm.h"

#include <cstdlib>

#ifndef QB_SERVICE_API_DEFAULT
// The build may define both defaults itself. At run time the environment variables named in
// ApiAddress and WebAddress take precedence.
#define QB_SERVICE_API_DEFAULT "https://api.photozou.jp"
#endif
#ifndef QB_SERVICE_WEB_DEFAULT
#define QB_SERVICE_WEB_DEFAULT "https://photozou.jp"
#endif

namespace {
constexpr char16_t kStepCheck[] = u"フォト蔵のアカウントを確認中です...";
constexpr char16_t kStepAlbums[] = u"登録済のアルバム情報を調べています...";
// This and the next text enclose the album's name to make one progress message.
constexpr char16_t kStepAlbumBefore[] = u"アルバム「";
constexpr char16_t kStepAlbumAfter[] = u"」の写真情報を取得しています...";
constexpr char16_t kStepDone[] = u"フォト蔵アルバム情報の取得が完了しました。";

// What the user reads in front of the transport's or the conversion's own words.
constexpr char16_t kAborted[] = u"フォト蔵との通信を中止しました。";
constexpr char16_t kTimedOut[] = u"フォト蔵のサーバーからの応答が制限時間内に届きませんでした。";
// Left open on purpose: FailureText adds the number and closes the bracket.
constexpr char16_t kTooLarge[] = u"フォト蔵のサーバーからの応答が大き過ぎるため、読み込みを中止しました（上限 ";
constexpr char16_t kConnect[] = u"フォト蔵のサーバーに接続できませんでした。";
constexpr char16_t kStatus[] = u"フォト蔵のサーバーがエラーを返しました。";
constexpr char16_t kTransfer[] = u"フォト蔵のサーバーとの通信に失敗しました。";
constexpr char16_t kBadValue[] = u"フォト蔵のサーバーからの応答に読み取れない値がありました。";
constexpr char16_t kNoPhotoId[] = u"フォト蔵のサーバーからの応答に写真のIDがありませんでした。";

String FailureText(const THttpReply& reply) {
  String text;
  switch (reply.failure) {
    case THttpFailure::Aborted: text = kAborted; break;
    case THttpFailure::TimedOut: text = kTimedOut; break;
    // The shift turns bytes into MiB: 67108864 >> 20 is 64.
    case THttpFailure::TooLarge: text = kTooLarge + IntToStr(kMaxReplyBytes >> 20) + u" MB）。"; break;
    case THttpFailure::Connect: text = kConnect; break;
    case THttpFailure::Status: text = kStatus; break;
    default: text = kTransfer; break;
  }
  // HttpTransfer gives no words of its own for Aborted and TooLarge, so those messages stay on one
  // line.
  if (!reply.error.empty()) text += u"\r" + Utf8ToString(reply.error);
  return text;
}

// A variable that is set but empty counts as unset. Slashes at the end are dropped because the
// request paths begin with one; otherwise the address would contain two in a row.
String AddressFromEnvironment(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  String address = Utf8ToString(value && *value ? value : fallback);
  while (!address.empty() && address.back() == u'/') address.pop_back();
  return address;
}

// A query value: the service's own user id is sent as it came, but percent-encoded, so that a
// reply cannot add parameters or break the address.
String QueryValue(const String& value) {
  String out;
  // Works on UTF-8 bytes, not characters. Letters, digits and the four marks tested below pass
  // unchanged; any other byte becomes three characters, so あ with its three bytes becomes nine.
  for (unsigned char c : StringToUtf8(value)) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += char16_t(c);
    } else {
      out += u'%';
      out += char16_t(HexDigit(c >> 4));
      out += char16_t(HexDigit(c));
    }
  }
  return out;
}

// The reply as a document of our XML model, whether on one line or many; the read stops
// quietly before the element beyond kMaxReplyElements.
std::unique_ptr<TXMLProject> ParseXml(StringView Reply) {
  auto doc = std::make_unique<TXMLProject>(false);
  TXMLReadLimits limits;
  // Together with stopAtLimit this bounds the size of the document; a reply with more elements is
  // read in part and not refused.
  limits.maxElements = kMaxReplyElements;
  limits.stopAtLimit = true;
  // The model skips the rest of a line that starts a declaration: a reply on one line has its
  // declaration put on a line of its own.
  const size_t start = Reply.find_first_not_of(u" \t\r\n\uFEFF");
  // The split falls just behind the two characters that close the declaration. A reply without a
  // declaration, or with one that is never closed, is loaded in one piece.
  const size_t declarationEnd = start != StringView::npos && Reply.substr(start).starts_with(u"<?")
                                    ? Reply.find(u"?>", start)
                                    : StringView::npos;
  if (declarationEnd != StringView::npos)
    doc->loadFromTexts({Reply.substr(0, declarationEnd + 2), Reply.substr(declarationEnd + 2)}, limits);
  else
    doc->loadFromTexts({Reply}, limits);
  return doc;
}

// "YYYY-MM-DD HH:MM[:SS]" (a "T" between date and time) as a date; 0 when it is not one.
TDateTime ReadRegistTime(String text) {
  for (char16_t& c : text)
    if (c == u'T') c = u' ';
  text = Trim(text);
  int part[6] = {0, 0, 0, 0, 0, 0};
  int count = 0;
  size_t i = 0;
  // Indexed by the numbers read so far, less one: two dashes follow year and month, a space the
  // day, two colons hour and minute.
  static constexpr char16_t kSeparators[] = u"-- :: ";
  while (count < 6) {
    int digits = 0;
    int value = 0;
    // At most five digits are taken, so the value stays below 100000 and cannot overflow. A sixth
    // digit is then found where a separator belongs, and the text is refused.
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && digits < 5) {
      value = value * 10 + (text[i] - u'0');
      ++i, ++digits;
    }
    // Catches empty text as well as a missing number, as in 2024--01.
    if (digits == 0) return 0;
    part[count++] = value;
    if (i == text.size()) break;
    if (count >= 6 || text[i] != kSeparators[count - 1]) return 0;
    ++i;
  }
  // Three numbers are a date alone, five a time without seconds, six a full time. Four would be an
  // hour without minutes and are refused.
  if (i != text.size() || (count != 3 && count != 5 && count != 6)) return 0;
  TDateTime date = 0;
  if (!TryEncodeDate(part[0], part[1], part[2], date)) return 0;
  if (part[3] > 23 || part[4] > 59 || part[5] > 59) return 0;
  // The time is added as a fraction of a day: 18:00 is 64800 / 86400 = 0.75.
  return date + (part[3] * 3600 + part[4] * 60 + part[5]) / 86400.0;
}

// The photo's values by key, in the record's order, and whether the record needs them.
struct TPhotoField {
  // A field sets either integer or text. Two entries set neither, tags and regist_time, and
  // ReadPhoto converts those itself.
  const char16_t* key;
  int TPhotozou_Photo::*integer;
  String TPhotozou_Photo::*text;
  bool required;
};
// The position of tags matters: ReadPhoto finds it as entry 9, counted from 0. An entry added or
// removed before it means changing that index.
constexpr TPhotoField kPhotoFields[] = {
    {u"comment_num", &TPhotozou_Photo::comment_num, nullptr, true},
    {u"view_num", &TPhotozou_Photo::view_num, nullptr, true},
    {u"photo_title", nullptr, &TPhotozou_Photo::photo_title, true},
    {u"photo_id", &TPhotozou_Photo::photo_id, nullptr, true},
    {u"copyright_modifications", nullptr, &TPhotozou_Photo::copyright_modifications, false},
    {u"copyright_commercial", nullptr, &TPhotozou_Photo::copyright_commercial, false},
    {u"large_tag", nullptr, &TPhotozou_Photo::large_tag, true},
    {u"thumbnail_image_url", nullptr, &TPhotozou_Photo::thumbnail_image_url, true},
    {u"original_image_url", nullptr, &TPhotozou_Photo::original_image_url, true},
    {u"tags", nullptr, nullptr, true},
    {u"medium_tag", nullptr, &TPhotozou_Photo::medium_tag, true},
    {u"regist_time", nullptr, nullptr, true},
    {u"favorite_num", &TPhotozou_Photo::favorite_num, nullptr, true},
    {u"image_url", nullptr, &TPhotozou_Photo::image_url, true},
    {u"url", nullptr, &TPhotozou_Photo::url, true},
    {u"copyright", nullptr, &TPhotozou_Photo::copyright, true},
    {u"album_id", &TPhotozou_Photo::album_id, nullptr, true},
    {u"user_id", &TPhotozou_Photo::user_id, nullptr, true},
};

// Fills the photo from its element; true when every required value was there.
bool ReadPhoto(const TXMLItem& node, TPhotozou_Photo& photo) {
  // A missing value does not end the loop, so an incomplete photo is still filled in part; it is
  // for the caller to drop it.
  bool complete = true;
  for (const TPhotoField& field : kPhotoFields) {
    const TXMLItem* item = node.FindChildItemByNodeName(field.key);
    if (!item) {
      complete = complete && !field.required;
      continue;
    }
    if (field.integer) {
      // If the conversion raises, the exception leaves ReadPhoto, and Guarded in
      // ReadPhotoListReply gives up the whole list, not just this photo.
      photo.*field.integer = item->GetIntegerValue();
    } else if (field.text) {
      photo.*field.text = item->GetStringValue();
    } else if (field.key == kPhotoFields[9].key) {
      // The test above compares pointers, not text, which works because both keys come from the
      // same table entry.
      const TXMLItemList& tags = item->Items();
      for (int i = 0; i < tags.Count(); ++i)
        if (tags[i]) photo.tags.Add(tags[i]->GetStringValue());
    } else {
      // A date that cannot be read becomes 0 and does not make the photo incomplete.
      photo.regist_time = ReadRegistTime(item->GetStringValue());
    }
  }
  return complete;
}
}  // namespace

// The environment is read on each call and nothing is cached, so a changed variable counts from
// the next request.
String TPhotozou::ApiAddress() { return AddressFromEnvironment("QUILTBOOK_SERVICE_API", QB_SERVICE_API_DEFAULT); }
String TPhotozou::WebAddress() { return AddressFromEnvironment("QUILTBOOK_SERVICE_WEB", QB_SERVICE_WEB_DEFAULT); }

void TPhotozou::SetError(TPhotozouError Kind, const String& Message) {
  FLastErrorKind = Kind;
  FLastError = Message;
}

// Called at the start of an operation, so that an error seen afterwards belongs to it and not to
// an earlier one.
void TPhotozou::ClearError() { SetError(TPhotozouError::None, String()); }

// Runs read and turns an Exception into a Reply error and false; other exception types pass
// through. What read had changed before raising is not undone, so callers fill local values first
// and take them over afterwards.
template <class TRead>
bool TPhotozou::Guarded(TRead read) {
  try {
    return read();
  } catch (const Exception& e) {
    SetError(TPhotozouError::Reply, kBadValue + (u"\r" + e.Message()));
    return false;
  }
}

// Reply is emptied first, so it holds nothing after a failure. FStop is passed on as the stop
// flag, so setting it ends a running transfer.
bool TPhotozou::HttpGet(const String& Path, bool UseBasicAuth, String& Reply) {
  Reply.clear();
  THttpRequest request;
  request.url = StringToUtf8(ApiAddress() + Path);
  request.basicAuth = UseBasicAuth;
  if (UseBasicAuth) request.user = StringToUtf8(Email), request.password = StringToUtf8(Password);
  THttpReply reply = HttpTransfer(request, &FStop);
  if (!reply.ok) {
    SetError(TPhotozouError::Get, FailureText(reply));
    return false;
  }
  const std::string& cs = reply.charset;
  // The charset arrives lower-cased from HttpTransfer, so plain comparison is enough. These four
  // names are read as Shift JIS; any other name, or none, as UTF-8.
  Reply = cs == "shift_jis" || cs == "cp932" || cs == "windows-31j" || cs == "sjis" ? AnsiToString(reply.body)
                                                                                      : Utf8ToString(reply.body);
  return true;
}

// The request holds just a pointer to Form, which must outlive the call. HttpTransfer rewinds it
// before sending. If a file part raises while it is read, the exception passes through here to the
// caller.
bool TPhotozou::HttpPost(const String& Path, TMultipartForm& Form, String& Reply, bool UseBasicAuth) {
  Reply.clear();
  THttpRequest request;
  request.url = StringToUtf8(ApiAddress() + Path);
  request.post = true;
  request.source = &Form;
  request.contentType = Form.ContentType();
  request.basicAuth = UseBasicAuth;
  if (UseBasicAuth) request.user = StringToUtf8(Email), request.password = StringToUtf8(Password);
  THttpReply reply = HttpTransfer(request, &FStop);
  if (!reply.ok) {
    SetError(TPhotozouError::Post, FailureText(reply));
    return false;
  }
  // Only ASCII values are read from these replies.
  Reply = AnsiToString(reply.body);
  return true;
}

// Has to succeed before the other calls that use UserID: GetAlbumPhotos puts it into its address
// and ReadAddAlbumReply converts it to a number.
bool TPhotozou::CheckAccount() {
  ClearError();
  String reply;
  if (!HttpGet(u"/rest/nop", true, reply)) return false;
  return ReadSignInReply(reply);
}

bool TPhotozou::ReadSignInReply(const String& Reply) {
  auto doc = ParseXml(Reply);
  const TXMLItem* item = doc->FindItemByNodeName(nullptr, u"user_id");
  // Returns false with the error kind still None, which differs from a failed request, where
  // HttpGet has set Get.
  if (!item) return false;
  UserID = item->GetStringValue();
  return true;
}

bool TPhotozou::GetAlbums() {
  ClearError();
  String reply;
  if (!HttpGet(u"/rest/photo_album", true, reply)) return false;
  return ReadAlbumListReply(std::move(reply));
}

bool TPhotozou::ReadAlbumListReply(String Reply) {
  // Kept because FindListedAlbum parses it again for albums that are not in FAlbums. It is
  // replaced before it is examined, so a reply that turns out to be unusable also takes the place
  // of the earlier one.
  FLastAlbumListReply = std::move(Reply);
  auto doc = ParseXml(FLastAlbumListReply);
  const TXMLItem* info = doc->FindItemByNodeName(nullptr, u"info");
  if (!info) return false;
  // The new list is built aside, so a reply that does not convert leaves the old one.
  TPhotozou_Albums albums;
  bool cut = false;
  const bool read = Guarded([&] {
    const TXMLItemList& items = info->Items();
    for (int i = 0; i < items.Count() && !cut; ++i) {
      if (!items[i]) continue;
      auto album = std::make_unique<TPhotozou_Album>();
      // An element that lacks one of the nine values is passed over without an error.
      if (!ParseAlbum(*items[i], *album)) continue;
      // The list counts as cut only when a further complete album turns up: exactly
      // kMaxServiceAlbums albums leave cut false.
      if (albums.Count() < kMaxServiceAlbums)
        albums.Add(std::move(album));
      else
        cut = true;
    }
    return true;
  });
  if (!read) return false;
  // Reached only after the whole reply has been converted, so the old albums, the new ones and the
  // cut flag change together.
  FAlbums.FreeAllAlbums();
  FAlbums = std::move(albums);
  FAlbumListCut = cut;
  return true;
}

// Counts the elements that are present, whatever they contain; the order in the reply does not
// matter. A further key here also means raising the 9 in the last line. A conversion that raises
// is left to the caller.
bool TPhotozou::ParseAlbum(const TXMLItem& Node, TPhotozou_Album& Album) {
  int found = 0;
  auto text = [&](const char16_t* key, String& value) {
    if (const TXMLItem* item = Node.FindChildItemByNodeName(key)) value = item->GetStringValue(), ++found;
  };
  auto integer = [&](const char16_t* key, int& value) {
    if (const TXMLItem* item = Node.FindChildItemByNodeName(key)) value = item->GetIntegerValue(), ++found;
  };
  integer(u"album_id", Album.album_id);
  text(u"name", Album.name);
  text(u"description", Album.description);
  text(u"perm_type", Album.perm_type);
  text(u"perm_type2", Album.perm_type2);
  text(u"order_type", Album.order_type);
  integer(u"photo_num", Album.photo_num);
  text(u"perm_msg", Album.perm_msg);
  text(u"upload_email", Album.upload_email);
  return found == 9;
}

bool TPhotozou::GetAlbumPhotos(TPhotozou_Album& Album) {
  ClearError();
  // The photos of an album are fetched once; later calls return here. The error has been cleared
  // already, so success does not leave an old one standing.
  if (Album.PhotosLoaded()) return true;
  String reply;
  const String path = u"/rest/photo_list_public?type=album&user_id=" + QueryValue(UserID) +
                      u"&album_id=" + IntToStr(Album.album_id) + u"&limit=1000";
  // Sent without credentials: the address asks for the public list of the user id obtained at
  // sign-in.
  if (!HttpGet(path, false, reply)) return false;
  return ReadPhotoListReply(reply, Album);
}

bool TPhotozou::ReadPhotoListReply(const String& Reply, TPhotozou_Album& Album) {
  auto doc = ParseXml(Reply);
  const TXMLItem* info = doc->FindItemByNodeName(nullptr, u"info");
  if (!info) return false;
  std::vector<std::unique_ptr<TPhotozou_Photo>> photos;
  const bool read = Guarded([&] {
    const TXMLItemList& items = info->Items();
    // The limit applies to the photos kept, so other elements and incomplete photos do not use it
    // up.
    for (int i = 0; i < items.Count() && int(photos.size()) < kMaxServicePhotos; ++i) {
      if (!items[i] || items[i]->Tag() != u"photo") continue;
      auto photo = std::make_unique<TPhotozou_Photo>();
      if (ReadPhoto(*items[i], *photo)) photos.push_back(std::move(photo));
    }
    return true;
  });
  if (!read) return false;
  // Added only when the whole list has converted. After a failure the album is unchanged and not
  // marked as loaded, so the next call asks the service again.
  for (auto& photo : photos) Album.Photos().Add(std::move(photo));
  Album.SetPhotosLoaded(true);
  return true;
}

// The caller owns the result. An id that is not in the list still gives an album, marked as having
// unknown values; nullptr means that its photos could not be read.
std::unique_ptr<TPhotozou_Album> TPhotozou::GetAlbumById(int AlbumID) {
  std::unique_ptr<TPhotozou_Album> album = FindListedAlbum(AlbumID);
  if (!album) {
    // Its values were in no list read: the record's defaults stand in for them.
    album = std::make_unique<TPhotozou_Album>();
    album->album_id = AlbumID;
    album->SetValuesKnown(false);
  }
  if (!GetAlbumPhotos(*album)) return nullptr;
  return album;
}

std::unique_ptr<TPhotozou_Album> TPhotozou::FindListedAlbum(int AlbumID) {
  // The list is read again: only the albums taken were kept from it.
  auto doc = ParseXml(FLastAlbumListReply);
  const TXMLItem* info = doc->FindItemByNodeName(nullptr, u"info");
  if (!info) return nullptr;
  const TXMLItemList& items = info->Items();
  for (int i = 0; i < items.Count(); ++i) {
    const TXMLItem* id = items[i] ? items[i]->FindChildItemByNodeName(u"album_id") : nullptr;
    int value = 0;
    // TryStrToInt does not raise, so an unreadable id in one album does not end the search for
    // another.
    if (!id || !TryStrToInt(id->GetStringValue(), value) || value != AlbumID) continue;
    auto album = std::make_unique<TPhotozou_Album>();
    try {
      // The first album with this id decides. If it is incomplete the search ends with nullptr,
      // and GetAlbumById falls back on the default values.
      if (ParseAlbum(*items[i], *album)) return album;
    } catch (const Exception&) {
      // A photo count that does not convert: the album's values are not known, which the
      // caller shows as such.
    }
    return nullptr;
  }
  return nullptr;
}

// The order is fixed: signing in yields the UserID that the photo lists need, and the album list
// says which ones to fetch. The first failure ends the load, with the credentials and whatever was
// read until then kept. An empty Progress is allowed.
bool TPhotozou::LoadAccountData(const String& AEmail, const String& APassword, const TProgress& Progress) {
  Email = AEmail;
  Password = APassword;
  auto report = [&](int position, int max, const String& text) {
    if (Progress) Progress(position, max, text);
  };
  report(1, 3, kStepCheck);
  if (!CheckAccount()) return false;
  report(2, 3, kStepAlbums);
  if (!GetAlbums()) return false;
  const int n = FAlbums.Count();
  for (int i = 0; i < n; ++i) {
    // The reference stays valid during the request because GetAlbumPhotos fills the album and does
    // not touch the list around it.
    TPhotozou_Album& album = *FAlbums.GetItem(i);
    // The scale changes here from three steps to the number of albums, so a caller must take max
    // anew from each report.
    report(i + 1, n, kStepAlbumBefore + album.name + kStepAlbumAfter);
    if (!GetAlbumPhotos(album)) return false;
  }
  report(3, 3, kStepDone);
  return true;
}

// Used for adding and editing alike, so album_id is sent in both cases. Name and description are
// free text and therefore carry a charset; the other fields go without one.
std::unique_ptr<TMultipartForm> TPhotozou::BuildAlbumForm(const TPhotozou_Album& Album) const {
  auto form = std::make_unique<TMultipartForm>();
  form->AddFormField(u"album_id", IntToStr(Album.album_id));
  form->AddFormField(u"name", Album.name, "utf-8", "8bit");
  form->AddFormField(u"description", Album.description, "utf-8", "8bit");
  form->AddFormField(u"perm_type", Album.perm_type);
  form->AddFormField(u"perm_type2", Album.perm_type2);
  form->AddFormField(u"order_type", Album.order_type);
  form->AddFormField(u"copyright_type", u"normal");
  return form;
}

bool TPhotozou::AddAlbum(TPhotozou_Album& Album) {
  ClearError();
  String reply;
  // The form is a temporary that lives until HttpPost has returned, which is as long as the
  // request points to it.
  if (!HttpPost(u"/rest/photo_add_album", *BuildAlbumForm(Album), reply, true)) return false;
  return ReadAddAlbumReply(reply, Album);
}

bool TPhotozou::ReadAddAlbumReply(const String& Reply, TPhotozou_Album& Album) {
  auto doc = ParseXml(Reply);
  const TXMLItem* item = doc->FindItemByNodeName(nullptr, u"album_id");
  if (!item) return false;
  return Guarded([&] {
    const int id = item->GetIntegerValue();
    // Both numbers are converted before either is stored, so an exception leaves Album as it was.
    // A UserID that is no number fails here even though the service has already added the album.
    const int user = StrToInt(UserID);
    Album.album_id = id;
    Album.user_id = user;
    // A new album has no photos to read.
    Album.SetPhotosLoaded(true);
    return true;
  });
}

bool TPhotozou::EditAlbum(TPhotozou_Album& Album) {
  ClearError();
  String reply;
  if (!HttpPost(u"/rest/photo_edit_album", *BuildAlbumForm(Album), reply, true)) return false;
  return ReadEditAlbumReply(reply);
}

// Success needs an rsp element whose stat is ok in upper or lower case. Any other answer gives
// false without setting an error.
bool TPhotozou::ReadEditAlbumReply(const String& Reply) {
  auto doc = ParseXml(Reply);
  const TXMLItem* rsp = doc->FindItemByNodeName(nullptr, u"rsp");
  return rsp && LowerCase(rsp->GetElementAsString(u"stat")) == u"ok";
}

// Returns the new photo's id, or 0 on failure with the reason in the last error.
int TPhotozou::AddPhoto(const String& FilePath, int AlbumID, const String& Title, const String& Comment,
                        const String& Tags) {
  ClearError();
  // The file is read while it is sent; one that cannot be opened sends nothing.
  TMultipartForm form;
  String reply;
  // Covers two moments: AddFile failing to open the file, and a file that changes while it is
  // sent, whose exception comes back out of HttpPost.
  try {
    form.AddFile(u"photo", ExtractFileName(FilePath), "image/jpeg", FilePath);
    form.AddFormField(u"album_id", IntToStr(AlbumID));
    form.AddFormField(u"photo_title", Title, "utf-8", "8bit");
    form.AddFormField(u"description", Comment, "utf-8", "8bit");
    form.AddFormField(u"tag", Tags, "utf-8", "8bit");
    if (!HttpPost(u"/rest/photo_add", form, reply, true)) return 0;
  } catch (const Exception& e) {
    SetError(TPhotozouError::Post, e.Message());
    return 0;
  }
  return ReadAddPhotoReply(reply);
}

// Expects the last error to have been cleared, as AddPhoto does: an old message would keep the
// missing id from being reported.
int TPhotozou::ReadAddPhotoReply(const String& Reply) {
  auto doc = ParseXml(Reply);
  const TXMLItem* item = doc->FindItemByNodeName(nullptr, u"photo_id");
  int id = 0;
  if (item)
    Guarded([&] {
      // If the conversion raises, id keeps its 0 and Guarded has already recorded the reason.
      id = item->GetIntegerValue();
      return true;
    });
  // A reply without a usable id says why only when it failed to parse: say it here otherwise.
  if (id == 0 && LastError().empty()) SetError(TPhotozouError::Reply, kNoPhotoId);
  return id;
}

#undef QB_SERVICE_API_DEFAULT
#undef QB_SERVICE_WEB_DEFAULT
