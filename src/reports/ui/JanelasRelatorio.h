#pragma once
// The windows of the report service: preview, print and export dialogs,
// opening written files with the desktop, and a busy indicator while a report
// is laid out, exported or printed on a worker thread.

// Installs them into the report service (once, at start-up).
void InstalaJanelasRelatorio();
