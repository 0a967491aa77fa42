// The album set: look-ups, group ordering, and the project file with its album files.
#include "model/AlbumSet.h"

#include "model/AppFolders.h"
#include "model/RecoveryFolders.h"
#include "model/SampleAlbums.h"
#include "model/StoredNames.h"
#include "model/XmlProject.h"
#include "platform/gdi/Graphics.h"
#include "platform/runtime/Codecs.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Guid.h"
#include "platform/runtime/SystemErrors.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <sys/stat.h>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

constexpr StringView kQuiltbook = u"Quiltbook";
constexpr StringView kAlbums = u"albums";
constexpr StringView kAlbumLink = u"albumlink";
constexpr StringView kWatchFolders = u"WatchFolders";
constexpr StringView kFolder = u"Folder";

// Account texts: CP932 bytes in base64, CR LF after every 76 characters.
String EncodeAccount(StringView text) {
  std::string b64 = Base64Encode(StringToAnsi(text), true);
  return String(b64.begin(), b64.end());
}

String DecodeAccount(StringView stored) {
  std::string ascii;
  ascii.reserve(stored.size());
  // Characters outside the alphabet are skipped by the decoder; non-ASCII ones go here.
  for (char16_t c : stored)
    if (c < 0x80) ascii.push_back(static_cast<char>(c));
  return AnsiToString(Base64Decode(ascii));
}

// What could not be written or read while loading; the system's detail follows.
constexpr StringView kSampleNotWritten = u"サンプルアルバムのファイルを書き込めませんでした。\r";
constexpr StringView kProjectNotRead = u"プロジェクトファイルを読み込めませんでした。\r";
constexpr StringView kAlbumNotRead =
    u"アルバムファイルを読み込めませんでした。このファイルは変更せずに残し、次回の起動時にもう一度読み込みます。\r";
constexpr StringView kAlbumCutShort = u"ファイルが途中で終わっています：";
// What a data file that yields no whole element was found to be, instead of cut short.
constexpr StringView kEmptyFile = u"空のファイルです：";
constexpr StringView kNotOurFile = u"Quiltフォトアルバムのファイルではありません：";
constexpr StringView kNotAProject = u"プロジェクトファイルではありません：";
constexpr StringView kNoProject = u"プロジェクトファイルではないか、空のファイルです：";
// A project that cannot be read as a whole gives none of its settings.
constexpr StringView kSettingsNotTaken =
    u"フォト蔵のアカウントとフォルダツリーのフォルダは引き継いでいません。設定し直してください。\r";
constexpr StringView kAlbumFilesRead =
    u"データフォルダにあるアルバムファイルをすべて読み込みました。"
    u"読み込めなかったプロジェクトファイルは、変更せずに次のフォルダに残しました：\r";
constexpr StringView kProjectNotKept = u"（プロジェクトファイルを別のフォルダに残せませんでした）\r";
constexpr StringView kNoAlbum = u"アルバムがありません：";
// Project files that could not be read, kept beside the data folder.
constexpr StringView kUnreadProjectInfix = u".unreadable-project-";
constexpr StringView kProjectCutShort = u"プロジェクトファイルが途中で終わっています。\r";
constexpr StringView kOtherAlbumFilesRead =
    u"\r\rプロジェクトファイルに載っていたアルバムに続けて、データフォルダにあるほかのアルバムファイルもすべて読み込みました。"
    u"途中で終わっているプロジェクトファイルは、変更せずに次のフォルダに残しました：\r";
// A project file read whole none of whose listed album files of the user's is there, while other
// album files lie in the data folder: the list is completed from the data folder, everything
// else of the project kept. The project file's name follows, then each listed album file, then
// the titles of the albums added.
constexpr StringView kNoListedAlbum = u"プロジェクトファイルに載っているアルバムのファイルが一つも見つかりませんでした：";
constexpr StringView kListedMissing = u"（見つかりません）";
constexpr StringView kListedNoName = u"アルバムファイルの名前になっていない項目：";
constexpr StringView kListCompleted =
    u"\r\rフォト蔵のアカウントとフォルダツリーのフォルダはそのまま引き継ぎました。"
    u"アルバムの一覧には、データフォルダにあったアルバムファイルから次のアルバムを加えました：";
constexpr StringView kNothingAdded = u"\r（読み込めるアルバムファイルはありませんでした）";
// An album without title, and one whose title could not be read, named for the user.
constexpr StringView kUntitled = u"（タイトルなし）";
constexpr StringView kTitleUnknown = u"（タイトル不明）";
// Something other than a regular file at the project file's place; its kind follows, then the
// name.
constexpr StringView kProjectPlaceKind = u"通常のファイルではありません（";
constexpr StringView kProjectPlaceKindEnd = u"）：";
constexpr StringView kPlaceMovedAside =
    u"データフォルダにあるアルバムファイルをすべて読み込みました。"
    u"プロジェクトファイルの場所にあったものは、開かずにそのまま次のフォルダに移しました：\r";
constexpr StringView kPlaceNotMoved = u"プロジェクトファイルの場所にあるものを別のフォルダに移せませんでした：";
constexpr StringView kPlaceNotWritten =
    u"プロジェクトファイルを保存できませんでした。その場所に通常のファイルではないものがあります（";
// An album file that is there but no regular file, nor a link to one; its kind follows.
constexpr StringView kAlbumPlaceKind = u"アルバムファイルが通常のファイルではありません（";
constexpr StringView kDanglingLink = u"リンク先のないシンボリックリンク";
constexpr StringView kLinkLoop = u"ループしているシンボリックリンク";
// An album file read as holding base64 values whose AlbumID does not decode to a GUID.
constexpr StringView kAlbumEncodingUnknown = u"文字コードを判別できません（アルバムIDを読み取れません）：";

// An album's title for a list the user reads; the file's name for one without title.
String TitleForUser(const TQB_Album& album) {
  return album.Title.empty() ? String(kUntitled) + u" " + album.GUID + String(kAlbumExt) : album.Title;
}

// What a data file that is not whole, of which Head is the start, was found to be when it is
// not a file of the program's cut short: empty (at most a byte-order mark and blanks), or none
// of the program's (its text does not begin with a tag, in whatever encoding); else empty.
String NotOursOrEmpty(std::string_view Head, const String& FileName) {
  for (std::string_view bom : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"})
    if (Head.starts_with(bom)) {
      Head.remove_prefix(bom.size());
      break;
    }
  // Blanks, and the zero bytes of UTF-16 characters.
  const size_t first = Head.find_first_not_of(std::string_view(" \t\r\n\0", 5));
  if (first == std::string_view::npos) return String(kEmptyFile) + FileName;
  if (Head[first] != '<') return String(kNotOurFile) + FileName;
  return String();
}

// The head of a data file for NotOursOrEmpty; what cannot be read counts as a tag's start.
std::string HeadOf(const String& FileName) {
  try {
    return ReadFileHead(FileName, 256);
  } catch (const Exception&) {
    return "<";
  }
}

// Reads a data file into Doc through Load; a file that cannot be read as text (no encoding reads
// it, or it holds what the reader refuses) and whose first bytes Head show it empty or none of
// the program's is said to be that.
template <class TLoad>
void LoadDataFile(TLoad Load, const std::function<std::string()>& Head, const String& FileName) {
  try {
    Load();
  } catch (const EReadError&) {
    if (String notOurs = NotOursOrEmpty(Head(), FileName); !notOurs.empty()) throw EReadError(notOurs);
    throw;
  }
}

String JoinFailures(const std::vector<String>& failures) {
  String text;
  for (const String& f : failures) text += (text.empty() ? String() : String(u"\r\r")) + f;
  return text;
}

void AddOnce(TStringList& list, const String& guid) {
  if (list.IndexOf(guid) < 0) list.Add(guid);
}

String AlbumFileName(const String& folder, const TQB_Album& album) {
  return folder + album.GUID + String(kAlbumExt);
}

// What lies at a file's place, seen without following a link.
enum class TPlace { Missing, File, Other };

// For Other, kind names it for the user.
TPlace LookAtPlace(const String& path, String& kind) {
  struct stat st{};
  // What cannot be looked at cannot be read or moved either: it is left to the readers' errors.
  if (::lstat(StringToUtf8(path).c_str(), &st) != 0) return TPlace::Missing;
  if (S_ISREG(st.st_mode)) return TPlace::File;
  if (S_ISLNK(st.st_mode))
    kind = u"シンボリックリンク";
  else if (S_ISDIR(st.st_mode))
    kind = u"フォルダ";
  else if (S_ISFIFO(st.st_mode))
    kind = u"名前付きパイプ";
  else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
    kind = u"デバイスファイル";
  else if (S_ISSOCK(st.st_mode))
    kind = u"ソケット";
  else
    kind = u"特殊なファイル";
  return TPlace::Other;
}

// Whether anything lies at an album file's place (a link that leads nowhere counts); raises
// EReadError, naming the file and what lies there, when it is neither a regular file nor a link
// to one, so that nothing there is opened or waited for.
bool AlbumFileThere(const String& path) {
  const std::string path8 = StringToUtf8(path);
  struct stat st{};
  if (::lstat(path8.c_str(), &st) != 0) return false;
  if (S_ISREG(st.st_mode)) return true;
  String kind;
  if (S_ISLNK(st.st_mode) && ::stat(path8.c_str(), &st) != 0)
    kind = errno == ELOOP ? String(kLinkLoop) : String(kDanglingLink);
  else if (S_ISREG(st.st_mode))
    return true;
  else
    LookAtPlace(path, kind);
  throw EReadError(String(kAlbumPlaceKind) + kind + String(kProjectPlaceKindEnd) + path);
}

// Moves what lies at the project file's place into a new folder of the unreadable projects'
// kind: renamed as it is, a link itself, never opened or followed. Returns the folder.
String MovePlaceAside(const String& FileName) {
  const String dataFolder = IncludeTrailingPathDelimiter(ExtractFileDir(FileName));
  const String name = ExtractFileName(FileName);
  const String folder = MakeStampedFolder(dataFolder, kUnreadProjectInfix);
  if (::rename(StringToUtf8(FileName).c_str(), StringToUtf8(folder + name).c_str()) != 0) {
    const int error = errno;
    try {
      RemoveOwnFolder(folder, name);
    } catch (const Exception&) {
      // The empty folder stays; the failure to move is what the caller hears of.
    }
    throw EWriteError(String(kPlaceNotMoved) + FileName + u"\r" + SystemErrorMessage(error), error);
  }
  PruneStampedFolders(dataFolder, kUnreadProjectInfix, name, folder);
  return folder;
}

// The GUIDs of the files in the data folder named like album files, sorted.
std::vector<String> AlbumFileGUIDsOfDataFolder() {
  std::vector<String> found;
  for (const TDirEntry& entry : ListDirectory(DataFolder)) {
    if (entry.isDirectory || entry.name.size() <= kAlbumExt.size() || !entry.name.ends_with(kAlbumExt)) continue;
    String guid = entry.name.substr(0, entry.name.size() - kAlbumExt.size());
    if (IsValidGUIDString(guid)) found.push_back(std::move(guid));
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Whether the data folder holds a file named like an album file of the user's (the sample
// albums' files are written at every start).
bool DataFolderHoldsAlbumFiles() {
  const std::vector<String> found = AlbumFileGUIDsOfDataFolder();
  return std::any_of(found.begin(), found.end(), [](const String& guid) { return !IsSampleAlbum(guid); });
}

}  // namespace

TQB_Albums::TQB_Albums()
    : FWatchFolders(std::make_unique<TStringList>()),
      FAllPhotos(std::make_unique<TStringList>()),
      FTempAlbumLinks(std::make_unique<TStringList>()),
      FUnreadAlbumLinks(std::make_unique<TStringList>()) {
  FAllPhotos->SetDuplicates(TDuplicates::dupAccept);
  FAllPhotos->SetSorted(true);
}

TQB_Albums::~TQB_Albums() = default;

void TQB_Albums::freeAllAlbums() {
  // The photos leave the index in one pass: each page taking its own out, a search of the index
  // and a move of what follows each, would cost a large set minutes.
  std::unordered_set<const void*> leaving;
  for (const TQB_Album* album : *this)
    for (TQB_Page* page : *album) {
      if (page->AllPhotos != FAllPhotos.get()) continue;
      for (const TQB_Photo* photo : page->Photos()) leaving.insert(photo);
      page->AllPhotos = nullptr;
    }
  if (!leaving.empty())
    FAllPhotos->DeleteObjects([&leaving](const void* object) { return leaving.count(object) > 0; });
  for (int i = 0; i < Count(); ++i) {
    TQB_AlbumPtr album(GetItem(i));
    TQB_List::SetItem(i, nullptr);
  }
  Clear();
}

void TQB_Albums::Adopt(TQB_Album* Album) const {
  if (Album && !Album->AllPhotos) Album->AllPhotos = FAllPhotos.get();
}

int TQB_Albums::Add(TQB_Album* Album) {
  Adopt(Album);
  return TQB_List::Add(Album);
}

void TQB_Albums::Insert(int Index, TQB_Album* Album) {
  TQB_List::Insert(Index, Album);
  Adopt(Album);
}

void TQB_Albums::SetItem(int Index, TQB_Album* Album) {
  TQB_List::SetItem(Index, Album);
  Adopt(Album);
}

TQB_Album* TQB_Albums::findAlbumByGUID(StringView AGUID) const {
  for (TQB_Album* album : *this)
    if (album->GUID == AGUID) return album;
  return nullptr;
}

TQB_Photo* TQB_Albums::findPhotoByGUID(StringView AGUID) const {
  for (const TQB_Album* album : *this)
    if (TQB_Photo* photo = album->findPhotoByGUID(AGUID)) return photo;
  return nullptr;
}

TQB_Album* TQB_Albums::getLastViewedAlbum() const {
  TQB_Album* best = nullptr;
  for (TQB_Album* album : *this)
    if (!best || album->LastViewed > best->LastViewed) best = album;
  return best;
}

TStringList TQB_Albums::getGroupNames() const {
  TStringList names;
  for (const TQB_Album* album : *this)
    if (names.IndexOf(album->GroupName) < 0) names.Add(album->GroupName);
  return names;
}

std::unique_ptr<TQB_Albums> TQB_Albums::getAlbumsByGroupName(StringView AGroupName) const {
  auto group = std::make_unique<TQB_Albums>();
  for (TQB_Album* album : *this)
    // Put in without Add: the albums stay as they are, whatever index they refer to.
    if (album->GroupName == AGroupName) group->TQB_List::Add(album);
  return group;
}

int TQB_Albums::insertAlbumBeforeAnAlbum(TQB_Album* SrcAlbum, TQB_Album* DstAlbum) {
  int curIndex = IndexOf(SrcAlbum);
  int newIndex = IndexOf(DstAlbum);
  Move(curIndex, newIndex);
  if (SrcAlbum->GroupName != DstAlbum->GroupName) SrcAlbum->GroupName = DstAlbum->GroupName;
  return newIndex;
}

int TQB_Albums::insertAlbumToAGroup(TQB_Album* SrcAlbum) {
  Remove(SrcAlbum);
  bool found = false;
  int candidate = -1;
  for (int i = 0; i < Count(); ++i) {
    const TQB_Album* album = GetItem(i);
    if (album->GroupName == SrcAlbum->GroupName) {
      found = true;
      if (CompareStr(album->Title, SrcAlbum->Title) > 0) {
        Insert(i, SrcAlbum);
        return i;
      }
    } else if (!found && CompareStr(album->GroupName, SrcAlbum->GroupName) > 0) {
      candidate = i;
    }
  }
  if (!found && candidate >= 0) {
    Insert(candidate, SrcAlbum);
    return candidate;
  }
  return Add(SrcAlbum);
}

int TQB_Albums::moveGroup(StringView SrcGroup, StringView DstGroup) {
  if (SrcGroup == kNoGroupName) SrcGroup = StringView();
  if (DstGroup == kNoGroupName) DstGroup = StringView();
  // A group onto itself, or a group without albums, stays where it is.
  if (SrcGroup == DstGroup) return -1;
  std::unique_ptr<TQB_Albums> src = getAlbumsByGroupName(SrcGroup);
  std::unique_ptr<TQB_Albums> dst = getAlbumsByGroupName(DstGroup);
  if (src->Count() == 0 || dst->Count() == 0) return -1;
  int curIndex = IndexOf(src->GetItem(0));
  int newIndex = IndexOf(dst->GetItem(0));
  if (newIndex < curIndex) {
    Move(curIndex, newIndex);
    return newIndex;
  }
  for (TQB_Album* album : *src) Remove(album);
  int a = IndexOf(dst->GetItem(0));
  if (a == Count() - 1) {
    int first = Count();
    for (TQB_Album* album : *src) TQB_List::Add(album);
    return first;
  }
  int at = a + 1;
  for (TQB_Album* album : *src) TQB_List::Insert(at++, album);
  return a + 1;
}

void TQB_Albums::saveToXML(TXMLItem& RootNode, bool SaveAllMode) const {
  TXMLItem* root = RootNode.CreateChild(kQuiltbook, u"");
  root->SetElement(kPtzEml, EncodeAccount(Photozou_Email));
  root->SetElement(kPtzPW, EncodeAccount(Photozou_PW));
  root->SetElement(kDataVersion, kDataVersionValue);
  TXMLItem* albums = root->CreateChild(kAlbums, u"");
  if (SaveAllMode) {
    for (const TQB_Album* album : *this) album->saveToXML(*albums->CreateChild(kAlbum, u""));
  } else {
    std::vector<String> links;
    for (const TQB_Album* album : *this) links.push_back(album->GUID);
    // An album whose file could not be read keeps its place: once the file is whole again, it
    // comes back where it was.
    for (int i = 0; i < FUnreadAlbumLinks->Count(); ++i) {
      const String& guid = (*FUnreadAlbumLinks)[i];
      if (findAlbumByGUID(guid)) continue;
      auto at = links.end();
      if (auto place = FUnreadAlbumAfter.find(guid); place != FUnreadAlbumAfter.end()) {
        if (place->second.empty())
          at = links.begin();
        else if (auto before = std::find(links.begin(), links.end(), place->second); before != links.end())
          at = before + 1;
      }
      links.insert(at, guid);
    }
    for (const String& guid : links) albums->CreateChild(kAlbumLink, guid);
  }
  TXMLItem* folders = root->CreateChild(kWatchFolders, u"");
  for (int i = 0; i < FWatchFolders->Count(); ++i)
    folders->CreateChild(kFolder, EncodeFolderMacros((*FWatchFolders)[i]));
}

void TQB_Albums::saveToFile(const String& FileName, bool SaveAllMode) const {
  if (!SaveAllMode) {
    saveLinkedFiles(FileName, nullptr);
    return;
  }
  // A link, folder, pipe or device at the file's place is never written over (nor through).
  if (String kind; LookAtPlace(FileName, kind) == TPlace::Other)
    throw EFCreateError(String(kPlaceNotWritten) + kind + String(kProjectPlaceKindEnd) + FileName);
  TXMLProject doc(false);
  saveToXML(*doc.RootItem(), true);
  doc.SaveToFile(FileName);
}

void TQB_Albums::saveToFile(const String& FileName,
                            const std::map<String, std::vector<std::string_view>>& Written) const {
  saveLinkedFiles(FileName, &Written);
}

namespace {

// Bytes as pieces that follow one another, gone through from the start.
class TPiecesCursor {
public:
  explicit TPiecesCursor(const std::vector<std::string_view>& Pieces) : FPieces(Pieces) {}
  // Whether the bytes go on with Bytes; when they do, the cursor moves past them.
  bool Next(std::string_view Bytes) {
    size_t piece = FPiece, at = FAt;
    while (!Bytes.empty()) {
      if (piece == FPieces.size()) return false;
      const std::string_view here = FPieces[piece].substr(at);
      const size_t n = std::min(here.size(), Bytes.size());
      if (here.substr(0, n) != Bytes.substr(0, n)) return false;
      Bytes.remove_prefix(n);
      at += n;
      if (at == FPieces[piece].size()) ++piece, at = 0;
    }
    FPiece = piece;
    FAt = at;
    return true;
  }
  bool AtEnd() const {
    for (size_t piece = FPiece, at = FAt; piece < FPieces.size(); ++piece, at = 0)
      if (FPieces[piece].size() > at) return false;
    return true;
  }
  // The bytes gone through.
  void WriteDone(TAtomicFileWriter& Out) const {
    for (size_t piece = 0; piece < FPiece; ++piece) Out.Write(FPieces[piece]);
    if (FPiece < FPieces.size()) Out.Write(FPieces[FPiece].substr(0, FAt));
  }

private:
  const std::vector<std::string_view>& FPieces;
  size_t FPiece = 0, FAt = 0;
};

}  // namespace

void TQB_Albums::saveLinkedFiles(const String& FileName,
                                 const std::map<String, std::vector<std::string_view>>* Written) const {
  // Album files are named by GUID: nothing is written unless every name stays in the folder.
  for (const TQB_Album* album : *this)
    if (!IsValidGUIDString(album->GUID)) throw EInvalidOperation(u"Invalid album GUID: " + album->GUID);
  // A link, folder, pipe or device at the file's place is never written over (nor through).
  if (String kind; LookAtPlace(FileName, kind) == TPlace::Other)
    throw EFCreateError(String(kPlaceNotWritten) + kind + String(kProjectPlaceKindEnd) + FileName);
  TXMLProject doc(false);
  saveToXML(*doc.RootItem(), false);
  doc.SaveToFile(FileName);
  String folder = IncludeTrailingPathDelimiter(ExtractFileDir(FileName));
  for (const TQB_Album* album : *this) {
    const String file = AlbumFileName(folder, *album);
    const auto written = Written ? Written->find(file) : decltype(Written->find(file))();
    if (!Written || written == Written->end()) {
      album->saveToFile(file);
      continue;
    }
    // Compared as they are made with the bytes the file holds; the file is written (the bytes
    // that matched first) from the first that differs on.
    TPiecesCursor known(written->second);
    std::optional<TAtomicFileWriter> out;
    auto differ = [&] {
      // Data files hold the service password: readable by the user only.
      out.emplace(file, 0600);
      known.WriteDone(*out);
    };
    album->saveToBytes([&](std::string_view piece) {
      if (!out && known.Next(piece)) return;
      if (!out) differ();
      out->Write(piece);
    });
    if (!out && known.AtEnd()) continue;
    if (!out) differ();
    out->Commit();
  }
}

void TQB_Albums::saveAlbumsToFile(const String& FileName, const std::vector<const TQB_Album*>& Albums) const {
  for (const TQB_Album* album : Albums)
    if (!IsValidGUIDString(album->GUID)) throw EInvalidOperation(u"Invalid album GUID: " + album->GUID);
  const String folder = IncludeTrailingPathDelimiter(ExtractFileDir(FileName));
  for (const TQB_Album* album : Albums) album->saveToFile(AlbumFileName(folder, *album));
}

std::string TQB_Albums::projectBytes() const {
  TXMLProject doc(false);
  saveToXML(*doc.RootItem(), false);
  return doc.SaveToBytes();
}

void TQB_Albums::saveToBytes(std::string& Project, std::vector<std::pair<String, std::string>>& Albums) const {
  saveToBytes(Project, Albums, std::vector<const TQB_Album*>(begin(), end()));
}

void TQB_Albums::saveToBytes(std::string& Project, std::vector<std::pair<String, std::string>>& Albums,
                             const std::vector<const TQB_Album*>& Only) const {
  Project = projectBytes();
  Albums.clear();
  for (const TQB_Album* album : Only)
    if (IsValidGUIDString(album->GUID)) Albums.emplace_back(album->GUID + String(kAlbumExt), album->saveToBytes());
}

void TQB_Albums::loadFromXML(const TXMLItem& RootNode) {
  // The photos of every album read enter the index in one sort at the end.
  TDeferSortScope deferSort(FAllPhotos.get());
  const TXMLItem* root = RootNode.FindChildItemByNodeName(kQuiltbook);
  if (!root) return;
  Photozou_Email = DecodeAccount(root->GetElementAsString(kPtzEml));
  Photozou_PW = DecodeAccount(root->GetElementAsString(kPtzPW));
  if (const TXMLItem* albums = root->FindChildItemByNodeName(kAlbums)) {
    const TXMLItemList& items = albums->Items();
    for (int i = 0; i < items.Count(); ++i) {
      const TXMLItem* node = items[i];
      if (!node) continue;
      if (node->Tag() == kAlbumLink) {
        // A link names a file: one that is not a GUID is dropped.
        String guid = node->GetStringValue();
        if (IsValidGUIDString(guid)) FTempAlbumLinks->Add(guid);
      } else if (node->Tag() == kAlbum) {
        TQB_AlbumPtr album(new TQB_Album());
        album->AllPhotos = FAllPhotos.get();
        album->loadFromXML(*node);
        if (IsSampleAlbum(album->GUID)) {
          // Sample albums always come from their files.
          FTempAlbumLinks->Add(album->GUID);
        } else if (!findAlbumByGUID(album->GUID)) {
          // A second album with the same AlbumID would be saved into the first one's file.
          Add(album.get());
          album.release();
        }
      }
    }
  }
  if (const TXMLItem* folders = root->FindChildItemByNodeName(kWatchFolders)) {
    const TXMLItemList& items = folders->Items();
    for (int i = 0; i < items.Count(); ++i)
      if (items[i] && items[i]->Tag() == kFolder)
        FWatchFolders->Add(DecodeFolderMacros(items[i]->GetStringValue()));
  }
}

TQB_AlbumPtr TQB_Albums::LoadAlbumFile(const String& FileName, String& Title) const {
  TXMLProject doc(false);
  const auto head = [&FileName] { return HeadOf(FileName); };
  LoadDataFile([&] { doc.LoadFromFile(FileName); }, head, FileName);
  if (const TXMLItem* node = doc.FindItemByNodeName(nullptr, kAlbum)) Title = node->GetElementAsString(kTitle);
  return AlbumOf(doc, FileName, head);
}

TQB_AlbumPtr TQB_Albums::AlbumOf(const TXMLProject& Doc, const String& FileName,
                                 const std::function<std::string()>& Head) const {
  const TXMLItem* node = Doc.FindItemByNodeName(nullptr, kAlbum);
  // What a file cut short holds is part of an album: saved, it would replace the whole one.
  // A file without any element ended before its album began (empty, or cut inside its first
  // tag), or is none of the program's: taken for no album, its link would be dropped and the
  // file left behind unlisted. The user reads which of them it is.
  const bool whole = !Doc.CutShort() && Doc.RootItem()->Items().Count() > 0;
  if (!whole || !node)
    if (String notOurs = NotOursOrEmpty(Head(), FileName); !notOurs.empty()) throw EReadError(notOurs);
  if (!whole) throw EReadError(String(kAlbumCutShort) + FileName);
  if (!node) return nullptr;
  // A file read as holding its values base64-encoded whose AlbumID does not decode to a GUID, or
  // one whose values would all fit that mode though none shows it, was written otherwise, or
  // cannot be told: read so, every text would come out garbled, and the album would be saved
  // under a new name.
  if ((Doc.UseBase64() || Doc.Base64Undecided()) && node->HasElement(kAlbumID) &&
      !IsValidGUIDString(node->GetElementAsString(kAlbumID)))
    throw EReadError(String(kAlbumEncodingUnknown) + FileName);
  TQB_AlbumPtr album(new TQB_Album());
  album->AllPhotos = FAllPhotos.get();
  album->loadFromXML(*node);
  return album;
}

std::vector<String> TQB_Albums::ListedAlbumLinks(const TXMLItem& RootNode) {
  const TXMLItem* root = RootNode.FindChildItemByNodeName(kQuiltbook);
  const TXMLItem* albums = root ? root->FindChildItemByNodeName(kAlbums) : nullptr;
  std::vector<String> links;
  if (!albums) return links;
  for (int i = 0; i < albums->Items().Count(); ++i)
    if (const TXMLItem* node = albums->Items()[i]; node && node->Tag() == kAlbumLink)
      links.push_back(node->GetStringValue());
  return links;
}

void TQB_Albums::checkProjectBytes(std::string_view Data, const String& FileName) {
  TXMLProject doc(false);
  const auto head = [Data] { return std::string(Data.substr(0, 256)); };
  LoadDataFile([&] { doc.LoadFromBytes(Data, FileName); }, head, FileName);
  if (String notOurs = NotOursOrEmpty(Data.substr(0, 256), FileName); !notOurs.empty()) throw EReadError(notOurs);
  if (doc.RootItem()->Items().Count() == 0) throw EReadError(String(kAlbumCutShort) + FileName);
  if (!doc.FindItemByNodeName(nullptr, kQuiltbook)) throw EReadError(String(kNotAProject) + FileName);
  if (doc.CutShort()) throw EReadError(String(kAlbumCutShort) + FileName);
}

void TQB_Albums::checkAlbumBytes(std::string_view Data, const String& FileName) {
  TQB_Albums probe;
  TXMLProject doc(false);
  const auto head = [Data] { return std::string(Data.substr(0, 256)); };
  LoadDataFile([&] { doc.LoadFromBytes(Data, FileName); }, head, FileName);
  if (!probe.AlbumOf(doc, FileName, head))
    throw EReadError(String(kNoAlbum) + FileName);
}

void TQB_Albums::linkAlbumFilesOfDataFolder(bool WithSamples) {
  for (const String& guid : AlbumFileGUIDsOfDataFolder())
    if (WithSamples || !IsSampleAlbum(guid)) AddOnce(*FTempAlbumLinks, guid);
}

void TQB_Albums::keepUnreadAlbumLinks(const TQB_Albums& Previous) {
  for (int i = 0; i < Previous.FUnreadAlbumLinks->Count(); ++i) {
    const String& guid = (*Previous.FUnreadAlbumLinks)[i];
    if (FUnreadAlbumLinks->IndexOf(guid) >= 0) continue;
    FUnreadAlbumLinks->Add(guid);
    if (auto place = Previous.FUnreadAlbumAfter.find(guid); place != Previous.FUnreadAlbumAfter.end())
      FUnreadAlbumAfter[guid] = place->second;
    if (auto title = Previous.FUnreadAlbumTitle.find(guid); title != Previous.FUnreadAlbumTitle.end())
      FUnreadAlbumTitle[guid] = title->second;
  }
}

std::vector<String> TQB_Albums::unreadAlbumNames() const {
  std::vector<String> names;
  for (int i = 0; i < FUnreadAlbumLinks->Count(); ++i) {
    const String& guid = (*FUnreadAlbumLinks)[i];
    if (IsSampleAlbum(guid) || findAlbumByGUID(guid)) continue;
    const auto title = FUnreadAlbumTitle.find(guid);
    names.push_back(title != FUnreadAlbumTitle.end()
                        ? title->second
                        : String(kTitleUnknown) + u" " + DataFolder + guid + String(kAlbumExt));
  }
  return names;
}

void TQB_Albums::loadAlbumsFromTempAlbumLinks() {
  // The photos of every album read enter the index in one sort at the end.
  TDeferSortScope deferSort(FAllPhotos.get());
  std::vector<String> links = FTempAlbumLinks->ToVector();
  std::vector<String> failures;
  // The link before the one being read: the set's last album, then each link read or left
  // unread.
  String before = Count() > 0 ? GetItem(Count() - 1)->GUID : String();
  for (const String& guid : links) {
    if (!IsValidGUIDString(guid) || findAlbumByGUID(guid)) continue;
    String fileName = DataFolder + guid + String(kAlbumExt);
    TQB_AlbumPtr album;
    String title;
    try {
      // A link that leads nowhere, a pipe or a device is an album file that cannot be read now.
      if (!AlbumFileThere(fileName)) continue;
      album = LoadAlbumFile(fileName, title);
    } catch (const Exception& e) {
      // The album stays listed and its file untouched; the other albums still load.
      failures.push_back(String(kAlbumNotRead) + e.Message());
      if (FUnreadAlbumLinks->IndexOf(guid) < 0) {
        FUnreadAlbumLinks->Add(guid);
        FUnreadAlbumAfter[guid] = before;
      }
      if (!title.empty()) FUnreadAlbumTitle[guid] = title;
      before = guid;
      continue;
    }
    if (!album) continue;
    // A file whose AlbumID is not its name could bring an album twice, and both would be
    // saved into one file.
    if (findAlbumByGUID(album->GUID)) continue;
    Add(album.get());
    before = album->GUID;
    if (int at = FUnreadAlbumLinks->IndexOf(album->GUID); at >= 0) FUnreadAlbumLinks->Delete(at);
    FUnreadAlbumAfter.erase(album->GUID);
    FUnreadAlbumTitle.erase(album->GUID);
    album.release();
  }
  FTempAlbumLinks->Clear();
  if (!failures.empty()) throw EReadError(JoinFailures(failures));
}

void TQB_Albums::loadFromFile(const String& FileName) {
  // The photos of every album read enter the index in one sort at the end.
  TDeferSortScope deferSort(FAllPhotos.get());
  String folder = IncludeTrailingPathDelimiter(ExtractFileDir(FileName));
  std::vector<String> failures;
  auto writeSample = [&failures](StringView resource, const String& file, bool flush) {
    try {
      WriteSampleResource(resource, file, flush);
      return true;
    } catch (const Exception& e) {
      failures.push_back(String(kSampleNotWritten) + e.Message());
      return false;
    }
  };
  // A link, folder, pipe or device at the project file's place is never followed, read or
  // written over: it is moved aside below, as a file that cannot be read is kept.
  String placeKind;
  const TPlace place = LookAtPlace(FileName, placeKind);
  if (place == TPlace::Missing) writeSample(kSampleAlbumsResource, FileName, true);
  std::vector<String> unwritten;
  // The sample albums' files are written anew at each start, before they are read: a start
  // need not wait for the disk to hold them.
  for (auto [resource, guid] : {std::pair{kSampleAlbum1Resource, kSampleAlbum1GUID},
                                std::pair{kSampleAlbum2Resource, kSampleAlbum2GUID}})
    if (!writeSample(resource, folder + String(guid) + String(kAlbumExt), false)) unwritten.emplace_back(guid);
  // What the project file is kept aside for: why it could not be read at all, or that it is
  // cut short.
  String unread;
  bool cutShort = false;
  // The album list of a project read whole without inline album, to be completed from the data
  // folder when none of it loads.
  std::vector<String> listed;
  if (place == TPlace::Other) {
    unread = String(kProjectPlaceKind) + placeKind + String(kProjectPlaceKindEnd) + FileName;
  } else if (FileExists(FileName)) {
    try {
      TXMLProject doc(false);
      LoadDataFile([&] { doc.LoadFromFile(FileName); }, [&FileName] { return HeadOf(FileName); }, FileName);
      if (!doc.FindItemByNodeName(nullptr, kQuiltbook)) {
        unread = String(kNoProject) + FileName;
      } else {
        cutShort = doc.CutShort();
        const int albumsBefore = Count();
        loadFromXML(*doc.RootItem());
        // The sample albums' files are written at every start: they say nothing of the user's.
        if (!cutShort && Count() == albumsBefore)
          for (String& link : ListedAlbumLinks(*doc.RootItem()))
            if (!IsSampleAlbum(link)) listed.push_back(std::move(link));
      }
    } catch (const Exception& e) {
      unread = e.Message();
    }
  }
  if (!unread.empty() || cutShort) {
    // Saved as it stands, the project would list none of the albums, or only those before the
    // cut: each album file of the data folder not listed yet is read too, after the listed ones,
    // and the file is kept for the user to look into. A deleted album's file stays in the data
    // folder, so such an album comes back with them: the price of losing none.
    linkAlbumFilesOfDataFolder();
    String failure = cutShort ? String(kProjectCutShort) + FileName + String(kOtherAlbumFilesRead)
                     : String(kProjectNotRead) + unread + u"\r\r" + String(kSettingsNotTaken) +
                           String(place == TPlace::Other ? kPlaceMovedAside : kAlbumFilesRead);
    try {
      failure += place == TPlace::Other
                     ? MovePlaceAside(FileName)
                     : KeepFileAside(FileName, IncludeTrailingPathDelimiter(ExtractFileDir(FileName)),
                                     kUnreadProjectInfix, ExtractFileName(FileName));
    } catch (const Exception& e) {
      failure += String(kProjectNotKept) + e.Message();
    }
    failures.push_back(failure);
  }
  // Without a project file (a first start, or one whose project file was moved aside by a start
  // that ended before it wrote another) the album files lying in the data folder other than the
  // samples' are the user's: they are listed after the samples, so that no save drops them.
  if (place == TPlace::Missing && DataFolderHoldsAlbumFiles()) linkAlbumFilesOfDataFolder();
  // A sample album the project lists stays listed, even when no file of it is there to read.
  std::vector<String> listedSamples;
  for (const String& guid : unwritten)
    if (FTempAlbumLinks->IndexOf(guid) >= 0) listedSamples.push_back(guid);
  try {
    loadAlbumsFromTempAlbumLinks();
  } catch (const Exception& e) {
    failures.push_back(e.Message());
  }
  for (const String& guid : listedSamples)
    if (!findAlbumByGUID(guid)) AddOnce(*FUnreadAlbumLinks, guid);
  // A project whose albums' files are all gone (deleted, or the data folder copied without
  // them) while other album files of the user's lie in the data folder keeps its account and
  // watch folders: only the list is completed with those files, and the user told which listed
  // files are missing and which albums were added. A listed file that is there but cannot be
  // read now (a link to a disk not mounted, a file cut short) says the user's albums are where
  // they were: the list stays as it is, or every album ever deleted would join it for good.
  if (!listed.empty() && DataFolderHoldsAlbumFiles() &&
      std::none_of(listed.begin(), listed.end(), [](const String& link) {
        String kind;
        return IsValidGUIDString(link) && LookAtPlace(DataFolder + link + String(kAlbumExt), kind) != TPlace::Missing;
      })) {
    String told = String(kNoListedAlbum) + FileName;
    for (const String& link : listed)
      told += u"\r" + (IsValidGUIDString(link) ? DataFolder + link + String(kAlbumExt) + String(kListedMissing)
                                                : String(kListedNoName) + link);
    told += kListCompleted;
    linkAlbumFilesOfDataFolder(false);
    const int before = Count();
    try {
      loadAlbumsFromTempAlbumLinks();
    } catch (const Exception& e) {
      failures.push_back(e.Message());
    }
    for (int i = before; i < Count(); ++i) told += u"\r" + TitleForUser(*GetItem(i));
    if (Count() == before) told += kNothingAdded;
    failures.push_back(told);
  }
  if (FWatchFolders->Count() == 0) {
    FWatchFolders->Add(IncludeTrailingPathDelimiter(MyPicturesFolder));
    FWatchFolders->Add(IncludeTrailingPathDelimiter(MyDocumentsFolder));
  }
  if (!failures.empty()) throw EReadError(JoinFailures(failures));
}
