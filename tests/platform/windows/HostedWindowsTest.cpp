// Windows of other objects hosted in a control: a page-canvas-like scroll window and a list
// view inside a control's area, and what happens when the control or its form goes first.
#include "platform/windows/Controls.h"
#include "platform/windows/ListView.h"
#include "platform/windows/ScrollWindow.h"

#include "platform/gdi/Graphics.h"
#include "platform/image/PixelImage.h"
#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"

#include "ShownArea.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A page canvas's window in miniature: paints red, records the mouse.
struct TPageWindow {
  TScrollWindow window;
  int paints = 0;
  std::vector<std::string> mouse;
  TPageWindow() {
    window.OnPaint = [this](TCanvas& canvas, const TRect& r) {
      ++paints;
      canvas.Brush().SetColor(clRed);
      canvas.FillRect(r);
    };
    window.OnMouseDown = [this](TMouseButton b, TShiftState, int x, int y) {
      mouse.push_back("down " + std::to_string(int(b)) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    window.OnMouseUp = [this](TMouseButton, TShiftState, int x, int y) {
      mouse.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    };
  }
};

// A control that counts its paints.
struct TCountingControl : TCustomControl {
  int paints = 0;
  void Paint() override {
    ++paints;
    TCustomControl::Paint();
  }
};

}  // namespace

TEST(HostedWindows, ScrollWindowInAControlPaintsAndTakesTheMouse) {
  TShownArea shown(300, 200, {20, 10, 220, 160});
  TCustomControl& area = shown.area;
  TPageWindow page;
  EXPECT_FALSE(page.window.HasParent());
  page.window.SetParentControl(&area);
  page.window.SetBounds(5, 5, 60, 40);
  page.window.Show();
  EXPECT_TRUE(page.window.HasParent());
  EXPECT_EQ(page.window.ParentControl(), &area);
  EXPECT_TRUE(page.window.Visible());
  Application()->ProcessMessages();

  EXPECT_GT(page.paints, 0);
  const TPixelImage& backing = page.window.BackingImage();
  ASSERT_EQ(backing.Width(), 60);
  ASSERT_EQ(backing.Height(), 40);
  EXPECT_EQ(backing.Pixel(30, 20), 0xFFFF0000u);

  page.window.SimulateMouseDown(TMouseButton::mbLeft, 7, 8);
  page.window.SimulateMouseUp(TMouseButton::mbLeft, 9, 8);
  EXPECT_EQ(page.mouse, (std::vector<std::string>{"down 0 7,8", "up 9,8"}));

  // Taken out, it goes back to the hidden host.
  page.window.SetParentControl(nullptr);
  EXPECT_FALSE(page.window.HasParent());
  EXPECT_FALSE(page.window.Visible());
}

// The edge of a bordered window is not part of its client area: positions come back as they
// were simulated, also at the ends of the int range.
TEST(HostedWindows, ABorderedWindowTakesTheMouseInClientCoordinates) {
  TShownArea shown(300, 200, {20, 10, 220, 160});
  TPageWindow page;
  page.window.SetParentControl(&shown.area);
  page.window.SetBorderStyle(bsSingle);
  page.window.SetBounds(5, 5, 60, 40);
  page.window.Show();
  Application()->ProcessMessages();
  constexpr int kMax = 2147483647, kMin = -kMax - 1;
  const TPoint points[] = {{7, 8}, {0, 0}, {kMax, kMax}, {kMin, kMin}, {kMax - 1, kMin + 1}};
  for (const TPoint& p : points) {
    page.mouse.clear();
    page.window.SimulateMouseDown(TMouseButton::mbLeft, p.X, p.Y);
    page.window.SimulateMouseUp(TMouseButton::mbLeft, p.X, p.Y);
    const std::string at = std::to_string(p.X) + "," + std::to_string(p.Y);
    EXPECT_EQ(page.mouse, (std::vector<std::string>{"down 0 " + at, "up " + at}));
  }
}

TEST(HostedWindows, HostedWindowsOutliveTheirControlAndItsForm) {
  TPageWindow page;
  TCustomListView list;
  {
    auto area = std::make_unique<TCustomControl>();
    page.window.SetParentControl(area.get());
    list.SetParentControl(area.get());
    list.SetBounds(0, 0, 80, 60);
    list.ShowWindow();
    EXPECT_TRUE(list.HandleAllocated());
  }
  EXPECT_FALSE(page.window.HasParent()) << "the control went first";
  {
    TCustomControl area;
    {
      TForm form;
      area.SetParent(&form);
      page.window.SetParentControl(&area);
      list.SetParentControl(&area);
    }
    EXPECT_FALSE(page.window.HasParent()) << "the form took the control's window";
  }
  // Both windows still work.
  page.window.SetBounds(0, 0, 20, 10);
  page.window.Invalidate();
  page.window.Update();
  EXPECT_EQ(page.window.BackingImage().Pixel(1, 1), 0xFFFF0000u);
  list.SetBounds(0, 0, 50, 50);
  list.ShowWindow();
  list.HideWindow();
}

// A window that paints all its pixels spares the control behind it the repaint, except while a
// scroll bar leaves part of it unpainted.
TEST(HostedWindows, AnOpaqueWindowIsNotPaintedOver) {
  TShownArea<TCountingControl> shown(300, 200, {20, 10, 220, 160});
  TCountingControl& area = shown.area;
  TPageWindow page;
  page.window.SetParentControl(&area);
  page.window.SetBounds(0, 0, 200, 150);
  page.window.Show();
  Application()->ProcessMessages();
  auto areaPaintsOnRepaint = [&] {
    area.paints = 0;
    page.window.Invalidate();
    Application()->ProcessMessages();
    return area.paints;
  };
  EXPECT_GT(areaPaintsOnRepaint(), 0) << "a window that may leave pixels unpainted";
  page.window.SetOpaque(true);
  const int windowPaints = page.paints;
  EXPECT_EQ(areaPaintsOnRepaint(), 0);
  EXPECT_GT(page.paints, windowPaints);
  EXPECT_EQ(page.window.BackingImage().Pixel(100, 75), 0xFFFF0000u);
  page.window.SetRange(false, 1000);
  ASSERT_TRUE(page.window.ScrollBarVisible(false));
  EXPECT_GT(areaPaintsOnRepaint(), 0) << "the bar's place is the control's";
  page.window.SetRange(false, 0);
  EXPECT_EQ(areaPaintsOnRepaint(), 0);
}
