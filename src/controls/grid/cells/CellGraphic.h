// TCellGraphic: what turns a cell into a check box, radio group, node, picture, button, progress
// bar or another TCellType kind. It sits in the graphic slot of the cell's TCellProperties; the
// object it carries is freed with it per kind (see the destructor).
#pragma once

#include "controls/grid/cells/GridTypes.h"
#include "platform/gdi/Geometry.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/String.h"

#include <typeinfo>

enum TCellVAlign { vaTop, vaBottom, vaCenter, vaUnderText, vaAboveText, vaFull };
enum TCellHAlign { haLeft, haRight, haCenter, haBeforeText, haAfterText, haFull };
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCellGraphic : public TObject {
public:
  TCellGraphic() = default;
  // Frees the object: for ctBitmap, ctRadio, ctPicture, ctFilePicture and ctBitButton when
  // CellCreated; for ctImages and ctBalloon always; for ctCheckBox, ctDataCheckBox and
  // ctRadioButton when CellAngle = 1 (it holds balloon texts). The icon of ctIcon when
  // CellCreated. Other kinds free nothing.
  ~TCellGraphic() override;
  TCellGraphic(const TCellGraphic&) = delete;
  TCellGraphic& operator=(const TCellGraphic&) = delete;

  TCellType CellType = ctNone;
  TCellVAlign CellVAlign = vaTop;
  TCellHAlign CellHAlign = haLeft;
  int CellIndex = 0;
  bool CellTransparent = false;
  // The graphic owns its object.
  bool CellCreated = false;
  // Made by the grid for one cell, so freed with the cell whatever its kind (virtual and row
  // check boxes placed by their user may be shared and are not).
  bool CellOwned = false;
  // Freed with its cell: every kind but a virtual or row check box the grid did not make.
  bool FreedWithCell() const {
    return CellOwned || (CellType != ctVirtCheckBox && CellType != ctRowCheckBox);
  }
  bool CellBoolean = false;
  int CellAngle = 0;
  double CellValue = 0;
  int CellErrFrom = 0;
  int CellErrLen = 0;
  String CellText;
  // Kind-specific value (expand state, radio index).
  int Value = 0;
  TCheckBoxState CellCheckBoxState = cbUnchecked;

  // The kind's object (a bitmap, picture, TFilePicture, string list, ...); the graphic frees it
  // per the destructor's rule. Replacing does not free the old one.
  template <class T>
  void SetObject(T* Object) {
    FObject = {Object, Object ? &typeid(T) : nullptr, [](void* p) { delete static_cast<T*>(p); }};
  }
  // The object when it is a T, else nullptr.
  template <class T>
  T* Object() const {
    return FObject.type && *FObject.type == typeid(T) ? static_cast<T*>(FObject.ptr) : nullptr;
  }
  bool HasObject() const { return FObject.ptr != nullptr; }
  template <class T>
  void SetIcon(T* Icon) {
    FIcon = {Icon, Icon ? &typeid(T) : nullptr, [](void* p) { delete static_cast<T*>(p); }};
  }
  template <class T>
  T* Icon() const {
    return FIcon.type && *FIcon.type == typeid(T) ? static_cast<T*>(FIcon.ptr) : nullptr;
  }

  // Copies kind, placement, index, flags, values, error range, text and CellCreated; not the
  // object, the icon, Value or CellCheckBoxState.
  void Assign(const TCellGraphic& Source);
  // For ctPicture and ctFilePicture: the size in which the picture is drawn in the available
  // room less the margin CellIndex, by the stretch mode in CellAngle; other kinds leave Size.
  void CalcPictureSize(int AvailWidth, int AvailHeight, TSize& Size) const;

private:
  struct Held {
    void* ptr = nullptr;
    const std::type_info* type = nullptr;
    void (*free)(void*) = nullptr;
    void Release() {
      if (ptr && free) free(ptr);
      ptr = nullptr;
    }
  };
  Held FObject, FIcon;
};
