// The window-size recorder behind the options file.
#pragma once

#include "platform/runtime/String.h"
#include "platform/windows/Forms.h"

class TXMLItem;

// Records the bounds of forms as child elements of one XML element (tag = the record's ID;
// attributes T, L, W, H and S = "T" when maximized) and restores them.
class TQUILT_SizeRecorder {
public:
  // Holds a new element tagged "SizeRec" of its own.
  TQUILT_SizeRecorder();
  // Frees the element it holds (nothing after NillXML).
  ~TQUILT_SizeRecorder();
  TQUILT_SizeRecorder(const TQUILT_SizeRecorder&) = delete;
  TQUILT_SizeRecorder& operator=(const TQUILT_SizeRecorder&) = delete;

  TXMLItem* XML() const { return FXML; }
  // Frees the element held so far and takes ownership of Value.
  void SetXML(TXMLItem* Value);
  // Forgets the element without freeing it, for an element that a document owns.
  void NillXML() { FXML = nullptr; }

  // Writes the form's bounds and window state into the record ID (created when missing).
  // True when the record is new or a bound changed; a zero bound of a new record is not
  // written.
  bool recordSize(const TForm& Target, StringView ID);
  // Sets the form's bounds from the record ID (missing values 0), keeps it on the work area
  // and maximizes it when S is true. False, and nothing changed, without such a record.
  bool restoreSize(TForm& Target, StringView ID);
  // Moves and, when needed, shrinks the form into the desktop work area, centring it along
  // each axis that had to change. A form inside the work area is not touched.
  void KeepFormOnScreen(TForm& Form);

private:
  TXMLItem* FXML;
};
