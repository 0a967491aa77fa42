// PDF/A-1 pieces that stand on their own.
#pragma once

#include <string>

// The 560-byte RGB display profile of the output intent.
std::string PdfAIccProfile();
