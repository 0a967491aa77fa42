// The start-up benchmark's peer over Qt Widgets: a plain main window with a menu bar, a tool bar,
// a status bar and a central widget that paints a white page.
#pragma once

// Starts the toolkit, shows the window at Width x Height and runs its message loop; the process
// ends, saving nothing, once the central widget has been painted for the first time.
int RunPlainMainWindow(int argc, char** argv, int Width, int Height);
