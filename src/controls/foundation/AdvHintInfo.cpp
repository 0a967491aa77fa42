/*
 * Copies one hint's content into another; assigning a hint to itself does nothing.
 */
#include "controls/foundation/AdvHintInfo.h"

void TAdvHintInfo::Assign(const TAdvHintInfo& source) {
  if (&source == this) return;
  Title = source.Title;
  FNotes.Assign(source.FNotes);
  ShowHelp = source.ShowHelp;
  FPicture.Assign(&source.FPicture);
}
