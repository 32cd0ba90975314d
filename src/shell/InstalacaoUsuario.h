#pragma once
// A system-wide installation (the programs in a folder its users cannot
// write, as the Debian package installs them) gives each user an
// installation folder of his own under his data folder: the working folders,
// the settings and the embedded database live there, beside nothing of the
// program's.
#include <QString>

// The user's installation folder when the program's folder cannot be
// written, prepared for the start (the folder and its connection settings);
// empty when the program runs in its own folder as before.
//
// The connection settings are the installation's "anydac.ini" copied once:
// an embedded connection gets the database in the user's Database folder, and
// the installation's report templates and manual are named through the keys
// "Reports" and "HelpDir" of section Firebird unless they already name others;
// a later start moves those keys along when they still name the programs'
// folder that no longer holds them. The reference-data files of the
// installation's Workspace folder are
// copied into the user's Workspace, where the first show imports them.
// Later changes to the user's copy are his and are kept.
QString PreparaInstalacaoUsuario(const QString& AExeFolder, const QString& APastaUsuario);

// The folder of the installation's architecture-independent files (report
// templates, manual, reference data): beside the programs when they are
// there (the build's folder, a prepared installation), else the shared data
// folder of a packaged installation (/usr/share/quintarel for programs in
// /usr/lib/quintarel). Ends with the separator.
QString PastaDadosInstalacao(const QString& AExeFolder);

// Where a user keeps his installation: "Quintarel" in his data folder
// (~/.local/share/Quintarel).
QString PastaInstalacaoUsuario();

// True when the settings of the installation are the user's copy: the
// program's folder cannot be written and the working folder holds an
// "anydac.ini" of its own.
bool UsaConexaoDoUsuario(const QString& AAppFolder, const QString& AExeFolder);
