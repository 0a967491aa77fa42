// The desktop's default message beep.
#pragma once

void MessageBeep();
// Beeps sounded so far (tests).
int MessageBeepCount();
