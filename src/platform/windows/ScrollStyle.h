// The scroll bars a scrolling control shows.
#pragma once

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
