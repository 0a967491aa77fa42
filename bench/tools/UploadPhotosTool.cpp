// qb_upload_photos API-ADDRESS COUNT FILE...: the upload worker sends COUNT photos (the files in
// turn) into service album 1 and prints how many got an id. Run as a process of its own so that
// its peak memory is the worker's.
#include "platform/runtime/Threads.h"
#include "sharing/UploadThread.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: qb_upload_photos API-ADDRESS COUNT FILE...\n");
    return 2;
  }
  setenv("QUILTBOOK_SERVICE_API", argv[1], 1);
  const int count = std::atoi(argv[2]);
  TUploadJob job;
  job.AlbumID = 1;
  job.Email = u"bench@example.jp";
  job.Password = u"pw";
  for (int i = 0; i < count; ++i) {
    TUploadItem item;
    item.FilePath = Utf8ToString(argv[3 + i % (argc - 3)]);
    item.Title = u"写真" + IntToStr(i + 1);
    item.Comment = u"ベンチマーク";
    item.Tags = u"海 夏";
    item.Caption = item.Title;
    job.Items.push_back(std::move(item));
  }
  int ended = 0;
  TUploadThread worker;
  worker.OnJobEnd = [&](TUploadThread*) { ++ended; };
  worker.SetJob(std::move(job));
  while (ended == 0) CheckSynchronize(100);
  std::printf("%d\n", worker.Succeeded());
  return worker.Succeeded() == count ? 0 : 1;
}
