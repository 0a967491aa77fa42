// The GDI+ flat API: image attributes, the colour adjustments of drawn pictures.
#include "platform/gdiplus/GdipImage.h"

#include "platform/gdiplus/GdipFlat_p.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace {

// Valid categories run from ColorAdjustTypeDefault up to this bound. ValidType is the check made
// before category is indexed, so the bound must not exceed the length of that array.
constexpr int kCategories = 5;

bool ValidType(int type) { return type >= ColorAdjustTypeDefault && type < kCategories; }

bool FiniteMatrix(const ColorMatrix& m) {
  for (const auto& row : m.m)
    for (float v : row)
      if (!std::isfinite(v)) return false;
  return true;
}

// Runs change on the category and marks it as having settings of its own.
template <class F>
GpStatus Change(GpImageAttributes* attributes, int type, F&& change) {
  // Switching a setting off also counts as a change. After gamma is disabled on a category that
  // never had settings, the category is marked as set, and GdipAdjustmentFor stops falling back to
  // the default one.
  QB_GDIP_REQUIRE(attributes && ValidType(type));
  return GdipGuarded([&] {
    GpColorAdjustment& a = attributes->category[type];
    GpStatus status = change(a);
    if (status == GpStatus::Ok) a.set = true;
    return status;
  });
}

// Results outside 0 to 1 are cut off before scaling, so a strong matrix saturates instead of
// wrapping into the next channel: 1.3 gives 255, -0.2 gives 0.
int Clamped(double v) { return int(std::nearbyint(std::clamp(v, 0.0, 1.0) * 255)); }

// Multiplies the row (red, green, blue, alpha, 1) by the matrix, so row 4 holds the offsets. An
// identity matrix with m[4][0] = 0.2 turns red 100 into 151, as 0.2 stands for 51 steps. The fifth
// column is not read.
ARGB ThroughMatrix(const ColorMatrix& m, ARGB c) {
  const double in[5] = {GdipChannel(c, 16) / 255.0, GdipChannel(c, 8) / 255.0, GdipChannel(c, 0) / 255.0,
                        GdipChannel(c, 24) / 255.0, 1.0};
  int out[4];
  for (int j = 0; j < 4; ++j) {
    double v = 0;
    for (int i = 0; i < 5; ++i) v += in[i] * m.m[i][j];
    out[j] = Clamped(v);
  }
  return ARGB(out[3]) << 24 | ARGB(out[0]) << 16 | ARGB(out[1]) << 8 | ARGB(out[2]);
}

// The per-pixel work of one category, with tables for the channel-wise steps.
class TAdjuster {
public:
  // Keeps a reference to the adjustment, which must therefore outlive the adjuster and stay
  // unchanged, since the tables are built only once.
  explicit TAdjuster(const GpColorAdjustment& a) : FA(a) {
    if (a.remap)
      for (const ColorMap& m : a.remapTable) FRemap.emplace(m.oldColor, m.newColor);
    // Gamma comes before the threshold, and both end up in one table. With gamma 2 and threshold
    // 0.5, 128 first becomes 64 and then 0, while the threshold alone would make it 255.
    for (int c = 0; c < 256; ++c) {
      int v = c;
      if (a.gamma) v = int(std::nearbyint(255 * std::pow(v / 255.0, double(a.gammaValue))));
      if (a.threshold) v = v >= double(a.thresholdValue) * 255 ? 255 : 0;
      FChannel[std::size_t(c)] = std::uint8_t(std::clamp(v, 0, 255));
    }
  }

  // The order of steps matters, as each one sees the result of the one before: colour key, remap,
  // matrix, gamma with threshold, output channel. The key tests the colour as it came in, and a
  // match gives transparent black at once.
  ARGB operator()(ARGB c) const {
    if (FA.colorKey && Within(c, 16) && Within(c, 8) && Within(c, 0)) return 0;
    if (FA.remap) {
      // The whole ARGB value must match, alpha included, so an entry for opaque red leaves
      // half-transparent red alone. There is a single lookup: with A to B and B to C in the table,
      // A becomes B.
      auto hit = FRemap.find(c);
      if (hit != FRemap.end()) c = hit->second;
    }
    if (FA.matrix) {
      // Greyness is judged after the remap. Under the default flag greys take the colour matrix
      // like other colours, under AltGray they take the grey matrix, and otherwise they pass
      // unchanged.
      const bool grey = GdipChannel(c, 16) == GdipChannel(c, 8) && GdipChannel(c, 8) == GdipChannel(c, 0);
      if (!grey || FA.matrixFlags == ColorMatrixFlagsDefault)
        c = ThroughMatrix(FA.colorMatrix, c);
      else if (FA.matrixFlags == ColorMatrixFlagsAltGray)
        c = ThroughMatrix(FA.grayMatrix, c);
    }
    if (FA.gamma || FA.threshold)
      c = (c & 0xFF000000u) | ARGB(FChannel[std::size_t(GdipChannel(c, 16))]) << 16 |
          ARGB(FChannel[std::size_t(GdipChannel(c, 8))]) << 8 | FChannel[std::size_t(GdipChannel(c, 0))];
    if (FA.outputChannel) {
      // For the colour (200, 100, 50) cyan gives grey 200, magenta 100, yellow 50 and black 200,
      // the largest of the three. Alpha is kept.
      int r = GdipChannel(c, 16), g = GdipChannel(c, 8), b = GdipChannel(c, 0);
      // The grey of the ink: 255 minus the ink, which is 255 minus the colour it takes away.
      int grey = FA.channel == ColorChannelFlagsC   ? r
                 : FA.channel == ColorChannelFlagsM ? g
                 : FA.channel == ColorChannelFlagsY ? b
                                                    : std::max({r, g, b});
      c = (c & 0xFF000000u) | ARGB(grey) << 16 | ARGB(grey) << 8 | ARGB(grey);
    }
    return c;
  }

private:
  bool Within(ARGB c, int shift) const {
    // Both bounds are inclusive. A channel whose low bound lies above its high bound matches
    // nothing, which turns the whole key off.
    int v = GdipChannel(c, shift);
    return v >= GdipChannel(FA.keyLow, shift) && v <= GdipChannel(FA.keyHigh, shift);
  }
  const GpColorAdjustment& FA;
  std::array<std::uint8_t, 256> FChannel{};
  std::unordered_map<ARGB, ARGB> FRemap;  // the first entry of each old colour
};

}  // namespace

// The choice is between whole categories; settings are not merged. A category with only a gamma of
// its own gets nothing from the default's matrix. The result refers into attributes and must not
// outlive it.
const GpColorAdjustment& GdipAdjustmentFor(const GpImageAttributes& attributes, int type) {
  const GpColorAdjustment& own = attributes.category[ValidType(type) ? type : 0];
  return own.set ? own : attributes.category[ColorAdjustTypeDefault];
}

void GdipAdjustPixels(const GpColorAdjustment& adjustment, ARGB* pixels, std::size_t count) {
  if (!adjustment.Active()) return;
  TAdjuster adjust(adjustment);
  // Neighbouring pixels mostly share their colour.
  ARGB lastIn = 0, lastOut = adjust(0);
  // lastIn starts as colour 0 with its true result, so the first pixel needs no special case. The
  // pixel is compared before it is overwritten, which lets the work happen in place.
  for (std::size_t i = 0; i < count; ++i) {
    if (pixels[i] != lastIn) lastIn = pixels[i], lastOut = adjust(lastIn);
    pixels[i] = lastOut;
  }
}

GpStatus GdipCreateImageAttributes(GpImageAttributes** imageattr) {
  QB_GDIP_REQUIRE(imageattr);
  *imageattr = nullptr;
  return GdipNewObject(imageattr);
}

GpStatus GdipCloneImageAttributes(GpImageAttributes* imageattr, GpImageAttributes** clone) {
  return GdipCloneObject(imageattr, clone);
}

GpStatus GdipDisposeImageAttributes(GpImageAttributes* imageattr) {
  return GdipDeleteObject(imageattr);
}

GpStatus GdipSetImageAttributesColorKeys(GpImageAttributes* imageattr, int type, BOOL enableFlag,
                                         ARGB colorLow, ARGB colorHigh) {
  return Change(imageattr, type, [&](GpColorAdjustment& a) {
    a.colorKey = enableFlag != 0;
    // The bounds are stored even when the key is switched off; they are read only while colorKey
    // is true.
    a.keyLow = colorLow, a.keyHigh = colorHigh;
    return GpStatus::Ok;
  });
}

GpStatus GdipSetImageAttributesColorMatrix(GpImageAttributes* imageattr, int type,
                                           BOOL enableFlag, const ColorMatrix* colorMatrix,
                                           const ColorMatrix* grayMatrix, int flags) {
  // The matrices and flags are checked only when enabling, so a caller may pass null to switch the
  // matrix off.
  if (enableFlag) {
    QB_GDIP_REQUIRE(colorMatrix && FiniteMatrix(*colorMatrix) && flags >= ColorMatrixFlagsDefault &&
                    flags <= ColorMatrixFlagsAltGray);
    QB_GDIP_REQUIRE(flags != ColorMatrixFlagsAltGray || (grayMatrix && FiniteMatrix(*grayMatrix)));
  }
  return Change(imageattr, type, [&](GpColorAdjustment& a) {
    a.matrix = enableFlag != 0;
    if (a.matrix) {
      a.colorMatrix = *colorMatrix;
      a.matrixFlags = flags;
      // A grey matrix given under another flag is stored without the finite check. It is read only
      // under AltGray, and the call that sets that flag must bring a checked one.
      if (grayMatrix) a.grayMatrix = *grayMatrix;
    }
    return GpStatus::Ok;
  });
}

GpStatus GdipSetImageAttributesGamma(GpImageAttributes* imageattr, int type, BOOL enableFlag,
                                     float gamma) {
  // Gamma must be above zero: a negative exponent would make the table entry for 0 infinite, which
  // has no int value.
  QB_GDIP_REQUIRE(!enableFlag || (std::isfinite(gamma) && gamma > 0));
  return Change(imageattr, type, [&](GpColorAdjustment& a) {
    a.gamma = enableFlag != 0;
    if (a.gamma) a.gammaValue = gamma;
    return GpStatus::Ok;
  });
}

GpStatus GdipSetImageAttributesThreshold(GpImageAttributes* imageattr, int type, BOOL enableFlag,
                                         float threshold) {
  // Written so that NaN fails both comparisons and is refused. Threshold 0 turns every channel
  // value to 255, and 1 leaves only 255 lit.
  QB_GDIP_REQUIRE(!enableFlag || (threshold >= 0 && threshold <= 1));
  return Change(imageattr, type, [&](GpColorAdjustment& a) {
    a.threshold = enableFlag != 0;
    if (a.threshold) a.thresholdValue = threshold;
    return GpStatus::Ok;
  });
}

GpStatus GdipSetImageAttributesOutputChannel(GpImageAttributes* imageattr, int type,
                                             BOOL enableFlag, int channelFlags) {
  QB_GDIP_REQUIRE(!enableFlag ||
                  (channelFlags >= ColorChannelFlagsC && channelFlags <= ColorChannelFlagsK));
  return Change(imageattr, type, [&](GpColorAdjustment& a) {
    a.outputChannel = enableFlag != 0;
    if (a.outputChannel) a.channel = channelFlags;
    return GpStatus::Ok;
  });
}

GpStatus GdipSetImageAttributesRemapTable(GpImageAttributes* imageattr, int type, BOOL enableFlag,
                                          std::uint32_t mapSize, const ColorMap* map) {
  QB_GDIP_REQUIRE(!enableFlag || (map && mapSize >= 1 && mapSize <= (1u << 24)));
  return Change(imageattr, type, [&](GpColorAdjustment& a) {
    a.remap = enableFlag != 0;
    // The table is copied, so the caller may release map after the call.
    if (a.remap) a.remapTable.assign(map, map + mapSize);
    else a.remapTable.clear();
    return GpStatus::Ok;
  });
}

GpStatus GdipSetImageAttributesNoOp(GpImageAttributes* imageattr, int type, BOOL enableFlag) {
  return Change(imageattr, type, [&](GpColorAdjustment& a) {
    a.noOp = enableFlag != 0;
    return GpStatus::Ok;
  });
}

GpStatus GdipSetImageAttributesToIdentity(GpImageAttributes* imageattr, int type) {
  return Change(imageattr, type, [&](GpColorAdjustment& a) {
    // Identity is an active matrix, not an absence of settings: the category counts as set and
    // hides the default one. Its gamma, key and other settings stay as they were.
    a.matrix = true;
    a.matrixFlags = ColorMatrixFlagsDefault;
    a.colorMatrix = ColorMatrix{};
    for (int i = 0; i < 5; ++i) a.colorMatrix.m[i][i] = 1;
    return GpStatus::Ok;
  });
}

GpStatus GdipResetImageAttributes(GpImageAttributes* imageattr, int type) {
  QB_GDIP_REQUIRE(imageattr && ValidType(type));
  // Assigned directly, because Change would mark the category as set again.
  imageattr->category[type] = GpColorAdjustment();
  return GpStatus::Ok;
}

GpStatus GdipGetImageAttributesAdjustedPalette(GpImageAttributes* imageattr,
                                               ColorPalette* colorPalette, int colorAdjustType) {
  QB_GDIP_REQUIRE(imageattr && colorPalette && ValidType(colorAdjustType) &&
                  colorPalette->Count >= 1 && colorPalette->Count <= 256);
  // The entries are overwritten in place, so a second call adjusts colours that are already
  // adjusted.
  GdipAdjustPixels(GdipAdjustmentFor(*imageattr, colorAdjustType), colorPalette->Entries,
                   colorPalette->Count);
  return GpStatus::Ok;
}
