// Where a control keeps the settings it saves: in the registry (the program's INI file under the
// configuration folder) or in an INI file that the control's settings name.
#pragma once

// The panel's position store and the grid's column-size store name these two places, each with
// its own spelling of the second; both spellings are one value, so code of either control, or of
// both in one file, names the places as the control does (TPanelPositionLocation,
// TColumnSizeLocation).
enum TSettingsLocation { clRegistry, clIniFile, clInifile = clIniFile };
