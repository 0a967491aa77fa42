// One HTTP request over libcurl: a new handle per request, redirects followed, fixed time-outs,
// and an abort flag the caller may set from another thread.
#pragma once

#include <atomic>
#include <string>

struct THttpRequest {
  std::string url;
  // POST with this body and content type when post is set, else GET.
  bool post = false;
  std::string body;
  std::string contentType;
  // Basic authentication with these UTF-8 credentials, sent pre-emptively; never sent to another
  // host after a redirect, and never sent at all when basicAuth is off.
  bool basicAuth = false;
  std::string user;
  std::string password;
};

struct THttpReply {
  bool ok = false;        // a whole reply with a 2xx status after redirects
  long status = 0;        // the final status, 0 when no reply came
  std::string body;       // the reply body (kept also for a failed status)
  std::string charset;    // the charset parameter of the reply's content type, lower-cased
  std::string error;      // why it failed: the transfer's error or the status line
};

// Connect time-out 30 s; a transfer slower than 1 byte/s for 60 s is aborted; replies beyond
// kMaxReplyBytes are refused. Setting *stop aborts the transfer.
inline constexpr size_t kMaxReplyBytes = 64u << 20;
THttpReply HttpTransfer(const THttpRequest& request, const std::atomic<bool>* stop);
