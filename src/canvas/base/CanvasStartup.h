// Start-up of the canvas units: the clipboard format of canvas controls and the undo registry's
// action classes.
#pragma once

// Runs the start-up steps of the canvas units in their order; a second call does nothing.
void CanvasStartup();
