// The upload job of an album, read on the GUI thread.
#include "model/Album.h"
#include "platform/runtime/Files.h"
#include "sharing/UploadThread.h"

// Texts are copied, but Photo keeps pointing at the album's own photo, which must outlive the
// job's reports.
TUploadJob CaptureUploadJob(const TQB_Album& Album) {
  TUploadJob job;
  job.AlbumID = Album.Photozo_AlbumID;
  for (const TQB_Page* page : Album)
    for (TQB_Photo* photo : page->Photos()) {
      // AddPhoto gives 0 on failure, so a nonzero id means the photo is already on the service.
      if (photo->Photozou_ID != 0) continue;
      TUploadItem item;
      item.Photo = photo;
      item.FilePath = photo->FilePath;
      item.Title = photo->Title;
      item.Comment = photo->Comment;
      item.Tags = photo->Tags().DelimitedText();
      item.Caption = photo->Title.empty() ? ExtractFileName(photo->FilePath) : photo->Title;
      job.Items.push_back(std::move(item));
    }
  return job;
}
