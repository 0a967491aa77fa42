// The Japanese texts of the standard buttons and the file dialogs.
#include "platform/windows/DialogTexts_p.h"

#include <QAbstractButton>
#include <QFileDialog>

// Puts Japanese texts on the buttons of a button box and on the labels of a file dialog.
// SetStandardButtonTexts asks StandardButtonText about each button of the box and takes an empty
// answer to mean that the button keeps its text. SetFileDialogTexts works on its own and chooses
// some labels by the dialog's modes.
QString StandardButtonText(QDialogButtonBox::StandardButton button) {
  switch (button) {
    case QDialogButtonBox::Ok: return QStringLiteral("OK");
    case QDialogButtonBox::Cancel: return QStringLiteral("キャンセル");
    case QDialogButtonBox::Yes: return QStringLiteral("はい");
    case QDialogButtonBox::No: return QStringLiteral("いいえ");
    case QDialogButtonBox::Help: return QStringLiteral("ヘルプ");
    case QDialogButtonBox::Open: return QStringLiteral("開く");
    case QDialogButtonBox::Save: return QStringLiteral("保存");
    case QDialogButtonBox::Close: return QStringLiteral("閉じる");
    case QDialogButtonBox::Apply: return QStringLiteral("適用");
    case QDialogButtonBox::Reset: return QStringLiteral("リセット");
    case QDialogButtonBox::Abort: return QStringLiteral("中止");
    case QDialogButtonBox::Retry: return QStringLiteral("再試行");
    case QDialogButtonBox::Ignore: return QStringLiteral("無視");
    case QDialogButtonBox::YesToAll: return QStringLiteral("すべてはい");
    case QDialogButtonBox::NoToAll: return QStringLiteral("すべていいえ");
    case QDialogButtonBox::Discard: return QStringLiteral("破棄");
    default: return QString();
  }
}

void SetStandardButtonTexts(QDialogButtonBox& box) {
  for (QAbstractButton* button : box.buttons()) {
    QString text = StandardButtonText(box.standardButton(button));
    // A button the caller added with its own text has no standard kind, so it falls to the default
    // case and is left alone here.
    if (!text.isEmpty()) button->setText(text);
  }
}

// File mode and accept mode are read once, here, so set both before the call; a later change does
// not update the labels chosen from them.
void SetFileDialogTexts(QFileDialog& dialog) {
  dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("場所:"));
  dialog.setLabelText(QFileDialog::FileName,
                      dialog.fileMode() == QFileDialog::Directory ? QStringLiteral("フォルダ名:")
                                                                  : QStringLiteral("ファイル名:"));
  dialog.setLabelText(QFileDialog::FileType, QStringLiteral("ファイルの種類:"));
  // The folder test comes first, so a folder dialog reads "OK" whatever its accept mode is.
  QString accept = dialog.fileMode() == QFileDialog::Directory ? QStringLiteral("OK")
                   : dialog.acceptMode() == QFileDialog::AcceptSave ? QStringLiteral("保存")
                                                                    : QStringLiteral("開く");
  dialog.setLabelText(QFileDialog::Accept, accept);
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("キャンセル"));
}
