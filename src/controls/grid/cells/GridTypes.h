// Enumerations shared by the string grid and its editors; member order is the ordinal order.
#pragma once

#include "platform/windows/Edit.h"

#include <cstdint>

// Horizontal alignment of a cell (the edit control's three justifications).
using TAlignment = TEditAlignment;
// Supplies the plain enumerations by which the grid and its editors name alignments, editor kinds,
// sort styles, cell-graphic kinds and column calculations. The enumerations with explicit powers
// of two are bit flags, combined in the unsigned aliases declared beside them. The others hold one
// choice at a time.
enum TVAlignment { vtaTop, vtaCenter, vtaBottom };

// The in-place editor kinds (43).
enum TEditorType {
  edNormal, edSpinEdit, edComboEdit, edComboList, edEditBtn, edCheckBox, edDateEdit,
  edDateEditUpDown, edTimeEdit, edButton, edDataCheckBox, edNumeric, edPositiveNumeric, edFloat,
  edCapital, edMixedCase, edPassword, edUnitEditBtn, edLowerCase, edUpperCase, edFloatSpinEdit,
  edTimeSpinEdit, edDateSpinEdit, edNumericEditBtn, edFloatEditBtn, edCustom, edRichEdit, edNone,
  edDateTimeEdit, edValidChars, edTrackbarDropDown, edMemoDropDown, edCalculatorDropDown,
  edTimePickerDropDown, edDetailDropDown, edGridDropDown, edColorPickerDropDown,
  edImagePickerDropDown, edAdvGridDropDown, edPositiveFloat, edNumericUnitEditBtn,
  edFloatUnitEditBtn, edMaskEditBtn
};

// The sort styles (21).
enum TSortStyle {
  ssAutomatic, ssAlphabetic, ssNumeric, ssDate, ssAlphaNoCase, ssAlphaCase, ssShortDateEU,
  ssShortDateUS, ssCustom, ssFinancial, ssAnsiAlphaCase, ssAnsiAlphaNoCase, ssRaw, ssHTML,
  ssImages, ssCheckBox, ssDateTime, ssTime, ssAlphaNumeric, ssAlphaNumericNoCase, ssNatural
};

// The kind of a cell graphic (33).
enum TCellType {
  // The check-box kinds are not adjacent (ctCheckBox is 4, ctVirtCheckBox 19, ctTriStateCheckBox
  // 31), so code must test them by name and not by a range. Inserting a member shifts the ordinals
  // after it.
  ctBitmap, ctIcon, ctNone, ctImageList, ctCheckBox, ctDataCheckBox, ctRotated, ctDataImage,
  ctNode, ctRadio, ctEmpty, ctImages, ctPicture, ctFilePicture, ctValue, ctProgress, ctComment,
  ctButton, ctBitButton, ctVirtCheckBox, ctRowCheckBox, ctProgressPie, ctSummary,
  ctRangeIndicator, ctXPProgress, ctInterface, ctScrollbar, ctRadioButton, ctBalloon, ctShape,
  ctRating, ctTriStateCheckBox, ctExpand
};

enum TColumnCalcType {
  acNONE, acSUM, acAVG, acCOUNT, acMIN, acMAX, acSPREAD, acCUSTOM, acDISTINCT, acSTDDEV
};

// Flags to be joined with |: hcNormal and hcSelected together give 5.
enum THoverRowCell : unsigned { hcNormal = 1, hcFixed = 2, hcSelected = 4 };
using THoverRowCells = unsigned;

// One bit per side, so top and bottom together give 9, and 0 means no border.
enum TCellBorder : unsigned { cbTop = 1, cbLeft = 2, cbRight = 4, cbBottom = 8 };
using TCellBorders = unsigned;
enum TCellGradientDirection { GradientVertical, GradientHorizontal };
