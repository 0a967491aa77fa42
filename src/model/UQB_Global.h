// Application folders and folder macros, the print-size table, the Picasa side-car reader, the
// window-size recorder and the small routines the model and the main window share.
#pragma once

#include "model/UQB_PictureSize.h"
#include "platform/gdi/Geometry.h"
#include "platform/runtime/String.h"
#include "platform/runtime/StringList.h"
#include "platform/windows/Forms.h"

#include <functional>

// --- Folders ------------------------------------------------------------------------------

// Shell folder identifiers understood by GetSpecialFolder.
constexpr int CSIDL_PERSONAL = 5;
constexpr int CSIDL_APPDATA = 26;
constexpr int CSIDL_COMMON_APPDATA = 35;
constexpr int CSIDL_MYPICTURES = 39;

// Folder globals, each ending in "/" unless noted; empty until InitFolders runs.
extern String ExeFolder;
extern String MyDocumentsFolder;      // what "%MyDocuments%" stands for
extern String MyPicturesFolder;       // what "%MyPictures%" stands for
extern String CommonAppDataFolder;    // the installed, read-only share folder
extern String AppDataFolder;
extern String DataFolder;             // AppDataFolder + "Quiltbook/"
extern String ProjectFileName;        // a file
extern String ImageCacheFolder;
extern String OptionsFileName;        // a file
extern String SampleImagesFolder;     // no trailing "/"
extern String AlbumDocumentsFolder;
extern String AlbumPicturesFolder;

// The process-wide print-size table, filled with the standard sizes on first use.
TQB_PictureSizeList& PictureSizeList();

// Path of a shell folder (one of the CSIDL values above) without trailing "/"; empty for
// other values.
String GetSpecialFolder(int CSIDL);

// Receives the error text and help context of a folder that could not be created.
using TFolderErrorHandler = std::function<void(const String& message, int helpContext)>;
// Computes the folder globals and creates the data and cache folders (mode 0700). A folder
// that cannot be created is reported to reportError, and the work goes on.
void InitFolders(const TFolderErrorHandler& reportError);

// Stored form of a path: a leading MyPicturesFolder becomes "%MyPictures%", else a leading
// MyDocumentsFolder becomes "%MyDocuments%" (letter case matters). Other paths stay as they are.
String EncodeFolderMacros(StringView Path);
// The first "%MyPictures%", then the first "%MyDocuments%" (letter case ignored) is replaced by
// its folder; a "\" after a replaced macro becomes "/".
String DecodeFolderMacros(StringView Path);

// --- Picasa side-car ----------------------------------------------------------------------

struct TPicasa_Rec {
  TRect Crop;          // fractions of width (Left, Right) and height (Top, Bottom) in 1/65535
  bool Star = false;
  int Rotate = 0;      // the digit of Picasa's rotate(n)
  bool Found = false;  // the side-car has a section for the photo
};

void ClearPicasaInfo(TPicasa_Rec& Rec);
// Compares Crop, Star and Rotate; Found is not compared.
bool SamePicasaInfo(const TPicasa_Rec& A, const TPicasa_Rec& B);
// Reads the photo's section of ".picasa.ini" (else "picasa.ini") in the photo's folder. Rec
// stays cleared when there is no side-car or no section. An unreadable side-car raises the
// platform's file error.
void ReadPicasaInfo(const String& FileName, TPicasa_Rec& Rec);

// --- Routines -----------------------------------------------------------------------------

// Opens the file manager with the file selected. FileName is one path, or several paths each
// in double quotes, separated by ",". Failures are not reported.
void ShowInExplorer(const String& FileName);
// CR becomes LF; every run from "<" to the next ">" is deleted (a "<" inside a run restarts it).
String StripTags(StringView Text);
// The first installed of the memo fonts the program prefers; empty when none is.
String GetPreferredFontName();
// One camera name from Exif make and model, e.g. "NIKON CORPORATION" + "NIKON D90" gives
// "NIKON D90".
String MakeCameraName(StringView Make, StringView Model);
// True when an entry of List begins with Folder plus "/", ASCII letter case ignored.
bool ListHasPathUnderFolder(const TStringList& List, StringView Folder);
// Deletes the first entry whose object is Obj; nothing when there is none.
void RemoveListObject(TStringList& List, const void* Obj);

// --- Window-size recorder -----------------------------------------------------------------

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
