// The content of an Office-style hint: a title, note lines, a picture and a help flag; and the
// interface through which a control says which content belongs to a point of its client area.
#pragma once

#include "controls/foundation/GdipPictures.h"
#include "platform/runtime/StringList.h"

class TAdvHintInfo {
public:
  TAdvHintInfo() = default;
  TAdvHintInfo(const TAdvHintInfo&) = delete;
  TAdvHintInfo& operator=(const TAdvHintInfo&) = delete;

  // Title, the notes line by line, ShowHelp and the picture.
  void Assign(const TAdvHintInfo& source);
  // No title and no note text; the picture is not looked at.
  bool IsEmpty() const { return Title.empty() && FNotes.Text().empty(); }

  TStringList& Notes() { return FNotes; }
  const TStringList& Notes() const { return FNotes; }
  void SetNotes(const TStringList& value) { FNotes.Assign(value); }
  TGDIPPicture& Picture() { return FPicture; }
  void SetPicture(const TGDIPPicture* value) { FPicture.Assign(value); }

  String Title;
  bool ShowHelp = false;

private:
  TStringList FNotes;
  TGDIPPicture FPicture;
};

// A control with Office hints: the hint content for a point in client coordinates.
class IZarnicOfficeHint {
public:
  virtual void GetHintInfo(const TPoint& point, TAdvHintInfo*& hintInfo) = 0;

protected:
  ~IZarnicOfficeHint() = default;
};
