// The gradient direction shared by the panel and the page control: colour bands run top to
// bottom (gdVertical) or left to right (gdHorizontal).
#pragma once

enum TGradientDirection { gdVertical, gdHorizontal };
