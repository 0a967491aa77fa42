// Drag and drop: the drag in progress, named in the MIME data by process and serial number, so
// that a drop of another process's drag of ours is not mistaken for one of this process.
#include "platform/windows/DragDrop_p.h"
#include "platform/windows/DragDropTesting.h"

#include "platform/image/PixelImage_p.h"
#include "platform/windows/Controls_p.h"

#include <QApplication>
#include <QDrag>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <QUrl>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {
// Sends drags out through Qt and reads drops back, with MIME data in between. RunDrag and
// BeginControlDrag register source and payload in gCurrent through a TCurrentDragScope, then run
// Qt's drag loop or the test handler. The MIME data holds only a name for the drag, not its
// pointers; DropDataOf compares that name with gCurrent and takes the pointers from there. The
// scope must therefore exist before MimeDataOf is called and last until the loop has ended.
const QString kDragMime = QStringLiteral("application/x-quiltbook-drag");

struct TCurrentDrag {
  std::uint64_t Serial = 0;
  TDropData Data;
};
std::optional<TCurrentDrag> gCurrent;
std::uint64_t gSerial = 0;
std::function<bool(const TDropData&)> gHandler;
TDropEffect gTestEffect = deCopy;
TDragPictureInfo gLastPicture;

// Compares the pointers, not what they point to, and leaves the file names out.
bool IsCurrent(const TDropData& Data) {
  return gCurrent && gCurrent->Data.Source == Data.Source && gCurrent->Data.Payload == Data.Payload;
}

// Drag 7 of process 4321 is named "4321 7".
QByteArray NameOf(std::uint64_t serial) {
  return QByteArray::number(static_cast<qint64>(::getpid())) + ' ' + QByteArray::number(serial);
}
}  // namespace

void SetDragEffectForTesting(TDropEffect Effect) { gTestEffect = Effect; }
TDragPictureInfo LastDragPictureForTesting() { return gLastPicture; }

void SetDragDropHandlerForTesting(std::function<bool(const TDropData& Data)> Handler) {
  gHandler = std::move(Handler);
}

TCurrentDragScope::TCurrentDragScope(const TDropData& Data) {
  if (!Data.Source && !Data.Payload) return;
  // For a drag that is already registered FRegistered stays false, so an inner scope does not
  // clear gCurrent while the outer one still needs it.
  if (IsCurrent(Data)) return;
  gCurrent = TCurrentDrag{++gSerial, TDropData{Data.Source, Data.Payload, {}}};
  FRegistered = true;
}

TCurrentDragScope::~TCurrentDragScope() {
  if (FRegistered) gCurrent.reset();
}

std::unique_ptr<QMimeData> MimeDataOf(const TDropData& Data) {
  auto mime = std::make_unique<QMimeData>();
  if (IsCurrent(Data)) mime->setData(kDragMime, NameOf(gCurrent->Serial));
  if (!Data.FileNames.empty()) {
    QList<QUrl> urls;
    for (const String& f : Data.FileNames) urls.push_back(QUrl::fromLocalFile(QString::fromStdU16String(f)));
    mime->setUrls(urls);
  }
  if (Data.Payload)
    for (const TDragFormat& f : Data.Payload->Formats())
      mime->setData(QString::fromStdU16String(f.Mime), QByteArray(f.Bytes.data(), static_cast<qsizetype>(f.Bytes.size())));
  return mime;
}

std::vector<String> LocalFilesOf(const QMimeData* Mime) {
  std::vector<String> paths;
  if (!Mime || !Mime->hasUrls()) return paths;
  for (const QUrl& url : Mime->urls())
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdU16String());
  return paths;
}

namespace {
// The MIME type without its parameters ("text/plain;charset=utf-8" gives "text/plain").
std::string BaseMimeType(const QString& format) {
  return format.section(QLatin1Char(';'), 0, 0).trimmed().toLower().toStdString();
}
}  // namespace

TDropFormats FormatsOf(const QMimeData* mime, const std::vector<std::string>& wanted) {
  TDropFormats formats;
  if (!mime) return formats;
  for (const QString& format : mime->formats()) {
    const std::string base = BaseMimeType(format);
    // The base type is lower case and without parameters, so the entries of wanted must be written
    // that way to match.
    if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), base) == wanted.end()) continue;
    bool seen = false;
    for (const TDropFormat& f : formats) seen = seen || f.MimeType == base;
    if (seen) continue;
    const QByteArray bytes = mime->data(format);
    // Exactly 16777216 bytes still pass. A form left out here is not recorded as seen, so a later
    // one with the same base type can still be taken.
    if (std::size_t(bytes.size()) > kMaxDropFormatBytes) continue;
    formats.push_back({base, std::string(bytes.constData(), std::size_t(bytes.size()))});
  }
  return formats;
}

TDropFormats DropFormatsOf(const TDropData& Data) {
  // Source is left null so that a drag begun with a source object does not match gCurrent, which
  // keeps its private name out of the forms.
  TDropData forms{nullptr, Data.Payload, Data.FileNames};
  return FormatsOf(MimeDataOf(forms).get(), {});
}

TDropData DropDataOf(const QMimeData* Mime) {
  TDropData data;
  if (!Mime) return data;
  // Without a matching name Source and Payload stay null, but local files are still read below.
  if (Mime->hasFormat(kDragMime) && gCurrent && Mime->data(kDragMime) == NameOf(gCurrent->Serial)) {
    data.Source = gCurrent->Data.Source;
    data.Payload = gCurrent->Data.Payload;
  }
  data.FileNames = LocalFilesOf(Mime);
  return data;
}

bool RunDrag(QObject* Origin, TObject* Source, PDragPayload Payload) {
  TDropData data{Source, std::move(Payload), {}};
  TCurrentDragScope current(data);
  if (gHandler) return gHandler(data);
  // The loop handles events, and Origin may be destroyed meanwhile together with the drag it owns;
  // the QPointer is then null and deleteLater is skipped.
  QPointer<QDrag> drag = new QDrag(Origin ? Origin : QCoreApplication::instance());
  drag->setMimeData(MimeDataOf(data).release());
  Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
  if (drag) drag->deleteLater();
  return action != Qt::IgnoreAction;
}

TDropEffect BeginControlDrag(TCustomControl& Origin, TObject* Source, PDragPayload Payload,
                             const TPixelImage* Picture, TPoint Offset) {
  TDropData data{Source, std::move(Payload), {}};
  TCurrentDragScope current(data);
  // Recorded before the handler is asked, so tests see the picture although no real drag runs.
  gLastPicture = Picture ? TDragPictureInfo{Picture->Width(), Picture->Height(), Offset} : TDragPictureInfo{};
  if (gHandler) return gHandler(data) ? gTestEffect : deNone;
  QWidget* window = TControlAccess::Window(Origin);
  QPointer<QDrag> drag = new QDrag(window ? static_cast<QObject*>(window) : QCoreApplication::instance());
  drag->setMimeData(MimeDataOf(data).release());
  if (Picture && Picture->Width() > 0 && Picture->Height() > 0) {
    drag->setPixmap(QPixmap::fromImage(QImageOf(*Picture)));
    // Offset runs from the pointer to the picture's corner, the hot spot from the corner to the
    // pointer, hence the signs: (-10, -5) gives (10, 5).
    drag->setHotSpot(QPoint(-Offset.X, -Offset.Y));
  }
  const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
  if (drag) drag->deleteLater();
  return action == Qt::MoveAction ? deMove : action == Qt::IgnoreAction ? deNone : deCopy;
}
