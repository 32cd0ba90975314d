#pragma once
// The command-line options a program answers without opening a window.

// --help/-h prints AUso, --version/-v prints "ANome AVersao", and the exit
// code is returned (0); -1 when the window is to open. Anything else (the
// toolkit's own -platform, -style...) is left to the application.
int OpcoesSemJanela(int argc, char** argv, const char* AUso, const char* ANome, const char* AVersao);
