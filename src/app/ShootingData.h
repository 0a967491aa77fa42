// Texts made from a photo file's metadata: the shooting-data text (Exif and IPTC) that memos and
// photo hints show, and the IPTC caption.
#pragma once

#include "platform/runtime/String.h"

// "コメント: …", "ファイル: …", "日時: …", "カメラ: …" and the exposure lines, each ending in
// CR LF; empty for a file without Exif data; the file line alone when the metadata is damaged.
String BuildExifMemoText(const String& FileName);
// The trimmed IPTC caption (record 2, dataset 120); empty when there is none or it cannot be
// read.
String ReadIptcCaption(const String& FileName);
