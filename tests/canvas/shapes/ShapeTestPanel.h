// A 200 x 200 pixel canvas window at 100 % for the shape tests, with a text-stream round trip.
#pragma once

#include "canvas/panel/FlexPanel.h"
#include "canvas/stream/FlexFiler.h"
#include "canvas/panel/PanelPaintSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

struct ShapeTestPanel : ::testing::Test {
  TScrollWindow host;
  TFlexPanel panel{&host};

  ShapeTestPanel() {
    panel.Window().SetBounds(0, 0, 200, 200);
    panel.SetDocWidth(200000);
    panel.SetDocHeight(200000);
  }
  template <class T>
  T* New(const TRect& R) {
    T* control = TFlexControl::Create<T>(&panel, panel.ActiveScheme(), panel.ActiveLayer());
    control->SetDocRectValue(R);
    return control;
  }
  static std::string Save(TFlexPanel& Panel) {
    TMemoryStream stream;
    TFlexFiler filer(stream);
    Panel.SaveToFiler(filer);
    return stream.Data();
  }
  // Loads Text into Into; the first control of its active scheme, as T (null when it is not one).
  template <class T>
  static T* Load(TFlexPanel& Into, const std::string& Text) {
    TMemoryStream stream(Text);
    TFlexFiler filer(stream);
    if (!Into.LoadFromFiler(filer, lfNew) || Into.ActiveScheme()->Count() == 0) return nullptr;
    return dynamic_cast<T*>(Into.ActiveScheme()->GetControl(0));
  }
  // A document holding one control block.
  static std::string Document(const std::string& Block) {
    return "document Document\r\n  object Scheme1: TFlexScheme\r\n" + Block + "  end\r\nend\r\n";
  }
};
