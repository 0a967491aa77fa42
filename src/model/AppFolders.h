// The application's folders and the folder macros that stored paths use.
#pragma once

#include "platform/runtime/String.h"

#include <functional>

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
// A path that starts with "%MyPictures%" or "%MyDocuments%" (letter case ignored) has that
// macro replaced by its folder and every "\" after it turned into "/"; any other path, and macro
// text later in the path, stays as written.
String DecodeFolderMacros(StringView Path);
// Name without a leading "%MyPictures%" or "%MyDocuments%" (letter case ignored), as restored
// files are named; other names as they are.
String WithoutFolderMacro(StringView Name);
