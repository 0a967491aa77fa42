// The detail drop-down open with pictures, captions and notes: with QB_SHOT_DIR set the picture
// (the edit with the pop-up painted below it) is saved there as detail.png.
#include "controls/dropdown/AdvDetailDropDown.h"

#include "platform/windows/Forms.h"
#include "support/ShotSupport.h"

#include <gtest/gtest.h>

TEST(DetailShot, OpenListShowsPictureCaptionAndNotesPerRow) {
  TRect area{0, 0, 1280, 800};
  SetScreenWorkAreaForTesting(&area);
  {
    TForm form;
    form.SetBounds(200, 150, 300, 240);
    TCustomControl face;
    face.SetParent(&form);
    face.SetBounds(0, 0, 300, 240);
    face.SetColor(clBtnFace);
    TAdvDetailDropDown dd;
    dd.SetParent(&face);
    dd.SetBounds(20, 20, 220, 21);
    dd.ItemHeight = 36;
    dd.NotesFont().SetColor(0x808080);
    struct Row {
      const char16_t* caption;
      const char16_t* notes;
      TColor colour;
    } rows[] = {{u"りんご", u"赤い<b>果物</b>", 0x0000C0},
                {u"みかん", u"冬の果物", 0x0080FF},
                {u"バナナ", u"黄色い果物", 0x00D0F0},
                {u"ぶどう", u"<i>房</i>で実る", 0x800080}};
    for (const Row& r : rows) {
      TDetailItem* item = dd.Items().Add();
      item->SetCaption(r.caption);
      item->Notes = r.notes;
      TBitmap swatch(24, 24);
      // The corner's white goes transparent; the colour inside stays.
      swatch.Canvas().Brush().SetColor(clWhite);
      swatch.Canvas().FillRect({0, 0, 24, 24});
      swatch.Canvas().Brush().SetColor(r.colour);
      swatch.Canvas().FillRect({2, 2, 22, 22});
      item->Image().SetGraphic(&swatch);
    }
    form.Show();
    dd.SetItemIndex(1);
    dd.ShowDropDown();
    ASSERT_TRUE(dd.DroppedDown());
    TDropDownForm& popup = *dd.DropDownForm();
    const TRect pr = popup.BoundsRect();
    TPixelImage canvas(300, 240);
    face.PaintTo(canvas, 0, 0);
    const TPoint origin = face.ClientToScreen({0, 0});
    popup.Surface().PaintTo(canvas, pr.Left - origin.X, pr.Top - origin.Y);
    // The swatch of the first row shows at its left.
    const TRect row = dd.ItemSelector()->SelectorPanel()->ItemRect(0);
    const TPoint panel = dd.ItemSelector()->SelectorPanel()->ClientToScreen({0, 0});
    const TPoint surface = popup.Surface().ClientToScreen({0, 0});
    const int sx = pr.Left - origin.X + panel.X - surface.X + row.Left + 2 + 12;
    const int sy = pr.Top - origin.Y + panel.Y - surface.Y + row.Top + row.Height() / 2;
    EXPECT_EQ(canvas.Pixel(sx, sy) & 0xFFFFFF, 0xC00000u);
    SaveShot(canvas, u"detail.png");
    dd.HideDropDown(true);
  }
  SetScreenWorkAreaForTesting(nullptr);
}
