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

// Replaces the first occurrence of macro (letter case ignored) by folder.
String DecodeMacro(const String& path, StringView macro, const String& folder) {
  int at = Pos(UpperCase(macro), UpperCase(path));
  if (at == 0) return path;
  size_t start = static_cast<size_t>(at - 1);
  String rest = path.substr(start + macro.size());
  // RETROCOMP: paths stored on Windows continue with "\" after the macro.
  for (char16_t& c : rest)
    if (c == u'\\') c = u'/';
  return path.substr(0, start) + folder + rest;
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
  String result = DecodeMacro(String(Path), kMacroPictures, MyPicturesFolder);
  return DecodeMacro(result, kMacroDocuments, MyDocumentsFolder);
}
