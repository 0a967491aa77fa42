/*
 * Reads and writes the desktop clipboard through Qt as text, pictures or bytes of registered
 * formats. Without a QGuiApplication, reads come back empty and writes do nothing. A format number
 * becomes a MIME type through the table in ClipboardFormats, so it must be registered before its
 * data can pass either way.
 */
#include "platform/windows/Clipboard.h"

#include "platform/image/PixelImage_p.h"
#include "platform/windows/ClipboardFormats.h"

#include <QMimeData>

#include <QClipboard>
#include <QGuiApplication>

String ClipboardText() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return String();
  return QGuiApplication::clipboard()->text().toStdU16String();
}

void SetClipboardText(const String& text) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  QGuiApplication::clipboard()->setText(QString::fromStdU16String(text));
}

namespace {
bool HaveClipboard() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

QString MimeOf(unsigned format) { return QString::fromStdU16String(ClipboardFormatMimeType(format)); }

const QMimeData* Current() { return HaveClipboard() ? QGuiApplication::clipboard()->mimeData() : nullptr; }
}  // namespace

bool ClipboardHasFormat(unsigned format) {
  const QMimeData* data = Current();
  // An unregistered number has an empty MIME type, so the name is checked before Qt is asked.
  return data && !ClipboardFormatName(format).empty() && data->hasFormat(MimeOf(format));
}

std::string ClipboardData(unsigned format) {
  if (!ClipboardHasFormat(format)) return std::string();
  QByteArray bytes = Current()->data(MimeOf(format));
  // The length is passed along, so zero bytes inside the data survive.
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void SetClipboardData(unsigned format, const std::string& data) {
  if (!HaveClipboard() || ClipboardFormatName(format).empty()) return;
  // The clipboard takes ownership of mime and drops its former content, text and pictures
  // included.
  auto* mime = new QMimeData;
  mime->setData(MimeOf(format), QByteArray(data.data(), static_cast<qsizetype>(data.size())));
  QGuiApplication::clipboard()->setMimeData(mime);
}

bool ClipboardHasText() {
  const QMimeData* data = Current();
  return data && data->hasText();
}

bool ClipboardHasImage() {
  const QMimeData* data = Current();
  return data && data->hasImage();
}

TPixelImage ClipboardImage() {
  if (!ClipboardHasImage()) return TPixelImage();
  return PixelImageFromQImage(QGuiApplication::clipboard()->image());
}

void SetClipboardImage(const TPixelImage& image) {
  if (HaveClipboard()) QGuiApplication::clipboard()->setImage(QImageOf(image));
}
