// Drag and drop between the program's windows and from other programs. A drag of ours carries its
// source object and payload to the drop target unchanged; files dragged from a file manager
// arrive as their local paths.
#pragma once

#include "platform/gdi/Geometry.h"
#include "platform/runtime/Object.h"
#include "platform/windows/DragPayload.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum TDragState : int { dsDragEnter, dsDragLeave, dsDragMove };

// What a drop target is offered.
struct TDropData {
  // The object that started a drag of this program; null for a drag from elsewhere.
  TObject* Source = nullptr;
  PDragPayload Payload;
  // Local files of a drag from another program.
  std::vector<String> FileNames;
};

class TCustomControl;

// Drop effects of a finished drag.
enum TDropEffect : int { deNone = 0, deCopy = 1, deMove = 2 };
class TPixelImage;
// Starts a drag of Source with Payload from a control (the press that began it is still down) and
// runs it until it is dropped or cancelled; the effect the target chose, deNone when cancelled.
// Picture (none when null) follows the pointer meanwhile, its top-left corner at the pointer
// plus Offset. The test seam's handler stands in for the loop: an accepted drop is a copy.
TDropEffect BeginControlDrag(TCustomControl& Origin, TObject* Source, PDragPayload Payload,
                             const TPixelImage* Picture = nullptr, TPoint Offset = {});

// Test seam: a drag started by a window runs Handler (which may send simulated drag events to
// windows) instead of the window system's drag loop; its answer is whether a window accepted the
// drop. An empty handler restores the real loop.
void SetDragDropHandlerForTesting(std::function<bool(const TDropData& Data)> Handler);

// ---- drops from any program onto a control (the desktop's drop-target interface)

// Drop effects, as bits.
enum : int { DROPEFFECT_NONE = 0, DROPEFFECT_COPY = 1, DROPEFFECT_MOVE = 2, DROPEFFECT_LINK = 4 };

// One form of a drag's data: its MIME type and its bytes as the source gave them (untrusted).
struct TDropFormat {
  std::string MimeType;
  std::string Bytes;
};
using TDropFormats = std::vector<TDropFormat>;

// A form's bytes beyond this are not read: the form counts as absent.
inline constexpr std::size_t kMaxDropFormatBytes = std::size_t(16) << 20;

// The forms a drag of this program offers other programs: its payload's forms, and its files as a
// URI list (MIME types without parameters, the first of each type). Tests hand these to
// SimulateDragDrop.
TDropFormats DropFormatsOf(const TDropData& Data);

// Reading untrusted forms (DropFormats.cpp). The bytes up to the first zero byte, as a C string
// of the desktop's formats ends there.
std::string_view DropFormText(std::string_view bytes);
// The entries of a URI list in order, comments and blank lines left out; empty for none.
std::vector<std::string_view> UriListEntries(std::string_view bytes);
// A local path from one entry of a URI list: a "file:" URI naming this machine, percent-decoded,
// absolute, without zero bytes; empty for anything else (another scheme or host, a relative or
// broken path).
String LocalPathOfUri(std::string_view uri);

// Receives the drags over a control that registered it (TCustomControl::RegisterDragDrop). The
// data comes in the forms the target asked for, in the order the source offers them; points
// are screen coordinates; keys carry ssShift, ssCtrl and ssAlt; effect comes in as the effects
// the source allows and goes out as the one chosen (DROPEFFECT_NONE refuses).
class IDropTarget {
public:
  virtual ~IDropTarget() = default;
  virtual void DragEnter(const TDropFormats& data, unsigned keys, int x, int y, int& effect) = 0;
  virtual void DragOver(unsigned keys, int x, int y, int& effect) = 0;
  virtual void DragLeave() = 0;
  virtual void Drop(const TDropFormats& data, unsigned keys, int x, int y, int& effect) = 0;
};
