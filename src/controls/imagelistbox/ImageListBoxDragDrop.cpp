// Drops onto the image list box: the data-form reader, the generic drop target and the list
// box's target.
#include "controls/imagelistbox/ImageListBoxDragDrop.h"

#include "controls/imagelistbox/AdvSmoothImageListBox.h"
#include "platform/runtime/HandleException.h"
#include "platform/windows/Controls.h"

#include <cstdint>
#include <exception>

// Switches rich text on for HasRichText, and so for accepting, hovering and dropping. Kinds does
// not consult it.
bool gDropRichTextEnabled = false;

std::vector<std::string> DropReaderMimeTypes() {
  return {kDropTextMime, kDropUriListMime, kDropRichTextMime, kDropColumnMime, kDropLinkMime};
}

namespace {

// Calls fn with each entry of a URI list (comments and blank lines left out).
template <class Fn>
void ForEachUri(const std::string& bytes, Fn fn) {
  for (std::string_view uri : UriListEntries(bytes)) fn(uri);
}

}  // namespace

// --- TEnumFormats ------------------------------------------------------------------------------

namespace imagelistboxdrop {

// The first form with exactly this type wins. The pointer refers into FData, so it is valid only
// while that data is kept unchanged.
const TDropFormat* TEnumFormats::Form(const char* mime) const {
  for (const TDropFormat& f : FData)
    if (f.MimeType == mime) return &f;
  return nullptr;
}

// A missing form gives an empty string, the same as a form without content; use Form where the
// difference matters.
String TEnumFormats::FormText(const char* mime) const {
  const TDropFormat* f = Form(mime);
  return f ? Utf8ToString(DropFormText(f->Bytes)) : String();
}

// One entry with a local path is enough. A list mixing local files and web addresses makes both
// HasFiles and HasURL true, while a list with only comments makes neither true through its
// entries.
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

// The link form counts by its mere presence; otherwise a URI entry that has no local path is
// needed.
bool TEnumFormats::HasURL() const {
  if (Form(kDropLinkMime)) return true;
  const TDropFormat* f = Form(kDropUriListMime);
  if (!f) return false;
  bool found = false;
  ForEachUri(f->Bytes, [&](std::string_view uri) { found = found || LocalPathOfUri(uri).empty(); });
  return found;
}

// Reads a signed 32-bit number, lowest byte first, whatever the machine's own byte order. The
// bytes 03 00 00 00 give 3. A missing or short form gives -1, which is also what four FF bytes
// give.
int TEnumFormats::GetColumn() const {
  const TDropFormat* f = Form(kDropColumnMime);
  if (!f || f->Bytes.size() < 4) return -1;
  std::uint32_t v = 0;
  // The cast to an unsigned byte matters: a plain char above 7F could be negative and would
  // overwrite the higher bits with ones.
  for (int i = 3; i >= 0; --i) v = (v << 8) | std::uint8_t(f->Bytes[std::size_t(i)]);
  return int(std::int32_t(v));
}

// Keeps the order of the list and leaves out entries that have no local path, so the result can be
// shorter than the list or empty.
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
  // Reported from the form's presence alone, so the bit can be set while HasRichText is false.
  if (Form(kDropRichTextMime)) kinds |= dkRichText;
  if (HasColumn()) kinds |= dkColumn;
  if (HasURL()) kinds |= dkURL;
  return kinds;
}

}  // namespace imagelistboxdrop


// --- TImageListBoxDropTarget -------------------------------------------------------------------

int TImageListBoxDropTarget::DropEffect(unsigned keys, int offered) const {
  if (keys & ssCtrl) return DROPEFFECT_COPY;
  return offered & DROPEFFECT_MOVE ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
}

void TImageListBoxDropTarget::DragEnter(const TDropFormats& data, unsigned keys, int, int,
                                        int& effect) {
  // Kept for DragOver, which is not handed the data again.
  FData = data;
  TEnumFormats reader(FData);
  // Acceptance is settled here for the whole drag: DragOver and Drop only read FAccepted, so
  // changing an Accept flag midway has no effect until the next DragEnter. Rich text is governed
  // by AcceptText.
  FAccepted = (reader.HasText() && AcceptText) || (reader.HasFiles() && AcceptFiles) ||
              (reader.HasRichText() && AcceptText) || (reader.HasColumn() && AcceptColumns) ||
              (reader.HasURL() && AcceptURLs);
  FKinds = reader.Kinds();
  effect = FAccepted ? DropEffect(keys, effect) : DROPEFFECT_NONE;
  // Called last, so an override finds FAccepted and FKinds already set.
  DragEntered();
}

// Asks DragMovedOver once for each form present, so one mouse move can lead to several calls. They
// share allow, and a later call sees what an earlier one left in it.
void TImageListBoxDropTarget::DragOver(unsigned keys, int x, int y, int& effect) {
  effect = FAccepted ? DropEffect(keys, effect) : DROPEFFECT_NONE;
  bool allow = effect != DROPEFFECT_NONE;
  TEnumFormats reader(FData);
  // A column excludes the other forms, here and in Drop.
  if (reader.HasColumn()) {
    TOleDragSource column;
    column.Kind = TOleDragSource::skColumn;
    column.Column = reader.GetColumn();
    DragMovedOver(column, x, y, FKinds, allow);
  } else {
    if (reader.HasRichText() || reader.HasText()) {
      TOleDragSource text;
      // Rich text is preferred over plain text; only one of them is shown to the hook.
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
  // The hook can only withdraw permission. If the drag was refused on entry, effect stays
  // DROPEFFECT_NONE even when the hook sets allow to true.
  if (!allow) effect = DROPEFFECT_NONE;
}

void TImageListBoxDropTarget::DragLeave() {
  FData.clear();
  DragExited();
}

// Relies on FAccepted from the preceding DragEnter, but reads the content from the data passed
// here, not from the stored FData.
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
    // Rich and plain text exclude each other, while files and URL are tested on their own. A drop
    // offering text, files and a URL therefore calls three hooks, in that order.
    if (reader.HasRichText())
      RichTextDropped(x, y, reader.GetRichText());
    else if (reader.HasText())
      TextDropped(x, y, reader.GetPlainText());
    if (reader.HasFiles()) FilesDropped(x, y, reader.GetFiles());
    if (reader.HasURL()) URLDropped(x, y, reader.GetPlainText());
  }
  // Worked out from the keys and the offer after the hooks have run; the hooks have no say in the
  // effect reported to the source.
  effect = DropEffect(keys, effect);
}

// The hooks do nothing by default, so a derived target overrides just those it handles.
// DragMovedOver leaves allow untouched, which keeps the accepted effect.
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
  // The callable runs at once inside this call, so the lambdas below may capture their locals by
  // reference.
  try {
    fn();
  } catch (...) {
    ApplicationHandleException(std::current_exception());
  }
}

}  // namespace

// Wraps the dropped text as a drag source and passes it on to the list box. Kind is left at its
// default; the file and URL versions set theirs.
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
  // If the handler throws, the failure ends here and DragOver carries on with the next form, using
  // allow as it stands at that moment.
  Guarded([&] { FListBox->DoOleDragOver(data, x, y, dsDragMove, allow); });
}
