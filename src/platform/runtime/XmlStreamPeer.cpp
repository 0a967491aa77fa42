#include "platform/runtime/XmlStreamPeer.h"

#include <QFile>
#include <QString>
#include <QXmlStreamReader>

namespace {

// The album files write CR and LF as the entities "ent1" and "ent2", which a strict reader
// only accepts once it is told what they stand for.
class TLineBreakEntities : public QXmlStreamEntityResolver {
public:
  QString resolveUndeclaredEntity(const QString& name) override {
    if (name == QLatin1String("ent1")) return QStringLiteral("\r");
    if (name == QLatin1String("ent2")) return QStringLiteral("\n");
    return QString();
  }
};

}  // namespace

std::int64_t LoadWithXmlStreamReader(const String& fileName, String& error) {
  QFile file(QString::fromStdU16String(fileName));
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString().toStdU16String();
    return -1;
  }
  const QByteArray bytes = file.readAll();
  QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  QXmlStreamReader reader(text);
  TLineBreakEntities entities;
  reader.setEntityResolver(&entities);
  std::int64_t kept = 0;
  while (!reader.atEnd()) {
    if (reader.readNext() != QXmlStreamReader::StartElement) continue;
    kept += reader.name().toString().size();
    for (const QXmlStreamAttribute& a : reader.attributes())
      kept += a.name().toString().size() + a.value().toString().size();
  }
  if (reader.hasError()) {
    error = reader.errorString().toStdU16String();
    return -1;
  }
  return kept;
}
