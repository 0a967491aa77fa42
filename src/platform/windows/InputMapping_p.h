// Private to the platform layer: Qt's input values and cursors in the class library's terms
// and back (defined in ControlsQt.cpp).
#pragma once

#include "platform/windows/Controls.h"

#include <QCursor>
#include <Qt>

#include <optional>
#include <utility>

TShiftState ShiftOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons = Qt::NoButton);
Qt::KeyboardModifiers ModifiersOf(TShiftState s);
Qt::MouseButtons ButtonsOf(TShiftState s);
std::optional<TMouseButton> ButtonOf(Qt::MouseButton b);
Qt::MouseButton QtButtonOf(TMouseButton b);
TKey VirtualKeyOf(int qt, Qt::KeyboardModifiers mods);
// The Qt key (and keypad flag) that gives a virtual key.
std::pair<int, bool> QtKeyOf(TKey vk);
Qt::CursorShape ShapeOf(TCursor c);
// The cursor of an id: a registered custom cursor, else the standard shape.
QCursor CursorOf(TCursor c);
