// The drag-and-drop core: the forms a grid drag offers, the reader of a drop's forms, and the
// decisions of the drop source and drop target.
#include "controls/grid/dragdrop/GridDragDrop.h"

#include "controls/grid/settings/SortSettings.h"

#include <cstring>

namespace {
// Least significant byte first, whatever the machine's own order: 258 becomes the bytes 2, 1, 0,
// 0. ReadInt32 is the inverse.
std::string Int32Bytes(std::uint32_t V) {
  return std::string{static_cast<char>(V & 0xFF), static_cast<char>(V >> 8 & 0xFF), static_cast<char>(V >> 16 & 0xFF),
                     static_cast<char>(V >> 24 & 0xFF)};
}

std::uint32_t ReadInt32(const std::string& B, std::size_t At) {
  std::uint32_t v = 0;
  // The step through unsigned char stops sign extension, which would let a byte of 0x80 or more
  // set all the higher bits. The caller must make sure that four bytes exist from At on.
  for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(B[At + i])) << (8 * i);
  return v;
}

std::string MimeOf(const char16_t* Mime) { return StringToUtf8(Mime); }

// Rich text of one plain text: the characters outside ASCII as \uN? escapes.
std::string RtfOfPlainText(const String& Text) {
  std::string rtf = "{\\rtf1\\ansi ";
  for (char16_t c : Text) {
    // Backslash and braces are RTF syntax and need a backslash before them to count as text.
    if (c == u'\\' || c == u'{' || c == u'}') {
      rtf += '\\';
      rtf += static_cast<char>(c);
    } else if (c == u'\n') {
      // Only the line feed makes a paragraph break; the carriage return is dropped, so a CR LF
      // pair gives one break and not two.
      rtf += "\\par ";
    } else if (c == u'\r') {
    } else if (c < 0x80) {
      rtf += static_cast<char>(c);
    } else {
      rtf += "\\u" + std::to_string(static_cast<std::int16_t>(c)) + "?";
    }
  }
  return rtf + "}";
}
}  // namespace

// The grid's settings hold the one switch.
void SetOleDropRTF(bool Value) { SetOleDropAcceptsRTF(Value); }
bool OleDropRTF() { return OleDropAcceptsRTF(); }

std::vector<std::string> GridDropMimeTypes() {
  return {MimeOf(kDragMimeText), MimeOf(kDragMimeRtf), MimeOf(kDragMimeUriList), MimeOf(kDragMimeColumn),
          MimeOf(kDragMimeCells)};
}

TSourceDataObject::TSourceDataObject(String Text, std::optional<std::string> Cells, int Column, String RichText)
    : FText(std::move(Text)), FRichText(std::move(RichText)), FCells(std::move(Cells)), FColumn(Column) {}

std::vector<TDragFormat> TSourceDataObject::Formats() const {
  std::vector<TDragFormat> f;
  if (!FText.empty()) f.push_back({kDragMimeText, StringToUtf8(FText)});
  // Text that already starts with "{\" is taken as RTF and sent as it is; other text is wrapped by
  // RtfOfPlainText.
  if (OleDropRTF() && !FRichText.empty())
    f.push_back({kDragMimeRtf, FRichText.starts_with(u"{\\") ? StringToAnsi(FRichText) : RtfOfPlainText(FRichText)});
  // A stream of 300 bytes gives a block of 308: the length, four zero bytes, then the data from
  // offset 8, where GetCellsStream reads it.
  if (FCells)
    f.push_back({kDragMimeCells, Int32Bytes(static_cast<std::uint32_t>(FCells->size())) + std::string(4, '\0') + *FCells});
  if (FColumn != -1) f.push_back({kDragMimeColumn, Int32Bytes(static_cast<std::uint32_t>(FColumn))});
  return f;
}

TEnumFormats::TEnumFormats(const TDropFormats& Data) : FData(Data) {
  const std::string* list = Find(kDragMimeUriList);
  if (!list) return;
  // Each entry with a local path becomes a file. Of the others only the first is kept, as FURL;
  // later ones are ignored.
  for (std::string_view uri : UriListEntries(*list)) {
    String path = LocalPathOfUri(uri);
    if (!path.empty()) FFiles.push_back(std::move(path));
    else if (FURL.empty()) FURL = Utf8ToString(uri);
  }
}

// The result points into FData, so it is valid only as long as the drop's data. If a type occurs
// twice, the first one wins.
const std::string* TEnumFormats::Find(const char16_t* Mime) const {
  const std::string mime = MimeOf(Mime);
  for (const TDropFormat& f : FData)
    if (f.MimeType == mime) return &f.Bytes;
  return nullptr;
}

String TEnumFormats::GetText() const {
  const std::string* b = Find(kDragMimeText);
  return b ? Utf8ToString(DropFormText(*b)) : String();
}

String TEnumFormats::GetRTF() const {
  const std::string* b = Find(kDragMimeRtf);
  return b ? AnsiToString(std::string(DropFormText(*b))) : String();
}

int TEnumFormats::GetColumn() const {
  const std::string* b = Find(kDragMimeColumn);
  // The size must be exactly four. A stored negative number is returned as such, and HasColumn
  // treats it as no column.
  if (!b || b->size() != 4) return -1;
  return static_cast<std::int32_t>(ReadInt32(*b, 0));
}

std::optional<std::string> TEnumFormats::GetCellsStream() const {
  const std::string* b = Find(kDragMimeCells);
  if (!b || b->size() < 8) return std::nullopt;
  const std::uint32_t length = ReadInt32(*b, 0);
  // Compares with size - 8, which cannot wrap after the check above, where length + 8 could
  // overflow. A 20-byte block may declare up to 12 bytes; bytes beyond the declared length are
  // ignored.
  if (length > b->size() - 8) return std::nullopt;
  return b->substr(8, length);
}

int TEnumFormats::Formats() const {
  int bits = 0;
  if (HasText()) bits |= dfText;
  if (HasFiles()) bits |= dfFiles;
  if (HasColumn()) bits |= dfColumn;
  if (HasRTF()) bits |= dfRichText;
  if (HasURL()) bits |= dfUrl;
  if (HasCells()) bits |= dfCells;
  return bits;
}

TASGDropSource::TContinue TASGDropSource::QueryContinueDrag(bool EscapePressed, int KeyState) {
  TContinue result = dcContinue;
  // Escape is tested first, so it cancels even when the button is released in the same call.
  // DragFinished runs before DragStepped.
  if (EscapePressed) {
    DragFinished();
    result = dcCancel;
  } else if (!(KeyState & dkLeftButton)) {
    DragFinished();
    result = dcDrop;
  }
  DragStepped();
  return result;
}

void TASGDropSource::GiveFeedback(int Effect) {
  FRefused = Effect == deNone;
  EffectChanged(Effect);
}

int TASGDropTarget::DropEffect(int KeyState, int OkEffects) {
  if (KeyState & dkControl) return deCopy;
  return OkEffects & deOfferMove ? deMove : deCopy;
}

int TASGDropTarget::DragEnter(const TDropFormats& Data, int KeyState, TPoint, int OkEffects) {
  const TEnumFormats formats(Data);
  FFormats = formats.Formats();
  // Decided once on entry; DragOver and Drop rely on it. Rich text needs both AcceptText and the
  // OleDropRTF switch, while a readable cells block is enough by itself.
  FOk = ((FFormats & dfText) && AcceptText) || ((FFormats & dfFiles) && AcceptFiles) ||
        ((FFormats & dfRichText) && OleDropRTF() && AcceptText) || ((FFormats & dfColumn) && AcceptCols) ||
        ((FFormats & dfUrl) && AcceptURLs) || (FFormats & dfCells);
  DragEntered();
  return FOk ? DropEffect(KeyState, OkEffects) : deNone;
}

int TASGDropTarget::DragOver(int KeyState, TPoint Point, int OkEffects) {
  int effect = FOk ? DropEffect(KeyState, OkEffects) : deNone;
  bool allow = effect != deNone;
  DragMoved(Point, allow, FFormats);
  // DragMoved can only narrow the answer: clearing allow refuses the point, but setting it does
  // not revive an effect that was already deNone.
  if (!allow) effect = deNone;
  return effect;
}

int TASGDropTarget::Drop(const TDropFormats& Data, int KeyState, TPoint Point, int OkEffects) {
  if (!FOk) return deNone;
  const TEnumFormats formats(Data);
  // At most one of column, cells, rich text and text is taken, in this order. CellsDropped does
  // its work inside the condition, so its branch is empty, and a false answer moves on to the next
  // form.
  if (formats.HasColumn()) {
    ColumnDropped(Point, formats.GetColumn());
  } else if (auto cells = formats.GetCellsStream(); cells && CellsDropped(Point, *cells)) {
  } else if (formats.HasRTF() && OleDropRTF()) {
    RichTextDropped(Point, formats.GetRTF());
  } else if (formats.HasText()) {
    TextDropped(Point, formats.GetText());
  }
  // Files and a link are handled in addition to the form chosen above.
  if (formats.HasFiles()) FilesDropped(Point, formats.Files());
  if (formats.HasURL()) LinkDropped(Point, formats.GetURL());
  return DropEffect(KeyState, OkEffects);
}

TPoint TextBlockSize(StringView Text) {
  // Y starts at -1 to give the line count less one: "a", tab, "b", CR, "c" yields (2, 1), and text
  // without a filled line yields (0, -1). Lines end at CR, with a following LF skipped; an LF
  // alone does not split.
  TPoint size{0, -1};
  std::size_t start = 0;
  while (start <= Text.size()) {
    std::size_t end = Text.find(u'\r', start);
    const std::size_t stop = end == StringView::npos ? Text.size() : end;
    const StringView line = Text.substr(start, stop - start);
    if (!line.empty()) {
      ++size.Y;
      int fields = 1;
      for (char16_t c : line) fields += c == u'\t';
      size.X = std::max(size.X, fields);
    }
    if (end == StringView::npos) break;
    start = end + 1;
    if (start < Text.size() && Text[start] == u'\n') ++start;
  }
  return size;
}
