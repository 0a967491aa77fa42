// The exceptions of the PDF writer; each carries a short English message naming the operation.
#pragma once

#include "platform/runtime/Exceptions.h"

// A value the operation cannot take ("SetFontSize", "TPdfImage", ...).
QB_DECLARE_EXCEPTION(EPdfInvalidValue, Exception)
// An operation the object's state does not allow ("AddPage", "GetPage", "WriteValueTo", ...).
QB_DECLARE_EXCEPTION(EPdfInvalidOperation, Exception)
// Deflate failed for another reason than memory.
QB_DECLARE_EXCEPTION(EDeflateError, Exception)

// A metafile picture whose drawing a limit against hostile files cut short, for the user.
inline constexpr char16_t kSPdfMetafileCut[] =
    u"メタファイルの図は描画の量が上限を超えて途中までしか描けないため、PDF に書き出せません";
