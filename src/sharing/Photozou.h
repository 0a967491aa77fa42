// The photo-sharing service's client: sign-in, the account's albums and their public photos,
// album creation and editing, photo upload. Every call is synchronous and free of user
// interface: a failed call leaves its reason in LastError for the caller to show.
#pragma once

#include "sharing/PhotozouBase.h"

#include <atomic>
#include <functional>
#include <memory>

class TMultipartForm;
class TXMLItem;

// What kind of failure LastError describes.
enum class TPhotozouError { None, Get, Post, Reply };

// The text the GUI shows in front of a failed GET's message.
inline constexpr char16_t kGetErrorPrefix[] = u"Error encountered during GET: ";

// At most this many albums are taken from one album list, and photos from one album's photo
// list (the request asks the service for no more). Of any reply, the elements after the first
// kMaxReplyElements are not read: room for that many records of some 60 elements each, and
// a bound on the memory a hostile reply costs, whose time is bounded by its size.
inline constexpr int kMaxServiceAlbums = 1000;
inline constexpr int kMaxServicePhotos = 1000;
inline constexpr size_t kMaxReplyElements = 65536;

class TPhotozou {
public:
  // Position, maximum and text of one step.
  using TProgress = std::function<void(int Position, int Max, const String& Text)>;

  TPhotozou() = default;
  TPhotozou(const TPhotozou&) = delete;
  TPhotozou& operator=(const TPhotozou&) = delete;

  // The service's API and web addresses: the build's defaults (https), or the environment's
  // QUILTBOOK_SERVICE_API and QUILTBOOK_SERVICE_WEB.
  static String ApiAddress();
  static String WebAddress();

  // The account; the e-mail address is the user name of Basic authentication.
  String Email;
  String Password;
  // The service's user id, set by CheckAccount.
  String UserID;
  TPhotozou_Albums& Albums() { return FAlbums; }
  const String& LastAlbumListReply() const { return FLastAlbumListReply; }
  // Whether the last album list held more albums than the kMaxServiceAlbums taken.
  bool AlbumListCut() const { return FAlbumListCut; }

  // Requests to the API address + path. False when no whole 2xx reply came (LastError says
  // why); Reply is then empty.
  bool HttpGet(const String& Path, bool UseBasicAuth, String& Reply);
  bool HttpPost(const String& Path, TMultipartForm& Form, String& Reply, bool UseBasicAuth);

  bool CheckAccount();
  bool GetAlbums();
  // True only when the element holds all nine album keys; what was found is stored.
  bool ParseAlbum(const TXMLItem& Node, TPhotozou_Album& Album);
  // Once per album object: a loaded album sends nothing.
  bool GetAlbumPhotos(TPhotozou_Album& Album);
  // One album of the account asked for by its id (its photo list, the one request the service
  // answers for a single album), for an album the album list did not give: the album with its
  // public photos and its values as the last album list holds them beyond the albums taken
  // (FindListedAlbum), or nullptr when the service did not answer with its photos. An album that
  // list does not hold has its id and photos alone, and says so (ValuesKnown false).
  std::unique_ptr<TPhotozou_Album> GetAlbumById(int AlbumID);
  // The album of that id as the last album list holds it, among the albums taken or after them,
  // with its nine values; nullptr when the list holds no such album, or not all its values, or
  // values that do not convert.
  std::unique_ptr<TPhotozou_Album> FindListedAlbum(int AlbumID);
  bool LoadAccountData(const String& AEmail, const String& APassword, const TProgress& Progress);
  std::unique_ptr<TMultipartForm> BuildAlbumForm(const TPhotozou_Album& Album) const;
  bool AddAlbum(TPhotozou_Album& Album);
  bool EditAlbum(TPhotozou_Album& Album);
  // The new photo's id, 0 on failure.
  int AddPhoto(const String& FilePath, int AlbumID, const String& Title, const String& Comment,
               const String& Tags);

  // The reply readers behind the calls above (also fed by the fuzz target). A value that does
  // not convert fails the reader with a Reply error.
  bool ReadSignInReply(const String& Reply);
  // Keeps the reply as the last album-list reply.
  bool ReadAlbumListReply(String Reply);
  bool ReadPhotoListReply(const String& Reply, TPhotozou_Album& Album);
  bool ReadAddAlbumReply(const String& Reply, TPhotozou_Album& Album);
  static bool ReadEditAlbumReply(const String& Reply);
  int ReadAddPhotoReply(const String& Reply);

  // Why the last failing call failed, for the user: a line of ours, then on a line of its own
  // what the system or the transport said, when it said something; cleared when a call starts.
  const String& LastError() const { return FLastError; }
  TPhotozouError LastErrorKind() const { return FLastErrorKind; }
  // Aborts the transfer in progress and refuses further ones; safe from any thread.
  void RequestStop() { FStop.store(true); }
  bool StopRequested() const { return FStop.load(); }

private:
  void SetError(TPhotozouError Kind, const String& Message);
  void ClearError();
  // Runs a reader; a conversion error becomes a Reply error and the result False.
  template <class TRead>
  bool Guarded(TRead read);

  TPhotozou_Albums FAlbums;
  String FLastAlbumListReply;
  bool FAlbumListCut = false;
  String FLastError;
  TPhotozouError FLastErrorKind = TPhotozouError::None;
  std::atomic<bool> FStop{false};
};
