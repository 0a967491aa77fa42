// Helpers of the PDF writer tests: documents written to bytes or files, and the command-line
// PDF tools as outside judges.
#pragma once

#include "pdf/document/PdfDocument.h"
#include "pdf/support/HeapMemoryStream.h"
#include "support/TestSupport.h"

#include <string>

// The whole file of a document, saved with a fixed modification date.
std::string SaveToBytes(TPdfDocument& document);
// Writes bytes into the test's temporary folder; returns the path.
std::string WriteTempFile(const std::string& name, const std::string& bytes);
// A path for name in the temporary folder, apart from other test processes' files.
std::string TempPath(const std::string& name);
// qpdf --check passes on the file.
void ExpectQpdfCheck(const std::string& path);
// What a canvas wrote into its page's content stream since the last call (seen keeps the place).
class TPdfCanvas;
std::string NewContent(TPdfCanvas* canvas, std::size_t& seen);
// A 24-bit test bitmap: four quadrants of the given 0x00RRGGBB colours.
class TDibBitmap;
TDibBitmap QuadrantBitmap(int width, int height, const std::uint32_t (&colors)[4]);
