#pragma once
// The user's preferences and the list windows' stored filters, typed. They
// live in one INI file (uxPreferences.ini); the program names it at start-up
// and tests point it at a temporary folder. Nothing is cached: every reader
// reads the file again, so windows and the preferences window never disagree.
// A missing file or key reads as the default; without a file name every
// reader gives its default and writes do nothing.
#include "framework/Dinheiro.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

// Defaults supplied with each release.
namespace PreferenciasPadrao {
inline const QString SiteIRRF = QStringLiteral(
    "https://www.gov.br/receitafederal/pt-br/assuntos/meu-imposto-de-renda/tabelas");
inline const QString SiteINSS = QStringLiteral(
    "https://www.gov.br/inss/pt-br/direitos-e-deveres/inscricao-e-contribuicao/tabela-de-contribuicao-mensal");
inline const QString SiteSESTSENAT = QStringLiteral("https://www.sestsenat.org.br");
inline const QString SiteDesenvolvedor = QStringLiteral("www.vornsoft.com.br");
inline const QString PosicaoJanela = QStringLiteral("LeftTop");
inline const QString FonteCampos;  // empty: the platform's own font
inline constexpr int CorCampos = -16777192;  // the system's tooltip background
inline constexpr int LarguraPainelLateral = 250;
inline constexpr Dinheiro ValorMinimo = Dinheiro::DeCentavos(1000);
inline constexpr int LimiteAnexosEmailMB = 25;  // the providers' usual limit per message
}  // namespace PreferenciasPadrao

// The folders the user may move away from the program's own.
enum class PastaPreferida { Trabalho, Backup, Download };
// The slips whose printed logo may be coloured, and what the stored choice
// says: "N" black, "S" coloured, anything else neither (printed coloured,
// shown unticked).
enum class GuiaColorida { GPS, DARF };
enum class OpcaoLogo { Preto, Colorido, Outra };
// The rate tables whose official page the user may change.
enum class SiteTabela { IRRF, INSS, SESTSENAT };
// The years the list windows remember, one per kind of list.
enum class AnoFiltro { Transacao, RPA, Obrigacao, Historico };

// Internet settings, as every internet operation loads them first.
struct TConfigInternet {
  QString SiteDesenvolvedor;  // host name, without a scheme
  bool AcessoDesabilitado = false;
};

class TPreferencias {
 public:
  void DefineArquivo(const QString& ACaminho) { prvArquivo = ACaminho; }
  const QString& Arquivo() const { return prvArquivo; }

  // ---- Interface
  // "Top", "LeftTop" or "NoPosition" (anything else keeps the stored placement).
  QString PosicaoJanela() const;
  bool DefinePosicaoJanela(const QString& AValor) const;
  // The folder as typed; nothing when the key is absent.
  std::optional<QString> Pasta(PastaPreferida APasta) const;
  bool DefinePasta(PastaPreferida APasta, const QString& ACaminho) const;
  // Background of required fields, a colour in the Windows decimal form
  // (negative values are system colours).
  int CorCampos() const;
  bool DefineCorCampos(int AValor) const;
  // Font family of required fields; empty for the platform's font, which
  // the Windows default "MS Sans Serif" of older files also stands for.
  QString FonteCampos() const;
  bool DefineFonteCampos(const QString& AFamilia) const;
  // Whether the frame of a field under the mouse is highlighted.
  bool RealcaCampoSobMouse() const;
  bool DefineRealcaCampoSobMouse(bool AValor) const;
  // The welcome window opens at start-up unless the user said no.
  bool ExibeBoasVindas() const;
  bool DefineExibeBoasVindas(bool AValor) const;
  // Product version of the last run; "0" before the first.
  QString VersaoProduto() const;
  bool DefineVersaoProduto(const QString& AVersao) const;

  // ---- Operacional
  // Amounts not above these are not collected; an unreadable or negative
  // amount reads as the default.
  Dinheiro ValorMinimoGPS() const;
  Dinheiro ValorMinimoIR() const;
  bool DefineValorMinimoGPS(Dinheiro AValor) const;
  bool DefineValorMinimoIR(Dinheiro AValor) const;
  // "N" when absent.
  OpcaoLogo Logo(GuiaColorida AGuia) const;
  bool DefineLogoColorido(GuiaColorida AGuia, bool AValor) const;
  // The official page of a rate table; an empty key gives the default address.
  QString Site(SiteTabela ATabela) const;
  bool DefineSite(SiteTabela ATabela, const QString& AEndereco) const;
  static QString SitePadrao(SiteTabela ATabela);

  // ---- Internet
  // Reads the developer's host and the access switch (upper-cased) and
  // writes both back, so that the keys exist afterwards.
  TConfigInternet CarregaConfigInternet() const;
  // Read without writing anything back.
  bool AcessoDesabilitado() const;
  bool DefineSiteDesenvolvedor(const QString& AHost) const;
  bool DefineAcessoDesabilitado(bool AValor) const;
  // Optional overrides of the downloads (empty when absent: the addresses
  // under the developer's site): the reference tables and the updates.
  QString EnderecoTabelas() const;
  QString EnderecoAtualizacao() const;
  QString ArquivoVersao() const;  // "ProductVersion.txt" when absent
  // Extra CA file trusted for the program's own downloads and e-mail.
  QString ArquivoCA() const;
  // Megabytes (of 1,048,576 bytes) that the attachments of one e-mail may
  // take together; the default when absent, unreadable or not positive.
  int LimiteAnexosEmailMB() const;

  // ---- Theme and side panel of the main window
  QString Estilo() const;  // "Sistema" (the desktop's look) when absent or "Windows"
  bool DefineEstilo(const QString& AEstilo) const;
  // Whether a group of the side panel is open (open when absent or unreadable).
  bool GrupoAberto(const QString& AGrupo) const;
  bool DefineGrupoAberto(const QString& AGrupo, bool AAberto) const;
  // Width in pixels, or the default when absent or not positive.
  int LarguraPainelLateral() const;
  bool DefineLarguraPainelLateral(int ALargura) const;

  // ---- Stored filters of the list windows
  // The professional last used as a filter; 0 for none.
  int ProfissionalFiltro() const;
  bool DefineProfissionalFiltro(int AId) const;
  // The year last used by that kind of list; 0 for none.
  int Ano(AnoFiltro AFiltro) const;
  bool DefineAno(AnoFiltro AFiltro, int AAno) const;

  // The keys the preferences window edits, written together in one atomic
  // replacement of the file; false when it cannot be read or written.
  struct TEdicao {
    QString PosicaoJanela;
    QString PastaTrabalho, PastaBackup, PastaDownload;
    int CorCampos = PreferenciasPadrao::CorCampos;
    QString FonteCampos;
    bool RealcaCampoSobMouse = true;
    Dinheiro ValorMinimoGPS = PreferenciasPadrao::ValorMinimo, ValorMinimoIR = PreferenciasPadrao::ValorMinimo;
    bool LogoGPSColorido = false, LogoDARFColorido = false;
    QString SiteIRRF, SiteINSS, SiteSESTSENAT, SiteDesenvolvedor;
    bool AcessoDesabilitado = false;
    QString EnderecoTabelas, EnderecoAtualizacao, ArquivoCA;  // empty: the defaults
  };
  bool GravaEdicao(const TEdicao& AEdicao) const;

  // The text of a key as stored, nothing when the key (or the file) is absent.
  std::optional<QString> Texto(const QString& ASecao, const QString& AChave) const;
  // Writes one key; false when the file cannot be written (or has no name).
  bool Grava(const QString& ASecao, const QString& AChave, const QString& AValor) const;

 private:
  struct TValor {
    QString Secao, Chave, Texto;
  };
  bool GravaTodos(const std::vector<TValor>& AValores) const;

  QString prvArquivo;
};

// The one preference store of the process.
TPreferencias& Preferencias();
