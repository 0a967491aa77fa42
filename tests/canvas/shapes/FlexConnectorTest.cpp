// The connector: link texts of its ends, attaching and the locked rectangle, re-routing when a
// linked control moves, the stream, and the gap settings.
#include "canvas/shapes/FlexConnector.h"

#include "canvas/base/ControlWalk.h"
#include "canvas/base/LinkPointProp.h"
#include "canvas/history/PanelHistory.h"
#include "canvas/history/PanelHistoryGroups.h"
#include "canvas/shapes/FlexBox.h"
#include "canvas/shapes/ShapeTestPanel.h"

#include <functional>
#include <memory>

namespace {
// The members are created in this order, which makes Left, Right and the connector controls 0, 1
// and 2 of the scheme; the round trip test finds them by those indexes. The boxes leave a gap from
// x = 50000 to 100000, whose middle, 75000, is where a bent route turns.
struct FlexConnectorTest : ShapeTestPanel {
  TFlexBox* left = New<TFlexBox>({10000, 10000, 50000, 50000});
  TFlexBox* right = New<TFlexBox>({100000, 10000, 140000, 50000});
  TFlexConnector* connector = New<TFlexConnector>({0, 0, 0, 0});

  FlexConnectorTest() {
    left->SetName(u"Left");
    right->SetName(u"Right");
  }
  // Attaches both ends: A on the right edge of Left, B on the left edge of Right.
  void Attach(int YA = 30000, int YB = 30000) {
    // The link points are document coordinates. The default height, 30000, is the middle of both
    // boxes and gives a straight route; different heights for the two ends force a bend.
    connector->LinkAProp()->SetLinkPoint({50000, YA});
    connector->LinkAProp()->SetLinkedControl(left);
    connector->LinkBProp()->SetLinkPoint({100000, YB});
    connector->LinkBProp()->SetLinkedControl(right);
    connector->Reroute();
  }
  // GetPointsEx gives points relative to the connector's rectangle, and that rectangle changes
  // with the route. Adding its top left corner makes paths comparable before and after a move.
  TPointArray Absolute() {
    TPointArray p;
    TPointTypeArray t;
    connector->GetPointsEx(p, t);
    TRect doc = connector->DocRect();
    for (TPoint& q : p) q = {q.X + doc.Left, q.Y + doc.Top};
    return p;
  }
};
}  // namespace

TEST_F(FlexConnectorTest, NewConnectorIsAFreeOrthogonalThreePointCurve) {
  EXPECT_EQ(connector->PointCount(), 3);
  EXPECT_TRUE(connector->Ortogonal());
  EXPECT_EQ(connector->RerouteMode(), rmAlways);
  EXPECT_FALSE(connector->HasLinks());
  EXPECT_TRUE(FlexControlClass<TFlexConnector>()->IsConnectorControl());
  TLinkPointProp *a = nullptr, *b = nullptr;
  connector->GetLinkProps(a, b);
  EXPECT_EQ(a, connector->LinkAProp());
  EXPECT_EQ(b, connector->LinkBProp());
  // Both variables still hold the connector's properties from the call above, so a null here shows
  // that the box's answer overwrites the pointer instead of leaving it alone.
  left->GetLinkProps(a, b);
  EXPECT_EQ(a, nullptr) << "other controls have no link properties";
}

TEST_F(FlexConnectorTest, LinkTexts) {
  TLinkPointProp* link = connector->LinkAProp();
  // A link text is a backslash, the control's identifier and optionally a colon and a name. The
  // identifier alone finds the control. A text with a property behind it, an unknown identifier, a
  // leading document name or the connector's own identifier leaves the link as it was, while an
  // empty text clears it.
  struct Row {
    String text;
    TFlexControl* target;
  } rows[] = {
      {u"\\" + IntToStr(left->ID()) + u":Left", left},
      {u"\\" + IntToStr(right->ID()), right},
      {u"\\" + IntToStr(left->ID()) + u":AnyName", left},
      {u"\\" + IntToStr(right->ID()) + u"\\Width", left},
      {u"\\999999:Nobody", left},
      {u"Document\\" + IntToStr(right->ID()) + u":Right", left},
      {u"\\" + IntToStr(connector->ID()) + u":Connector", left},
      {u"", nullptr},
  };
  for (const Row& r : rows) {
    // The rows that expect a refused text to change nothing need a link to keep, so it is put on
    // Left first. The rows that lead to Right or to no control start from the Left link of the row
    // before them.
    if (r.target == left) link->SetLinkedControl(left);
    link->SetValue(r.text);
    EXPECT_EQ(link->LinkedControl(), r.target) << StringToUtf8(r.text);
  }
  link->SetLinkedControl(left);
  EXPECT_EQ(link->Value(), u"\\" + IntToStr(left->ID()) + u":Left");
  EXPECT_EQ(left->LinkPointCount(), 1) << "the attached end is one link point of its control";
  link->SetLinkedControl(right);
  EXPECT_EQ(left->LinkPointCount(), 0);
  EXPECT_EQ(right->LinkPointCount(), 1) << "re-attaching moves the registration";
  // The old identifier is kept because SetID replaces it. The link's text is expected to follow
  // without the link being set again.
  std::uint32_t old = right->ID();
  right->SetID(old + 100);
  EXPECT_EQ(link->Value(), u"\\" + IntToStr(old + 100) + u":Right") << "a new identifier rebuilds the text";
  // Freeing the linked control clears the link from the control's side. The fixture's pointer to
  // Right must not be used after this line.
  right->Free();
  EXPECT_EQ(link->LinkedControl(), nullptr);
  EXPECT_EQ(link->Value(), u"");
}

TEST_F(FlexConnectorTest, AttachedConnectorIsLockedAndFollowsItsControls) {
  Attach();
  EXPECT_TRUE(connector->Blocked());
  EXPECT_EQ(Absolute(), (TPointArray{{50000, 30000}, {100000, 30000}})) << "facing exits at one height";
  TRect before = connector->DocRect();
  // Neither call reports a failure; comparing the rectangle afterwards is how the test sees that
  // they had no effect.
  connector->SetDocRectValue({0, 0, 5000, 5000});
  connector->Translate({{0, 0}, 90, false});
  EXPECT_EQ(connector->DocRect(), before) << "a locked rectangle ignores moves and turns";

  // The box goes down by 20000 and takes its link point from y = 30000 to 50000. No Reroute call
  // is needed: moving the linked control starts it. The bend lies at (50000 + 100000) / 2 = 75000.
  right->SetDocRectValue({100000, 30000, 140000, 70000});
  EXPECT_EQ(Absolute(), (TPointArray{{50000, 30000}, {75000, 30000}, {75000, 50000}, {100000, 50000}}))
      << "the end follows the moved control and the route bends halfway";
  connector->LinkAProp()->SetLinkedControl(nullptr);
  connector->LinkBProp()->SetLinkedControl(nullptr);
  EXPECT_FALSE(connector->Blocked()) << "free ends unlock the rectangle";
}

TEST_F(FlexConnectorTest, SettingsAndTheMinimalGap) {
  // The ends are at different heights, so the route has inner points when the mode is switched to
  // rmNever below.
  Attach(30000, 40000);
  struct Row {
    const char* name;
    int gap;
    int stored;
  } rows[] = {{"a negative gap is stored as 0", -5, 0}, {"a gap of its own", 3000, 3000}};
  for (const Row& r : rows) {
    connector->MinimalGapProp()->SetValue(r.gap);
    EXPECT_EQ(connector->MinimalGapProp()->Value(), r.stored) << r.name;
  }
  // The mode has to change before the box moves, as rmAlways would route the path anew. Right goes
  // down by 10000, so the end on it goes from y = 40000 to 50000 while the end on Left stays.
  connector->SetRerouteMode(rmNever);
  TPointArray kept = Absolute();
  right->SetDocRectValue({100000, 20000, 140000, 60000});
  EXPECT_EQ(Absolute().front(), kept.front());
  EXPECT_EQ(Absolute().back(), (TPoint{100000, 50000})) << "rmNever only moves the ends";
}

TEST_F(FlexConnectorTest, RoundTripKeepsTheLinks) {
  Attach();
  connector->SetRerouteMode(rmAsNeeded);
  connector->MinimalGapProp()->SetValue(2000);
  std::string text = Save(panel);
  EXPECT_NE(text.find("LinkA = \\"), std::string::npos) << text;
  EXPECT_NE(text.find("RerouteMode = AsNeeded"), std::string::npos) << text;
  TFlexPanel copy;
  ASSERT_NE(Load<TFlexControl>(copy, text), nullptr);
  auto* loaded = dynamic_cast<TFlexConnector*>(copy.ActiveScheme()->GetControl(2));
  ASSERT_NE(loaded, nullptr);
  // The links must lead to the controls of the loaded panel, not to those of the panel that was
  // saved.
  EXPECT_EQ(loaded->LinkAProp()->LinkedControl(), copy.ActiveScheme()->GetControl(0));
  EXPECT_EQ(loaded->LinkBProp()->LinkedControl(), copy.ActiveScheme()->GetControl(1));
  EXPECT_TRUE(loaded->Blocked());
  EXPECT_EQ(loaded->DocRect(), connector->DocRect());
  EXPECT_EQ(Save(copy), text);
}

TEST_F(FlexConnectorTest, EditingInnerPointsStopsAutomaticRouting) {
  // The path goes right, down and right again. Points 1 and 2 are the inner corners, joined by the
  // vertical segment at x = 20000; points 0 and 3 are the free ends.
  const TPointArray path{{0, 0}, {20000, 0}, {20000, 20000}, {40000, 20000}};
  const TPointTypeArray types{ptNode, ptNode, ptNode, ptEndNode};
  // The edit returns whether it took effect, which is compared with the row's flag. The resulting
  // points are relative to the connector's rectangle, so a path that loses its leftmost part
  // starts at x = 0 again.
  struct Row {
    const char* name;
    std::function<bool(TFlexConnector*)> edit;
    bool changed;
    TRerouteMode mode;
    TPointArray result;
  } rows[] = {
      {"dragging an inner corner drags its neighbours along",
       [](TFlexConnector* c) {
         // Point 2 moves to x = 25000 and takes point 1 with it, which keeps the segment between
         // them vertical. The 3000 downwards is dropped, because the next point is the connector's
         // end and stays at y = 20000.
         TPoint d{5000, 3000};
         return c->MovePathPoints(2, d, {}, false, false);
       },
       true, rmNever, {{0, 0}, {25000, 0}, {25000, 20000}, {40000, 20000}}},
      {"a vertical segment moves sideways only; outside point editing the mode stays",
       [](TFlexConnector* c) {
         // Of this offset only the 3000 across the segment counts; the 9000 along it is ignored.
         TPoint d{3000, 9000};
         return c->MovePathSegment(1, 2, 0.5, d);
       },
       true, rmAlways, {{0, 0}, {23000, 0}, {23000, 20000}, {40000, 20000}}},
      {"inserting makes a coincident pair",
       [](TFlexConnector* c) { return c->InsertNearestPoint({20000, 10000}) == 2; }, true, rmNever,
       {{0, 0}, {20000, 0}, {20000, 10000}, {20000, 10000}, {20000, 20000}, {40000, 20000}}},
      {"an inner corner without a twin is not deleted",
       [](TFlexConnector* c) {
         // The count stays at 4, so the comparison with 3 gives false, and the refused deletion
         // also leaves the routing mode alone.
         c->DeletePoint(1);
         return c->PointCount() == 3;
       },
       false, rmAlways, {{0, 0}, {20000, 0}, {20000, 20000}, {40000, 20000}}},
      {"the first point of a connector is deleted alone",
       [](TFlexConnector* c) {
         // The path left over runs from (20000, 0) to (40000, 20000); with the rectangle's left
         // edge now at 20000 it reads as (0, 0) to (20000, 20000).
         c->DeletePoint(0);
         return c->PointCount() == 3;
       },
       true, rmNever, {{0, 0}, {0, 20000}, {20000, 20000}}},
  };
  for (const Row& r : rows) {
    // Several edits switch the mode to rmNever, so it is set back for each row. Setting the points
    // does not change it, as the rows that still expect rmAlways show.
    connector->SetRerouteMode(rmAlways);
    connector->SetPointsEx(path, types);
    EXPECT_EQ(r.edit(connector), r.changed) << r.name;
    EXPECT_EQ(connector->RerouteMode(), r.mode) << r.name;
    TPointArray points;
    TPointTypeArray now;
    connector->GetPointsEx(points, now);
    EXPECT_EQ(points, r.result) << r.name;
  }
  connector->SetPointsEx({{0, 0}, {20000, 0}, {20000, 20000}}, {ptNode, ptNode, ptEndNode});
  // The offset is passed in and out: the call puts the movement really made into it, which is zero
  // when the point can't move.
  TPoint d{5000, 5000};
  EXPECT_FALSE(connector->MovePathPoints(1, d, {}, false, false)) << "a three-point connector's middle stays";
  EXPECT_EQ(d, (TPoint{0, 0}));
}

TEST_F(FlexConnectorTest, DraggedCornerKeepsTheSegmentsOrthogonal) {
  connector->SetRerouteMode(rmNever);
  connector->SetPointsEx({{0, 0}, {20000, 0}, {20000, 20000}, {40000, 20000}, {40000, 40000}},
                         {ptNode, ptNode, ptNode, ptNode, ptEndNode});
  // Both neighbours of point 2 are inner corners here, so both parts of the offset are used: point
  // 1 takes the new x, 25000, and point 3 the new y, 23000. The two ends keep their places.
  TPoint d{5000, 3000};
  ASSERT_TRUE(connector->MovePathPoints(2, d, {}, false, false));
  EXPECT_EQ(Absolute(), (TPointArray{{0, 0}, {25000, 0}, {25000, 23000}, {40000, 23000}, {40000, 40000}}));
}

TEST_F(FlexConnectorTest, DrawingAConnectorAttachesItsEndsToOfferedLinkPoints) {
  // The fixture's own connector goes first, so the one drawn by the mouse is the last control of
  // the scheme.
  connector->Free();
  panel.SetInDesign(true);
  panel.SetCreatingControlClass(FlexControlClass<TFlexConnector>());
  TScrollWindow& window = panel.Window();
  // The mouse works in window pixels, 1000 document units each. (52, 31) is 2 and 1 pixels away
  // from Left's right edge middle, which is index 3 in the box's clockwise list.
  window.SimulateMouseMove(52, 31);
  EXPECT_EQ(panel.DefaultLinkPoint().Control, left) << "the nearest link point within 8 pixels";
  EXPECT_EQ(panel.DefaultLinkPoint().Index, 3);
  EXPECT_EQ(panel.DefaultLinkPoint().DocPos, (TPoint{50000, 30000}));
  window.SimulateMouseMove(75, 31);
  EXPECT_EQ(panel.DefaultLinkPoint().Index, -1) << "nothing near";
  // The move to x = 75 cleared the offer, so the mouse has to return before the button goes down;
  // pressing it attaches end A to the point offered at that moment.
  window.SimulateMouseMove(52, 31);
  window.SimulateMouseDown(TMouseButton::mbLeft, 52, 31);
  // The connector already exists between press and release, with its first end linked.
  auto* made = dynamic_cast<TFlexConnector*>(panel.ActiveScheme()->GetControl(panel.ActiveScheme()->Count() - 1));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->LinkAProp()->LinkedControl(), left);
  window.SimulateMouseMove(80, 31, ssLeft);
  window.SimulateMouseMove(99, 29, ssLeft);
  EXPECT_EQ(panel.DefaultLinkPoint().Control, right);
  window.SimulateMouseUp(TMouseButton::mbLeft, 99, 29);
  EXPECT_EQ(made->LinkBProp()->LinkedControl(), right) << "released on an offered point";
  EXPECT_TRUE(made->Blocked());
  TPointArray p;
  TPointTypeArray t;
  made->GetPointsEx(p, t);
  TRect doc = made->DocRect();
  // The ends lie exactly on the offered link points and not at the mouse positions, (52000, 31000)
  // and (99000, 29000).
  EXPECT_EQ((TPoint{p.front().X + doc.Left, p.front().Y + doc.Top}), (TPoint{50000, 30000}));
  EXPECT_EQ((TPoint{p.back().X + doc.Left, p.back().Y + doc.Top}), (TPoint{100000, 30000}));
}

TEST_F(FlexConnectorTest, UndoOfAMoveBringsTheRouteBack) {
  Attach();
  TPointArray before = Absolute();
  // Recording starts after the connector is attached, so the history holds just the move made
  // below.
  panel.History()->SetActive(true);
  panel.History()->Clear();
  // The window records a move as one group; the re-route joins it.
  auto* history = dynamic_cast<TFlexPanelHistory*>(panel.History());
  ASSERT_NE(history, nullptr);
  THistoryActionClass move = HistoryActionClass<TPanelSizeMoveHistoryGroup>();
  // The class that opens the group must also close it. Moving Right re-routes the connector inside
  // SetDocRectValue, while the group is still open, and so both changes are undone together.
  history->BeginPanelGroup(move);
  right->SetDocRectValue({100000, 30000, 140000, 70000});
  history->EndPanelGroup(move);
  ASSERT_NE(Absolute(), before);
  EXPECT_EQ(panel.History()->ActionCount(), 1) << "the move and its re-route are one step";
  ASSERT_TRUE(panel.History()->Undo());
  EXPECT_EQ(right->DocRect(), (TRect{100000, 10000, 140000, 50000}));
  EXPECT_EQ(Absolute(), before);
}

TEST_F(FlexConnectorTest, GuideShowsWhereAPointWouldBeInserted) {
  connector->SetPointsEx({{0, 0}, {20000, 0}, {20000, 20000}}, {ptNode, ptNode, ptEndNode});
  TFlexEditPointGuide guide;
  // The position is half a pixel off the first segment and is projected onto it, giving (10000,
  // 0). The guide lists the segment's two ends around the new point but marks only the new point
  // as visible.
  connector->GetEditPointGuide({10000, 500}, guide);
  ASSERT_EQ(guide.Count, 3);
  EXPECT_EQ(guide.Points, (TPointArray{{0, 0}, {10000, 0}, {20000, 0}}));
  EXPECT_EQ(guide.NewPoint, (TPoint{10000, 0}));
  EXPECT_EQ(guide.Visible, (TSelectedArray{false, true, false}));
  connector->GetEditPointGuide({20000, 0}, guide);
  EXPECT_EQ(guide.Count, 0) << "on a node nothing is offered";
}

// A connector whose end names one of its own containers: the link is refused when read, and the
// document goes without touching freed controls, loaded as a new document or added to one.
TEST(FlexConnectorLinks, ALinkToAnOwnContainerIsRefusedWhenRead) {
  // In the first text the connector names the scheme it lies in, in the second the box around it.
  // The second one stops right after the link, without the closing lines.
  struct Row {
    const char* name;
    TFlexLoadFunc func;
    std::string text;
  } rows[] = {
      {"its own scheme, new document", lfNew,
       "document D\r\n  object Scheme1: TFlexScheme\r\n    ID = 6\r\n    object C2: TFlexConnector\r\n"
       "      LinkA = \\6:Scheme1\r\n    end\r\n  end\r\nend\r\n"},
      {"the box that holds it, added", lfAdd,
       "document Document\r\n  object Layer1: TFlexLayer\r\n  end\r\n  object Box1: TFlexBox\r\n    ID = 4\r\n"
       "    object Layer1: TFlexLayer\r\n    end\r\n    object Connector1: TFlexConnector\r\n"
       "      LinkA = \\4:Box1"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The panel is held by a pointer so that it can be destroyed inside the loop, after its
    // controls have been looked at.
    auto panel = std::make_unique<TFlexPanel>();
    TMemoryStream stream(r.text);
    TFlexFiler filer(stream);
    try {
      panel->LoadFromFiler(filer, r.func);
    } catch (const Exception&) {
      // a cut-off stream may fail; what was read must still go cleanly
    }
    // The walk counts the connectors as well as checking their links: if none had been read, there
    // would be no link to check and the test would prove nothing.
    TPassControlRec rec;
    int connectors = 0;
    for (TFlexControl* c = PassControlsBegin(panel->Schemes(), rec); c; c = PassControlsNext(rec))
      if (auto* connector = dynamic_cast<TFlexConnector*>(c)) {
        ++connectors;
        EXPECT_EQ(connector->LinkAProp()->LinkedControl(), nullptr);
      }
    PassControlsEnd(rec);
    EXPECT_EQ(connectors, 1);
    panel.reset();  // under the address sanitizer, a read of freed memory fails here
  }
}

// However a connector came to sit inside the control its end is attached to, freeing the
// container frees the connector without reading the link point it held.
TEST_F(FlexConnectorTest, AConnectorInsideItsLinkedControlGoesWithIt) {
  // The link is made while the connector still lies beside the box, and only then is the connector
  // moved into it. This reaches the nesting without a stream.
  connector->LinkAProp()->SetLinkPoint({50000, 30000});
  connector->LinkAProp()->SetLinkedControl(left);
  ASSERT_EQ(left->LinkPointCount(), 1);
  left->Add(connector);
  ASSERT_EQ(connector->Parent(), left);
  left->Free();
  // Right is the one control left in the scheme, as the connector went with Left. Both fixture
  // pointers, left and connector, are dangling from here on.
  EXPECT_EQ(panel.ActiveScheme()->Count(), 1);
  EXPECT_EQ(right->LinkPointCount(), 0);
}
