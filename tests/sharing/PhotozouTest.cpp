// The service client against the stand-in service on 127.0.0.1: what each call sends, how
// replies of every shape are read, and how failures come back.
#include "platform/runtime/Exceptions.h"
#include "sharing/HttpTransfer.h"
#include "sharing/MultipartForm.h"
#include "sharing/Photozou.h"
#include "support/FakePhotoService.h"
#include "support/HangGuard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

// Drives a TPhotozou client over HTTP against a TFakePhotoService and compares what the service
// recorded with what the client returned. Start creates the service from its rules and points the
// client at it through an environment variable; TearDown undoes both, so tests that loop over
// cases call it after each round. AlbumXml and PhotoXml build full records from which one key can
// be left out. Other tests work below or beside the client, on HttpTransfer, the multipart body,
// the request time limit and the album records.
constexpr char kEmail[] = "taro@example.jp";
// The colon is allowed because Basic credentials are split at the first one, and the Japanese
// letters show that the text is encoded as UTF-8 before Base64.
constexpr char kPassword[] = "p@ss:ワード";
// Base64 of "taro@example.jp:p@ss:ワード" as UTF-8.
constexpr char kBasic[] = "Basic dGFyb0BleGFtcGxlLmpwOnBAc3M644Ov44O844OJ";

// Fills in the plain part of a rule. Redirects, delays, drops, repeats and limits on use keep
// their defaults until a test sets them on the returned rule.
TFakeRule Rule(const std::string& method, const std::string& path, const std::string& body, int status = 200) {
  TFakeRule rule;
  rule.method = method;
  rule.path = path;
  rule.body = body;
  rule.status = status;
  return rule;
}

// A stand-in service with the given rules, and a client pointed at it.
class ServiceTest : public ::testing::Test {
protected:
  // The client is the same object through all rounds of a test, so its user id, albums and last
  // error carry over from one Start to the next. Only the service, the address and the sign-in
  // values are renewed.
  void Start(std::vector<TFakeRule> rules, int firstPhotoId = 1001) {
    FService = std::make_unique<TFakePhotoService>(std::move(rules), firstPhotoId);
    setenv("QUILTBOOK_SERVICE_API", FService->BaseUrl().c_str(), 1);
    Client.Email = U(kEmail);
    Client.Password = U(kPassword);
  }
  // Can run more than once in a test: by hand after a round, then by the framework at the end.
  // Resetting an empty pointer and unsetting an absent variable do nothing.
  void TearDown() override {
    FService.reset();
    unsetenv("QUILTBOOK_SERVICE_API");
  }
  // Needs a running service, as does Service: both dereference FService, which is null before
  // Start and after TearDown. Tests therefore read the requests before they tear down.
  std::vector<TRecordedRequest> Requests() const { return FService->Requests(); }
  TFakePhotoService& Service() { return *FService; }

  TPhotozou Client;

private:
  std::unique_ptr<TFakePhotoService> FService;
};

// Holds the same elements as kOneLineNop but spread over lines, so reading the id can depend
// neither on line breaks nor on their absence.
const char kPrettyNop[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<rsp stat=\"ok\">\n"
    "  <info>\n"
    "    <user>\n"
    "      <user_id>4711</user_id>\n"
    "    </user>\n"
    "  </info>\n"
    "</rsp>\n";
const char kOneLineNop[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rsp stat=\"ok\"><info><user><user_id>4711</user_id>"
    "</user></info></rsp>";

TEST_F(ServiceTest, SignInSendsBasicCredentialsAndFindsANestedUserIdOnOneLineOrMany) {
  for (const char* reply : {kPrettyNop, kOneLineNop}) {
    SCOPED_TRACE(reply);
    Start({Rule("GET", "/rest/nop", reply)});
    // Without this the id from the first round would still be there and hide a failed read in the
    // second.
    Client.UserID.clear();
    ASSERT_TRUE(Client.CheckAccount()) << std::string(Client.LastError().begin(), Client.LastError().end());
    EXPECT_EQ(Client.UserID, u"4711");
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/rest/nop");
    EXPECT_EQ(requests[0].Header("Authorization"), kBasic);
    EXPECT_EQ(requests[0].Header("Cache-Control"), "no-cache");
    TearDown();
  }
}

TEST_F(ServiceTest, SignInWithoutUserIdFailsAndKeepsThePreviousId) {
  Start({Rule("GET", "/rest/nop", "<rsp stat=\"fail\"><err code=\"x\"/></rsp>")});
  Client.UserID = u"99";
  EXPECT_FALSE(Client.CheckAccount());
  EXPECT_EQ(Client.UserID, u"99");
  // The exchange itself worked, so no error kind is set although the call returned false. Callers
  // have to go by the result, not by the error kind alone.
  EXPECT_EQ(Client.LastErrorKind(), TPhotozouError::None);
}

// The 500 case carries a complete sign-in reply, which shows that the status decides and the id in
// the body is not taken. A request that no rule matches is answered with 404.
TEST_F(ServiceTest, FailedRequestsComeBackAsErrorTexts) {
  TFakeRule dropped = Rule("GET", "/rest/nop", std::string(kOneLineNop));
  // The connection breaks without a reply, so there is no status that the error text could name.
  dropped.drop = true;
  struct TCase {
    const char* name;
    TFakeRule rule;
    const char* inMessage;
  } cases[] = {
      {"401", Rule("GET", "/rest/nop", "denied", 401), "401"},
      {"500", Rule("GET", "/rest/nop", kOneLineNop, 500), "500"},
      {"dropped", dropped, ""},
      {"no rule", Rule("GET", "/rest/other", kOneLineNop), "404"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start({c.rule});
    EXPECT_FALSE(Client.CheckAccount());
    EXPECT_EQ(Client.LastErrorKind(), TPhotozouError::Get);
    EXPECT_FALSE(Client.LastError().empty());
    EXPECT_NE(Client.LastError().find(U(c.inMessage)), String::npos);
    EXPECT_TRUE(Client.UserID.empty());
    TearDown();
  }
  // A call that succeeds clears the error.
  Start({Rule("GET", "/rest/nop", kOneLineNop)});
  EXPECT_TRUE(Client.CheckAccount());
  EXPECT_EQ(Client.LastErrorKind(), TPhotozouError::None);
}

TEST_F(ServiceTest, RedirectsAreFollowedAndCredentialsStayWithTheirHost) {
  TFakeRule samePath = Rule("GET", "/rest/nop", "");
  samePath.status = 302;
  samePath.location = "/rest/nop2";
  TFakeRule otherHost = Rule("GET", "/rest/photo_album", "");
  otherHost.status = 302;
  // The target is the same service on the same port, reached under another name. The host names
  // differ, and that alone must be enough to hold the credentials back.
  otherHost.location = "http://localhost:{port}/elsewhere";
  Start({samePath, Rule("GET", "/rest/nop2", kPrettyNop), otherHost,
         Rule("GET", "/elsewhere", "<rsp><info></info></rsp>")});
  ASSERT_TRUE(Client.CheckAccount());
  EXPECT_EQ(Client.UserID, u"4711");
  ASSERT_TRUE(Client.GetAlbums());
  const auto requests = Requests();
  // Two calls make four requests: each original is followed by its redirect, so the redirected
  // ones are at index 1 and 3.
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[1].path, "/rest/nop2");
  EXPECT_EQ(requests[1].Header("Authorization"), kBasic);
  EXPECT_EQ(requests[3].path, "/elsewhere");
  // rfind with position 0 compares the start of the text only; the port that follows differs from
  // run to run.
  EXPECT_EQ(requests[3].Header("Host").rfind("localhost:", 0), 0u);
  EXPECT_FALSE(requests[3].HasHeader("Authorization"));
  EXPECT_EQ(requests[3].Header("Cache-Control"), "no-cache");
}

// Builds one album element. skip leaves out the key of that name, and selfClosing changes how
// empty values are written: description and perm_msg become <description/> and <perm_msg/>. Of the
// ten keys written, user_id is not required by the client; other lists in these tests go without
// it and are accepted.
std::string AlbumXml(int id, const std::string& name, const std::string& skip = {}, bool selfClosing = false) {
  std::string xml = "    <album>\n";
  auto add = [&](const std::string& key, const std::string& value) {
    if (key == skip) return;
    if (value.empty() && selfClosing)
      xml += "      <" + key + "/>\n";
    else
      xml += "      <" + key + ">" + value + "</" + key + ">\n";
  };
  add("album_id", std::to_string(id));
  add("user_id", "4711");
  add("name", name);
  add("description", "");
  add("perm_type", "allow");
  add("perm_type2", "net");
  add("order_type", "date");
  add("photo_num", "3");
  add("perm_msg", "");
  add("upload_email", "up" + std::to_string(id) + "@example.jp");
  return xml + "    </album>\n";
}

std::string AlbumList(const std::string& albums) { return "<rsp stat=\"ok\">\n  <info>\n" + albums + "  </info>\n</rsp>\n"; }

TEST_F(ServiceTest, AlbumListKeepsAlbumsWithAllNineKeysWhateverTheEmptyValuesLookLike) {
  Start({Rule("GET", "/rest/photo_album",
              AlbumList(AlbumXml(1, "旅行") + AlbumXml(2, "no mail", "upload_email") +
                        AlbumXml(3, "empty tags", "", true) + AlbumXml(4, "no perm", "perm_type")))});
  ASSERT_TRUE(Client.GetAlbums());
  // Four albums are sent. Album 2 lacks upload_email and album 4 lacks perm_type, so 1 and 3
  // remain, at index 0 and 1. An empty value counts as present, a missing key does not.
  ASSERT_EQ(Client.Albums().Count(), 2);
  const TPhotozou_Album& first = *Client.Albums().GetItem(0);
  EXPECT_EQ(first.album_id, 1);
  EXPECT_EQ(first.name, u"旅行");
  EXPECT_EQ(first.perm_type, u"allow");
  EXPECT_EQ(first.order_type, u"date");
  EXPECT_EQ(first.photo_num, 3);
  EXPECT_EQ(first.upload_email, u"up1@example.jp");
  EXPECT_FALSE(first.PhotosLoaded());
  const TPhotozou_Album& third = *Client.Albums().GetItem(1);
  EXPECT_EQ(third.album_id, 3);
  EXPECT_TRUE(third.description.empty());
  EXPECT_TRUE(third.perm_msg.empty());
  EXPECT_EQ(Client.LastAlbumListReply().find(u"<info>") != String::npos, true);
  EXPECT_EQ(Requests().at(0).Header("Authorization"), kBasic);
}

// A rule used up this way makes room for the next one with the same path, so a list of them
// answers repeated calls in order.
TFakeRule Once(TFakeRule rule) {
  rule.times = 1;
  return rule;
}

TEST_F(ServiceTest, AnAlbumListThatDoesNotConvertOrLacksItsInfoFailsAndKeepsTheOldList) {
  Start({Once(Rule("GET", "/rest/photo_album", AlbumList(AlbumXml(1, "a")))),
         Once(Rule("GET", "/rest/photo_album", "<rsp><nothing/></rsp>")),
         Once(Rule("GET", "/rest/photo_album", AlbumList(AlbumXml(2, "b") + "<album><album_id>x7</album_id></album>")))});
  ASSERT_TRUE(Client.GetAlbums());
  ASSERT_EQ(Client.Albums().Count(), 1);
  EXPECT_FALSE(Client.GetAlbums());
  // A reply without info fails like a sign-in without an id: the result is false and no error kind
  // is set.
  EXPECT_EQ(Client.LastErrorKind(), TPhotozouError::None);
  EXPECT_EQ(Client.Albums().Count(), 1);
  EXPECT_FALSE(Client.GetAlbums());
  // x7 cannot become a number, which fails the whole list. Album 2 came before it and was
  // complete, yet it is not taken: the old list gives way only when the entire reply has been
  // converted.
  EXPECT_EQ(Client.LastErrorKind(), TPhotozouError::Reply);
  EXPECT_FALSE(Client.LastError().empty());
  ASSERT_EQ(Client.Albums().Count(), 1);
  EXPECT_EQ(Client.Albums().GetItem(0)->album_id, 1);
  EXPECT_EQ(Requests().size(), 3u);
}

// Builds one photo element on a single line. skip names a key to leave out; the tags block is
// written apart from the others and goes when skip is "tags".
std::string PhotoXml(int id, const std::string& skip = {}) {
  std::string xml = "<photo>";
  auto add = [&](const std::string& key, const std::string& value) {
    if (key != skip) xml += "<" + key + ">" + value + "</" + key + ">";
  };
  add("photo_id", std::to_string(id));
  add("user_id", "4711");
  add("album_id", "5");
  add("photo_title", "タイトル" + std::to_string(id));
  add("favorite_num", "1");
  add("comment_num", "2");
  add("view_num", "30");
  add("copyright", "normal");
  add("copyright_commercial", "yes");
  add("copyright_modifications", "no");
  add("regist_time", "2009-03-04T05:06:07");
  add("url", "https://web.example/p");
  add("image_url", "https://img.example/i");
  add("original_image_url", "https://img.example/o");
  add("thumbnail_image_url", "https://img.example/t");
  add("large_tag", "<![CDATA[]]>");
  add("medium_tag", "m");
  if (skip != "tags") xml += "<tags><tag>海</tag><tag>夏</tag></tags>";
  return xml + "</photo>";
}

TEST_F(ServiceTest, PublicPhotoListIsAskedOnceWithoutCredentials) {
  Start({Rule("GET", "/rest/photo_list_public",
              "<rsp stat=\"ok\"><info><photo_num>3</photo_num>" + PhotoXml(10) +
                  PhotoXml(11, "copyright_commercial") + PhotoXml(12, "medium_tag") + "</info></rsp>")});
  Client.UserID = u"4711";
  TPhotozou_Album album;
  album.album_id = 5;
  ASSERT_TRUE(Client.GetAlbumPhotos(album));
  // The second call succeeds from the loaded mark on the album, without asking again, which is why
  // one request is expected below.
  ASSERT_TRUE(Client.GetAlbumPhotos(album));
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].query, "type=album&user_id=4711&album_id=5&limit=1000");
  EXPECT_FALSE(requests[0].HasHeader("Authorization"));
  EXPECT_EQ(requests[0].Header("Cache-Control"), "no-cache");
  EXPECT_TRUE(album.PhotosLoaded());
  ASSERT_EQ(album.Photos().Count(), 2);
  const TPhotozou_Photo& photo = *album.Photos().GetItem(0);
  EXPECT_EQ(photo.photo_id, 10);
  EXPECT_EQ(photo.photo_title, u"タイトル10");
  EXPECT_EQ(photo.view_num, 30);
  ASSERT_EQ(photo.tags.Count(), 2);
  EXPECT_EQ(photo.tags[0], u"海");
  EXPECT_EQ(photo.tags[1], u"夏");
  // A TDateTime counts days, with the time of day as the fraction, so date and time are simply
  // added.
  EXPECT_DOUBLE_EQ(photo.regist_time, EncodeDate(2009, 3, 4) + EncodeTime(5, 6, 7, 0));
  EXPECT_EQ(album.Photos().GetItem(1)->photo_id, 11);
  EXPECT_TRUE(album.Photos().GetItem(1)->copyright_commercial.empty());
}

TEST_F(ServiceTest, AUserIdFromTheServiceCannotAddQueryParameters) {
  Start({Rule("GET", "/rest/photo_list_public", "<rsp><info></info></rsp>")});
  Client.UserID = u"1&album_id=2 #日";
  TPhotozou_Album album;
  album.album_id = 5;
  ASSERT_TRUE(Client.GetAlbumPhotos(album));
  // The separators arrive as data: & becomes %26, = becomes %3D, the space %20 and # %23, while 日
  // turns into its three UTF-8 bytes. The only album_id parameter the service sees is the client's
  // own.
  EXPECT_EQ(Requests().at(0).query, "type=album&user_id=1%26album_id%3D2%20%23%E6%97%A5&album_id=5&limit=1000");
}

TEST_F(ServiceTest, PhotoListWithANonNumericCountFailsThatAlbum) {
  std::string bad = PhotoXml(11);
  // Twelve characters are replaced, ten for the tag and two for the digits; the new value ends in
  // the letter O, not a zero.
  bad.replace(bad.find("<view_num>30"), 12, "<view_num>3O");
  Start({Rule("GET", "/rest/photo_list_public", "<rsp><info>" + PhotoXml(10) + bad + "</info></rsp>")});
  TPhotozou_Album album;
  EXPECT_FALSE(Client.GetAlbumPhotos(album));
  EXPECT_EQ(Client.LastErrorKind(), TPhotozouError::Reply);
  // One bad value leaves the album as it was: photo 10 was readable but is not kept, and the album
  // does not pass for loaded.
  EXPECT_FALSE(album.PhotosLoaded());
  EXPECT_EQ(album.Photos().Count(), 0);
}

// Seconds may be missing, and so may the whole time, which then means midnight. February 30 and
// hour 25 have the right form but do not exist, so they give 0 like any other text. An unreadable
// time does not cost the photo: each case still yields one.
TEST(PhotozouRegistTime, ReadsTheServiceFormsAndGivesZeroOtherwise) {
  struct TCase {
    const char* text;
    TDateTime expected;
  } cases[] = {
      {"2009-03-04T05:06:07", EncodeDate(2009, 3, 4) + EncodeTime(5, 6, 7, 0)},
      {"2009-03-04 05:06", EncodeDate(2009, 3, 4) + EncodeTime(5, 6, 0, 0)},
      {"2009-03-04", EncodeDate(2009, 3, 4)},
      {"2009-02-30T00:00:00", 0},
      {"2009-03-04T25:00:00", 0},
      {"2009/03/04", 0},
      {"yesterday", 0},
      {"", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    TPhotozou client;
    TPhotozou_Album album;
    std::string photo = PhotoXml(1);
    const size_t at = photo.find("2009-03-04T05:06:07");
    // 19 is the length of the full time written by PhotoXml, ten characters of date, the T and
    // eight of time.
    photo.replace(at, 19, c.text);
    ASSERT_TRUE(client.ReadPhotoListReply(U("<rsp><info>" + photo + "</info></rsp>"), album));
    ASSERT_EQ(album.Photos().Count(), 1);
    EXPECT_DOUBLE_EQ(album.Photos().GetItem(0)->regist_time, c.expected);
  }
}

TEST_F(ServiceTest, AlbumCreateSendsItsFieldsInOrderAsUtf8) {
  Start({Rule("POST", "/rest/photo_add_album", "<rsp stat=\"ok\"><album_id>321</album_id></rsp>")});
  Client.UserID = u"4711";
  TPhotozou_Album album;
  album.name = u"夏の旅行「沖縄」";
  album.description = u"説明\r\n二行目";
  // perm_type2 and order_type are left alone, so the net and upload expected below are the
  // defaults of a new album.
  album.perm_type = u"allow";
  ASSERT_TRUE(Client.AddAlbum(album));
  EXPECT_EQ(album.album_id, 321);
  EXPECT_EQ(album.user_id, 4711);
  // A new album has no photos to fetch, so it counts as loaded from the start.
  EXPECT_TRUE(album.PhotosLoaded());
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 1u);
  const TRecordedRequest& r = requests[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.Header("Authorization"), kBasic);
  EXPECT_EQ(r.Header("Cache-Control"), "no-cache");
  EXPECT_EQ(r.Header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
  struct TField {
    const char* name;
    const char* value;
    // Marks the free texts, which carry a charset and an 8bit encoding header. The other parts
    // hold plain ASCII and go without both, for which Header gives an empty text.
    bool utf8;
  } expected[] = {
      {"album_id", "0", false},         {"name", "夏の旅行「沖縄」", true},
      {"description", "説明\r\n二行目", true}, {"perm_type", "allow", false},
      {"perm_type2", "net", false},     {"order_type", "upload", false},
      {"copyright_type", "normal", false},
  };
  ASSERT_EQ(r.parts.size(), std::size(expected));
  for (size_t i = 0; i < r.parts.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(r.parts[i].name, expected[i].name);
    EXPECT_EQ(r.parts[i].body, expected[i].value);
    EXPECT_EQ(r.parts[i].Header("Content-Type"), expected[i].utf8 ? "text/plain; charset=utf-8" : "");
    EXPECT_EQ(r.parts[i].Header("Content-Transfer-Encoding"), expected[i].utf8 ? "8bit" : "");
  }
}

TEST_F(ServiceTest, AlbumCreateFailsWithoutAnIdOrWithoutAUserId) {
  Start({Rule("POST", "/rest/photo_add_album", "<rsp stat=\"fail\"></rsp>", 200)});
  Client.UserID = u"4711";
  TPhotozou_Album album;
  EXPECT_FALSE(Client.AddAlbum(album));
  EXPECT_EQ(album.album_id, 0);
  TearDown();
  Start({Rule("POST", "/rest/photo_add_album", "<rsp stat=\"ok\"><album_id>321</album_id></rsp>")});
  Client.UserID.clear();
  // The reply holds a good id this time, but the empty user id cannot become a number. The album
  // keeps its id of 0, so AddAlbum writes nothing into it until both values have been converted.
  EXPECT_FALSE(Client.AddAlbum(album));
  EXPECT_EQ(Client.LastErrorKind(), TPhotozouError::Reply);
  EXPECT_EQ(album.album_id, 0);
  EXPECT_FALSE(album.PhotosLoaded());
}

// The attribute is compared without regard to case and is found in a self-closing root as well as
// after an XML declaration. A missing stat or an empty reply counts as failure, even with HTTP
// status 200.
TEST_F(ServiceTest, AlbumEditCountsStatOkInAnyCase) {
  struct TCase {
    const char* reply;
    bool ok;
  } cases[] = {
      {"<rsp stat=\"OK\"></rsp>", true},
      {"<rsp stat=\"ok\"/>", true},
      {"<?xml version=\"1.0\"?>\n<rsp stat=\"Ok\">\n  <info/>\n</rsp>\n", true},
      {"<rsp stat=\"fail\"></rsp>", false},
      {"<rsp></rsp>", false},
      {"", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.reply);
    Start({Rule("POST", "/rest/photo_edit_album", c.reply)});
    TPhotozou_Album album;
    album.album_id = 9;
    EXPECT_EQ(Client.EditAlbum(album), c.ok);
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The first part is the album's own id, where creating an album sends 0.
    EXPECT_EQ(requests[0].parts.at(0).body, "9");
    EXPECT_EQ(requests[0].Header("Authorization"), kBasic);
    TearDown();
  }
}

TEST_F(ServiceTest, UploadSendsTheFileBytesUnchangedAndReturnsIncreasingIds) {
  Start({Rule("POST", "/rest/photo_add", "<rsp stat=\"ok\"><photo_id>{photo_id}</photo_id></rsp>")}, 500);
  TTempDir dir;
  std::string bytes;
  // 7 and 256 share no factor, so the bytes run through all 256 values over and over, including
  // zero, carriage return and line feed. Any text conversion or early end at a zero would show.
  for (int i = 0; i < 70000; ++i) bytes += char((i * 7) % 256);
  // The file ends in lines that look like multipart delimiters; they must stay part of its
  // content.
  bytes += "\r\n--\r\n--boundary--\r\n";
  WriteTestFile(dir.File(u"写真.png"), bytes);
  EXPECT_EQ(Client.AddPhoto(dir.File(u"写真.png"), 77, u"題名", u"コメント", u"海 \"夏 休み\""), 500);
  EXPECT_EQ(Client.AddPhoto(dir.File(u"写真.png"), 77, u"", u"", u""), 501);
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 2u);
  const TRecordedRequest& r = requests[0];
  EXPECT_EQ(r.path, "/rest/photo_add");
  EXPECT_EQ(r.Header("Authorization"), kBasic);
  ASSERT_EQ(r.parts.size(), 5u);
  EXPECT_EQ(r.parts[0].name, "photo");
  EXPECT_EQ(r.parts[0].fileName, "写真.png");
  // The type is image/jpeg whatever the name says; this file is called .png.
  EXPECT_EQ(r.parts[0].Header("Content-Type"), "image/jpeg");
  EXPECT_EQ(r.parts[0].body, bytes);
  const char* names[] = {"album_id", "photo_title", "description", "tag"};
  const char* values[] = {"77", "題名", "コメント", "海 \"夏 休み\""};
  // Part 0 is the photo, so the text fields start at index 1. album_id is a number and has no
  // encoding header, unlike the three texts.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(r.parts[i + 1].name, names[i]);
    EXPECT_EQ(r.parts[i + 1].body, values[i]);
    EXPECT_EQ(r.parts[i + 1].Header("Content-Transfer-Encoding"), i == 0 ? "" : "8bit");
  }
}

TEST_F(ServiceTest, UploadWithoutAUsableIdGivesZero) {
  TTempDir dir;
  WriteTestFile(dir.File(u"a.jpg"), "jpeg");
  struct TCase {
    const char* reply;
    int status;
    // Reply means that the service answered well but gave no usable id, Post that the transfer
    // itself failed. 12a is refused as a whole rather than read as 12, and the id sent with status
    // 500 is ignored.
    TPhotozouError error;
  } cases[] = {
      // A reply without an id fails with a word of its own, for the user's list of failed photos.
      {"<rsp stat=\"fail\"><err msg=\"x\"/></rsp>", 200, TPhotozouError::Reply},
      {"<rsp stat=\"ok\"><photo_id>12a</photo_id></rsp>", 200, TPhotozouError::Reply},
      {"<rsp stat=\"ok\"><photo_id/></rsp>", 200, TPhotozouError::Reply},
      {"<rsp stat=\"ok\"><photo_id>12</photo_id></rsp>", 500, TPhotozouError::Post},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.reply);
    Start({Rule("POST", "/rest/photo_add", c.reply, c.status)});
    EXPECT_EQ(Client.AddPhoto(dir.File(u"a.jpg"), 1, u"t", u"c", u""), 0);
    EXPECT_EQ(Client.LastErrorKind(), c.error);
    EXPECT_FALSE(Client.LastError().empty());
    TearDown();
  }
  // A file that cannot be read sends nothing.
  Start({Rule("POST", "/rest/photo_add", "<rsp><photo_id>1</photo_id></rsp>")});
  // The missing file counts as a failed transfer, with the kind Post, although no connection was
  // needed to find out.
  EXPECT_EQ(Client.AddPhoto(dir.File(u"missing.jpg"), 1, u"", u"", u""), 0);
  EXPECT_EQ(Client.LastErrorKind(), TPhotozouError::Post);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(ServiceTest, StopAbortsATransferInProgress) {
  TFakeRule slow = Rule("GET", "/rest/nop", kOneLineNop);
  slow.delayMs = 60000;
  Start({slow});
  std::thread stopper([&] {
    // Waits until the request has reached the service, so that the stop meets a transfer in
    // progress. The reply is held back for 60 seconds, so an early return can only come from the
    // stop.
    Service().WaitForRequests(1, std::chrono::seconds(30));
    Client.RequestStop();
  });
  EXPECT_FALSE(Client.CheckAccount());
  // A thread must be joined before it is destroyed, or the program ends. The check above is an
  // EXPECT for that reason: an ASSERT would leave the test before this line.
  stopper.join();
  EXPECT_EQ(Client.LastErrorKind(), TPhotozouError::Get);
  // Later requests are refused without being sent.
  EXPECT_FALSE(Client.GetAlbums());
  // The stop stays in force after the aborted call, so the count is still that of the sign-in.
  EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(ServiceTest, LoadAccountDataReportsEachStep) {
  Start({Rule("GET", "/rest/nop", kPrettyNop),
         Rule("GET", "/rest/photo_album", AlbumList(AlbumXml(1, "春") + AlbumXml(2, "秋"))),
         Rule("GET", "/rest/photo_list_public", "<rsp><info>" + PhotoXml(10) + "</info></rsp>")});
  std::vector<std::tuple<int, int, String>> steps;
  ASSERT_TRUE(Client.LoadAccountData(u"a@b.jp", u"pw",
                                     [&](int position, int max, const String& text) { steps.emplace_back(position, max, text); }));
  EXPECT_EQ(Client.Email, u"a@b.jp");
  // The count has two levels. Steps 1, 2 and 3 of 3 belong to the whole load; between the second
  // and the third, position and max count the albums, here 1 of 2 and 2 of 2.
  const std::vector<std::tuple<int, int, String>> expected = {
      {1, 3, u"フォト蔵のアカウントを確認中です..."},
      {2, 3, u"登録済のアルバム情報を調べています..."},
      {1, 2, u"アルバム「春」の写真情報を取得しています..."},
      {2, 2, u"アルバム「秋」の写真情報を取得しています..."},
      {3, 3, u"フォト蔵アルバム情報の取得が完了しました。"},
  };
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(Client.Albums().GetItem(1)->Photos().Count(), 1);
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[3].query, "type=album&user_id=4711&album_id=2&limit=1000");
  // Without a handler nothing is reported; a failed step ends the load.
  TearDown();
  Start({Rule("GET", "/rest/nop", kPrettyNop), Rule("GET", "/rest/photo_album", "", 500)});
  steps.clear();
  EXPECT_FALSE(Client.LoadAccountData(u"a@b.jp", u"pw",
                                      [&](int position, int max, const String& text) { steps.emplace_back(position, max, text); }));
  // Sign-in and album list are each reported before they are asked for, so the failing list still
  // leaves its own step behind, and nothing follows it.
  EXPECT_EQ(steps.size(), 2u);
  EXPECT_FALSE(Client.LoadAccountData(u"a@b.jp", u"pw", nullptr));
}

// An album list of count albums with mixed-script names, made by the stand-in as it sends it,
// on one line or with one album per line.
TFakeRule HugeAlbumList(int count, bool oneLine) {
  // The break is also inside the repeated block, so with oneLine false every album ends its own
  // line, and with it true the whole reply has none.
  const std::string br = oneLine ? "" : "\n";
  TFakeRule rule = Rule("GET", "/rest/photo_album",
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + br + "<rsp stat=\"ok\">" + br + "<info>" + br +
                            "{repeat}<album><album_id>{n}</album_id><user_id>4711</user_id><name>夏の旅行 trip {n}</name>"
                            "<description>海へ行った day {n} 晴れ</description><perm_type>allow</perm_type>"
                            "<perm_type2>net</perm_type2><order_type>date</order_type><photo_num>3</photo_num>"
                            "<perm_msg></perm_msg><upload_email>up{n}@example.jp</upload_email></album>" +
                            br + "{/repeat}</info></rsp>" + br);
  rule.repeat = count;
  return rule;
}

// The bytes of the text in UTF-8, counted without making them (a reply of 58 MB).
std::int64_t Utf8Size(StringView text) {
  std::int64_t bytes = 0;
  for (const char16_t *p = text.data(), *end = p + text.size(); p != end; ++p) {
    // Below 0x80 a unit takes one byte and below 0x800 two; a surrogate pair takes four and uses
    // up two units, and the rest take three. "a旅" therefore counts 1 + 3 = 4. The test against end
    // keeps a high surrogate in last place from reading past the text.
    const char16_t c = *p;
    if (c < 0x80) bytes += 1;
    else if (c < 0x800) bytes += 2;
    else if (c >= 0xD800 && c <= 0xDBFF && p + 1 != end && p[1] >= 0xDC00 && p[1] <= 0xDFFF)
      bytes += 4, ++p;
    else bytes += 3;  // a lone surrogate is written as U+FFFD
  }
  return bytes;
}

// About 58 MB, near the largest reply the client accepts: the album objects are built from the
// first albums only, the reply is converted in one pass, and memory stays within a few times
// the reply.
TEST_F(ServiceTest, AHugeAlbumListIsReadUpToItsBoundInMemoryOfAFewTimesItsSize) {
  constexpr int kAlbums = 170000;
  for (bool oneLine : {true, false}) {
    SCOPED_TRACE(oneLine ? "one line" : "one album per line");
    Start({HugeAlbumList(kAlbums, oneLine)});
    THeapPeak peak;
    peak.Start();
    {
      THangGuard guard(std::chrono::minutes(5), "reading a 58 MB album list");
      ASSERT_TRUE(Client.GetAlbums()) << StringToUtf8(Client.LastError());
    }
    // Read before the checks below do work of their own, so the peak belongs to GetAlbums.
    const std::int64_t peakBytes = peak.Bytes();
    const std::int64_t replyBytes = Utf8Size(Client.LastAlbumListReply());
    // Guards the measurement itself: a reply much smaller than planned would make the memory bound
    // say little.
    EXPECT_GT(replyBytes, 50 << 20);
    // The reply is kept as UTF-16, in which each ASCII letter takes two bytes, so the converted
    // text alone comes close to twice the bytes received. The factor of four leaves room for that
    // and for the raw reply beside it.
    EXPECT_LT(peakBytes, 4 * replyBytes) << "reply bytes " << replyBytes;
    ASSERT_EQ(Client.Albums().Count(), kMaxServiceAlbums);
    const TPhotozou_Album& first = *Client.Albums().GetItem(0);
    EXPECT_EQ(first.album_id, 1);
    EXPECT_EQ(first.name, u"夏の旅行 trip 1");
    EXPECT_EQ(first.description, u"海へ行った day 1 晴れ");
    // {n} starts at 1 and the order is kept, so the last album taken has the bound itself as its
    // id.
    EXPECT_EQ(Client.Albums().GetItem(kMaxServiceAlbums - 1)->album_id, kMaxServiceAlbums);
    TearDown();
  }
}

TEST_F(ServiceTest, AHugePhotoListKeepsAsManyPhotosAsTheRequestAsksFor) {
  TFakeRule photos = Rule("GET", "/rest/photo_list_public",
                          "<rsp stat=\"ok\"><info>{repeat}" + PhotoXml(7) + "\n{/repeat}</info></rsp>");
  photos.repeat = 20000;
  Start({photos});
  TPhotozou_Album album;
  THangGuard guard(std::chrono::minutes(5), "reading a photo list of 20,000 photos");
  ASSERT_TRUE(Client.GetAlbumPhotos(album));
  // The surplus is left out without an error, and the album still counts as loaded. All photos
  // here have the id 7, so equal ids are not merged.
  EXPECT_EQ(album.Photos().Count(), kMaxServicePhotos);
  EXPECT_TRUE(album.PhotosLoaded());
}

// The photo lists asked for after a huge album list are as many as the albums taken, each step
// reported with the texts of the load.
TEST_F(ServiceTest, LoadAccountDataAsksForThePhotosOfTheBoundedAlbumsOnly) {
  Start({Rule("GET", "/rest/nop", kPrettyNop), HugeAlbumList(kMaxServiceAlbums + 500, false),
         Rule("GET", "/rest/photo_list_public", "<rsp><info>" + PhotoXml(10) + "</info></rsp>")});
  std::vector<std::tuple<int, int, String>> steps;
  {
    THangGuard guard(std::chrono::minutes(10), "loading an account of 1,500 albums");
    ASSERT_TRUE(Client.LoadAccountData(u"a@b.jp", u"pw", [&](int position, int max, const String& text) {
      steps.emplace_back(position, max, text);
    }));
  }
  size_t photoLists = 0;
  // The comparison gives 0 or 1, so the sum is the number of photo list requests.
  for (const TRecordedRequest& r : Requests()) photoLists += r.path == "/rest/photo_list_public";
  EXPECT_EQ(photoLists, size_t(kMaxServiceAlbums));
  // Two steps before the albums, one for each album taken and one at the end. The albums start at
  // index 2, so the last of them is at kMaxServiceAlbums + 1, as checked below.
  ASSERT_EQ(steps.size(), size_t(kMaxServiceAlbums) + 3);
  EXPECT_EQ(steps[2], std::make_tuple(1, kMaxServiceAlbums, String(u"アルバム「夏の旅行 trip 1」の写真情報を取得しています...")));
  EXPECT_EQ(std::get<0>(steps[kMaxServiceAlbums + 1]), kMaxServiceAlbums);
  EXPECT_EQ(steps.back(), std::make_tuple(3, 3, String(u"フォト蔵アルバム情報の取得が完了しました。")));
}

// An album asked for by its id, beyond the albums taken from the list: its values are the
// list's where the list holds it (the service gives no other reply with them), else it says that
// it has none; its photos come from the service either way.
TEST_F(ServiceTest, AnAlbumAskedForByItsIdHasTheListsValuesOrNone) {
  TFakeRule list = Rule("GET", "/rest/photo_album",
                        "<rsp stat=\"ok\"><info>{repeat}<album><album_id>{n}</album_id><name>アルバム{n}</name>"
                        "<description>説明{n}</description><perm_type>allow</perm_type><perm_type2>everyone</perm_type2>"
                        "<order_type>date2</order_type><photo_num>7</photo_num><perm_msg/><upload_email/>"
                        "</album>{/repeat}<album><album_id>2000</album_id><name>数の無いアルバム</name><description/>"
                        "<perm_type>allow</perm_type><perm_type2>net</perm_type2><order_type>upload</order_type>"
                        "<photo_num>多数</photo_num><perm_msg/><upload_email/></album></info></rsp>");
  // Five albums more than the client takes, followed by album 2000, whose photo_num is not a
  // number.
  list.repeat = kMaxServiceAlbums + 5;
  Start({Rule("GET", "/rest/nop", kPrettyNop), list,
         Rule("GET", "/rest/photo_list_public", "<rsp><info>" + PhotoXml(10) + PhotoXml(11) + "</info></rsp>")});
  ASSERT_TRUE(Client.CheckAccount());
  // Succeeds although album 2000 cannot be converted: it lies beyond the bound, so its values are
  // not looked at here.
  ASSERT_TRUE(Client.GetAlbums());
  ASSERT_EQ(Client.Albums().Count(), kMaxServiceAlbums);
  struct TCase {
    int id;
    // 1003 is in the list behind the albums taken, 5000 is not in it at all, and 2000 is in it
    // with a count that cannot be read. The last two come back alike, with their id and photos but
    // without values.
    bool known;
    const char16_t* name;
  } cases[] = {{kMaxServiceAlbums + 3, true, u"アルバム1003"}, {5000, false, u""}, {2000, false, u""}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.id);
    const size_t before = Requests().size();
    std::unique_ptr<TPhotozou_Album> album = Client.GetAlbumById(c.id);
    ASSERT_NE(album, nullptr) << StringToUtf8(Client.LastError());
    // The single request is the one for the photos; the values are looked up in the album list
    // reply the client has kept.
    EXPECT_EQ(Requests().size(), before + 1);
    EXPECT_EQ(Requests().back().query, "type=album&user_id=4711&album_id=" + std::to_string(c.id) + "&limit=1000");
    EXPECT_EQ(album->album_id, c.id);
    EXPECT_EQ(album->ValuesKnown(), c.known);
    EXPECT_EQ(album->name, c.name);
    EXPECT_EQ(album->Photos().Count(), 2);
    if (c.known) {
      EXPECT_EQ(album->description, u"説明1003");
      EXPECT_EQ(album->perm_type, u"allow");
      EXPECT_EQ(album->perm_type2, u"everyone");
      EXPECT_EQ(album->order_type, u"date2");
      EXPECT_EQ(album->photo_num, 7);
    }
  }
  // The albums taken are found in the list as well.
  std::unique_ptr<TPhotozou_Album> first = Client.FindListedAlbum(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name, u"アルバム1");
  EXPECT_TRUE(first->ValuesKnown());
}

// Each failure reads as a Japanese line of ours, then the transport's or the conversion's own
// words on a line of their own, where they have some.
TEST_F(ServiceTest, FailuresReadAsAJapaneseLineBeforeTheSystemsWords) {
  TFakeRule huge = Rule("GET", "/rest/nop", "<rsp><info>{repeat}<user_name>someone</user_name>{/repeat}</info></rsp>");
  // 3,145,728 copies of the element, well over the 64 MB the client accepts.
  huge.repeat = 3 << 20;  // 84 MB
  int closedPort = 0;
  {
    // A service started and ended at once leaves a port number on which nothing listens any more,
    // so connecting to it is refused.
    TFakePhotoService closed({});
    closedPort = closed.Port();
  }
  struct TCase {
    const char* name;
    TFakeRule rule;
    bool closed;
    const char16_t* line;
    // Null means that the error is the Japanese line alone, with no second line after it.
    const char* detail;
  } cases[] = {
      {"refused", Rule("GET", "/rest/nop", kOneLineNop), true, u"フォト蔵のサーバーに接続できませんでした。", "127.0.0.1"},
      {"status", Rule("GET", "/rest/nop", "busy", 503), false, u"フォト蔵のサーバーがエラーを返しました。", "503"},
      {"too large", huge, false, u"フォト蔵のサーバーからの応答が大き過ぎるため、読み込みを中止しました（上限 64 MB）。", nullptr},
      {"not a number", Rule("POST", "/rest/photo_add_album", "<rsp><album_id>3x</album_id></rsp>"), false,
       u"フォト蔵のサーバーからの応答に読み取れない値がありました。", "'3x' is not a valid integer value"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start({c.rule});
    // Start has just set the address of a running service, so the closed port has to be put in its
    // place afterwards.
    if (c.closed) setenv("QUILTBOOK_SERVICE_API", ("http://127.0.0.1:" + std::to_string(closedPort)).c_str(), 1);
    Client.UserID = u"4711";
    TPhotozou_Album album;
    EXPECT_FALSE(c.rule.method == "POST" ? Client.AddAlbum(album) : Client.CheckAccount());
    const String error = Client.LastError();
    // The first carriage return ends our own line. Without one this is npos, and substr then takes
    // the whole text.
    const size_t lineEnd = error.find(u'\r');
    EXPECT_EQ(error.substr(0, lineEnd), c.line) << StringToUtf8(error);
    if (c.detail)
      EXPECT_NE(error.find(U(c.detail), lineEnd), String::npos) << StringToUtf8(error);
    else
      EXPECT_EQ(lineEnd, String::npos) << StringToUtf8(error);
    TearDown();
  }
}

// The stall rule alone would let a reply of a few bytes a second hold a request for ever: the
// time limit ends it, and the caller's stop ends it sooner.
TEST_F(ServiceTest, ATricklingReplyEndsAtTheTimeLimitOrAtTheCallersStop) {
  // The leading spaces stretch the reply, so it is still arriving when the limit or the stop
  // comes.
  TFakeRule trickle = Rule("GET", "/rest/nop", std::string(4000, ' ') + kOneLineNop);
  trickle.trickle = 4;
  Start({trickle});
  THangGuard guard(std::chrono::minutes(3), "requests of a trickling reply");
  THttpRequest request;
  request.url = Service().BaseUrl() + "/rest/nop";
  request.timeLimitMs = 1500;
  THttpReply reply = HttpTransfer(request, nullptr);
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.failure, THttpFailure::TimedOut);
  // What had arrived by then is not handed over as if it were a reply.
  EXPECT_TRUE(reply.body.empty());

  std::atomic<bool> stop{false};
  std::thread stopper([&] {
    // Counts to two because the timed-out request above is already recorded. The pause after it
    // lets the transfer get under way before the stop.
    Service().WaitForRequests(2, std::chrono::seconds(60));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop.store(true);
  });
  // The short limit is taken away, so that the stop and not the clock ends the second transfer.
  request.timeLimitMs = -1;
  reply = HttpTransfer(request, &stop);
  stopper.join();
  EXPECT_EQ(reply.failure, THttpFailure::Aborted);
}

// A photo is read while it is sent: the body has the size the file had when it was added, reads
// again from its start, and fails with the file's name when the file changed meanwhile.
TEST(MultipartForm, AFileChangedAfterItWasAddedFailsTheBody) {
  TTempDir dir;
  const String path = dir.File(u"写真.jpg");
  const std::string bytes(100000, 'x');
  enum TChange { kNone, kShrink, kGrow };
  for (TChange change : {kNone, kShrink, kGrow}) {
    SCOPED_TRACE(int(change));
    WriteTestFile(path, bytes);
    TMultipartForm form;
    form.AddFormField(u"album_id", u"7");
    form.AddFile(u"photo", u"写真.jpg", "image/jpeg", path);
    form.AddFormField(u"tag", u"海", "utf-8", "8bit");
    // Taken before the file is changed, as the size is settled when the file is added.
    const std::int64_t size = form.Size();
    if (change == kShrink) {
      ASSERT_EQ(truncate(StringToUtf8(path).c_str(), 50000), 0);
    }
    // The unnamed stream is destroyed at the end of the statement, which writes and closes the
    // file before Body reads it.
    if (change == kGrow) std::ofstream(StringToUtf8(path), std::ios::app | std::ios::binary) << "more";
    if (change != kNone) {
      try {
        form.Body();
        // Reached only when Body returned normally. It records the failure without leaving the
        // test, so the remaining changes are still tried.
        ADD_FAILURE() << "no error";
      } catch (const EReadError& e) {
        EXPECT_NE(e.Message().find(path), String::npos);
      }
      continue;
    }
    const std::string body = form.Body();
    EXPECT_EQ(std::int64_t(body.size()), size);
    // The content is followed directly by the line break and the next delimiter, so nothing was
    // added to the file or cut from it.
    EXPECT_NE(body.find(bytes + "\r\n--" + form.Boundary()), std::string::npos);
    // The closing delimiter is the boundary plus six characters: two hyphens before it, two after
    // it and the line break. The comparison runs from there to the end of the body.
    EXPECT_EQ(body.compare(body.size() - form.Boundary().size() - 6, std::string::npos, "--" + form.Boundary() + "--\r\n"), 0);
    EXPECT_EQ(form.Body(), body);
  }
}

// Only full blocks of 32768 bytes count: 32767 bytes add nothing and 32768 add one second. 4 << 20
// bytes are 128 blocks, so 120 + 128 = 248 seconds.
TEST(RequestTimeLimit, TwoMinutesAndASecondForEvery32KiBSent) {
  struct TCase {
    size_t bytes;
    long long ms;
  } cases[] = {{0, 120000}, {32767, 120000}, {32768, 121000}, {4 << 20, 248000}};
  for (const TCase& c : cases) EXPECT_EQ(RequestTimeLimitMs(c.bytes), c.ms) << c.bytes;
}

TEST(PhotozouAddresses, BuildDefaultsAreHttpsAndTheEnvironmentOverridesThem) {
  // A value left in the environment would take the place of the defaults checked next.
  unsetenv("QUILTBOOK_SERVICE_API");
  unsetenv("QUILTBOOK_SERVICE_WEB");
  EXPECT_EQ(TPhotozou::ApiAddress().rfind(u"https://", 0), 0u);
  EXPECT_EQ(TPhotozou::WebAddress().rfind(u"https://", 0), 0u);
  setenv("QUILTBOOK_SERVICE_API", "http://127.0.0.1:9/", 1);
  setenv("QUILTBOOK_SERVICE_WEB", "http://127.0.0.1:8", 1);
  // The slash at the end is removed, so a path that begins with one can be appended. The addresses
  // follow the environment at the time of the call, as the same functions gave the defaults a few
  // lines earlier.
  EXPECT_EQ(TPhotozou::ApiAddress(), u"http://127.0.0.1:9");
  EXPECT_EQ(TPhotozou::WebAddress(), u"http://127.0.0.1:8");
  unsetenv("QUILTBOOK_SERVICE_API");
  unsetenv("QUILTBOOK_SERVICE_WEB");
}

TEST(PhotozouRecords, ClearingAnAlbumMarksItsPhotosUnloaded) {
  TPhotozou_Albums albums;
  auto album = std::make_unique<TPhotozou_Album>();
  EXPECT_EQ(album->perm_type, u"deny");
  EXPECT_EQ(album->perm_type2, u"net");
  EXPECT_EQ(album->order_type, u"upload");
  album->Photos().Add(std::make_unique<TPhotozou_Photo>());
  album->SetPhotosLoaded(true);
  // The list owns the album after the move; this pointer is good until FreeAllAlbums and is not
  // used beyond it.
  TPhotozou_Album* kept = album.get();
  EXPECT_EQ(albums.Add(std::move(album)), 0);
  kept->ClearPhotos();
  EXPECT_EQ(kept->Photos().Count(), 0);
  // The mark has to fall together with the photos: GetAlbumPhotos sends no request for an album
  // that counts as loaded, so it would stay empty.
  EXPECT_FALSE(kept->PhotosLoaded());
  // With one album only index 0 exists; an index equal to the count throws instead of giving null.
  EXPECT_THROW(albums.GetItem(1), EListError);
  albums.FreeAllAlbums();
  EXPECT_EQ(albums.Count(), 0);
}

}  // namespace
