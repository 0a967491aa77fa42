// The pictures of the main window's menus: 16-pixel command pictures (ilMenu) and the 32-pixel
// thumbnails of the stock backgrounds (ilBackground).
#pragma once

#include "platform/runtime/String.h"

class TCustomImageList;

// Indices of the command pictures in the list that AddMenuImages fills.
enum TMenuImage : int {
  miCopy, miCut, miPaste, miSelectPhotos, miDelete, miShootingMemo, miLinkedMemo, miRotateRight,
  miRotateLeft, miFlip, miResetRotation, miFrame, miNewMemo, miPageTitle, miEditMemo, miSelectMemos,
  miAlignTop, miAlignLeft, miAlignRight, miAlignBottom, miCentreH, miCentreV, miDistributeH,
  miDistributeV, miPageCentreH, miPageCentreHL, miPageCentreHR, miPageCentreV, miAlbumNew,
  miAlbumDelete, miRelink, miClearCache, miUndo, miFullScreen, miPhotoList, miSamplesBack,
  miSamplesRemove, miPageBack, miPageForward, miSave, miQuit, miBackupAll, miBackupAlbum, miRestore,
  miSharing, miExport, miAbout, miRename,
  miMenuImageCount
};

// Appends the command pictures, in TMenuImage order, to a 16 x 16 list.
void AddMenuImages(TCustomImageList& List);

// Appends the thumbnail of each picture file (a centred square, scaled down to the list's size,
// framed); a file that cannot be read gets an empty framed square, so indices stay in step.
// The thumbnails are made once a process and shared while the file keeps its time and length.
void AddBackgroundThumbnails(TCustomImageList& List, const String* Files, int Count);
// How many thumbnails this process has made from their files (the others were shared).
int BackgroundThumbnailsMade();
