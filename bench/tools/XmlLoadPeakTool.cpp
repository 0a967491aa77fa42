// Ours as a whole process: one data file of a given shape loaded by the XML model, and the
// memory that took. Usage:
//   qb_xml_load_peak <album|elements|nested|elements8|empty8|tags8|lines8> <megabytes> <scratch>
// Writes the file in pieces (so that making it costs little memory), then prints the file's
// size and the growth of the process's peak resident size while loading it.
#include "model/XmlProject.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace {

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

std::string Utf16(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) {
    out += char(c & 0xFF);
    out += char(c >> 8);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::string shape = argv[1];
  const std::size_t target = std::size_t(std::atol(argv[2])) << 20;
  const std::string path = std::string(argv[3]) + "/load.qbf";
  const bool wide = shape == "album" || shape == "elements" || shape == "nested";
  std::string head, piece, tail;
  if (shape == "album") {
    head = Utf16(u"<?xml version=\"1.0\" encoding=\"Unicode\"?>\r\n<album title=\"x\">\r\n  <pages>\r\n"
                 u"    <page title=\"p\">\r\n      <photos>\r\n");
    piece = Utf16(
        u"        <photo title=\"夕日\" path=\"%MyPictures%2024/夕日.jpg\" left=\"1000\" top=\"2000\" "
        u"width=\"127000\" height=\"89000\" PhotoID=\"{A0000000-0000-4000-8000-000000000201}\" "
        u"fixed_w=\"89000\" fixed_h=\"127000\" ptzid=\"987654\" rotation=\"3\" flippedx=\"T\" frame=\"F\">\r\n"
        u"          <comment>きれい</comment>\r\n        </photo>\r\n");
    tail = Utf16(u"      </photos>\r\n    </page>\r\n  </pages>\r\n</album>\r\n");
  } else if (shape == "elements") {
    head = Utf16(u"<album>\r\n");
    piece = Utf16(u"<a/>\r\n");
  } else if (shape == "nested") {
    head = Utf16(u"<album>");
    piece = Utf16(u"<a>");
  } else if (shape == "elements8") {
    head = "<album>\n";
    piece = "<a/>\n";
  } else if (shape == "empty8") {
    // Elements without a name, the shortest markup there is.
    head = "<album>\n";
    piece = "<>";
  } else if (shape == "tags8") {
    head = "<album>\n";
    piece = "<abcdefghijklmnopqrstuvwxyz/>";
  } else if (shape == "lines8") {
    // One element whose text is empty lines, each of which adds a line break to its value.
    head = "<album>x\n";
    piece = "\n";
  } else {
    return 2;
  }
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (wide) out << "\xFF\xFE";
    out << head;
    std::string block;
    while (block.size() < (1 << 20)) block += piece;
    for (std::size_t n = head.size(); n < target; n += block.size()) out << block;
    out << tail;
  }
  const long before = PeakKilobytes();
  try {
    TXMLProject doc(false);
    doc.LoadFromFile(Utf8ToString(path));
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", StringToUtf8(e.Message()).c_str());
  }
  const long after = PeakKilobytes();
  const double file = double(FileSize(Utf8ToString(path)));
  DeleteFile(Utf8ToString(path));
  std::printf("%.0f %ld %.2f\n", file, (after - before) * 1024, double(after - before) * 1024 / file);
  return 0;
}
