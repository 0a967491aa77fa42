// The main window's own texts, used exactly as they stand.
#pragma once

namespace MainTexts {
inline constexpr char16_t AppTitle[] = u"Quiltフォトアルバム";
inline constexpr char16_t UntitledAlbum[] = u"名称未設定アルバム";
inline constexpr char16_t FullScreen[] = u"フルスクリーン";
inline constexpr char16_t FullScreenOff[] = u"フルスクリーン解除";
inline constexpr char16_t SavedAll[] =
    u"全てのアルバムを保存しました。（Quiltフォトアルバム）のデータは終了時に自動保存されますので、"
    u"通常は手動で保存する必要はありません）";
inline constexpr char16_t ConfirmAbort[] = u"全ての変更を破棄して終了します。\rよろしいですか？";
inline constexpr char16_t ConfirmDeletePage[] = u"このページを削除しても宜しいですか？";
inline constexpr char16_t NoPhotoSelected[] = u"写真が選択されていません。";
inline constexpr char16_t NoMemoSelected[] = u"メモが選択されていません。";
inline constexpr char16_t RenameNotSupported[] =
    u"このバージョンはファイル名の変更には対応していません";
// Saving failed; the file's name and the system's reason follow.
inline constexpr char16_t SaveFailed[] = u"データを保存できませんでした。\r";
// At a start after an abnormal end, when the recovery folder holds work that was not saved.
inline constexpr char16_t RestoreUnsaved[] =
    u"前回、Quiltフォトアルバムが正しく終了しなかったため、保存されていない変更が残っています。\r"
    u"保存されていない変更を復元しますか？\r\r"
    u"「はい」：変更を復元します。今までのデータは控えとして別のフォルダに残します。\r"
    u"「いいえ」：今までのデータで始めます。保存されていない変更は別のフォルダに残します。";
inline constexpr char16_t RestoreFailed[] = u"保存されていない変更を復元できませんでした。\r";
// After the answer to RestoreUnsaved; the folder follows.
inline constexpr char16_t Restored[] =
    u"保存されていない変更を復元しました。今までのデータは、次のフォルダに控えとして残しました：\r";
inline constexpr char16_t UnsavedKeptIn[] = u"保存されていない変更は、次のフォルダに残しました：\r";
inline constexpr char16_t PageTitleHint[] = u"ダブルクリックして編集";
inline constexpr char16_t NewMemoText[] = u"新規メモ\r\nダブルクリックして編集";
inline constexpr char16_t NothingSelected[] = u"写真またはメモが選択されていません。";
inline constexpr char16_t BackgroundDialogTitle[] = u"背景画像の読込み";
inline constexpr char16_t BackgroundDialogFilter[] = u"背景画像|*.jpg;*.bmp";

inline constexpr char16_t AlbumMenuHTML[] =
    u"<a href=\"create\"><img src=\"idx:6\">アルバムを作成</a> | "
    u"<a href=\"delete\"><img src=\"idx:7\">削除</a>";
inline constexpr char16_t FolderMenuHTML[] = u"<a href=\"update\">フォルダツリーを更新</a>";
inline constexpr char16_t ToolMenuHTML[] =
    u"<P align=\"right\"><FONT face=\"MS UI Gothic\" size=\"9\">"
    u"<a href=\"export\">エクスポート...</a>  <a href=\"list\">写真の一覧と共有...</a>  "
    u"<a href=\"fullscreen\">フルスクリーン</a>  <a href=\"help\"><IMG src=\"idx:9\">ヘルプ</a>  "
    u"<a href=\"about\"><IMG src=\"idx:8\">Quiltフォトアルバムについて...</a></FONT></P>";
inline constexpr char16_t TabAlbums[] = u"アルバム";
inline constexpr char16_t TabFolders[] = u"フォルダ";
// The folder view of a folder that cannot be listed; the system's reason follows on a line of its own.
inline constexpr char16_t FolderUnreadable[] = u"このフォルダを読み込めません。";
}  // namespace MainTexts
