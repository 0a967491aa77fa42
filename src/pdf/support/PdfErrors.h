// The exceptions of the PDF writer; each carries a short English message naming the operation.
#pragma once

#include "platform/runtime/Exceptions.h"

// A value the operation cannot take ("SetFontSize", "TPdfImage", ...).
QB_DECLARE_EXCEPTION(EPdfInvalidValue, Exception)
// An operation the object's state does not allow ("AddPage", "GetPage", "WriteValueTo", ...).
QB_DECLARE_EXCEPTION(EPdfInvalidOperation, Exception)
// Deflate failed for another reason than memory.
QB_DECLARE_EXCEPTION(EDeflateError, Exception)
