// One instance per user: flock() on a lock file decides who runs; the running instance listens
// on a Unix-domain socket for later starts, which ask it to come forward and end.
#include "platform/windows/SingleInstance.h"

#include "platform/runtime/Files.h"
#include "platform/runtime/Folders.h"

#include <QObject>
#include <QSocketNotifier>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Lets one process per key and display run and passes later starts on to it. The constructor works
// out the lock and socket paths, and Claim tries the lock without waiting: the winner keeps the
// descriptor and listens, a loser connects, sends the request line and waits for the answer. On
// the winner's side socket notifiers drive Accept, Read and Drop, and a complete request ends in a
// queued call of OnHandOver. This needs a running event loop: while the holder is busy, a later
// start waits until its deadline.
constexpr char kRequest[] = "QB-FORWARD\n";
constexpr char kAck[] = "QB-OK\n";
// Without the terminating zero that sizeof counts: 12 - 1 = 11 bytes.
constexpr std::size_t kRequestSize = sizeof(kRequest) - 1;
// Both the backlog given to listen and the limit of accepted clients whose request is not complete
// yet.
constexpr int kMaxPending = 8;
// One budget for connecting and waiting together.
constexpr auto kHandOverWait = std::chrono::seconds(5);

// A file-name part of the key and the display: letters, digits, ".", "-" and "_" only.
std::string NameOf(const String& key) {
  std::string name = StringToUtf8(key);
  const char* display = std::getenv("WAYLAND_DISPLAY");
  if (!display || !*display) display = std::getenv("DISPLAY");
  if (display && *display) name += std::string("-") + display;
  // Key "My App" on display ":0" gives "My_App-_0". A slash becomes "_" too, so the result stays a
  // single file name.
  for (char& c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_')) c = '_';
  if (name.empty() || name[0] == '.') name.insert(0, "q");
  // The cut leaves room for the folder and the suffix in the short sun_path that AddressOf fills.
  return name.substr(0, 64);
}

// The result must end in a delimiter, since the constructor appends the file name directly.
String RuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime && DirectoryExists(Utf8ToString(runtime)))
    return IncludeTrailingPathDelimiter(Utf8ToString(runtime));
  return GetSpecialFolder(TSpecialFolder::Temp);
}

// False when the path and its terminating zero do not fit: with Linux's 108 bytes of sun_path, 107
// is the longest path taken. The zero comes from the memset.
bool AddressOf(const String& path, sockaddr_un& addr) {
  std::string p = StringToUtf8(path);
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (p.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, p.data(), p.size());
  return true;
}

// Whole-buffer send; false on any failure.
bool SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    // Without MSG_NOSIGNAL a peer that has already closed would raise SIGPIPE, which ends the
    // process by default. On the holder's non-blocking descriptors a full buffer counts as a
    // failure.
    ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A later start: connect (the holder may not listen yet), ask, wait for the acknowledgement.
void AskHolderToComeForward(const String& socketPath) {
  sockaddr_un addr;
  if (!AddressOf(socketPath, addr)) return;
  auto deadline = std::chrono::steady_clock::now() + kHandOverWait;
  int fd = -1;
  // The holder takes its lock before it binds the socket, so a failed connect may only mean "not
  // yet". Each try makes a new socket, because the state of one after a failed connect is
  // unspecified.
  while (std::chrono::steady_clock::now() < deadline) {
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) break;
    ::close(fd);
    fd = -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (fd < 0) return;
  if (SendAll(fd, kRequest, kRequestSize)) {
    std::string got;
    while (got.find('\n') == std::string::npos) {
      // Worked out anew on each pass, so that interrupted polls and partial answers do not stretch
      // the deadline.
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{fd, POLLIN, 0};
      int r = ::poll(&p, 1, static_cast<int>(left.count()));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      char buf[16];
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
}

}  // namespace

// A connection of a later start, read until its request is complete.
struct TPendingClient {
  int fd = -1;
  std::string received;
  std::unique_ptr<QSocketNotifier> notifier;
  ~TPendingClient() {
    // The notifier goes first, so that it does not watch a closed descriptor.
    notifier.reset();
    if (fd >= 0) ::close(fd);
  }
};

// lockFd is 0 or more only while this process holds the lock. listening turns true only after bind
// and listen have succeeded, which is what lets the destructor remove the socket file.
struct TSingleInstance::Members {
  String lockPath;
  String socketPath;
  int lockFd = -1;
  int listenFd = -1;
  bool listening = false;
  std::unique_ptr<QSocketNotifier> listenNotifier;
  std::vector<std::unique_ptr<TPendingClient>> pending;
  QObject context;  // queued hand-over calls die with the instance

  void Listen(TSingleInstance* owner);
  void Accept(TSingleInstance* owner);
  void Read(TSingleInstance* owner, TPendingClient* client);
  void Drop(TPendingClient* client);
};

TSingleInstance::TSingleInstance(const String& key) : m(std::make_unique<Members>()) {
  String folder = RuntimeFolder();
  String name = Utf8ToString(NameOf(key));
  m->lockPath = folder + name + u".lock";
  m->socketPath = folder + name + u".sock";
}

// The order matters: notifiers go before the descriptors they watch, and the socket file goes
// before the lock. With the lock released first, a new instance could bind its socket and lose the
// file to our unlink.
TSingleInstance::~TSingleInstance() {
  m->pending.clear();
  m->listenNotifier.reset();
  if (m->listenFd >= 0) ::close(m->listenFd);
  // The socket file is ours only while we hold the lock.
  if (m->listening) ::unlink(StringToUtf8(m->socketPath).c_str());
  if (m->lockFd >= 0) ::close(m->lockFd);
}

String TSingleInstance::LockPath() const { return m->lockPath; }
String TSingleInstance::SocketPath() const { return m->socketPath; }

bool TSingleInstance::Claim() {
  // A second open and flock would conflict with our own lock, and Claim would then ask itself to
  // come forward.
  if (m->lockFd >= 0) return true;
  ForceDirectories(ExtractFileDir(m->lockPath), 0700);
  // A flock lasts until all copies of the descriptor are closed, so without O_CLOEXEC a started
  // child program could keep the lock after we end.
  int fd = ::open(StringToUtf8(m->lockPath).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;  // nowhere to lock: run rather than refuse to start
  int r;
  do r = ::flock(fd, LOCK_EX | LOCK_NB);
  while (r < 0 && errno == EINTR);
  if (r < 0) {
    // Saved because close may change errno.
    int error = errno;
    ::close(fd);
    if (error != EWOULDBLOCK) return true;  // no locking here: run rather than refuse to start
    AskHolderToComeForward(m->socketPath);
    return false;
  }
  m->lockFd = fd;
  m->Listen(this);
  return true;
}

// Runs only with the lock held, so a socket file found here has no live holder. Left in place, it
// would make bind fail.
void TSingleInstance::Members::Listen(TSingleInstance* owner) {
  sockaddr_un addr;
  if (!AddressOf(socketPath, addr)) return;
  std::string path = StringToUtf8(socketPath);
  ::unlink(path.c_str());  // a dead holder's socket
  listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listenFd < 0) return;
  // bind creates the socket file under the umask, so 0077 keeps it to this user. The mask is
  // process-wide and is put back at once.
  mode_t old = ::umask(0077);
  int bound = ::bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::umask(old);
  if (bound < 0 || ::listen(listenFd, kMaxPending) < 0) {
    ::close(listenFd);
    listenFd = -1;
    return;
  }
  listening = true;
  listenNotifier = std::make_unique<QSocketNotifier>(listenFd, QSocketNotifier::Read);
  QObject::connect(listenNotifier.get(), &QSocketNotifier::activated, &context,
                   [this, owner] { Accept(owner); });
}

// Takes waiting connections until the non-blocking accept4 has no more. One above the limit is
// closed unanswered, which ends its sender's wait.
void TSingleInstance::Members::Accept(TSingleInstance* owner) {
  for (;;) {
    int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    if (static_cast<int>(pending.size()) >= kMaxPending) {
      ::close(fd);
      continue;
    }
    auto client = std::make_unique<TPendingClient>();
    client->fd = fd;
    client->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    // The pointer stays valid when the vector grows, since only the unique_ptr moves and not the
    // client.
    TPendingClient* c = client.get();
    QObject::connect(c->notifier.get(), &QSocketNotifier::activated, &context,
                     [this, owner, c] { Read(owner, c); });
    pending.push_back(std::move(client));
  }
}

// A request may come in pieces: 4 bytes and then 7 take two calls. With 11 bytes it is compared,
// answered if it matches, and the client is dropped either way.
void TSingleInstance::Members::Read(TSingleInstance* owner, TPendingClient* client) {
  char buf[32];
  ssize_t n = ::recv(client->fd, buf, sizeof buf, 0);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (n <= 0) return Drop(client);
  client->received.append(buf, static_cast<std::size_t>(n));
  if (client->received.size() < kRequestSize) return;
  bool asked = client->received.compare(0, kRequestSize, kRequest) == 0;
  if (asked) SendAll(client->fd, kAck, sizeof(kAck) - 1);
  // client is gone after this call; only asked is used below.
  Drop(client);
  if (asked)
    QMetaObject::invokeMethod(&context, [owner] {
      if (owner->OnHandOver) owner->OnHandOver();
    }, Qt::QueuedConnection);
}

void TSingleInstance::Members::Drop(TPendingClient* client) {
  // The notifier outlives this call while its descriptor does not, so it has to stop watching
  // first.
  client->notifier->setEnabled(false);
  auto it = std::find_if(pending.begin(), pending.end(),
                         [client](const auto& p) { return p.get() == client; });
  if (it == pending.end()) return;
  // Deleting the notifier inside its own signal is unsafe: delete later.
  std::unique_ptr<TPendingClient> gone = std::move(*it);
  pending.erase(it);
  QSocketNotifier* notifier = gone->notifier.release();
  // With context as parent the notifier is freed even if the event loop does not get to the
  // deferred delete.
  notifier->setParent(&context);
  notifier->deleteLater();
  gone.reset();
}
