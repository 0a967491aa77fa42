// The album set: every album, the photo index, and the project file that links the album files.
#pragma once

#include "model/Album.h"
#include "model/List.h"
#include "platform/runtime/StringList.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TXMLItem;
class TXMLProject;

// The extension of the album files, which are named by the album's GUID.
inline constexpr StringView kAlbumExt = u".qbf";

// The tree's text for the empty group name.
inline constexpr char16_t kNoGroupName[] = u"グループ名未設定";

// The album set. Frees its albums only in freeAllAlbums. Every way of putting an album in gives
// one without photo index the set's.
class TQB_Albums : public TQB_GuardedList<TQB_Album> {
public:
  TQB_Albums();
  // Frees TempAlbumLinks, AllPhotos and WatchFolders; not the albums.
  ~TQB_Albums();
  TQB_Albums(const TQB_Albums&) = delete;
  TQB_Albums& operator=(const TQB_Albums&) = delete;

  TStringList& WatchFolders() { return *FWatchFolders; }
  // Every photo of every album by file path: sorted, duplicates accepted, case ignored.
  TStringList& AllPhotos() { return *FAllPhotos; }
  String Photozou_Email;
  String Photozou_PW;
  TStringList& TempAlbumLinks() { return *FTempAlbumLinks; }
  // GUIDs of listed albums whose files could not be read: the project file keeps listing them
  // and their files are left as they are.
  TStringList& UnreadAlbumLinks() { return *FUnreadAlbumLinks; }
  // Lists the unread albums of Previous too, each at the place it had there.
  void keepUnreadAlbumLinks(const TQB_Albums& Previous);
  // The unread albums other than the samples that are not in the set, each named for the user:
  // by the title the part of its file that could be read gave, else by its file's name.
  std::vector<String> unreadAlbumNames() const;

  // Frees every album with its pages and empties the set.
  void freeAllAlbums();
  // Append, insert or replace (the album that was there is not freed); an album without
  // index gets the set's.
  int Add(TQB_Album* Album);
  void Insert(int Index, TQB_Album* Album);
  void SetItem(int Index, TQB_Album* Album);

  TQB_Album* findAlbumByGUID(StringView AGUID) const;
  TQB_Photo* findPhotoByGUID(StringView AGUID) const;
  // Greatest LastViewed, the earliest on ties; nullptr for an empty set.
  TQB_Album* getLastViewedAlbum() const;
  // Distinct group names in order of first appearance (case ignored), the empty one included.
  TStringList getGroupNames() const;
  // A non-owning set of the albums of the group (case-sensitive), in list order. Free it with
  // its destructor only, never with freeAllAlbums.
  std::unique_ptr<TQB_Albums> getAlbumsByGroupName(StringView AGroupName) const;

  // Moves SrcAlbum to DstAlbum's index and into its group; returns the index.
  int insertAlbumBeforeAnAlbum(TQB_Album* SrcAlbum, TQB_Album* DstAlbum);
  // Places an album that has its new GroupName by group and title; returns its index.
  int insertAlbumToAGroup(TQB_Album* SrcAlbum);
  // Moves group SrcGroup before (up) or after (down) DstGroup; kNoGroupName stands for "".
  // Nothing happens when the groups are the same or either has no album. Returns the new index
  // of SrcGroup's first album, or -1 when nothing moved.
  int moveGroup(StringView SrcGroup, StringView DstGroup);

  // Appends a "Quiltbook" element: album links, or whole albums with SaveAllMode. The link of an
  // unread album follows the link it followed when it was read, while that one is still
  // listed; else it comes after the others.
  void saveToXML(TXMLItem& RootNode, bool SaveAllMode) const;
  // Writes the project file, then (unless SaveAllMode) every album file beside it. An album
  // whose GUID is not a GUID raises EInvalidOperation, and something other than a regular file
  // at the project file's place (a link, folder, pipe or device) EFCreateError, before
  // anything is written.
  void saveToFile(const String& FileName, bool SaveAllMode) const;
  // The same without SaveAllMode; an album file whose bytes Written holds (in pieces that follow
  // one another, as written lately) is compared with the album's bytes as they are made, and
  // written only where they differ.
  void saveToFile(const String& FileName, const std::map<String, std::vector<std::string_view>>& Written) const;
  // The files of Albums alone, as saveToFile writes them beside the project file FileName, which is
  // left as it is: for what must reach the disk before the rest of the set.
  void saveAlbumsToFile(const String& FileName, const std::vector<const TQB_Album*>& Albums) const;
  // What saveToFile (without SaveAllMode) would write: the project file's bytes, and the name
  // and bytes of each album file; an album whose GUID is not a GUID is left out.
  void saveToBytes(std::string& Project, std::vector<std::pair<String, std::string>>& Albums) const;
  // The same of the albums of Only (albums of the set), in their order.
  void saveToBytes(std::string& Project, std::vector<std::pair<String, std::string>>& Albums,
                   const std::vector<const TQB_Album*>& Only) const;
  // Adds the albums, account and watch folders of a "Quiltbook" element below RootNode.
  void loadFromXML(const TXMLItem& RootNode);
  // Writes the sample albums, reads the project file and the linked album files. What could
  // not be written or read does not stop the rest: the set holds every album that could be
  // read, then EReadError names the failures. A sample album that could not be written stays
  // listed (UnreadAlbumLinks) when no file of it could be read. A project file that cannot be
  // read at all, or holds no project (empty, or anything else), is kept as it is in a folder
  // beside its own (KeepFileAside), and the album files of DataFolder are read instead, so that
  // the next save lists them all again; EReadError then says so and where the file is kept. A
  // project file cut short is kept the same way: the albums it lists are read first, in its
  // order, then every other album file of DataFolder; its account and watch folders are not
  // taken, and EReadError says so. A project file read whole none of whose listed album files
  // other than the sample albums' is there at all (nothing at their places, not even a link),
  // while other album files of the user's lie in DataFolder, keeps everything it holds: only
  // its list is completed with those files, and EReadError names the listed files missing and
  // the albums added by their titles. A listed file that is there but cannot be read leaves the
  // list as it is. An album file that is there but no regular file
  // (a link that leads nowhere, a link loop, a pipe) is an album file that cannot be read.
  // Something other than a regular file at FileName's place (a link, folder, pipe or device)
  // is never opened or followed: it is moved as it is into such a folder, and the album files
  // of DataFolder are read instead. Without any project file, the sample project is written and
  // the album files of DataFolder other than the samples' are listed after them.
  void loadFromFile(const String& FileName);
  // Read the bytes of a project file, or of an album file (ReadDataFileBytes), whole as
  // loadFromFile reads the file; raise, with a message for the user that names FileName, when
  // they cannot be read, are empty, are no file of the program's, end before their last
  // element closes, or hold no project (no album).
  static void checkProjectBytes(std::string_view Data, const String& FileName);
  static void checkAlbumBytes(std::string_view Data, const String& FileName);
  // Loads the album files (from DataFolder) of the links not yet in the set, then empties the
  // links. A file whose album has the GUID of an album already in the set is skipped, and so
  // is a file that reads whole without album element. A file that cannot be read, that ends
  // before its album element closes or that holds no element at all goes to UnreadAlbumLinks
  // and the others are loaded; then EReadError names those files.
  void loadAlbumsFromTempAlbumLinks();

private:
  void Adopt(TQB_Album* Album) const;
  // The album of an album file; nullptr when the file reads whole but holds no album
  // element. A file cut short, or without any element at all, raises EReadError, Title then
  // holding the album's title when the part read gave one.
  TQB_AlbumPtr LoadAlbumFile(const String& FileName, String& Title) const;
  // The same of a document read from FileName, whose first bytes Head answers (asked only when
  // the document holds no element, to say what the file is).
  TQB_AlbumPtr AlbumOf(const TXMLProject& Doc, const String& FileName, const std::function<std::string()>& Head) const;
  // Lists, after the links there are, every album file of DataFolder (the sample albums' only
  // WithSamples).
  void linkAlbumFilesOfDataFolder(bool WithSamples = true);
  // The texts of the album links of the project below RootNode, in order.
  static std::vector<String> ListedAlbumLinks(const TXMLItem& RootNode);
  // The project file's bytes, as saveToFile writes them.
  std::string projectBytes() const;
  // saveToFile without SaveAllMode.
  void saveLinkedFiles(const String& FileName, const std::map<String, std::vector<std::string_view>>* Written) const;

  std::unique_ptr<TStringList> FWatchFolders;
  std::unique_ptr<TStringList> FAllPhotos;
  std::unique_ptr<TStringList> FTempAlbumLinks;
  std::unique_ptr<TStringList> FUnreadAlbumLinks;
  // For an unread album: the GUID of the link before its own when it was read (empty when it
  // was the first).
  std::map<String, String> FUnreadAlbumAfter;
  // For an unread album: its title, when the part of its file read gave one.
  std::map<String, String> FUnreadAlbumTitle;
};
