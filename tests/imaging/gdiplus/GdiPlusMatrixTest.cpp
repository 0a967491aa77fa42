// Matrices of the wrapper: element order, multiplication orders, inversion and point mapping.
#include "imaging/gdiplus/GdiPlusTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// TransformPoint rewrites its argument in place, so the point is built locally and returned, which
// lets a call to this helper sit directly inside ExpectPoint.
TGPPointF Mapped(const IGPMatrix& m, float x, float y) {
  TGPPointF p{x, y};
  m->TransformPoint(p);
  return p;
}

// The tolerance absorbs float rounding, for instance a cosine of 90 degrees that comes out as a
// tiny number rather than zero. The label names the failing table row, since the reported line
// would be this one for every caller.
void ExpectPoint(const TGPPointF& p, float x, float y, const std::string& what) {
  EXPECT_NEAR(p.X, x, 1e-4) << what;
  EXPECT_NEAR(p.Y, y, 1e-4) << what;
}

}  // namespace

TEST(GdipMatrix, NewIsIdentityAndResetRestoresIt) {
  IGPMatrix m = TGPMatrix::Create();
  TGPMatrixElements e;
  m->GetElements(e);
  EXPECT_EQ(e, (TGPMatrixElements{1, 0, 0, 1, 0, 0}));
  EXPECT_TRUE(m->IsIdentity());
  // Six different values make an exchanged pair visible. Point (1, 1) gives 2 + 4 + 6 = 12 and 3 +
  // 5 + 7 = 15; with M12 and M21 swapped it would give (11, 16).
  m->SetElements(2, 3, 4, 5, 6, 7);
  m->GetElements(e);
  EXPECT_EQ(e, (TGPMatrixElements{2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(m->GetOffsetX(), 6);
  EXPECT_EQ(m->GetOffsetY(), 7);
  // x' = x*M11 + y*M21 + DX, y' = x*M12 + y*M22 + DY
  ExpectPoint(Mapped(m, 1, 1), 12, 15, "element order");
  m->Reset();
  EXPECT_TRUE(m->IsIdentity());
}

TEST(GdipMatrix, OperationsAndOrders) {
  // Each row starts from its own identity matrix, so both RotateAt orders must agree: (20, 10)
  // lies (10, 0) from the centre, turns to (0, 10) and lands on (10, 20).
  const struct {
    const char* name;
    std::function<void(const IGPMatrix&)> apply;
    TGPPointF in, out;
  } cases[] = {
      {"RotateAt prepend", [](auto& m) { m->RotateAt(90, TGPPointF{10, 10}, MatrixOrderPrepend); },
       {20, 10}, {10, 20}},
      {"RotateAt append", [](auto& m) { m->RotateAt(90, TGPPointF{10, 10}, MatrixOrderAppend); },
       {20, 10}, {10, 20}},
      {"rotation is clockwise on screen", [](auto& m) { m->Rotate(90); }, {1, 0}, {0, 1}},
      {"scale then translate (prepend applies the argument first)",
       [](auto& m) {
         m->Translate(10, 0);
         // The point is scaled before it is moved: 1 * 2 + 10 = 12 and 1 * 3 = 3.
         m->Scale(2, 3, MatrixOrderPrepend);
       },
       {1, 1}, {12, 3}},
      {"translate then scale (append applies it last)",
       [](auto& m) {
         m->Translate(10, 0);
         // The earlier translation is scaled as well: (1 + 10) * 2 = 22, while y is again 3.
         m->Scale(2, 3, MatrixOrderAppend);
       },
       {1, 1}, {22, 3}},
      {"multiply prepend",
       [](auto& m) {
         IGPMatrix s = TGPMatrix::Create();
         s->Scale(2, 2);
         m->Translate(5, 5);
         // The same rule holds for a whole matrix as argument: prepended, it gives 1 * 2 + 5 = 7;
         // appended, as in the next row, (1 + 5) * 2 = 12.
         m->Multiply(s, MatrixOrderPrepend);
       },
       {1, 1}, {7, 7}},
      {"multiply append",
       [](auto& m) {
         IGPMatrix s = TGPMatrix::Create();
         s->Scale(2, 2);
         m->Translate(5, 5);
         m->Multiply(s, MatrixOrderAppend);
       },
       {1, 1}, {12, 12}},
      {"shear", [](auto& m) { m->Shear(2, 0); }, {1, 3}, {7, 3}},
      {"invert", [](auto& m) {
         // Without an order argument the calls prepend, so the matrix doubles and then adds (3,
         // 4). The inverse gives (8 - 3) / 2 = 2.5 and (10 - 4) / 2 = 3; appending by default
         // would give (1, 1) instead.
         m->Translate(3, 4);
         m->Scale(2, 2);
         m->Invert();
       },
       {8, 10}, {2.5f, 3}},
  };
  for (const auto& c : cases) {
    IGPMatrix m = TGPMatrix::Create();
    c.apply(m);
    ExpectPoint(Mapped(m, c.in.X, c.in.Y), c.out.X, c.out.Y, c.name);
  }
}

TEST(GdipMatrix, QueriesAndSingularInversion) {
  // Invertibility depends on the four linear elements alone: 1 * 4 - 2 * 2 = 0 in the fourth row,
  // and the offset of 3 in the last row cannot make up for a zero linear part.
  const struct {
    TGPMatrixElements e;
    bool identity, invertible;
  } cases[] = {
      {{1, 0, 0, 1, 0, 0}, true, true},
      {{1, 0, 0, 1, 5, 0}, false, true},
      {{2, 0, 0, 2, 0, 0}, false, true},
      {{1, 2, 2, 4, 0, 0}, false, false},  // rows proportional
      {{0, 0, 0, 0, 3, 3}, false, false},
  };
  for (const auto& c : cases) {
    IGPMatrix m = TGPMatrix::Create();
    m->SetElements(c.e);
    EXPECT_EQ(m->IsIdentity(), c.identity) << c.e[0] << c.e[1] << c.e[2] << c.e[3];
    EXPECT_EQ(m->IsInvertible(), c.invertible) << c.e[0] << c.e[1] << c.e[2] << c.e[3];
    if (!c.invertible) {
      // A try block is used instead of EXPECT_THROW because the status inside the exception is
      // checked too; ADD_FAILURE covers the case where nothing is thrown.
      try {
        m->Invert();
        ADD_FAILURE() << "singular matrix inverted";
      } catch (const EGdipError& e) {
        EXPECT_EQ(e.Status(), int(TGPStatus::InvalidParameter));
      }
      TGPMatrixElements after;
      m->GetElements(after);
      EXPECT_EQ(after, c.e);  // left as it was
    }
  }
}

TEST(GdipMatrix, PointsVectorsCloneAndEquality) {
  IGPMatrix m = TGPMatrix::Create();
  m->Scale(1.5f, 2);
  // Appending keeps the offset unscaled, so x becomes 1.5x + 10 and y becomes 2y + 20: (2, -3)
  // maps to (13, 14).
  m->Translate(10, 20, MatrixOrderAppend);
  std::vector<TGPPointF> pf = {{1, 1}, {2, -3}};
  m->TransformPoints(pf);
  ExpectPoint(pf[0], 11.5f, 22, "point");
  ExpectPoint(pf[1], 13, 14, "point");
  std::vector<TGPPointF> vf = {{1, 1}};
  m->TransformVectors(vf);
  ExpectPoint(vf[0], 1.5f, 2, "vector ignores the translation");
  std::vector<TGPPoint> pi = {{1, 1}, {3, 0}};
  m->TransformPoints(pi);  // 11.5 rounds half up
  EXPECT_EQ(pi[0].X, 12);
  EXPECT_EQ(pi[0].Y, 22);
  // This value tells the rounding rules apart: 3 * 1.5 + 10 = 14.5 would become 14 if halves went
  // to the even neighbour, whereas 11.5 becomes 12 either way.
  EXPECT_EQ(pi[1].X, 15);  // 14.5
  TGPPoint v{3, 1};
  m->TransformVector(v);
  EXPECT_EQ(v.X, 5);  // 4.5
  EXPECT_EQ(v.Y, 2);

  IGPMatrix c = m->Clone();
  EXPECT_TRUE(c->Equals(m));
  // Changing the clone must not reach the source, which the differing native handles below
  // confirm.
  c->Rotate(30);
  EXPECT_FALSE(c->Equals(m));
  EXPECT_NE(c->GetNativeHandle(), m->GetNativeHandle());

  std::vector<TGPPointF> none;
  EXPECT_THROW(m->TransformPoints(none), EAssertionFailed);
  EXPECT_THROW(m->Multiply(nullptr), EAssertionFailed);
  // The angle of 0 would change nothing, yet the order is still checked. Unlike the empty list and
  // the null matrix above, this raises EGdipError.
  EXPECT_THROW(m->Rotate(0, 7), EGdipError);  // no such order
}
