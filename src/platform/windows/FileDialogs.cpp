// The open, save and folder dialogs over Qt's own file dialog, and the desktop filter notation.
#include "platform/runtime/Files.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/Help.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QStringList>

#include <utility>

namespace {

TFileDialogHandler& Handler() {
  static TFileDialogHandler handler;
  return handler;
}

// "*.jpg" as "*.[jJ][pP][gG]": Qt matches masks with the file system's case rule. "*.*" is
// every file, with or without an extension.
QString CaselessMask(const String& mask) {
  if (mask == u"*.*") return QStringLiteral("*");
  QString out;
  for (QChar c : QString::fromStdU16String(mask)) {
    QChar lower = c.toLower(), upper = c.toUpper();
    if (lower != upper) {
      out += u'[';
      out += lower;
      out += upper;
      out += u']';
    } else {
      out += c;
    }
  }
  return out;
}

QStringList NameFilters(const String& filter) {
  QStringList list;
  for (const TFileFilter& f : ParseFileFilter(filter)) {
    QStringList masks;
    for (const String& mask : f.Masks) masks << CaselessMask(mask);
    list << QString::fromStdU16String(f.Description) + QStringLiteral(" (") + masks.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return list;
}

// Where a dialog starts: the proposed name inside the initial folder unless it has a folder.
String StartPath(const String& initialDir, const String& fileName) {
  if (!fileName.empty() && fileName.find(PathDelim) != String::npos) return fileName;
  if (initialDir.empty()) return fileName;
  return IncludeTrailingPathDelimiter(initialDir) + fileName;
}

struct TDialogSetup {
  QFileDialog::AcceptMode accept = QFileDialog::AcceptOpen;
  QFileDialog::FileMode mode = QFileDialog::ExistingFile;
  String title;
  String filter;
  String start;
  int helpContext = 0;
};

// Runs Qt's dialog (its own widgets, so that filters and the Help button behave the same on
// every desktop); the chosen paths, empty when cancelled.
std::vector<String> RunDialog(const TDialogSetup& setup) {
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setAcceptMode(setup.accept);
  dialog.setFileMode(setup.mode);
  if (setup.mode == QFileDialog::Directory) dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setWindowTitle(QString::fromStdU16String(setup.title));
  QStringList filters = NameFilters(setup.filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  QString start = QString::fromStdU16String(setup.start);
  if (setup.mode == QFileDialog::Directory) {
    dialog.setDirectory(start);
  } else if (!start.isEmpty()) {
    dialog.selectFile(start);
  }
  if (setup.helpContext != 0) {
    if (auto* box = dialog.findChild<QDialogButtonBox*>()) {
      QPushButton* help = box->addButton(QDialogButtonBox::Help);
      QObject::disconnect(help, &QAbstractButton::clicked, nullptr, nullptr);
      int context = setup.helpContext;
      QObject::connect(help, &QAbstractButton::clicked, &dialog,
                       [context] { ShowHelpContext(context); });
    }
  }
  std::vector<String> paths;
  if (dialog.exec() != QDialog::Accepted) return paths;
  for (const QString& f : dialog.selectedFiles()) paths.push_back(f.toStdU16String());
  return paths;
}

// The seam or the real dialog; false when cancelled or nothing was chosen.
bool Choose(const char* kind, const TDialogSetup& setup, std::vector<String>& paths) {
  bool accepted;
  if (Handler()) {
    accepted = Handler()(kind, setup.title, paths);
  } else {
    paths = RunDialog(setup);
    accepted = !paths.empty();
  }
  return accepted && !paths.empty() && !paths.front().empty();
}

}  // namespace

void SetFileDialogHandlerForTesting(TFileDialogHandler handler) { Handler() = std::move(handler); }

std::vector<TFileFilter> ParseFileFilter(const String& filter) {
  std::vector<String> parts;
  std::size_t start = 0;
  while (start <= filter.size()) {
    std::size_t bar = filter.find(u'|', start);
    if (bar == String::npos) bar = filter.size();
    parts.push_back(filter.substr(start, bar - start));
    start = bar + 1;
  }
  std::vector<TFileFilter> filters;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    TFileFilter f{parts[i], {}};
    const String& masks = parts[i + 1];
    std::size_t from = 0;
    while (from <= masks.size()) {
      std::size_t semi = masks.find(u';', from);
      if (semi == String::npos) semi = masks.size();
      String mask = Trim(StringView(masks).substr(from, semi - from));
      if (!mask.empty()) f.Masks.push_back(mask);
      from = semi + 1;
    }
    if (!f.Masks.empty()) filters.push_back(std::move(f));
  }
  return filters;
}

bool TOpenDialog::Execute() {
  TDialogSetup setup{QFileDialog::AcceptOpen,
                     MultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile,
                     Title, Filter, StartPath(InitialDir, FileName), HelpContext};
  std::vector<String> paths;
  if (!Choose("open", setup, paths)) return false;
  if (!MultiSelect) paths.resize(1);
  Files.Clear();
  for (String& p : paths)
    if (!p.empty()) Files.Add(std::move(p));
  FileName = Files[0];
  return true;
}

bool TSaveDialog::Execute() {
  TDialogSetup setup{QFileDialog::AcceptSave, QFileDialog::AnyFile, Title, Filter,
                     StartPath(InitialDir, FileName), HelpContext};
  // Until the user takes a name that is new or may be overwritten.
  for (;;) {
    std::vector<String> paths{setup.start};
    if (!Choose("save", setup, paths)) return false;
    String path = paths.front();
    if (!DefaultExt.empty() && ExtractFileExt(ExtractFileName(path)).empty())
      path += u"." + DefaultExt;
    if (OverwritePrompt && FileExists(path) &&
        MessageDlg(ExtractFileName(path) + u" は既に存在します。\n上書きしますか?",
                   TMsgDlgType::mtWarning, 0, true) != mrYes) {
      setup.start = path;
      continue;
    }
    FileName = path;
    return true;
  }
}

bool SelectDirectory(const String& caption, const String& root, String& folder) {
  String start = !folder.empty() && DirectoryExists(folder) ? folder : root;
  TDialogSetup setup{QFileDialog::AcceptOpen, QFileDialog::Directory, caption, String(), start, 0};
  std::vector<String> paths{start};
  if (!Choose("folder", setup, paths)) return false;
  String chosen = paths.front();
  while (chosen.size() > 1 && chosen.back() == PathDelim) chosen.pop_back();
  folder = chosen;
  return true;
}
