// Regions of the wrapper: the five combine modes in all four argument forms, infinite regions,
// bounds, pixels, scans and data.
#include "imaging/gdiplus/GdiPlusTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

// A is (0,0)-(10,10), B is (5,5)-(15,15).
const TGPRect kA{0, 0, 10, 10};
// The last two numbers are width and height, so this square ends at 15 and shares (5,5)-(10,10)
// with A.
const TGPRect kB{5, 5, 10, 10};

// A new region is infinite, so intersecting it with r leaves exactly r. A union would leave it
// infinite.
IGPRegion RegionOf(const TGPRect& r) {
  IGPRegion region = TGPRegion::Create();
  region->Intersect(r);
  return region;
}

// One flag for each of the four parts into which A and B divide the plane; together they identify
// the combine mode.
struct TProbe {
  bool onlyA, both, onlyB, neither;
};

// The wrapper's operation for a combine mode and an argument form.
template <class A>
void (TGPRegion::*Op(int mode))(const A&) {
  // The function's return type selects the overload taking const A& from each overloaded name.
  // Complement is the default branch, so a mode value not listed here also ends up there.
  switch (mode) {
    case CombineModeIntersect: return &TGPRegion::Intersect;
    case CombineModeUnion: return &TGPRegion::Union;
    case CombineModeXor: return &TGPRegion::Xor;
    case CombineModeExclude: return &TGPRegion::Exclude;
    default: return &TGPRegion::Complement;
  }
}

// The sample points lie well inside their parts, away from shared edges: (2,2) in A alone, (7,7)
// in both, (12,12) in B alone and (20,20) in neither.
TProbe Probe(const IGPRegion& r) {
  return {r->IsVisible(2, 2), r->IsVisible(7, 7), r->IsVisible(12, 12), r->IsVisible(20, 20)};
}

}  // namespace

TEST(GdipRegion, NewIsInfiniteAndEmptyIsEmpty) {
  TTestCanvas canvas(4, 4);
  IGPRegion r = TGPRegion::Create();
  EXPECT_TRUE(r->IsInfinite(canvas.g));
  EXPECT_FALSE(r->IsEmpty(canvas.g));
  EXPECT_TRUE(r->IsVisible(-1000000, 3000000));  // no graphics object needed
  TGPRectF bounds;
  r->GetBounds(bounds, canvas.g);
  // An infinite region still reports a finite box, from -2^22 to 2^22 on the x axis: -4194304 +
  // 8388608 = 4194304. Code that needs to know whether a region is infinite has to ask IsInfinite.
  EXPECT_EQ(bounds.X, -4194304.0f);
  EXPECT_EQ(bounds.Width, 8388608.0f);
  EXPECT_EQ(r->GetHRGN(canvas.g), nullptr);  // an infinite region has no pixel set
  r->MakeEmpty();
  EXPECT_TRUE(r->IsEmpty(canvas.g));
  EXPECT_FALSE(r->IsInfinite(canvas.g));
  EXPECT_FALSE(r->IsVisible(0, 0));
  // An empty region yields an array with no items rather than a null array; the null argument
  // means that no matrix is applied.
  EXPECT_EQ(r->GetRegionScans(nullptr)->GetCount(), 0);
  r->MakeInfinite();
  EXPECT_TRUE(r->IsInfinite(canvas.g));
  // Bounds and emptiness need a graphics object.
  EXPECT_THROW(r->GetBounds(bounds, nullptr), EAssertionFailed);
  EXPECT_THROW(r->IsEmpty(nullptr), EAssertionFailed);
}

TEST(GdipRegion, CombineModesInEveryArgumentForm) {
  TTestCanvas canvas(4, 4);
  // Bounds alone cannot tell the modes apart: xor has the same box as union although its middle is
  // missing, and exclude keeps all of A's box because the remaining L shape still touches each
  // side. The probes settle the rest.
  const struct {
    const char* name;
    int mode;
    TProbe expected;
    TGPRect bounds;
  } modes[] = {
      {"union", CombineModeUnion, {true, true, true, false}, {0, 0, 15, 15}},
      {"intersect", CombineModeIntersect, {false, true, false, false}, {5, 5, 5, 5}},
      {"xor", CombineModeXor, {true, false, true, false}, {0, 0, 15, 15}},
      {"exclude", CombineModeExclude, {true, false, false, false}, {0, 0, 10, 10}},
      {"complement", CombineModeComplement, {false, false, true, false}, {5, 5, 10, 10}},
  };
  // Each mode through the rectangle, float rectangle, path and region forms.
  const std::function<void(const IGPRegion&, int)> forms[] = {
      [](const IGPRegion& r, int mode) { (r.get()->*Op<TGPRect>(mode))(kB); },
      [](const IGPRegion& r, int mode) {
        (r.get()->*Op<TGPRectF>(mode))(TGPRectF{5, 5, 10, 10});
      },
      [](const IGPRegion& r, int mode) {
        // The path form uses the same square as the other forms, so one expected row serves all
        // four.
        auto path = TTestPath::Create();
        path->AddRectangle(5, 5, 10, 10);
        (r.get()->*Op<IGPGraphicsPath>(mode))(path);
      },
      [](const IGPRegion& r, int mode) { (r.get()->*Op<IGPRegion>(mode))(RegionOf(kB)); },
  };
  for (const auto& m : modes) {
    for (std::size_t form = 0; form < std::size(forms); ++form) {
      // The operations change the region in place, so A is built anew for every form.
      IGPRegion r = RegionOf(kA);
      forms[form](r, m.mode);
      TProbe p = Probe(r);
      std::string what = std::string(m.name) + " form " + std::to_string(form);
      EXPECT_EQ(p.onlyA, m.expected.onlyA) << what;
      EXPECT_EQ(p.both, m.expected.both) << what;
      EXPECT_EQ(p.onlyB, m.expected.onlyB) << what;
      EXPECT_EQ(p.neither, m.expected.neither) << what;
      TGPRect b;
      r->GetBounds(b, canvas.g);
      EXPECT_EQ(b.X, m.bounds.X) << what;
      EXPECT_EQ(b.Y, m.bounds.Y) << what;
      EXPECT_EQ(b.Width, m.bounds.Width) << what;
      EXPECT_EQ(b.Height, m.bounds.Height) << what;
    }
  }
}

// The area is half open: left and top edges belong to it, right and bottom edges do not. For A, 0
// and 9.99 are inside while 10 and -0.01 are outside.
TEST(GdipRegion, EdgesCountByTheFillRule) {
  IGPRegion r = RegionOf(kA);
  EXPECT_TRUE(r->IsVisible(0, 0));
  EXPECT_TRUE(r->IsVisible(9.99f, 9.99f));
  EXPECT_FALSE(r->IsVisible(10, 5));
  EXPECT_FALSE(r->IsVisible(5, 10));
  EXPECT_FALSE(r->IsVisible(-0.01f, 5.0f));
  EXPECT_TRUE(r->IsVisible(9, 9, 5, 5));    // overlaps one pixel
  EXPECT_FALSE(r->IsVisible(10, 0, 5, 5));  // only touches
  EXPECT_FALSE(r->IsVisible(2, 2, 0, 5));   // an empty rectangle
}

TEST(GdipRegion, InfiniteRegionsStayExact) {
  TTestCanvas canvas(4, 4);
  IGPRegion r = TGPRegion::Create();
  // No shift or rotation may give the region an edge. Were it held as its finite bounds box,
  // moving it by 100 would already make it differ from an infinite one.
  r->Translate(100, -50);
  r->Translate(3.5f, 2.5f);
  IGPMatrix m = TGPMatrix::Create();
  m->Rotate(30);
  r->Transform(m);
  EXPECT_TRUE(r->IsInfinite(canvas.g));

  IGPRegion cut = TGPRegion::Create();
  // Taking a finite shape out of an infinite region leaves it unbounded but no longer infinite, so
  // IsInfinite turns false while far points stay visible.
  cut->Exclude(kA);  // everything but A
  EXPECT_FALSE(cut->IsInfinite(canvas.g));
  EXPECT_FALSE(cut->IsVisible(5, 5));
  EXPECT_TRUE(cut->IsVisible(-100000, 5));
  cut->Union(kA);
  EXPECT_TRUE(cut->IsVisible(5, 5));

  IGPRegion all = TGPRegion::Create();
  all->Intersect(kB);  // infinite and B is B
  EXPECT_TRUE(all->Equals(RegionOf(kB), canvas.g));
  IGPRegion none = RegionOf(kA);
  none->Exclude(TGPRegion::Create());  // minus everything
  EXPECT_TRUE(none->IsEmpty(canvas.g));
  IGPRegion twice = RegionOf(kA);
  // The region is both target and argument here, so the operand must still be intact while the
  // result is formed. Every point lies in both operands and cancels out.
  twice->Xor(twice);  // with itself
  EXPECT_TRUE(twice->IsEmpty(canvas.g));
}

TEST(GdipRegion, PixelsScansAndDataKeepTheArea) {
  TTestCanvas canvas(4, 4);
  // A rectangle turns into exactly its pixels.
  std::unique_ptr<TRegion> rect = RegionOf(kA)->GetHRGN(canvas.g);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(*rect, TRegion(TRect{0, 0, 10, 10}));

  // A disc of radius 20 keeps its area within a pixel ring.
  auto disc = TTestPath::Create();
  disc->AddEllipse(0, 0, 40, 40);
  IGPRegion r = TGPRegion::Create();
  r->Intersect(disc);
  std::unique_ptr<TRegion> pixels = r->GetHRGN(canvas.g);
  long area = 0;
  for (const TRect& t : pixels->Rects()) area += long(t.Width()) * t.Height();
  // The exact area is about 1256.6. The tolerance is the circumference times one pixel, about
  // 125.7, since only pixels along the edge can be counted differently.
  EXPECT_NEAR(double(area), std::numbers::pi * 400, 2 * std::numbers::pi * 20);
  long scanned = 0;
  IGPArray<TGPRect> scans = r->GetRegionScansI(nullptr);
  for (int i = 0; i < scans->GetCount(); ++i)
    scanned += long(scans->GetItem(i).Width) * scans->GetItem(i).Height;
  // The scans must add up to the same area as the pixel rectangles; overlapping scans would raise
  // the sum and gaps would lower it.
  EXPECT_EQ(scanned, area);

  // Scans of two rectangles, doubled by the matrix.
  IGPRegion two = RegionOf(TGPRect{0, 0, 2, 1});
  // The gap between x = 2 and x = 4 keeps the rectangles apart, so two scans are expected.
  // Doubled, they start at 0 and 8, and the first measures 4 by 2.
  two->Union(TGPRect{4, 0, 1, 1});
  IGPMatrix m = TGPMatrix::Create();
  m->Scale(2, 2);
  IGPArray<TGPRectF> s = two->GetRegionScans(m);
  ASSERT_EQ(s->GetCount(), 2);
  EXPECT_EQ(s->GetItem(0).X, 0);
  EXPECT_EQ(s->GetItem(0).Width, 4);
  EXPECT_EQ(s->GetItem(0).Height, 2);
  EXPECT_EQ(s->GetItem(1).X, 8);

  // The data reads back as the same region.
  IGPBuffer data = r->GetData();
  ASSERT_GT(data->GetSize(), 0u);
  GpRegion* native = nullptr;
  // The bytes go back in through the flat API, so the comparison covers a full round trip. The
  // check against A's region shows that Equals can also say no.
  GdipCheck(GdipCreateRegionRgnData(static_cast<const std::uint8_t*>(data->GetData()),
                                    int(data->GetSize()), &native));
  IGPRegion back = TGPRegion::Create(native);
  EXPECT_TRUE(back->Equals(r, canvas.g));
  EXPECT_FALSE(back->Equals(RegionOf(kA), canvas.g));

  IGPRegion clone = r->Clone();
  // The disc's leftmost point is (0, 20), so (0.5, 20) lies just inside it. Moved right by one,
  // the clone starts at x = 1 and loses that point, while the source keeps it.
  clone->Translate(1, 0);
  EXPECT_FALSE(clone->Equals(r, canvas.g));
  EXPECT_TRUE(r->IsVisible(0.5f, 20.0f));
  EXPECT_FALSE(clone->IsVisible(0.5f, 20.0f));
}
