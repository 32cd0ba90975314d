#pragma once
#include "framework/Erro.h"
// Rules of the registers that hold without a window: account codes and the
// cash-book codes of a group, which accounts and municipalities may be
// deleted, what a professional's deletion takes with it, the professional's
// parameters, the reference municipalities and the holidays.
#include "data/FbClient.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

class TfxDAC;

// A refusal or failure the user reads as it is.
class ErroCadastro : public Erro {
 public:
  using Erro::Erro;
};

// ---- accounts ------------------------------------------------------------------

// The code has room for three digits after the group.
constexpr int MaiorNumeroConta = 999;

// "3-007" for group 3, account 7. Throws ErroCadastro for an account number
// outside 1..999 (a longer number would be cut to another account's code).
QString RubricaConta(int AGrupo, int AConta);

// The query of the group's largest account number (the group bound as its
// one parameter), for numbering a new account max + 1.
QString SelectMaxConta();
// The next account number of the group (max + 1, 1 for an empty group), read
// in ATrans; the group is a bound value.
int ProximoNumeroConta(TfxDAC& ADac, int AGrupo, FbTipoTransacao ATrans = FbTipoTransacao::Atualizacao);
// A new account of the group in one update unit: AGrava writes it with the
// number it is given (the group's next, read in that unit; when another user
// took that number first, the one after). Returns the number written; any
// error rolls the unit back and reaches the caller.
int IncluiConta(TfxDAC& ADac, int AGrupo, const std::function<void(int ANumero)>& AGrava);

// The "Livro Caixa" codes a group allows, whether the user may choose among
// them, and the code a new choice of the group sets.
struct TLivroCaixaGrupo {
  QStringList Itens;
  bool Editavel = false;
  QString Valor;
};
// Group 0 (none chosen yet) gives every code.
TLivroCaixaGrupo LivroCaixaDoGrupo(int AGrupo);

// Why the account cannot be deleted: a system account, or one that a mapping
// of automatic postings names. Empty when nothing in the chart holds it (the
// database still refuses an account that postings use).
QString MotivoContaProtegida(TfxDAC& ADac, int AGrupo, int AConta, FbTipoTransacao ATrans = FbTipoTransacao::Leitura);

QString TextoContaSistema();  // Conta original do sistema! Operação não permitida.

// ---- documents ---------------------------------------------------------------------

// The warning a register shows before saving a CPF or CNPJ whose check
// digits are wrong (the user may still save: the exports refuse it); empty
// when both are blank or right.
QString AvisoDocumentos(const QString& ACpf, const QString& ACnpj = {});

// ---- professionals ---------------------------------------------------------------

// The confirmation of a professional's deletion: his name and what the
// database deletes with him (books, slips' histories, parameters), counted.
QString ConfirmacaoExclusaoProfissional(TfxDAC& ADac, int AIdProfissional);

struct TParametrosProfissional {
  bool Existe = false;
  QString Apuracao;
  double AliquotaISS = 0;
  QVariant IdMunicipio;  // null when none
};
TParametrosProfissional LeParametros(TfxDAC& ADac, int AIdProfissional);
// Writes (update or insert) the professional's parameters in one update
// transaction. AIdMunicipio is typed text: an integer or nothing (null).
// Throws ErroCadastro "Erro ao gravar parametrização!" after rolling back.
void GravaParametros(TfxDAC& ADac, int AIdProfissional, const QString& AApuracao, double AAliquotaISS,
                     const QString& AIdMunicipio);

// ---- municipalities ----------------------------------------------------------------

struct TMunicipio {
  QString Nome, UF, CEP;
};
// The municipality of that id, trimmed; nothing when it is not registered.
std::optional<TMunicipio> LeMunicipio(TfxDAC& ADac, int AIdMunicipio);

bool MunicipioPadraoPresente(TfxDAC& ADac);
// Writes the reference municipalities and their fixed holidays (update or
// insert by key) in one update transaction. Other municipalities, holidays
// and the parameters that name them are kept. Rolls back and rethrows.
void RestauraMunicipiosPadrao(TfxDAC& ADac);
// Why the municipality cannot be deleted (municipality 0, or named by
// professionals' parameters); empty otherwise.
QString MotivoMunicipioProtegido(TfxDAC& ADac, int AIdMunicipio, FbTipoTransacao ATrans = FbTipoTransacao::Leitura);

// ---- holidays ------------------------------------------------------------------------

inline const QString TipoFixo = QStringLiteral("Fixo");
inline const QString TipoMovel = QStringLiteral("Móvel");
// Fixed holidays are kept in this year (a leap year, so 29/02 fits).
constexpr int AnoFeriadoFixo = 4000;

// The year a holiday is stored with: 4000 for a fixed one, its own year
// otherwise.
int AnoFeriado(const QString& ATipo, int AAno);
// Days of the month in the year the form stores (fixed holidays: 4000).
int DiasNoMesFeriado(const QString& ATipo, int AAno, int AMes);

struct TFeriado {
  int IdMunicipio = 0;
  QString Tipo;  // "Fixo", "Móvel" or empty
  int Ano = 0, Mes = 0, Dia = 0;
  QString Nome;
};
// Update or insert by (municipality, year, month, day) in one update
// transaction. An impossible date throws ErroCadastro with the conversion
// message and writes nothing; a database failure "Erro ao gravar o feriado!".
void GravaFeriado(TfxDAC& ADac, const TFeriado& AFeriado);
// Deletes a fixed holiday by month and day, a movable one by its date.
// Throws ErroCadastro "Erro ao excluir o feriado!" after rolling back.
void ExcluiFeriadoFixo(TfxDAC& ADac, int AIdMunicipio, int AMes, int ADia);
void ExcluiFeriadoMovel(TfxDAC& ADac, int AIdMunicipio, const QDate& AData);
// The municipality's fixed holidays by month and day, and its movable
// holidays of AAno by date (names trimmed).
std::vector<TFeriado> FeriadosFixos(TfxDAC& ADac, int AIdMunicipio);
std::vector<TFeriado> FeriadosMoveis(TfxDAC& ADac, int AIdMunicipio, int AAno);
// The name of the holiday stored on that day; empty when none.
QString NomeFeriado(TfxDAC& ADac, int AIdMunicipio, int AAno, int AMes, int ADia);
