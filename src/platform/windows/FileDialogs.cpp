// The open, save and folder dialogs over Qt's own file dialog, and the desktop filter notation.
#include "platform/runtime/Files.h"
#include "platform/windows/DialogTexts_p.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/Help.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStringList>
#include <QTreeView>

#include <algorithm>
#include <utility>

namespace {

TFileDialogHandler& FileDialogSeam() {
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

// Where a dialog starts: the folder, and the proposed name in it (empty for none). A proposed
// name with a folder of its own starts there.
struct TStart {
  String folder;
  String name;
};
TStart StartOf(const String& initialDir, const String& fileName) {
  if (fileName.find(PathDelim) != String::npos)
    return {ExtractFileDir(fileName), ExtractFileName(fileName)};
  return {initialDir, fileName};
}

String StartPath(const TStart& start) {
  if (start.folder.empty()) return start.name;
  return IncludeTrailingPathDelimiter(start.folder) + start.name;
}

// A folder that is not there (yet) starts the dialog in its nearest existing parent rather than
// in the process's working folder.
String NearestExistingFolder(String folder) {
  while (!DirectoryExists(folder)) {
    String up = ExtractFileDir(ExcludeTrailingPathDelimiter(folder));
    if (up.empty() || up == folder) break;
    folder = up;
  }
  return folder;
}

// The dialog's file list with its dates in the program's (Japanese) locale: the toolkit writes
// them in the locale of the environment the program was started in.
class TLocalDatesModel : public QIdentityProxyModel {
public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override {
    static constexpr int kDateColumn = 3;
    if (role == Qt::DisplayRole && index.column() == kDateColumn)
      if (auto* files = qobject_cast<QFileSystemModel*>(sourceModel()))
        return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
    return QIdentityProxyModel::data(index, role);
  }
};

// The folder dialog's title; what to choose is said by the prompt inside it.
constexpr char16_t kFolderDialogTitle[] = u"フォルダの参照";

struct TDialogSetup {
  QFileDialog::AcceptMode accept = QFileDialog::AcceptOpen;
  QFileDialog::FileMode mode = QFileDialog::ExistingFile;
  String title;
  String filter;
  String start;  // the path handed to the seam
  TStart startAt;
  String defaultExt;
  String prompt;  // folder dialog: the text above the tree
  int helpContext = 0;
};

// The dialog being shown, for the test seams.
QFileDialog* gOpenDialog = nullptr;
QLabel* gOpenPrompt = nullptr;

// A line of text above everything else in the dialog: its grid's rows move down by one.
QLabel* AddPrompt(QFileDialog& dialog, const String& text) {
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  if (!grid) return nullptr;
  struct TCell {
    QLayoutItem* item;
    int row, column, rowSpan, columnSpan;
  };
  std::vector<TCell> cells;
  while (grid->count() > 0) {
    TCell cell{nullptr, 0, 0, 0, 0};
    grid->getItemPosition(0, &cell.row, &cell.column, &cell.rowSpan, &cell.columnSpan);
    cell.item = grid->takeAt(0);
    cells.push_back(cell);
  }
  int columns = 1;
  for (const TCell& c : cells) {
    grid->addItem(c.item, c.row + 1, c.column, c.rowSpan, c.columnSpan);
    columns = std::max(columns, c.column + c.columnSpan);
  }
  auto* label = new QLabel(QString::fromStdU16String(text), &dialog);
  label->setWordWrap(true);
  label->setObjectName(QStringLiteral("prompt"));
  grid->addWidget(label, 0, 0, 1, columns);
  return label;
}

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
  // Without a title of its own the dialog keeps the toolkit's ("開く", "名前を付けて保存").
  if (!setup.title.empty()) dialog.setWindowTitle(QString::fromStdU16String(setup.title));
  SetFileDialogTexts(dialog);
  dialog.setProxyModel(new TLocalDatesModel(&dialog));
  // Japanese types and dates are wider than the toolkit's default columns: those columns take
  // the width of what they show, the name column the rest.
  if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < header->count(); ++c) header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  }
  QStringList filters = NameFilters(setup.filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!setup.defaultExt.empty()) dialog.setDefaultSuffix(QString::fromStdU16String(setup.defaultExt));
  if (!setup.startAt.folder.empty())
    dialog.setDirectory(QString::fromStdU16String(NearestExistingFolder(setup.startAt.folder)));
  // Only a proposed name goes into the name box: a folder selected there would read as a name.
  if (setup.mode != QFileDialog::Directory && !setup.startAt.name.empty())
    dialog.selectFile(QString::fromStdU16String(setup.startAt.name));
  QLabel* prompt = setup.prompt.empty() ? nullptr : AddPrompt(dialog, setup.prompt);
  if (auto* box = dialog.findChild<QDialogButtonBox*>()) {
    if (setup.helpContext != 0) {
      QPushButton* help = box->addButton(QDialogButtonBox::Help);
      help->setText(StandardButtonText(QDialogButtonBox::Help));
      QObject::disconnect(help, &QAbstractButton::clicked, nullptr, nullptr);
      int context = setup.helpContext;
      QObject::connect(help, &QAbstractButton::clicked, &dialog,
                       [context] { ShowHelpContext(context); });
    }
  }
  QFileDialog* outer = std::exchange(gOpenDialog, &dialog);
  QLabel* outerPrompt = std::exchange(gOpenPrompt, prompt);
  int result = dialog.exec();
  gOpenDialog = outer;
  gOpenPrompt = outerPrompt;
  std::vector<String> paths;
  if (result != QDialog::Accepted) return paths;
  for (const QString& f : dialog.selectedFiles()) paths.push_back(f.toStdU16String());
  return paths;
}

// The seam or the real dialog; false when cancelled or nothing was chosen.
bool Choose(const char* kind, const TDialogSetup& setup, std::vector<String>& paths) {
  if (EndingOnRequest()) return false;
  bool accepted;
  if (FileDialogSeam()) {
    accepted = FileDialogSeam()(kind, setup.prompt.empty() ? setup.title : setup.prompt, paths);
  } else {
    paths = RunDialog(setup);
    accepted = !paths.empty();
  }
  return accepted && !paths.empty() && !paths.front().empty();
}

}  // namespace

void SetFileDialogHandlerForTesting(TFileDialogHandler handler) { FileDialogSeam() = std::move(handler); }

bool ViewOpenFileDialogForTesting(TFileDialogView& view) {
  if (!gOpenDialog) return false;
  QFileDialog& d = *gOpenDialog;
  view.Title = d.windowTitle().toStdU16String();
  view.Prompt = gOpenPrompt ? gOpenPrompt->text().toStdU16String() : String();
  view.Directory = d.directory().absolutePath().toStdU16String();
  auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  view.FileName = name ? name->text().toStdU16String() : String();
  view.DefaultExt = d.defaultSuffix().toStdU16String();
  view.Labels.clear();
  for (QFileDialog::DialogLabel label :
       {QFileDialog::LookIn, QFileDialog::FileName, QFileDialog::FileType, QFileDialog::Accept, QFileDialog::Reject})
    view.Labels.push_back(d.labelText(label).toStdU16String());
  view.Columns.clear();
  view.Rows.clear();
  if (auto* list = d.findChild<QTreeView*>(QStringLiteral("treeView")); list && list->model()) {
    QAbstractItemModel& model = *list->model();
    for (int i = 0; i < model.columnCount(); ++i)
      view.Columns.push_back(model.headerData(i, Qt::Horizontal).toString().toStdU16String());
    const QModelIndex root = list->rootIndex();
    for (int r = 0; r < model.rowCount(root); ++r) {
      std::vector<String>& row = view.Rows.emplace_back();
      for (int c = 0; c < model.columnCount(root); ++c)
        row.push_back(model.index(r, c, root).data().toString().toStdU16String());
    }
  }
  return true;
}

bool CancelOpenFileDialogForTesting() {
  if (!gOpenDialog) return false;
  gOpenDialog->reject();
  return true;
}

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
  TDialogSetup setup;
  setup.mode = MultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile;
  setup.title = Title;
  setup.filter = Filter;
  setup.startAt = StartOf(InitialDir, FileName);
  setup.defaultExt = DefaultExt;
  setup.helpContext = HelpContext;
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
  TDialogSetup setup;
  setup.accept = QFileDialog::AcceptSave;
  setup.mode = QFileDialog::AnyFile;
  setup.title = Title;
  setup.filter = Filter;
  setup.startAt = StartOf(InitialDir, FileName);
  setup.start = StartPath(setup.startAt);
  setup.defaultExt = DefaultExt;
  setup.helpContext = HelpContext;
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
      setup.startAt = StartOf(String(), path);
      continue;
    }
    FileName = path;
    return true;
  }
}

bool SelectDirectory(const String& caption, const String& root, String& folder) {
  String start = !folder.empty() && DirectoryExists(folder) ? folder : root;
  TDialogSetup setup;
  setup.mode = QFileDialog::Directory;
  setup.title = kFolderDialogTitle;
  setup.prompt = caption;
  setup.start = start;
  setup.startAt = {start, String()};
  std::vector<String> paths{start};
  if (!Choose("folder", setup, paths)) return false;
  String chosen = paths.front();
  while (chosen.size() > 1 && chosen.back() == PathDelim) chosen.pop_back();
  folder = chosen;
  return true;
}
