// Desktop opener over detached processes.
#include "platform/windows/Shell.h"

#include "platform/image/PixelImage_p.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QProcess>
#include <QStringList>

namespace {

TShellCommandRecorder& Recorder() {
  static TShellCommandRecorder recorder;
  return recorder;
}

void Start(const String& program, const std::vector<String>& args) {
  if (Recorder()) {
    Recorder()(program, args);
    return;
  }
  QStringList list;
  for (const String& a : args) list << QString::fromStdU16String(a);
  QProcess::startDetached(QString::fromStdU16String(program), list);
}

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
}

// Asks the file manager to select the items; when no file manager answers on the bus, opens
// the folder instead. The URLs and the folder reach the script as positional parameters, never
// as script text.
constexpr char16_t kShowItemsScript[] =
    u"dbus-send --session --print-reply --dest=org.freedesktop.FileManager1 "
    u"/org/freedesktop/FileManager1 org.freedesktop.FileManager1.ShowItems "
    u"\"array:string:$1\" string: >/dev/null 2>&1 || exec xdg-open \"$2\"";

}  // namespace

String FileUrl(const String& path) {
  std::string out = "file://";
  for (unsigned char c : StringToUtf8(path)) {
    if (Unreserved(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(HexDigit(c >> 4));
      out.push_back(HexDigit(c));
    }
  }
  return Utf8ToString(out);
}

void ShellOpen(const String& pathOrUrl) { Start(u"xdg-open", {pathOrUrl}); }

void ShellShowInFolder(const std::vector<String>& files) {
  if (files.empty()) return;
  String urls;
  for (const String& f : files) {
    if (!urls.empty()) urls.push_back(u',');
    urls += FileUrl(f);
  }
  Start(u"sh", {u"-c", kShowItemsScript, u"sh", urls, ExtractFileDir(files.front())});
}

void SetShellCommandRecorderForTesting(TShellCommandRecorder recorder) {
  Recorder() = std::move(recorder);
}

int ShellIconSize(bool large) { return large ? 32 : 16; }

TPixelImage ShellFileIcon(const String& path, bool large) {
  QString p = QString::fromStdU16String(path);
  QFileInfo info(p);
  QIcon icon;
  if (info.exists()) {
    icon = QFileIconProvider().icon(info);
  } else {
    // Not on disk: the icon of its file type, as the theme names it.
    QMimeType type = QMimeDatabase().mimeTypeForFile(p, QMimeDatabase::MatchExtension);
    icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
  }
  int side = ShellIconSize(large);
  if (icon.isNull()) return TPixelImage();
  QImage image = icon.pixmap(side, side).toImage();
  if (image.isNull()) return TPixelImage();
  if (image.width() != side || image.height() != side)
    image = image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  return PixelImageFromQImage(image);
}
