// Registration of the shape controls, in the registry's order.
#include "canvas/shapes/ShapeClasses.h"

#include "canvas/base/ControlClasses.h"
#include "canvas/shapes/FlexBox.h"
#include "canvas/shapes/FlexConnector.h"
#include "canvas/shapes/FlexCurve.h"
#include "canvas/shapes/FlexEllipse.h"
#include "canvas/shapes/FlexPicture.h"
#include "canvas/shapes/FlexRegularPolygon.h"
#include "canvas/shapes/FlexText.h"

void RegisterShapeClasses() {
  RegisterControlClass(FlexControlClass<TFlexBox>());
  RegisterControlClass(FlexControlClass<TFlexEllipse>());
  RegisterControlClass(FlexControlClass<TFlexArc>());
  RegisterControlClass(FlexControlClass<TFlexPicture>());
  RegisterControlClass(FlexControlClass<TFlexText>());
  RegisterControlClass(FlexControlClass<TFlexCurve>());
  RegisterControlClass(FlexControlClass<TFlexConnector>());
  RegisterControlClass(FlexControlClass<TFlexRegularPolygon>());
}
