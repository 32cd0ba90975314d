#pragma once
// Creation of a new embedded database that a crash cannot leave half made:
// the database is built under a temporary name in its own folder (schema
// steps, reference rows, release) and only takes its real name, by an atomic
// rename, once it is complete.
#include <QString>

struct FbParametrosConexao;
struct TScriptsEsquema;

// The temporary file a creation of ADatabase works on.
QString ArquivoCriacaoBanco(const QString& ADatabase);

// Creates the complete database AParams.Database when it does not exist yet.
// Creations of the same file by several processes wait for each other; the
// leftover of an interrupted creation is removed first. AScripts replaces the
// shipped schema scripts (tests). Throws ErroConexao: a missing folder (never
// created here), a step that fails; nothing is left under the real name then.
void CriaBaseDados(const FbParametrosConexao& AParams, const TScriptsEsquema* AScripts = nullptr);

// Removes the leftover of an interrupted creation beside an existing
// database, unless a creation is running now.
void RemoveSobraCriacao(const QString& ADatabase);

// An embedded database holds the whole book: nobody but its owner may read
// it (0600 as created). Applied to a file of the current user; others are
// left to their owner.
void ProtegeBaseEmbarcada(const QString& ADatabase);
