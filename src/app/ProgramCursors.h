// The cursors that the program draws for the canvas and the string grid: the canvas's own cursor
// numbers (point editing, creation, zoom, pan) and the grid's middle-button pan cursors, put in
// the screen's cursor table at start-up (their pictures read when first shown, or once the first
// page has been painted) and taken out at shut-down.
#pragma once

void RegisterProgramCursors();
void DestroyProgramCursors();
