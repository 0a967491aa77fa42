// Message boxes and the file and folder dialogs, each with a test seam.
#pragma once

#include "platform/image/PixelImage.h"
#include "platform/runtime/String.h"
#include "platform/runtime/StringList.h"

#include <functional>
#include <vector>

enum class TMsgDlgType { mtInformation, mtError, mtWarning, mtConfirmation };
enum TModalResult : int {
  mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
  mrAll = 12, mrNoToAll = 13, mrYesToAll = 14
};

// A modal message box titled with the application's title (Application()->Title(),
// "Quiltフォトアルバム" in the program). Information and error: one OK button (result mrOk).
// Warning and confirmation: Yes and No (mrYes / mrNo); defaultNo makes No the default button.
// A non-zero helpContext adds a Help button that opens that help page (ShowHelpContext) without
// closing the box. Closing the box otherwise counts as No (Yes/No kinds) or OK.
int MessageDlg(const String& text, TMsgDlgType type, int helpContext, bool defaultNo = false);
// A box of the kind with OK and Cancel (Cancel also when closed otherwise): mrOk or mrCancel.
// The test handler is asked as for MessageDlg; any answer but mrOk counts as Cancel.
int MessageDlgOkCancel(const String& text, TMsgDlgType type, int helpContext);
// Closes every open box (nested ones included) that shows text, as its close button would: its
// MessageDlg returns No or OK once the calls above it have returned. For a notice that stops
// being true while it is open. False when no box shows text (and while the test handler is set).
bool CloseMessageBox(const String& text);
// Closes every message box being shown without an answer (for a polite end of the program):
// MessageDlg then returns mrNone, MessageDlgOkCancel mrCancel.
void WithdrawOpenMessageBoxes();
// A polite end of the program has begun: from now on no message box, dialog (file, folder, font,
// modal form) or progress window opens, and no pop-up menu; each answers at once as one closed
// unanswered would (MessageDlg mrNone, MessageDlgOkCancel mrCancel, ShowModal mrCancel, the file
// and font dialogs false, a progress window cancelled at its next step, a menu with nothing
// chosen), test seams included. Those open are taken back the same way (the boxes withdrawn,
// the dialogs rejected, the progress windows cancelled, the menus closed); modal forms are left to
// EndModalFormsOnRequest, which asks them first.
void BeginEndOnRequest();
// The end did not come about (the work could not be saved): dialogs open again.
void CancelEndOnRequest();
bool EndingOnRequest();
// Test seam: while set, MessageDlg calls the handler instead of showing a box and returns its
// result.
using TMessageDlgHandler =
    std::function<int(const String& text, TMsgDlgType type, int helpContext, bool defaultNo)>;
void SetMessageDlgHandlerForTesting(TMessageDlgHandler handler);

// Test seams of the real box, for code running while it is open (a queued call): what it shows
// (false when no box is open), and a press of one of its buttons ("ok", "yes", "no", "help") or
// closing it ("close"); false when there is no such button.
struct TMessageBoxView {
  String Title;
  String Text;
  std::vector<String> Buttons;      // in the box's order
  std::vector<String> ButtonTexts;  // what each button reads ("はい", "いいえ", "OK", "ヘルプ")
  String DefaultButton;
};
bool ViewOpenMessageBoxForTesting(TMessageBoxView& view);
// The texts of the boxes on screen, the innermost first.
std::vector<String> ShownMessageBoxTextsForTesting();
bool PressOpenMessageBoxForTesting(const String& button);
// The open box as it looks (false when none is open).
bool GrabOpenMessageBoxForTesting(TPixelImage& picture);

// Filters use the desktop notation "Description|*.jpg;*.bmp|Other|*.*" (pairs separated by
// "|"); masks match file names case-insensitively.
class TOpenDialog {
public:
  String Title;
  String Filter;
  String InitialDir;
  String FileName;    // in: proposed; out: the chosen file (the first when several)
  TStringList Files;  // out: every chosen file (full paths)
  String DefaultExt;  // without the dot, added to a typed name without extension
  bool MultiSelect = false;
  int HelpContext = 0;
  // Modal; true when the user chose a file (FileName and Files filled).
  bool Execute();
};

class TSaveDialog {
public:
  String Title;
  String Filter;
  String InitialDir;
  String FileName;    // in: proposed name (may be a bare name or a full path); out: chosen full path
  String DefaultExt;  // without the dot, appended when the chosen name has no extension
  bool OverwritePrompt = true;
  int HelpContext = 0;
  bool Execute();
};

// Modal folder chooser, titled "フォルダの参照", with the caption as a prompt above the folders;
// true with folder set (no trailing "/") when the user chose one. It starts in folder when
// that exists, else in root.
bool SelectDirectory(const String& caption, const String& root, String& folder);

// Test seam for the three file dialogs: while set, each Execute/SelectDirectory calls the
// handler with the kind ("open", "save", "folder"), the dialog's title (a folder dialog's
// prompt) and in/out paths (for
// open: fill `paths` with the chosen files; for save/folder: one entry) and returns whether the
// user accepted.
using TFileDialogHandler =
    std::function<bool(const char* kind, const String& title, std::vector<String>& paths)>;
void SetFileDialogHandlerForTesting(TFileDialogHandler handler);

// Test seams of the real file and folder dialogs, for code running while one is open (a queued
// call): what it shows (false when none is open), and cancelling it.
struct TFileDialogView {
  String Title;
  String Prompt;     // the text above a folder dialog's folders; empty for files
  String Directory;  // the folder shown
  String FileName;   // the name box
  String DefaultExt;
  std::vector<String> Labels;   // look in, file name, file type, accept, reject
  std::vector<String> Columns;  // the detail list's headers (the toolkit's own texts)
  // The detail list's rows as far as the folder has been read (it is read in the background),
  // each row's texts in column order.
  std::vector<std::vector<String>> Rows;
};
bool ViewOpenFileDialogForTesting(TFileDialogView& view);
bool CancelOpenFileDialogForTesting();

// One filter of a dialog: its description and its masks ("*.jpg").
struct TFileFilter {
  String Description;
  std::vector<String> Masks;
};
// The pairs of a filter text; a description without masks is dropped. Masks match as
// MatchesMask of FileSearch.h does.
std::vector<TFileFilter> ParseFileFilter(const String& filter);
