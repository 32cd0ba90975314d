#pragma once
#include "framework/Erro.h"
// Database version control: builds the schema of an empty database, applies
// the upgrade steps it lacks, runs the one-off corrections of the release and
// then brings the parts of the schema that carry no version number (indexes,
// the IR reduction columns, constraint rules, reference rows) up to date.
#include <QString>
#include <QStringList>
#include <stdexcept>

class TfxDAC;

// Schema version and release this program writes and understands.
constexpr int VersaoBancoPrograma = 6;
constexpr int ReleaseBancoPrograma = 25;

// The scripts of the schema steps: entry n (1 to VersaoBancoPrograma) of each list holds the
// structure or data script of version n; entry 0 is empty.
struct TScriptsEsquema {
  QStringList Estrutura;
  QStringList Dados;
  // The scripts shipped with the program.
  static const TScriptsEsquema& Padrao();
};

// A schema step that could not be completed (its work was rolled back).
class ErroPassoEsquema : public Erro {
 public:
  ErroPassoEsquema(int APasso, const QString& AMensagem);
  int Passo() const { return prvPasso; }

 private:
  int prvPasso;
};

struct TResultadoVersao {
  enum class Situacao {
    Atual,         // nothing to upgrade
    Atualizada,    // steps or corrections ran
    Incompativel,  // the database is newer than the program: nothing written
    Falhou         // a step or correction failed: see Mensagem
  };
  Situacao Estado = Situacao::Atual;
  int VersaoInicial = 0, ReleaseInicial = 0;  // as found (0 for an empty database)
  int Versao = 0, Release = 0;                // as recorded now
  int PassoFalho = 0;                         // schema step that failed
  // For the user: the incompatibility text (for the pending start-up
  // message) or the failure (for an error box).
  QString Mensagem;
  // Adjustments without a version number that could not be made; the
  // program runs on without them and tries again at the next start.
  QStringList Avisos;
};

// The start-up check, with the shipped scripts or with AScripts.
TResultadoVersao VerificaVersaoBanco(TfxDAC& ADac);
TResultadoVersao VerificaVersaoBanco(TfxDAC& ADac, const TScriptsEsquema& AScripts);

// Runs schema step APasso: its structure script (skipped when the objects it
// creates already exist) committed on its own, then its data script, which
// must leave the version record at APasso. Throws ErroPassoEsquema; the
// failing part is rolled back.
void ExecutaPassoEsquema(TfxDAC& ADac, int APasso,
                         const TScriptsEsquema& AScripts = TScriptsEsquema::Padrao());

// Registers the scripts and reference files compiled into this library
// (the functions that read them call it).
void RegistraRecursosEsquema();

// The version record: schema version and release (0 when absent).
int LeVersaoBanco(TfxDAC& ADac);
int LeReleaseBanco(TfxDAC& ADac);
// The version of the Firebird engine that serves the connection ("3.0.11");
// empty when the engine does not say.
QString VersaoMotorFirebird(TfxDAC& ADac);

// Databases written by releases up to 24 receive the municipalities of
// Brazil shipped with the program that they lack (see CompletaMunicipios).
// Throws std::runtime_error "Erro ao importar municípios!" with the reason.
void CompletaMunicipiosIBGE(TfxDAC& ADac, int ARelease);

// Rewrites the name and date of the national holiday of 21 April in
// databases written by releases up to 16. Throws std::runtime_error
// "Erro ao atualizar Feriados!".
void CorrigeFeriados(TfxDAC& ADac, int ARelease);
// Rents, pensions and other income of the shipped chart are not pay for
// work: databases written by releases up to 23 get PERCENTUAL_INSS 0 on
// those accounts where it is still the shipped 100. Throws std::runtime_error.
void CorrigeContasSemPrevidencia(TfxDAC& ADac, int ARelease);
// Writes the program's release into the version record; throws FbError
// (or std::runtime_error when there is no version record).
void AtualizaRelease(TfxDAC& ADac);

// The adjustments without a version number, each idempotent: the indexes
// the queries need, the IR reduction columns, a municipality named by
// parameters that cannot be deleted, the reference rows of this program and
// the rate tables of an empty database. Returns what could not be done.
QStringList AjustaEsquema(TfxDAC& ADac);
