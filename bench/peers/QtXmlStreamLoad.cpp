// Peer of the album-file load: Qt's XML stream reader over the same UTF-16LE file, reading
// every element and attribute into strings. Usage: qt_xml_stream_load <file> <loads>; prints the
// seconds of one load (file read, decode and parse), the program's start-up left out.
#include <QFile>
#include <QString>
#include <QXmlStreamReader>
#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  int loads = std::atoi(argv[2]);
  qsizetype kept = 0;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < loads; ++i) {
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) return 1;
    QByteArray bytes = file.readAll();
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()),
                                      bytes.size() / 2);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    QXmlStreamReader reader(text);
    while (!reader.atEnd()) {
      if (reader.readNext() != QXmlStreamReader::StartElement) continue;
      kept += reader.name().toString().size();
      for (const QXmlStreamAttribute& a : reader.attributes())
        kept += a.name().toString().size() + a.value().toString().size();
    }
    if (reader.hasError()) {
      std::fprintf(stderr, "%s\n", qPrintable(reader.errorString()));
      return 1;
    }
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%.6f %lld\n", seconds / loads, static_cast<long long>(kept));
  return 0;
}
