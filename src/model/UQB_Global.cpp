// Application folders, folder macros and the shared routines.
#include "model/UQB_Global.h"

#include "platform/gdi/Fonts.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Folders.h"
#include "platform/windows/Shell.h"

#include <array>

// Holds the program's folder and file paths, which stay empty until InitFolders fills them. The
// macro routines translate between paths below the user's folders and a form that can be stored,
// so they depend on that call too. The folder paths end in "/", except SampleImagesFolder; names
// are simply appended to them.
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

constexpr std::array<const char16_t*, 6> kPreferredFonts = {
    u"メイリオ", u"Meiryo", u"Meiryo UI", u"ＭＳ ゴシック", u"MS UI Gothic", u"ＭＳ Ｐゴシック"};

void CreateFolder(const String& folder, const TFolderErrorHandler& reportError) {
  // Asked before creating, so that a folder the user already had keeps its permissions.
  bool existed = DirectoryExists(folder);
  if (!ForceDirectories(folder, 0700)) {
    // A failure is only reported; InitFolders goes on and still sets the remaining paths.
    reportError(String(kCannotCreateDataFolder) + u"\r" + folder, kFolderErrorHelpContext);
    return;
  }
  // The data folder holds the service password: private to the user.
  if (!existed) SetFileMode(folder, 0700);
}

bool StartsWith(StringView s, StringView prefix) {
  return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

// Replaces the first occurrence of macro (letter case ignored) by folder.
String DecodeMacro(const String& path, StringView macro, const String& folder) {
  // Upper case serves the search only; the result is cut from path itself. Pos counts from 1, and
  // 0 means not found.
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

TQB_PictureSizeList& PictureSizeList() {
  static TQB_PictureSizeList list;
  // Static initialisers run once, on the first call; the comma expression fills the list and
  // yields the flag's value.
  static const bool filled = (list.SetDefaultSizes(), true);
  (void)filled;
  return list;
}

String GetSpecialFolder(int CSIDL) {
  TSpecialFolder folder;
  switch (CSIDL) {
    case CSIDL_PERSONAL: folder = TSpecialFolder::MyDocuments; break;
    case CSIDL_MYPICTURES: folder = TSpecialFolder::MyPictures; break;
    case CSIDL_COMMON_APPDATA: folder = TSpecialFolder::CommonAppData; break;
    case CSIDL_APPDATA: folder = TSpecialFolder::AppData; break;
    default: return String();
  }
  // Calls the platform's overload for TSpecialFolder, not this function again.
  return ExcludeTrailingPathDelimiter(GetSpecialFolder(folder));
}

// Base folders come first, because the paths below are built from them.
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
  // DataFolder precedes ImageCacheFolder, which lies inside it.
  CreateFolder(DataFolder, reportError);

  ImageCacheFolder = DataFolder + u"ImgCache/";
  CreateFolder(ImageCacheFolder, reportError);

  OptionsFileName = DataFolder + u"QuiltbookOptions.qbo";
}

// "/home/u/Pictures/a.jpg" becomes "%MyPictures%a.jpg". The folder's closing "/" is part of the
// match, so "/home/u/Pictures2/a.jpg" stays unchanged.
String EncodeFolderMacros(StringView Path) {
  // Linux names are case-sensitive: only the folder itself, at the start, is replaced. An
  // empty global (before InitFolders) would prefix every path, so it never matches.
  if (!MyPicturesFolder.empty() && StartsWith(Path, MyPicturesFolder))
    return kMacroPictures + String(Path.substr(MyPicturesFolder.size()));
  if (!MyDocumentsFolder.empty() && StartsWith(Path, MyDocumentsFolder))
    return kMacroDocuments + String(Path.substr(MyDocumentsFolder.size()));
  return String(Path);
}

String DecodeFolderMacros(StringView Path) {
  String result = DecodeMacro(String(Path), kMacroPictures, MyPicturesFolder);
  // Works on the first result, so a path may hold either macro; each is expanded at most once.
  return DecodeMacro(result, kMacroDocuments, MyDocumentsFolder);
}

void ShowInExplorer(const String& FileName) {
  std::vector<String> files;
  if (!FileName.empty() && FileName[0] == u'"') {
    // "a","b",...: the quoted names; separators between them are skipped.
    size_t pos = 0;
    while ((pos = FileName.find(u'"', pos)) != String::npos) {
      size_t end = FileName.find(u'"', pos + 1);
      // An unclosed quote ends the scan; names found before it are kept.
      if (end == String::npos) break;
      // An empty pair of quotes gives no file.
      if (end > pos + 1) files.push_back(FileName.substr(pos + 1, end - pos - 1));
      pos = end + 1;
    }
  } else if (!FileName.empty()) {
    files.push_back(FileName);
  }
  ShellShowInFolder(files);
}

// Holds text since the last "<" in run until its fate is known. "a<b<i>c" gives "a<bc": the second
// "<" releases "<b", then ">" drops "<i".
String StripTags(StringView Text) {
  String out, run;
  bool inRun = false;
  for (char16_t c : Text) {
    if (c == u'\r') c = u'\n';
    if (c == u'<') {
      out += run;  // an unfinished run before a new "<" stays
      run = u"<";
      inRun = true;
    } else if (!inRun) {
      out.push_back(c);
    } else if (c == u'>') {
      run.clear();
      inRun = false;
    } else {
      run.push_back(c);
    }
  }
  // A run never closed is kept, so "1 < 2" survives whole.
  return out + run;
}

String GetPreferredFontName() {
  for (const char16_t* name : kPreferredFonts)
    if (FontInstalled(name)) return name;
  return String();
}

String MakeCameraName(StringView Make, StringView Model) {
  String make = Trim(Make), model = Trim(Model);
  String lmake = LowerCase(make), lmodel = LowerCase(model);
  for (StringView marker : {StringView(u"corporation"), StringView(u" co.,ltd."), StringView(u" co.,ltd")}) {
    size_t at = lmake.find(marker);
    if (at == String::npos) continue;
    // make and lmake are cut alike: one supplies the output, the other the comparisons.
    make = Trim(StringView(make).substr(0, at));
    lmake = Trim(StringView(lmake).substr(0, at));
  }
  if (lmake == u"olympus optical") make = u"OLYMPUS";
  // An empty make also matches here, giving the model alone.
  if (StartsWith(lmodel, lmake)) return model;
  return make + u" " + model;
}

bool ListHasPathUnderFolder(const TStringList& List, StringView Folder) {
  // The closing delimiter keeps "/a/pic" from matching "/a/pictures/x.jpg".
  String prefix = LowerCase(IncludeTrailingPathDelimiter(Folder));
  for (int i = 0; i < List.Count(); ++i)
    if (StartsWith(LowerCase(List[i]), prefix)) return true;
  return false;
}

void RemoveListObject(TStringList& List, const void* Obj) {
  int index = List.IndexOfObject(Obj);
  // A negative index means that no entry holds Obj.
  if (index >= 0) List.Delete(index);
}
