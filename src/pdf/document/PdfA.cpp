// PDF/A-1: the output intent with its ICC profile, the XMP metadata packet and the file
// identifier.
#include "pdf/document/PdfA.h"
#include "pdf/document/PdfDocument.h"

#include "pdf/support/TextRoutines.h"

#include <chrono>
#include <random>

namespace {

// Adds the PDF/A-1 parts of a document in two phases. InitPdfA hangs the colour profile, the
// output intent and an empty metadata stream on the catalog; FinishPdfA later fills that stream
// from the document information and puts the identifier into the trailer. InitPdfA must therefore
// run first, and FinishPdfA only once the information is final. The profile is assembled in memory
// by PdfAIccProfile, with the small writers here storing its numbers high byte first as ICC
// requires.
void Put32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + std::size_t(i)] = char(v >> (24 - 8 * i));
}

void PutXyz(std::string& s, double x, double y, double z) {
  s += "XYZ ";
  s.append(4, '\0');
  for (double v : {x, y, z}) {
    std::string word(4, '\0');
    Put32(word, 0, std::uint32_t(std::int32_t(v * 65536 + (v < 0 ? -0.5 : 0.5))));
    s += word;
  }
}

// Rounds the length up to a multiple of four with zero bytes: 50 becomes 52, and 52 stays.
void Align4(std::string& s) { s.resize((s.size() + 3) & ~std::size_t(3), '\0'); }

}  // namespace

// A 560-byte RGB display profile (ICC 2.1): the Adobe RGB (1998) primaries and a gamma of
// 563/256 for the three channels.
std::string PdfAIccProfile() {
  // The order is tied to the push_back calls below: data[i] is filed under kTags[i], so a new
  // element needs its place in both.
  static const char* const kTags[] = {"cprt", "desc", "wtpt", "bkpt", "rTRC",
                                      "gTRC", "bTRC", "rXYZ", "gXYZ", "bXYZ"};
  std::string header(128, '\0');
  Put32(header, 8, 0x02100000);
  header.replace(12, 4, "mntr");
  header.replace(16, 4, "RGB ");
  header.replace(20, 4, "XYZ ");
  // 1999-06-03 00:00:00
  for (auto [at, v] : {std::pair{24, 1999}, {26, 6}, {28, 3}}) {
    // The date fields are 16-bit, high byte first: 1999 is 0x07CF and gives 07 CF. The time fields
    // keep the zeros of the header.
    header[std::size_t(at)] = char(v >> 8);
    header[std::size_t(at) + 1] = char(v);
  }
  header.replace(36, 4, "acsp");
  // The illuminant of the connection space in the 16.16 form of PutXyz: 0.9642, 1.0 and 0.8249,
  // the D50 white that ICC prescribes.
  Put32(header, 68, 0x0000F6D6);
  Put32(header, 72, 0x00010000);
  Put32(header, 76, 0x0000D32D);
  std::vector<std::string> data;
  std::string text = "text";
  text.append(4, '\0');
  text += std::string("Copyright 1999 Adobe Systems Incorporated") + '\0';
  data.push_back(text);
  std::string desc = "desc";
  desc.append(4, '\0');
  std::string name = std::string("Adobe RGB (1998)") + '\0';
  std::string count(4, '\0');
  // The count includes the terminating zero byte, so the 16 characters of the name are stored as
  // 17.
  Put32(count, 0, std::uint32_t(name.size()));
  desc += count + name;
  desc.append(8 + 3 + 67, '\0');  // no Unicode and no ScriptCode description
  data.push_back(desc);
  std::string white, black;
  PutXyz(white, 0.9505, 1.0, 1.0891);
  PutXyz(black, 0, 0, 0);
  data.push_back(white);
  data.push_back(black);
  std::string curve = "curv";
  curve.append(4, '\0');
  // The length 6 is needed because the literal starts with zero bytes and would otherwise be taken
  // as empty. It holds a count of one and the gamma in 8.8 form: 0x0233 is 563, and 563/256 is
  // about 2.199.
  curve += std::string("\0\0\0\1\x02\x33", 6);
  for (int i = 0; i < 3; ++i) data.push_back(curve);
  std::string r, g, b;
  PutXyz(r, 0.6097, 0.3111, 0.0195);
  PutXyz(g, 0.2053, 0.6257, 0.0609);
  PutXyz(b, 0.1492, 0.0632, 0.7446);
  data.push_back(r);
  data.push_back(g);
  data.push_back(b);
  std::string table(4 + 12 * 10, '\0');
  Put32(table, 0, 10);
  std::string body;
  // Offsets count from the start of the profile, so the first element lies at 128 + 124 = 252.
  std::size_t offset = 128 + table.size();
  for (std::size_t i = 0; i < data.size(); ++i) {
    table.replace(4 + 12 * i, 4, kTags[i]);
    Put32(table, 8 + 12 * i, std::uint32_t(offset + body.size()));
    // The size is recorded without padding while the next offset includes it: the first element
    // has 50 bytes, and the second starts at 252 + 52 = 304.
    Put32(table, 12 + 12 * i, std::uint32_t(data[i].size()));
    body += data[i];
    Align4(body);
  }
  std::string profile = header + table + body;
  // The total size at offset 0 can only be written after all parts are joined.
  Put32(profile, 0, std::uint32_t(profile.size()));
  return profile;
}

void TPdfDocument::InitPdfA() {
  // TPdfCanvas::FallbackFont returns nothing while this is off, so characters missing from a font
  // could not be taken from the fallback family.
  UseFontFallBack = true;
  auto* profile = new TPdfStream(this);
  // The number of colour components of the profile; it has to match the "RGB " colour space in the
  // ICC header.
  profile->Attributes().Put("N", new TPdfNumber(3));
  std::string icc = PdfAIccProfile();
  profile->Writer().PutBytes(icc.data(), icc.size());
  FOutputIntents = new TPdfArray(FXref.get());
  auto* intent = new TPdfDictionary(FXref.get());
  intent->Put("Type", new TPdfName("OutputIntent"));
  intent->Put("S", new TPdfName("GTS_PDFA1"));
  intent->Put("OutputConditionIdentifier", new TPdfText("Adobe RGB (1998)"));
  intent->Put("Info", new TPdfText("Adobe RGB (1998)"));
  intent->Put("RegistryName", new TPdfText("http://www.color.org"));
  intent->Put("DestOutputProfile", profile);
  FOutputIntents->Add(intent);
  FCatalog->Data()->Put("OutputIntents", FOutputIntents);
  // Stays empty until FinishPdfA writes the packet, so that late changes of title or dates are
  // still included.
  FMetadata = new TPdfStream(this);
  // PDF/A-1 forbids filters on the metadata stream, because the packet must be readable by tools
  // that do not parse PDF.
  FMetadata->Filter()->DropName("FlateDecode");
  FMetadata->Attributes().Put("Subtype", new TPdfName("XML"));
  FMetadata->Attributes().Put("Type", new TPdfName("Metadata"));
  FCatalog->Data()->Put("MarkInfo", new TPdfRawText("<</Marked true>>"));
  FCatalog->Data()->Put("Metadata", FMetadata);
}

namespace {

// Works on UTF-8 bytes, which is sound because the three escaped characters are ASCII and never
// occur inside a multi-byte sequence. Quotes stay as they are, so the result fits element content
// but not attribute values.
std::string XmlText(const String& text) {
  std::string out;
  for (char c : StringToUtf8(text)) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

// The value 0 is day zero of TDateTime and gets its text directly, without a call to the
// formatter.
std::string IsoDate(TDateTime value) {
  return value != 0 ? DateTimeToIsoText(true, 'T', value) : std::string("1899-12-30T00:00:00");
}

// Wraps one value as the single item of an RDF container. The kind goes into the tags unescaped,
// so pass only literals such as "Alt" or "Seq".
std::string AltItem(const char* kind, const String& text) {
  return std::string("<rdf:") + kind + "><rdf:li xml:lang=\"x-default\">" + XmlText(text) +
         "</rdf:li></rdf:" + kind + ">";
}

}  // namespace

void TPdfDocument::FinishPdfA() {
  // The values come from the same FInfo that holds the document information, since PDF/A-1 wants
  // both to agree. Its texts pass through XmlText; kPdfProducer is inserted as it stands and must
  // contain no markup characters.
  std::string x =
      "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"VyrPdf\">"
      "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
      "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">"
      "<xmp:CreateDate>" + IsoDate(FInfo->GetCreationDate()) + "</xmp:CreateDate>"
      "<xmp:ModifyDate>" + IsoDate(FInfo->GetModDate()) + "</xmp:ModifyDate>"
      "<xmp:CreatorTool>" + XmlText(FInfo->GetCreator()) + "</xmp:CreatorTool>"
      "</rdf:Description>"
      "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
      "<dc:title>" + AltItem("Alt", FInfo->GetTitle()) + "</dc:title>"
      "<dc:creator>" + AltItem("Seq", FInfo->GetAuthor()) + "</dc:creator>"
      "<dc:description>" + AltItem("Alt", FInfo->GetSubject()) + "</dc:description>"
      "</rdf:Description>"
      "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">"
      "<pdf:Keywords>" + XmlText(FInfo->GetKeywords()) + "</pdf:Keywords>"
      "<pdf:Producer>" + kPdfProducer + "</pdf:Producer>"
      "</rdf:Description>"
      "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">"
      "<pdfaid:part>1</pdfaid:part><pdfaid:conformance>B</pdfaid:conformance>"
      "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
  // A second save writes the packet afresh instead of appending to the first.
  FMetadata->Clear();
  FMetadata->Writer().PutText(x);
  // A generator of its own: the process-wide one belongs to the application.
  static std::mt19937 generator(std::uint32_t(
      std::chrono::steady_clock::now().time_since_epoch().count() ^ std::random_device()()));
  std::uniform_int_distribution<std::uint32_t> draw(0, 0x7FFFFFFE);
  std::uint8_t bytes[16];
  for (int i = 0; i < 4; ++i) {
    std::uint32_t v = draw(generator);
    // Spreads each draw over four bytes, lowest first: 0x11223344 gives 44 33 22 11. Four draws
    // fill the 16 bytes, or 32 hexadecimal digits.
    for (int k = 0; k < 4; ++k) bytes[4 * i + k] = std::uint8_t(v >> (8 * k));
  }
  std::string id = "<" + BytesToHex(std::string_view(reinterpret_cast<char*>(bytes), 16)) + ">";
  auto* ids = new TPdfArray(FXref.get());
  // Both halves of the identifier are equal, as is usual for a file written whole and not updated.
  // Each call draws a new value.
  ids->Add(new TPdfRawText(id));
  ids->Add(new TPdfRawText(id));
  FTrailer->Attributes().Put("ID", ids);
}
