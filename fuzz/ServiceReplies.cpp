// Fuzz target: the photo-sharing client's reply readers on arbitrary reply texts. Every reader
// gets the same text; none may raise, whatever the reply holds.
#include "platform/runtime/String.h"
#include "sharing/Photozou.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const String reply = Utf8ToString(std::string_view(reinterpret_cast<const char*>(data), size));
  TPhotozou client;
  client.ReadSignInReply(reply);
  client.ReadAlbumListReply(reply);
  for (int i = 0; i < client.Albums().Count(); ++i) client.ReadPhotoListReply(reply, *client.Albums().GetItem(i));
  // An album beyond those taken, looked for in the list read.
  client.FindListedAlbum(1001);
  TPhotozou_Album album;
  client.ReadPhotoListReply(reply, album);
  client.ReadAddAlbumReply(reply, album);
  TPhotozou::ReadEditAlbumReply(reply);
  client.ReadAddPhotoReply(reply);
  return 0;
}
