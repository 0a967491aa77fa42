// The platform's font dialog.
#pragma once

class TFont;

// Shows the modal font dialog on Font; on OK, Font takes the chosen face, size and style (its
// colour, charset and pixels per inch stay) and the result is true.
bool ExecuteFontDialog(TFont& Font);
