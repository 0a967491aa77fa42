// Editing the selected points of a path: which functions a selection allows, and carrying one
// out (move, join two figure ends, break at nodes, close, lines to curves and back).
#pragma once

#include "canvas/path/FlexPath.h"

// The functions allowed for Selected; empty when the three arrays differ in length.
TPathEditFuncs QueryPathEditCaps(const TPointArray& Points, const TPointTypeArray& Types,
                                 const TSelectedArray& Selected);
// Performs Func when the selection allows it; true when the path changed. Params is used by
// pfOffset only (nothing happens without it).
bool ApplyPathEdit(TPointArray& Points, TPointTypeArray& Types, const TSelectedArray& Selected,
                   const TPathEditParams* Params, TPathEditFunc Func);
