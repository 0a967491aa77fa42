// The content canvas: operators, shapes, images and the device-to-page mapping.
#include "PdfTestUtil.h"

#include "pdf/document/PdfCanvas.h"

#include <gtest/gtest.h>

namespace {

// Compares the exact bytes the canvas writes into a page's content stream, so number formatting
// and operator order are checked along with the geometry. The fixture's tests start from a
// document with one page, and Content() hands back what was written since it was last called.
// Reading is therefore a step of the test: a forgotten call leaves earlier operators in the next
// comparison. The last test goes without the fixture because it needs a document that has no page.
struct CanvasFixture : ::testing::Test {
  TPdfDocument document;
  TPdfCanvas* canvas = nullptr;
  void SetUp() override {
    document.AddPage();
    canvas = document.Canvas();
  }
  // What the operators wrote into the page's content stream since the last call.
  std::string Content() { return NewContent(canvas, FSeen); }
  std::size_t FSeen = 0;
};

using PdfCanvas = CanvasFixture;

}  // namespace

TEST_F(PdfCanvas, Operators) {
  canvas->SaveState();
  canvas->ConcatMatrix(1, 0, 0, 1, 10.5, -3, 6);
  canvas->SetPenWidth(0.75);
  canvas->SetMiter(10);
  canvas->MoveTo(1, 2);
  canvas->LineTo(3.456, 0.004);
  canvas->CurveTo(1, 2, 3, 4, 5, 6);
  canvas->AppendRect(0, 0, 100, 50);
  canvas->ClosePath();
  canvas->Stroke();
  canvas->Fill();
  canvas->FillEvenOdd();
  canvas->FillStroke();
  canvas->FillStrokeEvenOdd();
  canvas->ClipNonZero();
  canvas->EndPathNoPaint();
  canvas->SetFillColor(0x0000FF);
  canvas->SetStrokeColor(0xFF0000);
  canvas->SelectFont("F0", 12);
  canvas->PlaceTextMatrix(1, 0, 0, 1, 72, 700);
  canvas->NextLine();
  canvas->RestoreState();
  // Matrix operands of cm keep six decimals, while the other numbers are rounded to two and lose
  // trailing zeros: 3.456 becomes 3.46 and 0.004 becomes 0. Colours hold red in the low byte, so
  // 0x0000FF gives "1 0 0 rg".
  EXPECT_EQ(Content(),
            "q\n1.000000 0.000000 0.000000 1.000000 10.500000 -3.000000 cm\n0.75 w\n10 M\n1 2 m\n"
            "3.46 0 l\n1 2 3 4 5 6 c\n0 0 100 50 re\nh\nS\nf\nf*\nB\nB*\nW\nn\n1 0 0 rg\n"
            "0 0 1 RG\n/F0 12 Tf\n1 0 0 1 72 700 Tm\nT*\nQ\n");
  EXPECT_TRUE(canvas->PathOpen);
}

TEST_F(PdfCanvas, DashPatterns) {
  canvas->SetDashPattern({}, 0);
  canvas->SetDashPattern({3, 1}, 2);
  // A pattern whose first length is 0 is written like an empty one, as a solid line.
  canvas->SetDashPattern({0, 4}, 0);
  EXPECT_EQ(Content(), "[] 0 d\n[3 1 ] 2 d\n[] 0 d\n");
}

TEST_F(PdfCanvas, TextStateOperatorsOnlyOnChange) {
  // The operator carries the value as given, but the page stores it limited to 300. The second 500
  // therefore differs from the stored 300 and is written again, while the 300 after it equals the
  // stored value and writes nothing.
  canvas->SetHorizScaling(500);
  EXPECT_EQ(canvas->CurrentPage()->HorizScale(), 300);
  canvas->SetHorizScaling(500);
  canvas->SetHorizScaling(300);
  canvas->SetWordSpacing(2.5);
  canvas->SetWordSpacing(2.5);
  EXPECT_EQ(Content(), "500 Tz\n500 Tz\n2.5 Tw\n");
  EXPECT_THROW(canvas->SetWordSpacing(-1), EPdfInvalidValue);
}

TEST_F(PdfCanvas, EllipseAndRoundRect) {
  // Four Bezier quarters starting at the left middle. The control points lie 0.4477 of the radius
  // from the corner of the box: 100 * 0.4477 = 44.77 across and 50 * 0.4477 = 22.39 down.
  canvas->Ellipse(0, 0, 200, 100);
  EXPECT_EQ(Content(),
            "0 50 m\n0 22.39 44.77 0 100 0 c\n155.23 0 200 22.39 200 50 c\n"
            "200 77.61 155.23 100 100 100 c\n44.77 100 0 77.61 0 50 c\n");
  // The last two arguments are full corner diameters, so the radii are 10 and 5 and the path
  // starts at x = 10.
  canvas->RoundRect(0, 0, 100, 50, 20, 10);
  EXPECT_EQ(Content(),
            "10 0 m\n90 0 l\n95.52 0 100 2.24 100 5 c\n100 45 l\n100 47.76 95.52 50 90 50 c\n"
            "10 50 l\n4.48 50 0 47.76 0 45 c\n0 5 l\n0 2.24 4.48 0 10 0 c\nh\n");
}

TEST_F(PdfCanvas, DrawXObjectNamesTheImageInThePageResources) {
  auto* image = new TPdfXObject(&document);
  // RegisterXObject raises for an object without this entry, so it has to be set first.
  image->Attributes().Put("Type", new TPdfName("XObject"));
  document.RegisterXObject(image, "Im");
  canvas->DrawXObject("Im", 10, 20, 100, 50);
  EXPECT_EQ(Content(),
            "q\n100.000000 0.000000 0.000000 50.000000 10.000000 20.000000 cm\n/Im Do\nQ\n");
  // The clip rectangle is set inside q and Q, so it ends with this image.
  canvas->DrawXObjectClipped("Im", 10, 20, 100, 50, 0, 0, 5, 5);
  EXPECT_EQ(Content(),
            "q\n0 0 5 5 re\nW\nn\n100.000000 0.000000 0.000000 50.000000 10.000000 20.000000 cm\n"
            "/Im Do\nQ\n");
  EXPECT_EQ(canvas->CurrentPage()->ResourceDict("XObject")->Find("Im"), image);
  try {
    canvas->DrawXObject("Nope", 0, 0, 1, 1);
    FAIL();
  } catch (const EPdfInvalidValue& e) {
    EXPECT_EQ(e.Message(), u"DrawXObject: unknown Nope");
  }
  // "Im" is still registered in the document; what is missing now is the page's own dictionary,
  // hence the different message.
  canvas->CurrentPage()->FindAs<TPdfDictionary>("Resources")->Remove("XObject");
  try {
    canvas->DrawXObject("Im", 0, 0, 1, 1);
    FAIL();
  } catch (const EPdfInvalidValue& e) {
    EXPECT_EQ(e.Message(), u"DrawXObject: no XObject");
  }
}

TEST_F(PdfCanvas, DeviceCoordinatesMapIntoPageSpace) {
  EXPECT_DOUBLE_EQ(canvas->PageHeight, 842);
  EXPECT_DOUBLE_EQ(canvas->PointsPerPixel, 0.75);
  // A 793 x 1123 reference canvas onto an A4 page.
  canvas->Scale = 0.75;
  EXPECT_DOUBLE_EQ(canvas->DeviceToPageX(100), 75);
  // Device y grows downwards and page y upwards, so the scaled distance is taken from the page
  // height.
  EXPECT_DOUBLE_EQ(canvas->DeviceToPageY(100), 842 - 75);
  canvas->WindowExtentX = 200;
  canvas->ViewportExtentX = 100;
  canvas->WindowOriginX = 10;
  canvas->ViewportOriginX = 4;
  canvas->WorldScaleX = 2;
  canvas->WorldTranslationX = 1;
  canvas->PageOffsetX = 3;
  // Window and viewport come first, then the world transform, the scale and the page offset: 30
  // gives 20, 10, 14, 29, 21.75 and at last 24.75.
  EXPECT_DOUBLE_EQ(canvas->DeviceToPageX(30), ((20 * 0.5 + 4) * 2 + 1) * 0.75 + 3);
  canvas->WindowExtentY = 0;  // a zero extent counts as 1
  EXPECT_DOUBLE_EQ(canvas->DeviceToPageY(4), 842 - 3);
  TPdfBox box = canvas->DeviceRectToBox({0, 0, 8, 4});
  // Top is the edge with the smaller page y: device y 4 lies 3 points below the page top.
  EXPECT_DOUBLE_EQ(box.Top, 842 - 3);
  EXPECT_DOUBLE_EQ(box.Height, 3);
  EXPECT_DOUBLE_EQ(box.Left, canvas->DeviceToPageX(0));
  // x runs 10, 0, 4, 9, 6.75, 9.75. The point becomes a tiny rectangle, and no paint operator
  // follows it.
  canvas->PointDevice(10, 4);
  EXPECT_EQ(Content(), "9.75 839 0.01 0.01 re\n");
}

TEST(PdfCanvasWithoutPage, RaisesOnGetPageButWritesNothing) {
  TPdfDocument document;
  TPdfCanvas* canvas = document.Canvas();
  EXPECT_THROW(canvas->GetPage(), EPdfInvalidOperation);
  canvas->MoveTo(1, 1);
  canvas->SetHorizScaling(50);
  canvas->Ellipse(0, 0, 1, 1);
  EXPECT_EQ(canvas->Contents(), nullptr);
}
