// The whole document in the text stream: an empty page's lines, a round trip, and failed loads.
#include "canvas/panel/FlexPanel.h"

#include "canvas/base/ControlClasses.h"
#include "canvas/base/FlexTestOwner.h"
#include "canvas/memo/FlexMemo.h"
#include "canvas/memo/MemoProp.h"
#include "canvas/stream/FlexFiler.h"

#include <gtest/gtest.h>

namespace {
// The panel picks the form, so the result is text or binary according to its SaveAsBinary setting.
// Saving also clears Modified, so a test that wants to see that flag must read it before calling
// this.
std::string StreamedText(TFlexPanel& panel) {
  TMemoryStream stream;
  TFlexFiler filer(stream);
  panel.SaveToFiler(filer);
  return stream.Data();
}

// With the default lfNew the loaded document replaces what the panel held. Nothing is caught here:
// a format or read error reaches the caller, which the test of failed loads depends on.
void Load(TFlexPanel& panel, const std::string& text, TFlexLoadFunc func = lfNew) {
  TMemoryStream stream(text);
  TFlexFiler filer(stream);
  panel.LoadFromFiler(filer, func);
}
}  // namespace

TEST(FlexPanelStream, EmptyPageWritesItsLinesAndClearsModified) {
  TFlexPanel panel;
  panel.SetDocWidth(420000);
  panel.SetDocHeight(297000);
  // Read before the save below, which resets the flag.
  EXPECT_TRUE(panel.Modified());
  // The literal fixes the order as well as the values: the layer comes before the scheme although
  // its ID is higher, properties stand in alphabetical order inside an object, and the last line
  // ends in CR LF like the others.
  EXPECT_EQ(StreamedText(panel),
            "document Document\r\n"
            "  Height = 297000\r\n"
            "  ID = 1\r\n"
            "  Version = 170\r\n"
            "  Width = 420000\r\n"
            "  object Layer1: TFlexLayer\r\n"
            "    ID = 3\r\n"
            "    Visible = True\r\n"
            "  end\r\n"
            "  object Scheme1: TFlexScheme\r\n"
            "    Default = True\r\n"
            "    ID = 2\r\n"
            "  end\r\n"
            "end\r\n");
  EXPECT_FALSE(panel.Modified());
}

TEST(FlexPanelStream, ADocumentReadsBackWhole) {
  // The reader makes controls from the class names in the stream, so the class has to be
  // registered before the load. Tests that need it register it themselves and can run alone; in a
  // full run the same class is therefore registered repeatedly.
  RegisterControlClass(FlexControlClass<TFlexTestBox>());
  TFlexPanel panel;
  panel.SetDocWidth(420000);
  panel.SetDocHeight(297000);
  panel.Layers()->New()->SetName(u"Photos");
  // A new panel already has a layer at index 0, so index 1 is the "Photos" layer just added. With
  // the box off the default layer, the name check below shows that the reference to its layer is
  // read back too.
  auto* box = TFlexControl::Create<TFlexTestBox>(&panel, panel.ActiveScheme(), panel.Layers()->GetLayer(1));
  box->SetDocRectValue({10000, 20000, 110000, 60000});
  std::string text = StreamedText(panel);

  TFlexPanel copy;
  Load(copy, text);
  EXPECT_EQ(copy.DocWidth(), 420000);
  EXPECT_EQ(copy.DocHeight(), 297000);
  ASSERT_EQ(copy.ActiveScheme()->Count(), 1);
  EXPECT_EQ(copy.ActiveScheme()->GetControl(0)->Layer()->Name(), u"Photos");
  // Has to come before the next StreamedText, which would clear the flag anyway.
  EXPECT_FALSE(copy.Modified());
  // Comparing the whole text covers what the single checks leave out, such as the box's rectangle
  // and the identifiers.
  EXPECT_EQ(StreamedText(copy), text);
}

TEST(FlexPanelStream, AStreamThatIsNoDocumentLeavesANewEmptyOne) {
  TFlexPanel panel;
  RegisterControlClass(FlexControlClass<TFlexTestBox>());
  // Gives the panel old content, so that the count of 0 after the failed load shows it was dropped
  // even though nothing replaced it.
  TFlexControl::Create<TFlexTestBox>(&panel, panel.ActiveScheme(), panel.ActiveLayer());
  try {
    Load(panel, "clipboard\r\nend\r\n");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Data format error");
  }
  EXPECT_EQ(panel.Schemes()->Count(), 1);
  EXPECT_EQ(panel.ActiveScheme()->Count(), 0);
  // This load fails later than the first, inside a layer already begun. One layer afterwards, and
  // an active one, means that the half-read L did not stay beside the new document's own layer.
  EXPECT_THROW(Load(panel, "document Document\r\n  object L: TFlexLayer\r\n    ID = bad\r\n  end\r\nend\r\n"),
               EReadError);
  EXPECT_EQ(panel.Layers()->Count(), 1);
  EXPECT_NE(panel.ActiveLayer(), nullptr);
}

TEST(FlexPanelStream, TheBinaryFormCarriesADocumentWhole) {
  RegisterControlClass(FlexControlClass<TFlexTestBox>());
  TFlexPanel panel;
  panel.SetDocWidth(420000);
  panel.SetDocHeight(297000);
  auto* memo = TFlexControl::Create<TMyFlexMemo>(&panel, panel.ActiveScheme(), panel.ActiveLayer());
  memo->SetDocRectValue({1000, 2000, 51000, 22000});
  // A line break and characters outside ASCII must survive both forms, as must the negative
  // coordinate of the box further down.
  memo->MemoProp()->SetCaption(u"two words\r\n\u65E5\u672C\u8A9E");
  memo->SetHint(u"first\r\nsecond");
  auto* box = TFlexControl::Create<TFlexTestBox>(&panel, panel.ActiveScheme(), panel.ActiveLayer());
  box->SetDocRectValue({-5, 7, 12, 4294});
  std::string text = StreamedText(panel);

  TFlexPanel loaded;
  Load(loaded, text);
  // The setting follows the form that was read: off after a text load, on after the binary load
  // below.
  EXPECT_FALSE(loaded.SaveAsBinary());
  loaded.SetSaveAsBinary(true);
  std::string binary = StreamedText(loaded);
  // The mark is 12 bytes long: ten letters, then CR and LF.
  EXPECT_EQ(binary.compare(0, 12, "flexbinary\r\n"), 0);

  TFlexPanel again;
  Load(again, binary);
  EXPECT_TRUE(again.SaveAsBinary());
  EXPECT_EQ(StreamedText(again), binary);
  again.SetSaveAsBinary(false);
  // Closes the circle from text to binary and back, so the binary form lost nothing that the text
  // form writes.
  EXPECT_EQ(StreamedText(again), text);
}

TEST(FlexPanelStream, AMisplacedDefaultSchemeDoesNotStayActive) {
  // "gnd" does not close the layer: the scheme is read inside it, cannot be placed there and goes.
  TFlexPanel panel;
  Load(panel,
       "document Document\r\n  object Layer1: TFlexLayer\r\n    ID = 3\r\n  gnd\r\n"
       "  object Scheme1: TFlexScheme\r\n    Default = True\r\n    ID = 2\r\n  end\r\nend\r\n");
  // The misplaced scheme says Default = True, so it may have become active while it was read. Once
  // it is removed, the panel must hold either null or a scheme still in its list.
  TFlexCustomScheme* active = panel.ActiveScheme();
  bool live = active == nullptr;
  // Compares pointers without following them, so the check itself is valid even for a scheme that
  // has been destroyed.
  for (int i = 0; i < panel.Schemes()->Count(); ++i) live = live || panel.Schemes()->GetScheme(i) == active;
  EXPECT_TRUE(live) << "the active scheme is one of the document's";
  if (active) {
    // Calling Count reads through the pointer, which a destroyed scheme would not survive
    // reliably.
    EXPECT_GE(active->Count(), 0);
  }
}

// Layers and schemes read with an empty or a sibling's name: what is written reads back the same.
TEST(FlexPanelStream, ContainerNamesReadBackAsWritten) {
  struct Row {
    const char* name;
    std::string text;
  } rows[] = {
      {"a scheme emptied by a Name line",
       "document D\r\n  object Scheme1: TFlexScheme\r\n  end\r\n  object Scheme1: TFlexScheme\r\n    Name = \r\n"
       "  end\r\nend\r\n"},
      {"two schemes of one name",
       "document D\r\n  object Scheme1: TFlexScheme\r\n  end\r\n  object Scheme1: TFlexScheme\r\n  end\r\nend\r\n"},
      {"a layer emptied by a Name line",
       "document D\r\n  object Layer1: TFlexLayer\r\n  end\r\n  object Layer1: TFlexLayer\r\n    Name = \r\n"
       "  end\r\nend\r\n"},
      {"a scheme without a name",
       "document D\r\n  object : TFlexScheme\r\n  end\r\n  object Scheme: TFlexScheme\r\n  end\r\nend\r\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TFlexPanel first;
    Load(first, r.text);
    // The first load may change names to make them usable, so the rows' own text is not the
    // yardstick. What the first panel saves is, and a second load and save must repeat it exactly.
    std::string saved = StreamedText(first);
    TFlexPanel second;
    Load(second, saved);
    EXPECT_EQ(StreamedText(second), saved);
    for (TFlexControl* container : {static_cast<TFlexControl*>(second.Schemes()), static_cast<TFlexControl*>(second.Layers())})
      for (int i = 0; i < container->Count(); ++i)
        EXPECT_TRUE(container->GetControl(i)->IsNameValid(true, true)) << saved;
  }
}

namespace {
struct TProgressNote {
  int Progress;
  TFlexFilerProcess Process;
  // Lets EXPECT_EQ compare whole vectors of notes in the relay test.
  bool operator==(const TProgressNote&) const = default;
};
}  // namespace

TEST(FlexPanelStream, AssignCopiesTheWholeDocumentReportingZeroToHundred) {
  RegisterControlClass(FlexControlClass<TFlexTestBox>());
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    TFlexPanel source;
    source.SetSaveAsBinary(binary);
    source.Layers()->New()->SetName(u"Photos");
    for (int i = 0; i < 6; ++i) {
      auto* box = TFlexControl::Create<TFlexTestBox>(&source, source.ActiveScheme(), source.Layers()->GetLayer(1));
      box->SetDocRectValue({i * 20000, 0, i * 20000 + 10000, 10000});
    }
    TFlexPanel copy;
    // Content that Assign has to remove; if it stayed, the two texts below would differ.
    TFlexControl::Create<TFlexTestBox>(&copy, copy.ActiveScheme(), copy.ActiveLayer());
    std::vector<TProgressNote> notes;
    copy.OnProgress = [&](TObject*, int p, TFlexFilerProcess process) { notes.push_back({p, process}); };
    copy.Assign(source);
    // Both panels are switched to text after the copy, so the comparison does not depend on the
    // form used for the transfer.
    source.SetSaveAsBinary(false);
    copy.SetSaveAsBinary(false);
    EXPECT_EQ(StreamedText(copy), StreamedText(source)) << "the old content is gone";
    EXPECT_FALSE(copy.Modified());
    // An ASSERT, because notes.back() below needs a vector that is not empty.
    ASSERT_GE(notes.size(), 4u);
    // Starts below zero so that a first report of 0 passes the order check.
    int last = -1;
    bool loading = false;
    for (const TProgressNote& n : notes) {
      EXPECT_EQ(n.Process, ppCopy);
      EXPECT_GE(n.Progress, last) << "never backwards";
      if (n.Progress > 50) loading = true;
      if (!loading) {
        EXPECT_LE(n.Progress, 50);
      }
      last = n.Progress;
    }
    // The binary form is read in blocks: its last report may come a byte range before the end.
    EXPECT_GE(notes.back().Progress, binary ? 99 : 100);
  }
}

TEST(FlexPanelStream, TheProgressRelayMapsAFilersReportsToThePanelsProcess) {
  // Saving and loading each fill half of a copy's range, with the fraction dropped: 81 while
  // saving gives 81 / 2 = 40, and 81 while loading gives 50 + 40 = 90. Reports already marked
  // ppCopy pass unchanged, and a load report during a save, or the reverse, is dropped.
  struct Case {
    TFlexFilerProcess panel, reported;
    int progress;
    std::vector<TProgressNote> relayed;
  } cases[] = {
      {ppLoad, ppLoad, 40, {{40, ppLoad}}},   {ppSave, ppSave, 30, {{30, ppSave}}},
      {ppLoad, ppSave, 40, {}},               {ppSave, ppLoad, 40, {}},
      {ppCopy, ppSave, 81, {{40, ppCopy}}},   {ppCopy, ppLoad, 81, {{90, ppCopy}}},
      {ppCopy, ppLoad, 100, {{100, ppCopy}}}, {ppCopy, ppCopy, 70, {{70, ppCopy}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.panel) + " " + std::to_string(c.reported) + " " + std::to_string(c.progress));
    TFlexPanel panel;
    TMemoryStream stream;
    std::unique_ptr<TFlexFiler> filer = panel.CreateFlexFiler(stream, c.panel);
    std::vector<TProgressNote> relayed;
    TObject* sender = nullptr;
    panel.OnProgress = [&](TObject* s, int p, TFlexFilerProcess process) {
      sender = s;
      relayed.push_back({p, process});
    };
    // Calls the handler that CreateFlexFiler installed, so the mapping is tested without streaming
    // anything.
    filer->OnProgress(filer.get(), c.progress, c.reported);
    EXPECT_EQ(relayed, c.relayed);
    if (!c.relayed.empty()) {
      // The relay passes on the filer as sender, not the panel.
      EXPECT_EQ(sender, filer.get());
    }
  }
}

TEST(FlexPanelStream, AFilerForSavingOrCopyingWritesTheFormAsked) {
  TFlexPanel panel;
  for (TFlexFilerProcess process : {ppSave, ppCopy, ppLoad}) {
    TMemoryStream stream;
    // A filer made for loading does not take the binary request. Load above names no form either,
    // yet reads both, so the form comes from the data.
    EXPECT_EQ(panel.CreateFlexFiler(stream, process, true)->Binary(), process != ppLoad) << process;
    EXPECT_FALSE(panel.CreateFlexFiler(stream, process, false)->Binary()) << process;
  }
}
