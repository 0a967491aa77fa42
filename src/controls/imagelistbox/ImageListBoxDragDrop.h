// Drops onto the image list box from other programs: a reader of a drag's data forms
// (TEnumFormats), a drop target that hands the data to overridable hooks
// (TImageListBoxDropTarget), and the list box's own target that reports to its events.
#pragma once

#include "platform/runtime/String.h"
#include "platform/windows/DragDrop.h"

#include <string>
#include <vector>

class TAdvSmoothImageListBox;

// The data kinds of a drag, as bits.
enum : unsigned { dkText = 1, dkFiles = 2, dkColumn = 4, dkRichText = 8, dkURL = 16 };

// The forms the reader knows: text, a URI list (local files and URLs), rich text, a column of a
// grid of ours, a browser's link.
inline constexpr const char* kDropTextMime = "text/plain";
inline constexpr const char* kDropUriListMime = "text/uri-list";
inline constexpr const char* kDropRichTextMime = "text/rtf";
inline constexpr const char* kDropColumnMime = "application/x-quiltbook-grid-column";
inline constexpr const char* kDropLinkMime = "text/x-moz-url";
std::vector<std::string> DropReaderMimeTypes();

// What a drag carries to the list box's events: text or a URL in Text, file paths, or (only
// while dragged over) a grid column's number.
struct TOleDragSource {
  enum TKind { skText, skFiles, skURL, skColumn };
  TKind Kind = skText;
  String Text;
  std::vector<String> Files;
  int Column = -1;
};

// Reads a drag's data forms (untrusted bytes). Texts end at their first zero byte and are
// UTF-8 (invalid sequences become U+FFFD); file paths come from the file: entries of the URI
// list that name this machine, percent-decoded, absolute, without zero bytes.
// In a namespace of its own: the string grid has a reader of the same name over its own drops.
namespace imagelistboxdrop {
class TEnumFormats {
public:
  explicit TEnumFormats(const TDropFormats& data) : FData(data) {}

  bool HasText() const { return Form(kDropTextMime) != nullptr; }
  // A URI list with at least one local file.
  bool HasFiles() const;
  // Only while the rich-text switch is on.
  bool HasRichText() const;
  bool HasColumn() const { return Form(kDropColumnMime) != nullptr; }
  // A browser's link, or a URI list with an entry that is not a local file.
  bool HasURL() const;
  // Empty when absent.
  String GetPlainText() const { return FormText(kDropTextMime); }
  String GetRichText() const { return FormText(kDropRichTextMime); }
  // The column number (32 bits, little-endian); -1 when absent or shorter.
  int GetColumn() const;
  // The local files in order; empty when none.
  std::vector<String> GetFiles() const;
  // The kinds present (rich text whatever the switch).
  unsigned Kinds() const;

private:
  const TDropFormat* Form(const char* mime) const;
  String FormText(const char* mime) const;
  const TDropFormats& FData;
};
}  // namespace imagelistboxdrop
using imagelistboxdrop::TEnumFormats;

// Rich text is recognised only while this is on; nothing in the program turns it on.
extern bool gDropRichTextEnabled;

// A drop target that accepts text, files and URLs and hands them to its hooks. Effects: copy
// with Ctrl held, else move when the source allows it, else copy. An unreadable form reads as
// absent; nothing raised crosses the platform's interface.
class TImageListBoxDropTarget : public IDropTarget {
public:
  void DragEnter(const TDropFormats& data, unsigned keys, int x, int y, int& effect) override;
  void DragOver(unsigned keys, int x, int y, int& effect) override;
  void DragLeave() override;
  void Drop(const TDropFormats& data, unsigned keys, int x, int y, int& effect) override;

  bool AcceptText = true, AcceptFiles = true, AcceptColumns = false, AcceptURLs = true;
  bool Accepted() const { return FAccepted; }
  unsigned DataKinds() const { return FKinds; }

protected:
  virtual void TextDropped(int x, int y, const String& text);
  virtual void ColumnDropped(int x, int y, int column);
  virtual void RichTextDropped(int x, int y, const String& text);
  virtual void FilesDropped(int x, int y, const std::vector<String>& files);
  virtual void URLDropped(int x, int y, const String& url);
  virtual void DragMovedOver(const TOleDragSource& data, int x, int y, unsigned kinds,
                             bool& allow);
  virtual void DragEntered();
  virtual void DragExited();

private:
  int DropEffect(unsigned keys, int offered) const;
  TDropFormats FData;
  bool FAccepted = false;
  unsigned FKinds = 0;
};

// The list box's target: texts, files and URLs go to its OnOleDragDrop and OnOleDragOver.
class TAdvSmoothImageListBoxDropTarget : public TImageListBoxDropTarget {
public:
  explicit TAdvSmoothImageListBoxDropTarget(TAdvSmoothImageListBox* listBox)
      : FListBox(listBox) {}

protected:
  void TextDropped(int x, int y, const String& text) override;
  void FilesDropped(int x, int y, const std::vector<String>& files) override;
  void URLDropped(int x, int y, const String& url) override;
  void DragMovedOver(const TOleDragSource& data, int x, int y, unsigned kinds,
                     bool& allow) override;

private:
  TAdvSmoothImageListBox* FListBox;
};
