// A stand-in for the photo-sharing service on 127.0.0.1: scripted replies, and a record of every
// request it received. Used in-process by the tests and by the fake-photo-service program.
#pragma once

#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <functional>
#include <istream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

// One scripted reply. A rule answers requests of its method and path (without query) until it
// has answered `times` of them (0: without limit); the first rule that still answers wins.
struct TFakeRule {
  std::string method = "GET";
  std::string path;
  int status = 200;
  // "{photo_id}" becomes the next photo id (increasing), "{port}" the service's port.
  std::string body;
  std::string contentType = "text/xml; charset=utf-8";
  std::string location;  // a Location header ("{port}" replaced), for redirects
  int delayMs = 0;       // waits before answering (cut short when the service stops)
  bool drop = false;     // sends the headers, then closes the connection before the body
  int times = 0;
  // A huge reply without its bytes in memory: the part of the body between "{repeat}" and
  // "{/repeat}" is sent this many times, each "{n}" in it replaced by the count from 1, the
  // reply made as it is sent. 0: the body as written.
  int repeat = 0;
  // A trickling reply: at most this many bytes of the body a second (0: as fast as it goes).
  // Stops when the service stops.
  int trickle = 0;
};

using THeaderList = std::vector<std::pair<std::string, std::string>>;

struct TRecordedPart {
  THeaderList headers;
  std::string name;      // from Content-Disposition
  std::string fileName;  // empty when the part is no file
  std::string body;
  std::string Header(const std::string& name) const;
};

struct TRecordedRequest {
  std::string method;
  std::string path;
  std::string query;  // as sent, without "?"
  THeaderList headers;
  std::string body;  // the raw bytes
  std::vector<TRecordedPart> parts;  // multipart/form-data bodies, in order
  // The value of a header, names compared without case; empty when absent.
  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const;
};

class TFakePhotoService {
public:
  explicit TFakePhotoService(std::vector<TFakeRule> rules, int firstPhotoId = 1001);
  // Stops the service.
  ~TFakePhotoService();
  TFakePhotoService(const TFakePhotoService&) = delete;
  TFakePhotoService& operator=(const TFakePhotoService&) = delete;

  // Scenario text: "first-photo-id N" and rules, each
  //   rule METHOD PATH [status=N] [delay=MS] [times=N] [location=URL] [type=CONTENT-TYPE] [drop]
  //        [repeat=N] [trickle=BYTES-PER-SECOND]
  //   <body lines>
  //   end
  // Lines starting with "#" outside a body are comments. Raises std::runtime_error on errors.
  static std::pair<std::vector<TFakeRule>, int> ReadScenario(std::istream& in);

  int Port() const { return FPort; }
  // "http://127.0.0.1:<port>".
  std::string BaseUrl() const;
  std::vector<TRecordedRequest> Requests() const;
  // Waits until at least count requests were recorded; false after the timeout.
  bool WaitForRequests(size_t count, std::chrono::milliseconds timeout) const;
  // Called for every recorded request (on a service thread).
  void SetRecorder(std::function<void(const TRecordedRequest&)> recorder);
  void Stop();

private:
  void Handle(const void* request, void* response);
  // Waits up to ms; false when the service stops meanwhile.
  bool Pause(int ms);
  std::unique_ptr<httplib::Server> FServer;
  std::thread FThread;
  int FPort = 0;
  std::vector<TFakeRule> FRules;
  std::vector<int> FUsed;
  int FNextPhotoId;
  mutable std::mutex FMutex;
  mutable std::condition_variable FChanged;
  bool FStopping = false;
  std::vector<TRecordedRequest> FRequests;
  std::function<void(const TRecordedRequest&)> FRecorder;
};

// A rule answering method and path with body; delayMs and times as in TFakeRule.
inline TFakeRule FakeRule(const std::string& method, const std::string& path, const std::string& body,
                          int delayMs = 0, int times = 0) {
  TFakeRule rule;
  rule.method = method;
  rule.path = path;
  rule.body = body;
  rule.delayMs = delayMs;
  rule.times = times;
  return rule;
}

// The service's answer to the sign-in check of an account it knows.
inline constexpr char kFakeSignedIn[] = "<rsp stat=\"ok\"><info><user_id>4711</user_id></info></rsp>";

// The service the program's client talks to while it lives.
struct TFakeServiceScope {
  TFakePhotoService service;
  explicit TFakeServiceScope(std::vector<TFakeRule> rules) : service(std::move(rules)) {
    setenv("QUILTBOOK_SERVICE_API", service.BaseUrl().c_str(), 1);
  }
  ~TFakeServiceScope() { unsetenv("QUILTBOOK_SERVICE_API"); }
};
