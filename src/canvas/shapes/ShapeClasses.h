// Registration of the canvas's shape controls in the control class registry.
#pragma once

// Start-up of the shape unit; calling it again changes nothing.
void RegisterShapeClasses();
