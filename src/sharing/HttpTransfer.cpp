// One HTTP request over libcurl.
#include "sharing/HttpTransfer.h"

#include "platform/runtime/SharedLibrary.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <memory>

namespace {
// libcurl is opened by the first request rather than at start-up, so the program starts without
// loading it and the many libraries it brings; it stays loaded. Its global set-up runs once.
struct TCurlApi {
  // Curl() fills these by name lookup. The signatures must match those in curl.h, because the
  // compiler cannot check a function found at run time.
  CURLcode (*globalInit)(long) = nullptr;
  CURL* (*easyInit)() = nullptr;
  void (*easyCleanup)(CURL*) = nullptr;
  CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easyPerform)(CURL*) = nullptr;
  CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
  const char* (*easyStrerror)(CURLcode) = nullptr;
  curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
  void (*slistFreeAll)(curl_slist*) = nullptr;
  // True only when the library opened and all nine lookups succeeded, so the pointers need no test
  // of their own once this is set.
  bool ok = false;
  std::string error;  // why it could not be opened
};

// The static is initialised by the first caller while other threads wait for it. A failure is kept
// too: a library that could not be opened is not tried again until the program restarts.
const TCurlApi& Curl() {
  static const TCurlApi api = [] {
    TCurlApi a;
    void* lib = OpenSharedLibrary({"libcurl.so.4"}, a.error);
    if (!lib) return a;
    auto find = [lib](auto& fn, const char* name) { return FindSharedFunction(lib, fn, name); };
    // The chain stops at the first name that is missing, which leaves the later pointers null.
    a.ok = find(a.globalInit, "curl_global_init") && find(a.easyInit, "curl_easy_init") &&
           find(a.easyCleanup, "curl_easy_cleanup") && find(a.easySetopt, "curl_easy_setopt") &&
           find(a.easyPerform, "curl_easy_perform") && find(a.easyGetinfo, "curl_easy_getinfo") &&
           find(a.easyStrerror, "curl_easy_strerror") && find(a.slistAppend, "curl_slist_append") &&
           find(a.slistFreeAll, "curl_slist_free_all");
    if (!a.ok) a.error = "libcurl.so.4 lacks a function this program calls";
    else a.globalInit(CURL_GLOBAL_DEFAULT);
    return a;
  }();
  return api;
}

// Handed to the libcurl callbacks as their user pointer. It lives on HttpTransfer's stack, which
// is enough because easyPerform returns only after the last callback. HttpTransfer initialises it
// by position, so the field order matters.
struct TTransferState {
  CURL* handle;
  THttpReply* reply;
  const std::atomic<bool>* stop;
  THttpBodySource* source;
  bool tooLarge = false;
  bool sized = false;
  std::string statusLine;
  std::exception_ptr sourceError;
};

// An exception must not unwind through libcurl's C frames, so it is parked in sourceError and
// raised again by HttpTransfer. A return of 0 tells libcurl that the body has ended.
size_t ReadBody(char* buffer, size_t size, size_t count, void* user) {
  auto* state = static_cast<TTransferState*>(user);
  try {
    return state->source->Read(buffer, size * count);
  } catch (...) {
    state->sourceError = std::current_exception();
    return CURL_READFUNC_ABORT;
  }
}

// The source can only go back to its first byte, so any other position is answered with CANTSEEK,
// which lets libcurl look for another way.
int SeekBody(void* user, curl_off_t offset, int origin) {
  auto* state = static_cast<TTransferState*>(user);
  if (offset != 0 || origin != SEEK_SET) return CURL_SEEKFUNC_CANTSEEK;
  state->source->Rewind();
  return CURL_SEEKFUNC_OK;
}

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* state = static_cast<TTransferState*>(user);
  const size_t n = size * count;
  std::string& body = state->reply->body;
  // Tested before appending, so the body never grows past the limit: exactly 64 MiB is accepted,
  // one byte more aborts. The flag is needed because libcurl reports the abort as a plain write
  // error.
  if (body.size() + n > kMaxReplyBytes) {
    state->tooLarge = true;
    return 0;  // aborts the transfer
  }
  if (!state->sized) {
    // The announced length, up to the limit, in one allocation: growing by doubling would
    // hold the old and the new buffer at once.
    state->sized = true;
    // Stays at -1 when the server announces no length; the string then grows as data comes. An
    // announced length above the limit reserves no more than the limit.
    curl_off_t length = -1;
    if (Curl().easyGetinfo(state->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0)
      body.reserve(static_cast<size_t>(std::min<curl_off_t>(length, curl_off_t(kMaxReplyBytes))));
  }
  body.append(data, n);
  return n;
}

std::string TrimLine(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

std::string Lower(std::string s) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char may hold.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// libcurl calls this once for each header line. The result has to be the full n, not the trimmed
// length, or the transfer is aborted.
size_t ReadHeader(char* data, size_t size, size_t count, void* user) {
  auto* state = static_cast<TTransferState*>(user);
  const size_t n = size * count;
  std::string line = TrimLine(std::string(data, n));
  if (line.rfind("HTTP/", 0) == 0) {
    // Each reply of a redirect chain starts anew.
    state->statusLine = line;
    state->reply->charset.clear();
  } else if (Lower(line.substr(0, 13)) == "content-type:") {
    // For a line ending in charset="UTF-8"; x=1 the value is lower-cased, cut after the eight
    // characters of charset=, stripped of quotes to utf-8; x=1, and ended at the semicolon, which
    // gives utf-8.
    std::string value = Lower(line.substr(13));
    size_t at = value.find("charset=");
    if (at != std::string::npos) {
      std::string charset = value.substr(at + 8);
      charset.erase(std::remove(charset.begin(), charset.end(), '"'), charset.end());
      size_t end = charset.find_first_of("; ");
      state->reply->charset = charset.substr(0, end);
    }
  }
  return n;
}

// A non-zero result makes easyPerform return CURLE_ABORTED_BY_CALLBACK, which FailureOf turns into
// Aborted. A null stop means the caller cannot abort.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* state = static_cast<TTransferState*>(user);
  return state->stop && state->stop->load() ? 1 : 0;
}

struct TCurlDeleter {
  void operator()(CURL* h) const { Curl().easyCleanup(h); }
};
struct TSlistDeleter {
  void operator()(curl_slist* l) const { Curl().slistFreeAll(l); }
};
}  // namespace

// The division is whole: a body below 32 KiB adds nothing. A body of 10 MiB gives 10485760 / 32768
// = 320 extra seconds, so 440000 ms in all.
long long RequestTimeLimitMs(size_t bodyBytes) {
  return kRequestTimeLimitMs + static_cast<long long>(bodyBytes / kSlowestUploadBytesPerSecond) * 1000;
}

namespace {
// TooLarge and Status have no code here: HttpTransfer decides them from the transfer state and the
// reply's status.
THttpFailure FailureOf(CURLcode code) {
  switch (code) {
    case CURLE_ABORTED_BY_CALLBACK: return THttpFailure::Aborted;
    case CURLE_OPERATION_TIMEDOUT: return THttpFailure::TimedOut;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT: return THttpFailure::Connect;
    default: return THttpFailure::Transfer;
  }
}
}  // namespace

// Failures come back in the reply; what the body source raised is thrown instead. The handle and
// the header list are owned by unique_ptr, so both ways out release them.
THttpReply HttpTransfer(const THttpRequest& request, const std::atomic<bool>* stop) {
  THttpReply reply;
  const TCurlApi& api = Curl();
  if (!api.ok) {
    reply.failure = THttpFailure::Transfer;
    reply.error = api.error;
    return reply;
  }
  std::unique_ptr<CURL, TCurlDeleter> curl(api.easyInit());
  if (!curl) {
    reply.failure = THttpFailure::Transfer;
    reply.error = api.easyStrerror(CURLE_FAILED_INIT);
    return reply;
  }
  CURL* h = curl.get();
  TTransferState state{h, &reply, stop, request.source, false, false, {}, nullptr};
  char errorText[CURL_ERROR_SIZE] = {};

  // slistAppend copies the string and returns the head of the list. Below, release() gives the old
  // list up before reset() takes the new head; otherwise reset() would free the list that was just
  // extended.
  std::unique_ptr<curl_slist, TSlistDeleter> headers(api.slistAppend(nullptr, "Cache-Control: no-cache"));
  if (request.post) {
    headers.reset(api.slistAppend(headers.release(), ("Content-Type: " + request.contentType).c_str()));
    // The body goes at once, without waiting for a 100 Continue.
    headers.reset(api.slistAppend(headers.release(), "Expect:"));
  }
  api.easySetopt(h, CURLOPT_URL, request.url.c_str());
  // libcurl keeps a pointer to this list, not a copy, so it has to live until easyPerform has
  // returned. The URL and the credentials are copied.
  api.easySetopt(h, CURLOPT_HTTPHEADER, headers.get());
  api.easySetopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect is held to the same two protocols, so a reply cannot lead the request to a local
  // file, for example.
  api.easySetopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // easySetopt is variadic and converts nothing: each number must already have the type libcurl
  // reads, hence the L suffixes and the casts.
  api.easySetopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  api.easySetopt(h, CURLOPT_MAXREDIRS, 10L);
  api.easySetopt(h, CURLOPT_UNRESTRICTED_AUTH, 0L);
  // Keeps libcurl from using signals for its time-outs, which would disturb a program with several
  // threads.
  api.easySetopt(h, CURLOPT_NOSIGNAL, 1L);
  api.easySetopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
  api.easySetopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  api.easySetopt(h, CURLOPT_LOW_SPEED_TIME, 60L);
  const size_t bodyBytes = request.source ? size_t(request.source->Size()) : request.body.size();
  const long long limit = request.timeLimitMs >= 0 ? request.timeLimitMs : RequestTimeLimitMs(bodyBytes);
  // libcurl reads 0 as no limit, so a time limit of 0 becomes 1 ms.
  api.easySetopt(h, CURLOPT_TIMEOUT_MS, long(std::max(1LL, limit)));
  api.easySetopt(h, CURLOPT_ERRORBUFFER, errorText);
  api.easySetopt(h, CURLOPT_WRITEFUNCTION, WriteBody);
  api.easySetopt(h, CURLOPT_WRITEDATA, &state);
  api.easySetopt(h, CURLOPT_HEADERFUNCTION, ReadHeader);
  api.easySetopt(h, CURLOPT_HEADERDATA, &state);
  api.easySetopt(h, CURLOPT_XFERINFOFUNCTION, Progress);
  api.easySetopt(h, CURLOPT_XFERINFODATA, &state);
  // Progress reporting is off by default. Without this line Progress would not be called and a
  // stop during the transfer would go unnoticed.
  api.easySetopt(h, CURLOPT_NOPROGRESS, 0L);
  if (request.basicAuth) {
    // With Basic as the sole method allowed, libcurl sends the credentials in the first request
    // instead of waiting for a 401.
    api.easySetopt(h, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
    api.easySetopt(h, CURLOPT_USERNAME, request.user.c_str());
    api.easySetopt(h, CURLOPT_PASSWORD, request.password.c_str());
  }
  if (request.post && request.source) {
    // The source may have been read before; the size announced below counts from its first byte.
    request.source->Rewind();
    api.easySetopt(h, CURLOPT_POST, 1L);
    api.easySetopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(bodyBytes));
    api.easySetopt(h, CURLOPT_READFUNCTION, ReadBody);
    api.easySetopt(h, CURLOPT_READDATA, &state);
    api.easySetopt(h, CURLOPT_SEEKFUNCTION, SeekBody);
    api.easySetopt(h, CURLOPT_SEEKDATA, &state);
  } else if (request.post) {
    api.easySetopt(h, CURLOPT_POST, 1L);
    // The body is not copied, so request.body must stay unchanged during the call. The explicit
    // size lets it contain zero bytes.
    api.easySetopt(h, CURLOPT_POSTFIELDS, request.body.data());
    api.easySetopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
  } else {
    api.easySetopt(h, CURLOPT_HTTPGET, 1L);
  }

  // A stop set before this point ends the request before anything is sent.
  if (stop && stop->load()) {
    reply.failure = THttpFailure::Aborted;
    return reply;
  }
  const CURLcode code = api.easyPerform(h);
  // Must come before the code is examined: a read abort gives the same code as the caller's stop
  // and would be reported as Aborted.
  if (state.sourceError) std::rethrow_exception(state.sourceError);
  // Asked for after a failure too, so a transfer that broke off still shows the status it had
  // received.
  api.easyGetinfo(h, CURLINFO_RESPONSE_CODE, &reply.status);
  if (code != CURLE_OK) {
    // The size flag goes first, since FailureOf would turn the write error into Transfer.
    reply.failure = state.tooLarge ? THttpFailure::TooLarge : FailureOf(code);
    if (reply.failure != THttpFailure::TooLarge && reply.failure != THttpFailure::Aborted)
      reply.error = errorText[0] ? std::string(errorText) : std::string(api.easyStrerror(code));
    // A reply cut off is no reply: its part is not kept.
    reply.body.clear();
    // clear() alone keeps the buffer, which may be up to 64 MiB.
    reply.body.shrink_to_fit();
    return reply;
  }
  // Redirects have been followed by now, so a 3xx here is one that libcurl did not follow. It
  // counts as a failure, with the body kept.
  if (reply.status < 200 || reply.status > 299) {
    reply.failure = THttpFailure::Status;
    reply.error = state.statusLine.empty() ? "HTTP " + std::to_string(reply.status) : state.statusLine;
    return reply;
  }
  reply.ok = true;
  return reply;
}
