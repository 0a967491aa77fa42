// One HTTP request over libcurl: a new handle per request, redirects followed, fixed time-outs,
// and an abort flag the caller may set from another thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

// A request body read in pieces while it is sent.
class THttpBodySource {
public:
  virtual ~THttpBodySource() = default;
  // The body's bytes in all.
  virtual std::int64_t Size() const = 0;
  // Writes up to size next bytes of the body into buffer; returns how many, 0 only at its end.
  // May raise: the transfer is then aborted and HttpTransfer raises the exception again.
  virtual size_t Read(char* buffer, size_t size) = 0;
  // Starts the body again from its first byte (a redirect that sends it again).
  virtual void Rewind() = 0;
};

struct THttpRequest {
  std::string url;
  // POST with this body and content type when post is set, else GET; the body is read from
  // source (not owned) when one is given.
  bool post = false;
  std::string body;
  THttpBodySource* source = nullptr;
  std::string contentType;
  // Basic authentication with these UTF-8 credentials, sent pre-emptively; never sent to another
  // host after a redirect, and never sent at all when basicAuth is off.
  bool basicAuth = false;
  std::string user;
  std::string password;
  // The whole request's time limit in milliseconds; below 0, RequestTimeLimitMs of the body's
  // size.
  long long timeLimitMs = -1;
};

// Why a request failed.
enum class THttpFailure {
  None,
  Aborted,    // the caller's stop
  TimedOut,   // no connection within 30 s, a stalled transfer, or the time limit
  TooLarge,   // a reply beyond kMaxReplyBytes
  Connect,    // no connection (refused, host not found, unreachable)
  Status,     // a reply whose status is not 2xx
  Transfer,   // any other transfer error
};

struct THttpReply {
  bool ok = false;        // a whole reply with a 2xx status after redirects
  long status = 0;        // the final status, 0 when no reply came
  std::string body;       // the reply body (kept also for a failed status)
  std::string charset;    // the charset parameter of the reply's content type, lower-cased
  THttpFailure failure = THttpFailure::None;
  std::string error;      // the transport's own words or the status line; empty when it has none
};

// Connect time-out 30 s; a transfer slower than 1 byte/s for 60 s is aborted, and so is one
// that outlasts its time limit; replies beyond kMaxReplyBytes are refused. Setting *stop aborts
// the transfer. What the body's source raised is raised here again, once the transfer is
// aborted.
inline constexpr size_t kMaxReplyBytes = 64u << 20;
THttpReply HttpTransfer(const THttpRequest& request, const std::atomic<bool>* stop);

// The time limit of a request that sends bodyBytes: two minutes, and one second more for every
// kSlowestUploadBytesPerSecond of the body, so that a photo still goes through a slow line.
inline constexpr long long kRequestTimeLimitMs = 120000;
inline constexpr long long kSlowestUploadBytesPerSecond = 32 << 10;
long long RequestTimeLimitMs(size_t bodyBytes);
