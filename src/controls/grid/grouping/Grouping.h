// The grouping settings: header rows before each run of equal values, optional summary rows.
#pragma once

#include "platform/gdi/Colors.h"
#include "platform/runtime/String.h"

struct TGrouping {
  bool MergeHeader = false, MergeSummary = false;
  TColor HeaderColor = clNone, SummaryColor = clNone, HeaderColorTo = clNone, HeaderTextColor = clNone;
  bool Summary = false;
  TColor SummaryTextColor = clNone, SummaryColorTo = clNone;
  bool HeaderUnderline = false, SummaryLine = false;
  int SummaryLineWidth = 2, HeaderLineWidth = 2;
  TColor SummaryLineColor = 0xFF0000, HeaderLineColor = 0xFF0000;
  bool ShowGroupCount = false;
  String GroupCountFormat;
  bool AutoSelectGroup = false, AutoCheckGroup = false;
  // Not Summary, the line widths or the line colours.
  void Assign(const TGrouping& Source);
};
