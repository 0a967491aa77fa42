#include "controls/foundation/ControlVersion.h"

String VersionText(std::uint32_t v) {
  return IntToStr(v >> 24) + u"." + IntToStr((v >> 16) & 0xFF) + u"." + IntToStr((v >> 8) & 0xFF) +
         u"." + IntToStr(v & 0xFF);
}
