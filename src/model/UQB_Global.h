// Application folders and folder macros, the print-size table, the Picasa side-car reader and
// the small routines the model and the main window share.
#pragma once

#include "model/UQB_PictureSize.h"
#include "platform/Forms.h"
#include "platform/String.h"
#include "platform/StringList.h"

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
