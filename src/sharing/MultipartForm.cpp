// A multipart/form-data body whose file parts are read as it is sent.
#include "sharing/MultipartForm.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Streams.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace {
// Names and file names go inside quotes: quotes and line breaks are replaced.
std::string Quoted(const String& text) {
  // Replacing single bytes is sound in UTF-8, where the bytes of a multi-byte character are all
  // 0x80 or above. The text a"b comes out as "a_b" with its outer quotes.
  std::string s = StringToUtf8(text);
  for (char& c : s)
    if (c == '"' || c == '\r' || c == '\n') c = '_';
  return '"' + s + '"';
}

// The form does not search its parts for the boundary. It relies on 24 random hex digits, 96 bits,
// not turning up in a file by chance.
std::string RandomBoundary() {
  static constexpr char kDigits[] = "0123456789abcdef";
  // Seeded once per thread: making a random device costs more than a whole upload on loopback.
  thread_local std::mt19937_64 generator{std::random_device{}()};
  std::string boundary = "--------QuiltbookBoundary";
  for (int i = 0; i < 24; ++i) boundary += kDigits[generator() % 16];
  return boundary;
}
}  // namespace

// FClosing is built from FBoundary, which works because FBoundary is declared before it in the
// class.
TMultipartForm::TMultipartForm() : FBoundary(RandomBoundary()), FClosing("--" + FBoundary + "--\r\n") {}

TMultipartForm::~TMultipartForm() = default;

// Neighbouring text shares one segment; a new one starts only at the beginning or after a file.
// The reference is valid until FSegments grows.
TMultipartForm::TSegment& TMultipartForm::TextSegment() {
  if (FSegments.empty() || FSegments.back().file) FSegments.emplace_back();
  return FSegments.back();
}

void TMultipartForm::AddFormField(const String& name, const String& value, const std::string& charset,
                                  const std::string& transferEncoding) {
  std::string& parts = TextSegment().text;
  parts += "--" + FBoundary + "\r\n";
  parts += "Content-Disposition: form-data; name=" + Quoted(name) + "\r\n";
  if (!charset.empty()) parts += "Content-Type: text/plain; charset=" + charset + "\r\n";
  if (!transferEncoding.empty()) parts += "Content-Transfer-Encoding: " + transferEncoding + "\r\n";
  parts += "\r\n" + StringToUtf8(value) + "\r\n";
  // No segment was added since the first call, so this is the same one. The size is that of its
  // whole text, not of this field alone.
  TextSegment().size = std::int64_t(parts.size());
}

void TMultipartForm::AddFile(const String& name, const String& fileName, const std::string& contentType,
                             const String& path) {
  TSegment file;
  // Opened before the form is touched: if this raises, no half-written part is left behind.
  file.file = std::make_unique<TFileStream>(path, fmOpenRead);
  file.path = path;
  file.size = file.file->Size();
  std::string& head = TextSegment().text;
  head += "--" + FBoundary + "\r\n";
  head += "Content-Disposition: form-data; name=" + Quoted(name) + "; filename=" + Quoted(fileName) + "\r\n";
  head += "Content-Type: " + contentType + "\r\n";
  head += "Content-Transfer-Encoding: binary\r\n\r\n";
  // Has to be set before the push_back below, which may move the segments and leave head dangling.
  FSegments.back().size = std::int64_t(head.size());
  FSegments.push_back(std::move(file));
  // The line break that ends the file's data, two bytes, starts a new text segment; later fields
  // are appended to it.
  TextSegment().text = "\r\n";
  FSegments.back().size = 2;
}

std::string TMultipartForm::ContentType() const { return "multipart/form-data; boundary=" + FBoundary; }

// HttpTransfer announces this as the length of the body, so it must equal the sum of what Read
// returns.
std::int64_t TMultipartForm::Size() const {
  std::int64_t size = std::int64_t(FClosing.size());
  for (const TSegment& segment : FSegments) size += segment.size;
  return size;
}

void TMultipartForm::Rewind() {
  FSegment = 0;
  FOffset = 0;
}

void TMultipartForm::ReadFile(TSegment& segment, std::int64_t at, char* buffer, size_t count) {
  // Later pieces rely on the stream's position carrying on from the piece before, so a part has to
  // be read in order.
  if (at == 0) segment.file->SetPosition(0);
  // Fewer bytes than the part holds, or more than it held: the file changed after it was added.
  const bool shortRead = segment.file->Read(buffer, std::int64_t(count)) != std::int64_t(count);
  // After the last piece one more byte is tried. With a size of 100, a piece of 36 at offset 64
  // reaches the end, and a byte read beyond it shows that the file has grown.
  char extra = 0;
  if (shortRead || (at + std::int64_t(count) == segment.size && segment.file->Read(&extra, 1) != 0))
    throw EReadError(u"ファイル「" + segment.path + u"」は送信中に変更されたか、最後まで読み込めませんでした。");
}

// One call may cross several segments. FSegment equal to the number of segments stands for the
// closing boundary, one more for the end, where 0 is returned.
size_t TMultipartForm::Read(char* buffer, size_t size) {
  size_t written = 0;
  while (written < size && FSegment <= FSegments.size()) {
    const bool closing = FSegment == FSegments.size();
    TSegment* segment = closing ? nullptr : &FSegments[FSegment];
    const std::int64_t length = closing ? std::int64_t(FClosing.size()) : segment->size;
    // An empty file part gives a count of 0, still goes through ReadFile's check for growth, and
    // is left at once.
    const size_t count = size_t(std::min<std::int64_t>(length - FOffset, std::int64_t(size - written)));
    if (closing)
      std::memcpy(buffer + written, FClosing.data() + FOffset, count);
    else if (segment->file)
      ReadFile(*segment, FOffset, buffer + written, count);
    else
      std::memcpy(buffer + written, segment->text.data() + FOffset, count);
    written += count;
    FOffset += std::int64_t(count);
    if (FOffset == length) {
      ++FSegment;
      FOffset = 0;
    }
  }
  return written;
}

// Rewound before and after, so the call neither depends on nor disturbs where an earlier Read
// stopped.
std::string TMultipartForm::Body() {
  Rewind();
  std::string body(size_t(Size()), '\0');
  body.resize(Read(body.data(), body.size()));
  Rewind();
  return body;
}
