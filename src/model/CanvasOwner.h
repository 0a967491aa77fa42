// The canvas objects the album model holds, known here by name only, and how the model frees
// the ones it owns.
#pragma once

#include "platform/runtime/Exceptions.h"

class TFlexControl;
class TFlexPanel;

// Frees one kind of canvas object on the model's behalf: the canvas installs the hook when it
// starts (the model cannot delete a class it sees only declared). nullptr until then.
template <class T>
struct TCanvasFreeHook {
  static inline void (*Free)(T*) = nullptr;
};

// Whether a control is a picture control; the canvas installs it with the free hooks. A photo
// takes no control of another class. nullptr until then (the class goes unchecked).
inline bool (*IsPictureControl)(const TFlexControl* Control) = nullptr;

// Frees Obj through its hook; nothing for nullptr. Raises Exception for an object while
// no hook is installed, so that no object is dropped unnoticed.
template <class T>
void FreeCanvasObject(T* Obj) {
  if (!Obj) return;
  if (!TCanvasFreeHook<T>::Free) throw Exception(u"No canvas free hook installed");
  TCanvasFreeHook<T>::Free(Obj);
}

// Sole owner of one canvas object: freed through its hook when replaced or when the owner goes.
template <class T>
class TCanvasOwner {
public:
  TCanvasOwner() = default;
  // Reset guarantees a hook for every object held; one uninstalled since is left alone.
  ~TCanvasOwner() {
    if (FObject && TCanvasFreeHook<T>::Free) TCanvasFreeHook<T>::Free(FObject);
  }
  TCanvasOwner(const TCanvasOwner&) = delete;
  TCanvasOwner& operator=(const TCanvasOwner&) = delete;

  T* Get() const { return FObject; }
  // Frees the object held and takes Obj. Raises, taking nothing, when Obj is set and no hook is
  // installed to free it later.
  void Reset(T* Obj = nullptr) {
    if (Obj && !TCanvasFreeHook<T>::Free) throw Exception(u"No canvas free hook installed");
    T* old = FObject;
    FObject = Obj;
    if (old != Obj) FreeCanvasObject(old);
  }
  // Gives the object up without freeing it; the caller owns it.
  T* Release() {
    T* old = FObject;
    FObject = nullptr;
    return old;
  }

private:
  T* FObject = nullptr;
};
