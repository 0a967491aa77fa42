// Fuzz target: TIPTCData from a JPEG stream (input starting with FF D8) or from raw datasets.
#include "imaging/metadata/IPTC.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMemoryStream stream(std::string(reinterpret_cast<const char*>(data), size));
  TIPTCData iptc;
  try {
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8)
      iptc.LoadFromJPEG(stream);
    else
      iptc.LoadFromStream(stream);
  } catch (const EInvalidJPEGHeader&) {
  } catch (const EInvalidIPTCData&) {
  } catch (const EReadError&) {
  }
  iptc.CaptionOrAbstract();
  iptc.Keywords();
  iptc.DateCreated();
  iptc.Urgency();
  iptc.ActionAdvised();
  iptc.RecordVersion();
  TStringList pairs;
  iptc.GetBylineValues(pairs);
  TMemoryStream out;
  iptc.SaveToStream(out);
  return 0;
}
