// The font dialog over Qt's.
#include "platform/windows/FontDialog.h"

#include "platform/gdi/Graphics.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>

#include "platform/windows/DialogTexts_p.h"
#include "platform/windows/Dialogs.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QFontDialog>

// Copies Font into a Qt font, runs the modal dialog on it, and writes the choice back only after
// OK, so a cancelled dialog leaves Font untouched. While the program is ending it returns false
// without showing anything.
bool ExecuteFontDialog(TFont& Font) {
  if (EndingOnRequest()) return false;
  QFont initial(QString::fromStdU16String(Font.Name()));
  // Qt accepts only point sizes above zero.
  initial.setPointSize(std::max(1, Font.Size()));
  initial.setBold(Font.Style() & fsBold);
  initial.setItalic(Font.Style() & fsItalic);
  initial.setUnderline(Font.Style() & fsUnderline);
  initial.setStrikeOut(Font.Style() & fsStrikeOut);
  QFontDialog dialog(initial);
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  if (auto* box = dialog.findChild<QDialogButtonBox*>()) SetStandardButtonTexts(*box);
  if (dialog.exec() != QDialog::Accepted) return false;
  QFont chosen = dialog.selectedFont();
  Font.SetName(chosen.family().toStdU16String());
  // Qt reports a point size of -1 for a font sized in pixels; 16 pixels at 96 per inch become 16 *
  // 72 / 96 = 12 points.
  int points = chosen.pointSize() > 0 ? chosen.pointSize() : MulDiv(chosen.pixelSize(), 72, Font.PixelsPerInch());
  Font.SetSize(points);
  Font.SetStyle((chosen.bold() ? fsBold : 0u) | (chosen.italic() ? fsItalic : 0u) |
                (chosen.underline() ? fsUnderline : 0u) | (chosen.strikeOut() ? fsStrikeOut : 0u));
  return true;
}
