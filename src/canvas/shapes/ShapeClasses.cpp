// Registration of the shape controls.
#include "canvas/shapes/ShapeClasses.h"

#include "canvas/base/ControlClasses.h"
#include "canvas/shapes/FlexCurve.h"
#include "canvas/shapes/FlexPicture.h"
#include "canvas/shapes/FlexText.h"

// Hands the class descriptions of the curve, picture and text controls, one after another, to the
// control class registry.
void RegisterShapeClasses() {
  RegisterControlClass(FlexControlClass<TFlexCurve>());
  RegisterControlClass(FlexControlClass<TFlexPicture>());
  RegisterControlClass(FlexControlClass<TFlexText>());
}
