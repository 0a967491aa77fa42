// Drops onto the image list box: the data-form reader, the generic drop target and the list
// box's target.
#include "controls/imagelistbox/ImageListBoxDragDrop.h"

#include "controls/imagelistbox/AdvSmoothImageListBox.h"
#include "platform/runtime/HandleException.h"
#include "platform/windows/Controls.h"

#include <cstdint>
#include <exception>

bool gDropRichTextEnabled = false;

std::vector<std::string> DropReaderMimeTypes() {
  return {kDropTextMime, kDropUriListMime, kDropRichTextMime, kDropColumnMime, kDropLinkMime};
}

namespace {

// The bytes up to the first zero byte, as a C string of the desktop's formats ends there.
std::string_view CText(const std::string& bytes) {
  std::string_view v(bytes);
  return v.substr(0, v.find('\0'));
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Calls fn with each entry of a URI list (comments and blank lines left out).
template <class Fn>
void ForEachUri(const std::string& bytes, Fn fn) {
  std::string_view rest = CText(bytes);
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    if (line.empty() || line.front() == '#') continue;
    fn(line);
  }
}

}  // namespace

String LocalPathOfUri(std::string_view uri) {
  if (!StartsWithNoCase(uri, "file:")) return String();
  std::string_view rest = uri.substr(5);
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return String();
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !(host.size() == 9 && StartsWithNoCase(host, "localhost")))
      return String();
    rest.remove_prefix(slash);
  }
  if (rest.empty() || rest.front() != '/') return String();
  std::string path;
  path.reserve(rest.size());
  for (std::size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == '%') {
      if (i + 2 >= rest.size()) return String();
      const int hi = HexValue(rest[i + 1]), lo = HexValue(rest[i + 2]);
      if (hi < 0 || lo < 0) return String();
      c = char(hi * 16 + lo);
      i += 2;
    }
    // A zero byte would cut the path short wherever it is used.
    if (c == '\0') return String();
    path.push_back(c);
  }
  return Utf8ToString(path);
}

// --- TEnumFormats ------------------------------------------------------------------------------

const TDropFormat* TEnumFormats::Form(const char* mime) const {
  for (const TDropFormat& f : FData)
    if (f.MimeType == mime) return &f;
  return nullptr;
}

String TEnumFormats::FormText(const char* mime) const {
  const TDropFormat* f = Form(mime);
  return f ? Utf8ToString(CText(f->Bytes)) : String();
}

bool TEnumFormats::HasFiles() const {
  const TDropFormat* f = Form(kDropUriListMime);
  if (!f) return false;
  bool found = false;
  ForEachUri(f->Bytes, [&](std::string_view uri) { found = found || !LocalPathOfUri(uri).empty(); });
  return found;
}

bool TEnumFormats::HasRichText() const {
  return gDropRichTextEnabled && Form(kDropRichTextMime) != nullptr;
}

bool TEnumFormats::HasURL() const {
  if (Form(kDropLinkMime)) return true;
  const TDropFormat* f = Form(kDropUriListMime);
  if (!f) return false;
  bool found = false;
  ForEachUri(f->Bytes, [&](std::string_view uri) { found = found || LocalPathOfUri(uri).empty(); });
  return found;
}

int TEnumFormats::GetColumn() const {
  const TDropFormat* f = Form(kDropColumnMime);
  if (!f || f->Bytes.size() < 4) return -1;
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | std::uint8_t(f->Bytes[std::size_t(i)]);
  return int(std::int32_t(v));
}

std::vector<String> TEnumFormats::GetFiles() const {
  std::vector<String> files;
  if (const TDropFormat* f = Form(kDropUriListMime))
    ForEachUri(f->Bytes, [&](std::string_view uri) {
      String path = LocalPathOfUri(uri);
      if (!path.empty()) files.push_back(std::move(path));
    });
  return files;
}

unsigned TEnumFormats::Kinds() const {
  unsigned kinds = 0;
  if (HasText()) kinds |= dkText;
  if (HasFiles()) kinds |= dkFiles;
  if (Form(kDropRichTextMime)) kinds |= dkRichText;
  if (HasColumn()) kinds |= dkColumn;
  if (HasURL()) kinds |= dkURL;
  return kinds;
}

// --- TImageListBoxDropTarget -------------------------------------------------------------------

int TImageListBoxDropTarget::DropEffect(unsigned keys, int offered) const {
  if (keys & ssCtrl) return DROPEFFECT_COPY;
  return offered & DROPEFFECT_MOVE ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
}

void TImageListBoxDropTarget::DragEnter(const TDropFormats& data, unsigned keys, int, int,
                                        int& effect) {
  FData = data;
  TEnumFormats reader(FData);
  FAccepted = (reader.HasText() && AcceptText) || (reader.HasFiles() && AcceptFiles) ||
              (reader.HasRichText() && AcceptText) || (reader.HasColumn() && AcceptColumns) ||
              (reader.HasURL() && AcceptURLs);
  FKinds = reader.Kinds();
  effect = FAccepted ? DropEffect(keys, effect) : DROPEFFECT_NONE;
  DragEntered();
}

void TImageListBoxDropTarget::DragOver(unsigned keys, int x, int y, int& effect) {
  effect = FAccepted ? DropEffect(keys, effect) : DROPEFFECT_NONE;
  bool allow = effect != DROPEFFECT_NONE;
  TEnumFormats reader(FData);
  if (reader.HasColumn()) {
    TOleDragSource column;
    column.Kind = TOleDragSource::skColumn;
    column.Column = reader.GetColumn();
    DragMovedOver(column, x, y, FKinds, allow);
  } else {
    if (reader.HasRichText() || reader.HasText()) {
      TOleDragSource text;
      text.Text = reader.HasRichText() ? reader.GetRichText() : reader.GetPlainText();
      DragMovedOver(text, x, y, FKinds, allow);
    }
    if (reader.HasFiles()) {
      TOleDragSource files;
      files.Kind = TOleDragSource::skFiles;
      files.Files = reader.GetFiles();
      DragMovedOver(files, x, y, FKinds, allow);
    }
    if (reader.HasURL()) {
      // The URL is read from the plain text, as browsers offer it there too.
      TOleDragSource url;
      url.Kind = TOleDragSource::skURL;
      url.Text = reader.GetPlainText();
      DragMovedOver(url, x, y, FKinds, allow);
    }
  }
  if (!allow) effect = DROPEFFECT_NONE;
}

void TImageListBoxDropTarget::DragLeave() {
  FData.clear();
  DragExited();
}

void TImageListBoxDropTarget::Drop(const TDropFormats& data, unsigned keys, int x, int y,
                                   int& effect) {
  if (!FAccepted) {
    effect = DROPEFFECT_NONE;
    return;
  }
  TEnumFormats reader(data);
  if (reader.HasColumn()) {
    ColumnDropped(x, y, reader.GetColumn());
  } else {
    if (reader.HasRichText())
      RichTextDropped(x, y, reader.GetRichText());
    else if (reader.HasText())
      TextDropped(x, y, reader.GetPlainText());
    if (reader.HasFiles()) FilesDropped(x, y, reader.GetFiles());
    if (reader.HasURL()) URLDropped(x, y, reader.GetPlainText());
  }
  effect = DropEffect(keys, effect);
}

void TImageListBoxDropTarget::TextDropped(int, int, const String&) {}
void TImageListBoxDropTarget::ColumnDropped(int, int, int) {}
void TImageListBoxDropTarget::RichTextDropped(int, int, const String&) {}
void TImageListBoxDropTarget::FilesDropped(int, int, const std::vector<String>&) {}
void TImageListBoxDropTarget::URLDropped(int, int, const String&) {}
void TImageListBoxDropTarget::DragMovedOver(const TOleDragSource&, int, int, unsigned, bool&) {}
void TImageListBoxDropTarget::DragEntered() {}
void TImageListBoxDropTarget::DragExited() {}

// --- TAdvSmoothImageListBoxDropTarget ----------------------------------------------------------

namespace {

// A handler's failure goes to the application's handler: it must not cross the window system's
// drag and drop.
template <class Fn>
void Guarded(Fn fn) {
  try {
    fn();
  } catch (...) {
    ApplicationHandleException(std::current_exception());
  }
}

}  // namespace

void TAdvSmoothImageListBoxDropTarget::TextDropped(int x, int y, const String& text) {
  TOleDragSource source;
  source.Text = text;
  Guarded([&] { FListBox->DoOleDragDrop(source, x, y); });
}

void TAdvSmoothImageListBoxDropTarget::FilesDropped(int x, int y,
                                                    const std::vector<String>& files) {
  TOleDragSource source;
  source.Kind = TOleDragSource::skFiles;
  source.Files = files;
  Guarded([&] { FListBox->DoOleDragDrop(source, x, y); });
}

void TAdvSmoothImageListBoxDropTarget::URLDropped(int x, int y, const String& url) {
  TOleDragSource source;
  source.Kind = TOleDragSource::skURL;
  source.Text = url;
  Guarded([&] { FListBox->DoOleDragDrop(source, x, y); });
}

void TAdvSmoothImageListBoxDropTarget::DragMovedOver(const TOleDragSource& data, int x, int y,
                                                     unsigned, bool& allow) {
  Guarded([&] { FListBox->DoOleDragOver(data, x, y, dsDragMove, allow); });
}
