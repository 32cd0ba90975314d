#pragma once
// The database work of the main window's first show: the version check and
// then the import of the reference-data files dropped into the workspace.

// Fills the shell's start-up hooks. The version check writes the
// incompatibility text into the pending start-up message and shows a failed
// step or correction in an error box; after either the imports of that show
// do not run. A failed municipality or holiday file is shown in an error box.
void InstalaGanchosBanco();
