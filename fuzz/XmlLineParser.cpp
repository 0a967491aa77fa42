// Fuzzes the XML reader as a data file reaches it: encoding choice and decoding, scrambled
// blocks and the line parser; then search and writing of whatever tree came out.
#include "model/XmlProject.h"
#include "model/XmlProject_p.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Tags whose lines no reading can keep: an empty tag, a tag that reads as a declaration or
// processing instruction, and a start tag that reads as the opening line of a scrambled block.
bool HasAmbiguousTag(const TXMLItem& root) {
  std::vector<const TXMLItem*> work{&root};
  while (!work.empty()) {
    const TXMLItem* item = work.back();
    work.pop_back();
    for (int i = 0; i < item->Items().Count(); ++i) {
      const String& tag = item->Items()[i]->Tag();
      if (tag.empty() || tag[0] == u'!' || tag[0] == u'?' || SameText(tag, u"EncryptedData"))
        return true;
      work.push_back(item->Items()[i]);
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  String text;
  if (!XmlDecodeFile(bytes, XmlFileEncoding(bytes.substr(0, 1024)), text)) return 0;
  // Old files held their values base64-encoded; both modes are read.
  const bool base64 = (size & 1) != 0;
  TStringList lines;
  lines.SetText(text);
  TXMLProject doc(base64);
  doc.loadFromStringList(lines);

  if (TXMLItem* item = doc.FindItemByNodeName(nullptr, u"photo")) {
    (void)item->GetElementAsString(u"title");
    (void)item->GetElementAsInteger(u"left", 0);
    (void)item->GetElementAsFloat(u"last_viewed");
    (void)item->GetElementAsBoolean(u"frame");
    (void)item->GetStringValue();
  }
  (void)doc.FindItemByNodeName(nullptr, u"no such element");

  // Unindented, so that a deep tree writes in linear space.
  doc.SetIndented(false);
  TStringList written = doc.SaveToStringList();
  TXMLProject again(base64);
  again.SetPassword(doc.Password());
  again.loadFromStringList(written);
  again.SetIndented(false);
  // Whatever the writer produces reads back into the same tree, so writing is idempotent.
  // Left out: base64 mode (values are written unescaped), scrambling (characters above 255
  // do not survive it) and ambiguous tags.
  if (!base64 && !doc.Encrypted() && !HasAmbiguousTag(*doc.RootItem()) &&
      again.SaveToStringList().ToVector() != written.ToVector())
    std::abort();
  return 0;
}
