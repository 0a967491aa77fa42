// A stand-in for the photo-sharing service on 127.0.0.1.
#include "support/FakePhotoService.h"

#include <httplib.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace {
// Carries the client's real Content-Type from the pre-routing handler to Handle, which takes it
// out again, so it does not appear under this name in a recorded request.
constexpr char kSavedContentType[] = "X-Fake-Original-Content-Type";

std::string LowerAscii(std::string s) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char above 127 can be.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// Compares names without regard to case and returns the first match in list order. An absent
// header and one with an empty value both give an empty string.
std::string FindHeader(const THeaderList& headers, const std::string& name) {
  for (const auto& [key, value] : headers)
    if (LowerAscii(key) == LowerAscii(name)) return value;
  return {};
}

// The search resumes after the inserted text, so a replacement that contains the mark is not
// expanded again. The mark must not be empty, or the loop would not end.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

// The value of a parameter of a header value such as name="photo".
std::string Parameter(const std::string& value, const std::string& key) {
  const std::string marker = key + "=";
  size_t at = 0;
  while ((at = value.find(marker, at)) != std::string::npos) {
    // Accepts a hit only at the start of a parameter. In form-data; filename="a.jpg";
    // name="photo", the key name first hits inside filename, where the character before is e, and
    // the search goes on to the real one.
    if (at == 0 || value[at - 1] == ' ' || value[at - 1] == ';') break;
    at += marker.size();
  }
  if (at == std::string::npos) return {};
  at += marker.size();
  if (at < value.size() && value[at] == '"') {
    size_t end = value.find('"', at + 1);
    return value.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
  }
  // Without a closing semicolon the length wraps to a huge number, which substr cuts to the rest
  // of the string.
  return value.substr(at, value.find(';', at) - at);
}

// At the top of each pass, at points to a delimiter. The two bytes after it decide: "--" closes
// the body, a line break opens a part, anything else ends the parse. A part counts only if a
// further delimiter follows it, so a body cut short yields just the parts completed before the
// cut.
std::vector<TRecordedPart> SplitMultipart(const std::string& body, const std::string& boundary) {
  std::vector<TRecordedPart> parts;
  const std::string delimiter = "--" + boundary;
  size_t at = body.find(delimiter);
  while (at != std::string::npos) {
    at += delimiter.size();
    if (body.compare(at, 2, "--") == 0) break;
    if (body.compare(at, 2, "\r\n") != 0) break;
    at += 2;
    const size_t headEnd = body.find("\r\n\r\n", at);
    if (headEnd == std::string::npos) break;
    const size_t next = body.find("\r\n" + delimiter, headEnd + 4);
    if (next == std::string::npos) break;
    TRecordedPart part;
    std::istringstream head(body.substr(at, headEnd - at));
    for (std::string line; std::getline(head, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::string value = line.substr(colon + 1);
      // For a value of spaces only, the search gives npos and erase clears the whole string.
      value.erase(0, value.find_first_not_of(' '));
      part.headers.emplace_back(line.substr(0, colon), value);
    }
    const std::string disposition = part.Header("Content-Disposition");
    part.name = Parameter(disposition, "name");
    part.fileName = Parameter(disposition, "filename");
    part.body = body.substr(headEnd + 4, next - headEnd - 4);
    parts.push_back(std::move(part));
    // Skips only the line break, leaving at on the delimiter that the next pass steps over.
    at = next + 2;
  }
  return parts;
}

// A reply body made as it is sent: head, the repeated segment with its count, tail.
class TReplyStream {
public:
  // Works out the full size up front, because the reply declares its length before the first byte
  // is made. With a repeat of zero or less, or without both marks, the body goes out unchanged as
  // a single piece.
  TReplyStream(const std::string& body, int repeat) {
    const size_t open = body.find("{repeat}");
    const size_t close = open == std::string::npos ? std::string::npos : body.find("{/repeat}", open);
    if (repeat <= 0 || close == std::string::npos) {
      FPiece = body;
      FSize = body.size();
      return;
    }
    FPiece = body.substr(0, open);
    FSegment = body.substr(open + 8, close - open - 8);
    FTail = body.substr(close + 9);
    FRepeat = repeat;
    // The segment's text between its "{n}" marks, cut once: each repetition joins them with its
    // number (a reply of a few hundred thousand repetitions).
    size_t from = 0;
    for (size_t at = FSegment.find("{n}"); at != std::string::npos; at = FSegment.find("{n}", from)) {
      FParts.push_back(FSegment.substr(from, at - from));
      from = at + 3;
    }
    FParts.push_back(FSegment.substr(from));
    const size_t marks = FParts.size() - 1;
    FSize = FPiece.size() + FTail.size();
    // The length of n varies, so each repetition is counted separately. For
    // "[{repeat}{n},{/repeat}]" repeated 10 times, head and tail give 2, numbers 1 to 9 give 2
    // bytes each and number 10 gives 3: 23 in total.
    for (int n = 1; n <= repeat; ++n) FSize += FSegment.size() - 3 * marks + marks * std::to_string(n).size();
  }
  size_t Size() const { return FSize; }
  // Up to max bytes that come next; empty at the end.
  std::string_view Next(size_t max) {
    // A loop rather than a test, since the head, a repetition or the tail may be empty, and an
    // empty result must mean the end. The view points into FPiece, so it holds only until the next
    // call; max must be above zero.
    while (FAt == FPiece.size()) {
      if (FDone) return {};
      FAt = 0;
      if (FNext <= FRepeat) {
        const std::string number = std::to_string(FNext++);
        FPiece = FParts.front();
        for (size_t i = 1; i < FParts.size(); ++i) FPiece.append(number).append(FParts[i]);
      } else {
        FPiece = FTail;
        FDone = true;
      }
    }
    const std::string_view piece = std::string_view(FPiece).substr(FAt, max);
    FAt += piece.size();
    return piece;
  }

private:
  // FPiece holds the text being sent: first the head, then each repetition in turn, then the tail.
  std::string FPiece, FSegment, FTail;
  std::vector<std::string> FParts;  // the segment cut at its "{n}" marks
  size_t FAt = 0;
  int FRepeat = 0;
  // Number of the next repetition, counted from 1; once it passes FRepeat, the tail follows.
  int FNext = 1;
  bool FDone = false;
  size_t FSize = 0;
};
}  // namespace

std::string TRecordedPart::Header(const std::string& name) const { return FindHeader(headers, name); }
std::string TRecordedRequest::Header(const std::string& name) const { return FindHeader(headers, name); }
// Tells a header sent with an empty value from one not sent at all, which Header cannot do.
bool TRecordedRequest::HasHeader(const std::string& name) const {
  for (const auto& header : headers)
    if (LowerAscii(header.first) == LowerAscii(name)) return true;
  return false;
}

// FUsed runs parallel to FRules and counts how often each rule has answered. The port is bound
// before the thread starts, so BaseUrl is valid as soon as the constructor returns.
TFakePhotoService::TFakePhotoService(std::vector<TFakeRule> rules, int firstPhotoId)
    : FServer(std::make_unique<httplib::Server>()), FRules(std::move(rules)), FUsed(FRules.size(), 0),
      FNextPhotoId(firstPhotoId) {
  // Multipart bodies are recorded raw: the library would parse them itself otherwise.
  FServer->set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
    auto& request = const_cast<httplib::Request&>(req);
    auto it = request.headers.find("Content-Type");
    if (it != request.headers.end()) {
      request.headers.emplace(kSavedContentType, it->second);
      // A neutral type keeps the library from parsing the form, so req.body arrives whole for
      // SplitMultipart.
      it->second = "application/octet-stream";
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  auto handler = [this](const httplib::Request& req, httplib::Response& res) { Handle(&req, &res); };
  FServer->Get(".*", handler);
  FServer->Post(".*", handler);
  FServer->Put(".*", handler);
  FServer->Delete(".*", handler);
  FPort = FServer->bind_to_any_port("127.0.0.1");
  if (FPort <= 0) throw std::runtime_error("fake photo service: cannot bind to 127.0.0.1");
  FThread = std::thread([this] { FServer->listen_after_bind(); });
  // A stop before the loop runs would go unnoticed.
  while (!FServer->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TFakePhotoService::~TFakePhotoService() { Stop(); }

// The flag is set and announced first, so that handlers waiting in Pause return at once; otherwise
// the join would sit through their remaining delay. A second call finds no joinable thread, so the
// destructor may follow an explicit stop.
void TFakePhotoService::Stop() {
  {
    std::lock_guard lock(FMutex);
    FStopping = true;
  }
  FChanged.notify_all();
  FServer->stop();
  if (FThread.joinable()) FThread.join();
}

std::string TFakePhotoService::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(FPort); }

// Returns a copy made under the lock, so the caller can read it while further requests arrive.
std::vector<TRecordedRequest> TFakePhotoService::Requests() const {
  std::lock_guard lock(FMutex);
  return FRequests;
}

// Returns true as soon as count requests are recorded, and false if the timeout passes first. A
// request counts once it is recorded, which is before its reply is sent.
bool TFakePhotoService::WaitForRequests(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(FMutex);
  return FChanged.wait_for(lock, timeout, [&] { return FRequests.size() >= count; });
}

void TFakePhotoService::SetRecorder(std::function<void(const TRecordedRequest&)> recorder) {
  std::lock_guard lock(FMutex);
  FRecorder = std::move(recorder);
}

// Records the request, picks a rule, then builds the reply. The lock covers only the recording and
// choice, so a slow reply does not hold up other requests.
void TFakePhotoService::Handle(const void* request, void* response) {
  const auto& req = *static_cast<const httplib::Request*>(request);
  auto& res = *static_cast<httplib::Response*>(response);
  TRecordedRequest record;
  record.method = req.method;
  record.path = req.path;
  const size_t question = req.target.find('?');
  if (question != std::string::npos) record.query = req.target.substr(question + 1);
  std::string contentType;
  for (const auto& [name, value] : req.headers) {
    if (name == kSavedContentType) {
      contentType = value;
      continue;
    }
    // The content type is left blank here and filled in after the loop, because the saved header
    // may come later in the iteration than the replaced one.
    record.headers.emplace_back(name, LowerAscii(name) == "content-type" ? std::string() : value);
  }
  for (auto& [name, value] : record.headers)
    if (LowerAscii(name) == "content-type") value = contentType;
  record.body = req.body;
  if (LowerAscii(contentType).rfind("multipart/form-data", 0) == 0)
    record.parts = SplitMultipart(record.body, Parameter(contentType, "boundary"));

  TFakeRule rule;
  bool found = false;
  {
    std::lock_guard lock(FMutex);
    // The first matching rule with uses left wins, and a times of 0 sets no limit. With a times=1
    // rule ahead of an unlimited one for the same path, the first request gets the former and
    // later ones the latter.
    for (size_t i = 0; i < FRules.size() && !found; ++i) {
      if (FRules[i].method != req.method || FRules[i].path != req.path) continue;
      if (FRules[i].times && FUsed[i] >= FRules[i].times) continue;
      ++FUsed[i];
      // A copy, so the substitutions below leave the stored rule's marks in place for its next
      // use.
      rule = FRules[i];
      found = true;
    }
    // One number is taken per reply, so repeated marks in a body share it, and replies without the
    // mark do not use one up.
    if (found && rule.body.find("{photo_id}") != std::string::npos)
      ReplaceAll(rule.body, "{photo_id}", std::to_string(FNextPhotoId++));
    // Requests that match no rule are recorded too. The recorder runs with FMutex held, so it must
    // not call methods here that take that lock.
    FRequests.push_back(record);
    if (FRecorder) FRecorder(record);
  }
  FChanged.notify_all();
  if (!found) {
    res.status = 404;
    res.set_content("no rule", "text/plain");
    return;
  }
  // The result is ignored: if the service is stopping, the reply simply goes out early.
  if (rule.delayMs > 0) Pause(rule.delayMs);
  const std::string port = std::to_string(FPort);
  ReplaceAll(rule.body, "{port}", port);
  ReplaceAll(rule.location, "{port}", port);
  res.status = rule.status;
  if (!rule.location.empty()) res.set_header("Location", rule.location);
  if (rule.drop) {
    // Promises 100 bytes more than the body and then fails on the first call, so the client gets
    // headers but sees the connection end before the promised content.
    res.set_content_provider(rule.body.size() + 100, rule.contentType,
                             [](size_t, size_t, httplib::DataSink&) { return false; });
    return;
  }
  if (rule.repeat > 0 || rule.trickle > 0) {
    // Shared ownership keeps the stream alive after Handle returns, when the library calls the
    // provider.
    auto stream = std::make_shared<TReplyStream>(rule.body, rule.repeat);
    const size_t size = stream->Size();
    const size_t slice = rule.trickle > 0 ? size_t(rule.trickle) : size_t(64) << 10;
    auto sent = std::make_shared<bool>(false);
    res.set_content_provider(size, rule.contentType,
                             [this, stream, slice, sent, trickle = rule.trickle > 0](size_t, size_t, httplib::DataSink& sink) {
                               // The first slice goes out without a wait. With trickle=5, a
                               // 12-byte body leaves as 5, 5 and 2 bytes, a second apart; a stop
                               // during a wait cuts the reply short.
                               if (trickle && *sent && !Pause(1000)) return false;
                               *sent = true;
                               std::string bytes;
                               bytes.reserve(slice);
                               // Joins small pieces into one write of up to slice bytes, since a
                               // single repetition may be only a few bytes long.
                               while (bytes.size() < slice) {
                                 const std::string_view next = stream->Next(slice - bytes.size());
                                 if (next.empty()) break;
                                 bytes += next;
                               }
                               return !bytes.empty() && sink.write(bytes.data(), bytes.size());
                             });
    return;
  }
  res.set_content(rule.body, rule.contentType);
}

// Returns true if the full time passed and false if the service is stopping. New requests signal
// the same condition, so the predicate sends those wake-ups back to waiting.
bool TFakePhotoService::Pause(int ms) {
  std::unique_lock lock(FMutex);
  return !FChanged.wait_for(lock, std::chrono::milliseconds(ms), [&] { return FStopping; });
}

// Reads rules of the form "rule GET /a status=503 times=1", followed by body lines and a line
// "end". Blank lines and # lines are skipped only between rules; inside a body they are kept as
// content.
std::pair<std::vector<TFakeRule>, int> TFakePhotoService::ReadScenario(std::istream& in) {
  std::vector<TFakeRule> rules;
  int firstPhotoId = 1001;
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    throw std::runtime_error("scenario line " + std::to_string(number) + ": " + why);
  };
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "first-photo-id") {
      if (!(words >> firstPhotoId)) fail("first-photo-id needs a number");
      continue;
    }
    if (word != "rule") fail("expected \"rule\"");
    TFakeRule rule;
    if (!(words >> rule.method >> rule.path)) fail("a rule needs a method and a path");
    // Options are split at whitespace, so a value cannot contain a space.
    while (words >> word) {
      const size_t eq = word.find('=');
      const std::string key = word.substr(0, eq);
      const std::string value = eq == std::string::npos ? std::string() : word.substr(eq + 1);
      try {
        if (key == "status") rule.status = std::stoi(value);
        else if (key == "delay") rule.delayMs = std::stoi(value);
        else if (key == "times") rule.times = std::stoi(value);
        else if (key == "location") rule.location = value;
        else if (key == "type") rule.contentType = value;
        else if (key == "drop") rule.drop = true;
        else if (key == "repeat") rule.repeat = std::stoi(value);
        else if (key == "trickle") rule.trickle = std::stoi(value);
        else fail("unknown option " + key);
      } catch (const std::logic_error&) {
        fail("bad number in " + word);
      }
    }
    std::string body;
    bool ended = false;
    while (std::getline(in, line)) {
      ++number;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line == "end") {
        ended = true;
        break;
      }
      // Every body line ends in a bare newline, whatever the scenario's line endings: a single
      // line "ok" gives the 3-byte body "ok\n".
      body += line + "\n";
    }
    if (!ended) fail("rule without \"end\"");
    rule.body = body;
    rules.push_back(std::move(rule));
  }
  return {std::move(rules), firstPhotoId};
}
