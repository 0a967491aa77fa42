// Application folders and folder macros.
#include "model/AppFolders.h"

#include "platform/runtime/Files.h"
#include "platform/runtime/Folders.h"


String ExeFolder;
String MyDocumentsFolder;
String MyPicturesFolder;
String CommonAppDataFolder;
String AppDataFolder;
String DataFolder;
String ProjectFileName;
String ImageCacheFolder;
String OptionsFileName;
String SampleImagesFolder;
String AlbumDocumentsFolder;
String AlbumPicturesFolder;

namespace {

constexpr char16_t kCannotCreateDataFolder[] = u"データフォルダを作成できませんでした。";
constexpr int kFolderErrorHelpContext = 600;
constexpr char16_t kAlbumFolderName[] = u"Quiltフォトアルバム/";

constexpr char16_t kMacroPictures[] = u"%MyPictures%";
constexpr char16_t kMacroDocuments[] = u"%MyDocuments%";

void CreateFolder(const String& folder, const TFolderErrorHandler& reportError) {
  bool existed = DirectoryExists(folder);
  if (!ForceDirectories(folder, 0700)) {
    reportError(String(kCannotCreateDataFolder) + u"\r" + folder, kFolderErrorHelpContext);
    return;
  }
  // The data folder holds the service password: private to the user.
  if (!existed) SetFileMode(folder, 0700);
}

bool StartsWithMacro(StringView path, StringView macro) {
  return path.size() >= macro.size() && UpperCase(path.substr(0, macro.size())) == UpperCase(macro);
}

// Replaces macro (letter case ignored) by folder when the path starts with it; false, with
// result untouched, when it does not.
bool DecodeLeadingMacro(StringView path, StringView macro, const String& folder, String& result) {
  if (!StartsWithMacro(path, macro)) return false;
  String rest(path.substr(macro.size()));
  // RETROCOMP: paths stored on Windows continue with "\" after the macro.
  for (char16_t& c : rest)
    if (c == u'\\') c = u'/';
  result = folder + rest;
  return true;
}

}  // namespace

String GetSpecialFolder(int CSIDL) {
  TSpecialFolder folder;
  switch (CSIDL) {
    case CSIDL_PERSONAL: folder = TSpecialFolder::MyDocuments; break;
    case CSIDL_MYPICTURES: folder = TSpecialFolder::MyPictures; break;
    case CSIDL_COMMON_APPDATA: folder = TSpecialFolder::CommonAppData; break;
    case CSIDL_APPDATA: folder = TSpecialFolder::AppData; break;
    default: return String();
  }
  return ExcludeTrailingPathDelimiter(GetSpecialFolder(folder));
}

void InitFolders(const TFolderErrorHandler& reportError) {
  ExeFolder = IncludeTrailingPathDelimiter(ProgramFolder());
  MyDocumentsFolder = IncludeTrailingPathDelimiter(GetSpecialFolder(CSIDL_PERSONAL));
  MyPicturesFolder = IncludeTrailingPathDelimiter(GetSpecialFolder(CSIDL_MYPICTURES));
  CommonAppDataFolder = IncludeTrailingPathDelimiter(GetSpecialFolder(CSIDL_COMMON_APPDATA));
  AppDataFolder = IncludeTrailingPathDelimiter(GetSpecialFolder(CSIDL_APPDATA));

  DataFolder = AppDataFolder + u"Quiltbook/";
  ProjectFileName = DataFolder + u"Quiltbook.qbp";
  // The share folder already belongs to the program, so the samples lie right below it.
  SampleImagesFolder = CommonAppDataFolder + u"SampleImages";
  AlbumDocumentsFolder = MyDocumentsFolder + kAlbumFolderName;
  AlbumPicturesFolder = MyPicturesFolder + kAlbumFolderName;
  CreateFolder(DataFolder, reportError);

  ImageCacheFolder = DataFolder + u"ImgCache/";
  CreateFolder(ImageCacheFolder, reportError);

  OptionsFileName = DataFolder + u"QuiltbookOptions.qbo";
}

String EncodeFolderMacros(StringView Path) {
  // Linux names are case-sensitive: only the folder itself, at the start, is replaced. An
  // empty global (before InitFolders) would prefix every path, so it never matches.
  if (!MyPicturesFolder.empty() && Path.starts_with(MyPicturesFolder))
    return kMacroPictures + String(Path.substr(MyPicturesFolder.size()));
  if (!MyDocumentsFolder.empty() && Path.starts_with(MyDocumentsFolder))
    return kMacroDocuments + String(Path.substr(MyDocumentsFolder.size()));
  return String(Path);
}

String DecodeFolderMacros(StringView Path) {
  // Only a leading macro stands for a folder: restored files carry macro text in their names.
  String result;
  if (DecodeLeadingMacro(Path, kMacroPictures, MyPicturesFolder, result)) return result;
  if (DecodeLeadingMacro(Path, kMacroDocuments, MyDocumentsFolder, result)) return result;
  return String(Path);
}

String WithoutFolderMacro(StringView Name) {
  for (StringView macro : {StringView(kMacroPictures), StringView(kMacroDocuments)})
    if (StartsWithMacro(Name, macro)) return String(Name.substr(macro.size()));
  return String(Name);
}
