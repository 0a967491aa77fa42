// Drops from other programs onto the image list box: what each kind of drag reports to the
// events, the drop effects, the registration, and the reading of untrusted URI lists.
#include "controls/imagelistbox/AdvSmoothImageListBox.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/HandleException.h"
#include "platform/windows/Controls.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// Keeps copies of what a handler was given, since the drag source arrives by reference and is read
// again only after the drop is over.
struct Report {
  TOleDragSource::TKind Kind;
  String Text;
  std::vector<String> Files;
  int X, Y;
};

// A list box inside a host window, placed away from the host's corner, with both drag events
// recorded. The handlers capture this, so a DropBox must not be copied or moved.
struct DropBox {
  TCustomControl host;
  TAdvSmoothImageListBox box;
  std::vector<Report> drops, overs;

  DropBox() {
    host.SetBounds(0, 0, 700, 500);
    box.SetBounds(20, 30, 400, 300);
    box.SetParent(&host);
    box.SetOleDragDrop(true);
    box.OnOleDragDrop = [this](TAdvSmoothImageListBox*, const TOleDragSource& s, int x, int y) {
      drops.push_back({s.Kind, s.Text, s.Files, x, y});
    };
    // The accept flag is left as it comes in, so recording a drag-over does not change whether the
    // drop goes ahead.
    box.OnOleDragOver = [this](TAdvSmoothImageListBox*, const TOleDragSource& s, int x, int y,
                               TDragState, bool&) {
      overs.push_back({s.Kind, s.Text, s.Files, x, y});
    };
  }
  // Takes the box out of the host before either is destroyed, so neither destructor meets a link
  // to the other. The cast gives the null pointer a definite type for SetParent.
  ~DropBox() { box.SetParent(static_cast<TCustomControl*>(nullptr)); }
};

// The two lines cover both local spellings, an empty host and localhost, and both uses of percent
// escapes: a space and the three UTF-8 bytes of one character.
const TDropFormats kTwoFiles = {
    {"text/uri-list", "file:///photos/a%20b.jpg\r\nfile://localhost/photos/%E5%86%99.png\r\n"}};

}  // namespace

TEST(ImageListBoxDragDrop, TwoFileUrlsFireOneDropWithBothPathsAtScreenCoordinates) {
  DropBox b;
  // The point is given in client coordinates, while the handlers receive screen coordinates, hence
  // the conversion before the comparison.
  ASSERT_TRUE(SimulateDragDrop(b.box, kTwoFiles, 15, 25));
  ASSERT_EQ(b.drops.size(), 1u);
  EXPECT_EQ(b.drops[0].Kind, TOleDragSource::skFiles);
  EXPECT_EQ(b.drops[0].Files, (std::vector<String>{u"/photos/a b.jpg", u"/photos/写.png"}));
  const TPoint screen = b.box.ClientToScreen({15, 25});
  EXPECT_EQ(b.drops[0].X, screen.X);
  EXPECT_EQ(b.drops[0].Y, screen.Y);
  // A drop is preceded by at least one drag-over, which must already report the same files so that
  // a handler can decide by them.
  ASSERT_FALSE(b.overs.empty());
  EXPECT_EQ(b.overs.back().Files, b.drops[0].Files);
}

TEST(ImageListBoxDragDrop, EachKindOfDragReportsItsForms) {
  // The drops are listed in the order the events must fire, as one drag can report more than one
  // form. An empty list with accepted set means the drag is taken but no handler hears of it.
  struct Case {
    const char* name;
    TDropFormats data;
    bool accepted;
    std::vector<std::pair<TOleDragSource::TKind, String>> drops;
  };
  // The grid column and zero byte cases pass a length to std::string, because a string built from
  // a bare literal would end at the first zero byte and lose the rest.
  const Case cases[] = {
      {"a browser's link: the text, then the URL from the same text",
       {{"text/plain", "https://example.org/p.jpg"},
        {"text/uri-list", "https://example.org/p.jpg\r\n"},
        {"text/x-moz-url", "h\0t\0"}},
       true,
       {{TOleDragSource::skText, u"https://example.org/p.jpg"},
        {TOleDragSource::skURL, u"https://example.org/p.jpg"}}},
      {"rich text with plain text: the plain text only",
       {{"text/rtf", "{\\rtf1 x}"}, {"text/plain", "x"}},
       true,
       {{TOleDragSource::skText, u"x"}}},
      {"a grid column with text: taken, reported to no event",
       {{"application/x-quiltbook-grid-column", std::string("\3\0\0\0", 4)},
        {"text/plain", "col"}},
       true,
       {}},
      {"text ends at its first zero byte", {{"text/plain", std::string("ab\0cd", 5)}}, true,
       {{TOleDragSource::skText, u"ab"}}},
      {"no known form", {{"image/png", "\x89PNG"}}, false, {}},
      {"a URI list of remote files only is a URL, not files",
       {{"text/uri-list", "file://server/x.jpg\r\n"}},
       true,
       {{TOleDragSource::skURL, u""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh box for each case keeps the recorded drops of one case out of the next.
    DropBox b;
    EXPECT_EQ(SimulateDragDrop(b.box, c.data, 5, 5), c.accepted);
    // The sizes must agree before the loop, as it uses one index for both lists.
    ASSERT_EQ(b.drops.size(), c.drops.size());
    for (std::size_t i = 0; i < c.drops.size(); ++i) {
      EXPECT_EQ(b.drops[i].Kind, c.drops[i].first);
      EXPECT_EQ(b.drops[i].Text, c.drops[i].second);
    }
  }
}

// The effect parameter works both ways: it comes in as the set of offered effects and goes out as
// the single one chosen. With no key, copy and move together give move, but copy alone gives copy.
TEST(ImageListBoxDragDrop, EffectIsCopyWithCtrlElseMoveWhenOffered) {
  struct Case {
    unsigned keys;
    int offered, effect;
  };
  const Case cases[] = {
      {0, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_MOVE},
      {ssCtrl, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY},
      {0, DROPEFFECT_COPY, DROPEFFECT_COPY},
      {ssShift, DROPEFFECT_MOVE, DROPEFFECT_MOVE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys * 100 + unsigned(c.offered));
    TImageListBoxDropTarget target;
    int effect = c.offered;
    target.DragEnter(kTwoFiles, c.keys, 0, 0, effect);
    EXPECT_EQ(effect, c.effect);
    // Each call overwrites effect with its answer, so the offer is set again before the next one.
    effect = c.offered;
    // DragOver receives no data, so it must follow a DragEnter that has seen the formats.
    target.DragOver(c.keys, 0, 0, effect);
    EXPECT_EQ(effect, c.effect);
    effect = c.offered;
    target.Drop(kTwoFiles, c.keys, 0, 0, effect);
    EXPECT_EQ(effect, c.effect);
  }
  // HTML alone is no known form, so the offered copy is turned down and no data kind is recorded.
  TImageListBoxDropTarget refusing;
  int effect = DROPEFFECT_COPY;
  refusing.DragEnter({{"text/html", "<b>"}}, 0, 0, 0, effect);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_EQ(refusing.DataKinds(), 0u);
}

TEST(ImageListBoxDragDrop, DragOverHandlerCanRefuseTheDrop) {
  DropBox b;
  // Replaces the recording handler. Once it clears accept, the simulated drag reports failure and
  // the drop event must not fire at all.
  b.box.OnOleDragOver = [](TAdvSmoothImageListBox*, const TOleDragSource&, int, int, TDragState,
                           bool& accept) { accept = false; };
  EXPECT_FALSE(SimulateDragDrop(b.box, kTwoFiles, 5, 5));
  EXPECT_TRUE(b.drops.empty());
}

TEST(ImageListBoxDragDrop, RegistrationFollowsTheProperty) {
  DropBox b;
  EXPECT_TRUE(b.box.DragDropRegistered());
  // Clearing the property ends the registration at once, and setting it again restores it on the
  // same window. The single recorded drop comes from the last attempt.
  b.box.SetOleDragDrop(false);
  EXPECT_FALSE(b.box.DragDropRegistered());
  EXPECT_FALSE(SimulateDragDrop(b.box, kTwoFiles, 5, 5));
  EXPECT_TRUE(b.drops.empty());
  b.box.SetOleDragDrop(true);
  EXPECT_TRUE(SimulateDragDrop(b.box, kTwoFiles, 5, 5));
  EXPECT_EQ(b.drops.size(), 1u);
}

TEST(ImageListBoxDragDrop, HandlerFailureStaysOnOurSideOfTheDrop) {
  DropBox b;
  b.box.OnOleDragDrop = [](TAdvSmoothImageListBox*, const TOleDragSource&, int, int) {
    throw Exception(u"handler failed");
  };
  int handled = 0;
  // The new handler refers to a local counter, so the previous handler is kept and put back before
  // the test ends.
  TExceptionHandler old = SetApplicationExceptionHandler([&](std::exception_ptr) { ++handled; });
  // The exception must not leave the drop call, which still reports the drag as taken. The
  // application's handler receives it exactly once.
  EXPECT_TRUE(SimulateDragDrop(b.box, kTwoFiles, 5, 5));
  SetApplicationExceptionHandler(old);
  EXPECT_EQ(handled, 1);
}

TEST(ImageListBoxDragDrop, LocalPathsOfUris) {
  // An empty result means that the URI names no local file. The host must be empty or exactly
  // localhost, so localhostx fails. Escapes are decoded after the query and fragment are cut off,
  // and a broken escape or an encoded zero byte rejects the whole URI.
  const std::pair<const char*, String> cases[] = {
      {"file:///a/b.jpg", u"/a/b.jpg"},
      {"FILE:///x", u"/x"},
      {"file://localhost/a", u"/a"},
      {"file:/a", u"/a"},
      {"file:///a%2Fb", u"/a/b"},
      {"file:///%E3%81%82.png", u"/あ.png"},
      {"file:///a?query#fragment", u"/a"},
      {"file://server/a", u""},
      {"file://localhostx/a", u""},
      {"file:relative", u""},
      {"file://", u""},
      {"http://example.org/a", u""},
      {"file:///a%2", u""},
      {"file:///a%zz", u""},
      {"file:///a%00b", u""},
      {"", u""},
  };
  for (const auto& [uri, path] : cases) {
    SCOPED_TRACE(uri);
    EXPECT_EQ(LocalPathOfUri(uri), path);
  }
}

TEST(ImageListBoxDragDrop, UriListSkipsCommentsAndBlankLines) {
  // The spaces around the first path are trimmed, and the http line yields no path without ending
  // the list. The order of the files is kept.
  const TDropFormats data = {
      {"text/uri-list", "# comment\r\n\r\n  file:///one  \nhttp://x/\r\nfile:///two\r\n"}};
  TEnumFormats reader(data);
  EXPECT_EQ(reader.GetFiles(), (std::vector<String>{u"/one", u"/two"}));
  EXPECT_TRUE(reader.HasURL());
  EXPECT_EQ(reader.Kinds(), unsigned(dkFiles | dkURL));
  // A column of -1 stands for data that holds no grid column, as 0 could be a real one.
  EXPECT_EQ(reader.GetColumn(), -1);
}

TEST(ImageListBoxDragDrop, TheRegistrationEndsWithTheWindow) {
  // The box is declared outside the form's lifetime so that it can still be asked after its window
  // is gone.
  TAdvSmoothImageListBox box;
  auto form = std::make_unique<TForm>();
  box.SetParent(form.get());
  box.SetOleDragDrop(true);
  ASSERT_TRUE(box.DragDropRegistered());
  form.reset();  // takes the list box's window along
  EXPECT_FALSE(box.DragDropRegistered());
  // The property keeps the wish for drops while the registration is lost with the window. The two
  // must not be taken for the same state.
  EXPECT_TRUE(box.OleDragDrop());
  EXPECT_FALSE(SimulateDragDrop(box, kTwoFiles, 5, 5));
}
