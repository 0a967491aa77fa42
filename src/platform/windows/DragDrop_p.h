// Private: the drag in progress, its MIME form and the drag loop.
#pragma once

#include "platform/windows/DragDrop.h"

#include <QMimeData>
#include <QObject>

#include <memory>

// Runs a drag of Source with Payload from Origin's window until it is dropped or cancelled; true
// when a window accepted the drop.
bool RunDrag(QObject* Origin, TObject* Source, PDragPayload Payload);
// The MIME form of Data: a drag of ours (it must be the drag in progress) names itself in a
// private type, files go as a URI list.
std::unique_ptr<QMimeData> MimeDataOf(const TDropData& Data);
// What a drop offers: our drag in progress when the private type names it, local files of a URI
// list.
TDropData DropDataOf(const QMimeData* Mime);
std::vector<String> LocalFilesOf(const QMimeData* Mime);
// The forms of Mime among Wanted (every form when it is empty), in the source's order, each type
// (without parameters) once; a form larger than kMaxDropFormatBytes is left out.
TDropFormats FormatsOf(const QMimeData* Mime, const std::vector<std::string>& Wanted);

// Makes Data the drag in progress until the guard ends (unless it already is).
class TCurrentDragScope {
public:
  explicit TCurrentDragScope(const TDropData& Data);
  ~TCurrentDragScope();
  TCurrentDragScope(const TCurrentDragScope&) = delete;
  TCurrentDragScope& operator=(const TCurrentDragScope&) = delete;

private:
  bool FRegistered = false;
};
