// Japanese texts of the standard dialog buttons and of the file dialogs' labels, set on our
// dialogs directly so that they hold even where the toolkit's translations are not installed.
#pragma once

#include <QDialogButtonBox>
#include <QString>

class QFileDialog;

// "OK", "キャンセル", "はい", "いいえ", "ヘルプ", ...; the toolkit's text for any other button.
QString StandardButtonText(QDialogButtonBox::StandardButton button);
// Every standard button of the box gets its Japanese text.
void SetStandardButtonTexts(QDialogButtonBox& box);
// The labels ("場所:", "ファイル名:", "ファイルの種類:"), the accept button (open: "開く", save:
// "保存", folder: "OK") and "キャンセル".
void SetFileDialogTexts(QFileDialog& dialog);
