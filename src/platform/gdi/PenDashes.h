// Pens' own dash styles: a user style's dash and gap lengths, and alternate dots. A pen carries
// its list as an index into one table of the lists in use, kept in style bits the desktop leaves
// free, so that pens stay plain values.
#pragma once

#include <vector>

enum : unsigned { PS_USERSTYLE = 7, PS_ALTERNATE = 8 };

// At most this many dash and gap lengths make one list, each at most kMaxPenDashLength.
inline constexpr std::size_t kMaxPenDashes = 16;
inline constexpr int kMaxPenDashLength = 1 << 16;

// The style bits of a PS_USERSTYLE pen with these lengths (dash, gap, dash, ...: pixels for a
// one-pixel cosmetic pen, the context's dash units for a geometric one), to be combined with the other style
// bits. 0 (a solid line) when the list is empty, all zero, or the table is full.
unsigned UserPenDashesStyle(const std::vector<int>& dashes);
// The lengths of a pen style, with an even count (an odd list runs twice, so that its lengths
// take turns at being dashes and gaps); none for a style that draws solid.
std::vector<int> UserPenDashes(unsigned style);
