#pragma once
// The folders and settings files of the installation that the data layer and
// the report service work with. The program fills it once at start-up, before
// the first data module exists; tests point it at a temporary installation.
#include <QString>

struct TContextoDados {
  QString AppFolder;        // installation folder (the working directory)
  QString ExeFolder;        // folder of the executable, beside the private Firebird root
  QString ConnectionFile;   // connection definitions and installation settings (anydac.ini)
  QString ReportsFolder;    // report templates
  QString WorkFolder;       // generated documents
  QString WorkspaceFolder;  // reference-data files waiting for import
  QString TempFolder;       // temporary and downloaded files
  // Written by the data layer each time it reads the connection definitions:
  // the client library named by the driver definition.
  QString VendorLib;
};

TContextoDados& ContextoDados();
