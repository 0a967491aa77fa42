// Desktop opener over detached processes.
#include "platform/windows/Shell.h"

#include "platform/image/PixelImage_p.h"
#include "platform/runtime/SystemErrors.h"
#include "platform/windows/Dialogs.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QStyle>
#include <QApplication>
#include <QStringList>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace {

TShellCommandRecorder& Recorder() {
  static TShellCommandRecorder recorder;
  return recorder;
}

constexpr char16_t kCannotOpen[] = u"次の項目を開けませんでした:\n";
constexpr char16_t kNoOpener[] = u"ファイルやフォルダを開くプログラムがこのデスクトップにありません。";
constexpr char16_t kOpener[] = u"xdg-open";

// Tells the user that `what` could not be opened, with our own detail when there is one. What
// the opener or the process starter said (in English, often many lines) goes to the program's
// error output, not the box.
void ReportOpenFailure(const String& what, bool noOpener, const String& detail, const QString& said = {}) {
  if (const QByteArray output = said.trimmed().toLocal8Bit(); !output.isEmpty())
    std::fprintf(stderr, "%s\n", output.constData());
  String text = kCannotOpen + what;
  if (noOpener) text += String(u"\n\n") + kNoOpener;
  if (!detail.empty()) text += u"\n(" + detail + u")";
  MessageDlg(text, TMsgDlgType::mtError, 0);
}

// The opener's exit codes that mean no program was found: xdg-open's "no method available" (3)
// and the shell's "command not found" (127).
bool NoOpenerExit(int code) { return code == 3 || code == 127; }
constexpr int kCommandNotFound = 127;

// A program that is not there, said the same way whoever found it missing (the shell's and the
// process starter's own wording differ, and neither is Japanese).
String NotFound(const String& program) { return program + u": " + SystemErrorMessage(ENOENT); }

// Runs the opener without waiting for it; when it cannot start or ends with a failure, the user
// is told what could not be opened. Its error output goes to a file, not a pipe: programs it
// starts may outlive it and keep writing there.
void Start(const String& program, const std::vector<String>& args, const String& what) {
  if (Recorder()) {
    Recorder()(program, args);
    return;
  }
  if (QStandardPaths::findExecutable(QString::fromStdU16String(program)).isEmpty()) {
    // Told from the event loop, as a failure of a started opener would be.
    QTimer::singleShot(0, [what, program] { ReportOpenFailure(what, true, NotFound(program)); });
    return;
  }
  QStringList list;
  for (const String& a : args) list << QString::fromStdU16String(a);
  auto* errors = new QTemporaryFile(QDir::tempPath() + QStringLiteral("/quiltbook-open-XXXXXX"));
  auto* process = new QProcess(errors);
  process->setProgram(QString::fromStdU16String(program));
  process->setArguments(list);
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  if (errors->open()) process->setStandardErrorFile(errors->fileName());
  // The attempt ends once, at whichever signal comes first.
  auto done = std::make_shared<bool>(false);
  auto finish = [errors, done, what](bool failed, bool noOpener, const String& detail, const QString& said) {
    if (*done) return;
    *done = true;
    errors->deleteLater();
    if (failed) ReportOpenFailure(what, noOpener, detail, said);
  };
  QObject::connect(process, &QProcess::errorOccurred, errors, [process, finish](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) finish(true, true, String(), process->errorString());
  });
  QObject::connect(process, &QProcess::finished, errors,
                   [errors, finish](int code, QProcess::ExitStatus status) {
                     errors->seek(0);
                     const bool failed = status != QProcess::NormalExit || code != 0;
                     const bool notFound = status == QProcess::NormalExit && code == kCommandNotFound;
                     finish(failed, failed && NoOpenerExit(code), notFound ? NotFound(kOpener) : String(),
                            QString::fromLocal8Bit(errors->readAll()));
                   });
  process->start();
}

// What the user knows a path or URL as: a local file as its path.
String Shown(const String& pathOrUrl) {
  QUrl url(QString::fromStdU16String(pathOrUrl));
  return url.isLocalFile() ? url.toLocalFile().toStdU16String() : pathOrUrl;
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

void ShellOpen(const String& pathOrUrl) { Start(kOpener, {pathOrUrl}, Shown(pathOrUrl)); }

void ShellShowInFolder(const std::vector<String>& files) {
  if (files.empty()) return;
  String urls;
  for (const String& f : files) {
    if (!urls.empty()) urls.push_back(u',');
    urls += FileUrl(f);
  }
  const String folder = ExtractFileDir(files.front());
  Start(u"sh", {u"-c", kShowItemsScript, u"sh", urls, folder}, folder);
}

void SetShellCommandRecorderForTesting(TShellCommandRecorder recorder) {
  Recorder() = std::move(recorder);
}

int ShellIconSize(bool large) { return large ? 32 : 16; }

namespace {
// A square image of the icon, or empty.
TPixelImage IconImage(const QIcon& icon, bool large) {
  const int side = ShellIconSize(large);
  if (icon.isNull()) return TPixelImage();
  QImage image = icon.pixmap(side, side).toImage();
  if (image.isNull()) return TPixelImage();
  if (image.width() != side || image.height() != side)
    image = image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  return PixelImageFromQImage(image);
}

struct TStockIcon {
  int index;
  const char* themeName;
  QStyle::StandardPixmap fallback;
};
// The shell's stock numbers, each with the theme's name for the same thing and the picture of the
// toolkit's style that shows it when the theme has none.
constexpr TStockIcon kStockIcons[] = {
    {0, "text-x-generic", QStyle::SP_FileIcon},
    {1, "x-office-document", QStyle::SP_FileIcon},
    {2, "application-x-executable", QStyle::SP_FileIcon},
    {3, "folder", QStyle::SP_DirClosedIcon},
    {4, "folder-open", QStyle::SP_DirOpenIcon},
    {5, "media-floppy", QStyle::SP_DriveFDIcon},
    {6, "media-floppy", QStyle::SP_DriveFDIcon},
    {7, "drive-removable-media", QStyle::SP_DriveFDIcon},
    {8, "drive-harddisk", QStyle::SP_DriveHDIcon},
    {9, "network-server", QStyle::SP_DriveNetIcon},
    {10, "network-offline", QStyle::SP_DriveNetIcon},
    {11, "media-optical", QStyle::SP_DriveCDIcon},
    {12, "drive-harddisk", QStyle::SP_DriveHDIcon},
    {13, "network-workgroup", QStyle::SP_DriveNetIcon},
    {14, "network-workgroup", QStyle::SP_DriveNetIcon},
    {15, "computer", QStyle::SP_ComputerIcon},
    {16, "printer", QStyle::SP_FileIcon},
    {17, "network-workgroup", QStyle::SP_DriveNetIcon},
    {18, "network-workgroup", QStyle::SP_DriveNetIcon},
    {19, "applications-other", QStyle::SP_DirIcon},
    {20, "document-open-recent", QStyle::SP_DirIcon},
    {21, "preferences-system", QStyle::SP_DirIcon},
    {22, "system-search", QStyle::SP_FileDialogContentsView},
    {23, "help-browser", QStyle::SP_DialogHelpButton},
    {24, "system-run", QStyle::SP_MediaPlay},
    {27, "system-shutdown", QStyle::SP_BrowserStop},
    {31, "user-trash", QStyle::SP_TrashIcon},
    {32, "user-trash-full", QStyle::SP_TrashIcon},
    {34, "user-desktop", QStyle::SP_DesktopIcon},
    {35, "preferences-system", QStyle::SP_DirIcon},
    {37, "printer", QStyle::SP_DirIcon},
    {38, "font-x-generic", QStyle::SP_DirIcon},
};
}  // namespace

TPixelImage ShellStockIcon(int index, bool large) {
  for (const TStockIcon& s : kStockIcons) {
    if (s.index != index) continue;
    // The theme's icon when it gives pixels at this size, else the style's picture.
    TPixelImage image = IconImage(QIcon::fromTheme(QString::fromLatin1(s.themeName)), large);
    if (image.Empty() && qApp) image = IconImage(QApplication::style()->standardIcon(s.fallback), large);
    return image;
  }
  return TPixelImage();
}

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
  return IconImage(icon, large);
}
