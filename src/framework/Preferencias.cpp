/*
 * Maps each typed preference to a section and key of the INI file named by prvArquivo, converting
 * text both ways. Every reader goes through Texto, which loads a fresh IniFile and returns the
 * stored text or nothing. Every writer goes through GravaTodos, which loads the file, sets each
 * key in order and writes it once, so several keys change in one replacement. Readers fall back to
 * PreferenciasPadrao or a literal when the key is absent or its text does not parse. The helpers
 * in the anonymous namespace turn enum values into key names and parse numbers and switches.
 */
#include "framework/Preferencias.h"

#include "framework/IniFile.h"

namespace {
// Section names; each reader and its writer use the same constant, so a stored value is found
// again under the same section.
const QString kInterface = QStringLiteral("Interface");
const QString kOperacional = QStringLiteral("Operacional");
const QString kInternet = QStringLiteral("Internet");
const QString kTheme = QStringLiteral("Theme");
const QString kGrupos = QStringLiteral("RzGroupBar");
const QString kQueries = QStringLiteral("Queries");

QString ChavePasta(PastaPreferida APasta) {
  switch (APasta) {
    case PastaPreferida::Trabalho: return QStringLiteral("Work Folder");
    case PastaPreferida::Backup: return QStringLiteral("Backup Folder");
    case PastaPreferida::Download: return QStringLiteral("Download Folder");
  }
  return {};
}

QString ChaveLogo(GuiaColorida AGuia) {
  return AGuia == GuiaColorida::GPS ? QStringLiteral("GPS Cores") : QStringLiteral("DARF Cores");
}

QString ChaveSite(SiteTabela ATabela) {
  switch (ATabela) {
    case SiteTabela::IRRF: return QStringLiteral("Site IRRF");
    case SiteTabela::INSS: return QStringLiteral("Site INSS");
    case SiteTabela::SESTSENAT: return QStringLiteral("Site SEST-SENAT");
  }
  return {};
}

QString ChaveAno(AnoFiltro AFiltro) {
  switch (AFiltro) {
    case AnoFiltro::Transacao: return QStringLiteral("aa_transacao");
    case AnoFiltro::RPA: return QStringLiteral("aa_rpa");
    case AnoFiltro::Obrigacao: return QStringLiteral("aa_obrigacao");
    case AnoFiltro::Historico: return QStringLiteral("aa_historico");
  }
  return {};
}

// The S/N form of the welcome, logo and access switches; their readers compare against these same
// letters.
QString SimNao(bool AValor) { return AValor ? QStringLiteral("S") : QStringLiteral("N"); }

// A whole number, or nothing when the text is not one.
std::optional<int> Inteiro(const std::optional<QString>& ATexto) {
  if (!ATexto) return std::nullopt;
  bool ok = false;
  const int v = ATexto->trimmed().toInt(&ok);
  return ok ? std::optional<int>(v) : std::nullopt;
}

// "1"/"0", "true"/"false" or a number; ADefault for anything else.
bool Booleano(const std::optional<QString>& ATexto, bool ADefault) {
  if (!ATexto) return ADefault;
  const QString t = ATexto->trimmed().toLower();
  if (t == QLatin1String("true")) return true;
  if (t == QLatin1String("false")) return false;
  bool ok = false;
  const int n = t.toInt(&ok);
  return ok ? n != 0 : ADefault;
}
}  // namespace

// A function-local static, so the single store exists on first use; its file name stays empty
// until DefineArquivo is called, and until then every read falls back and every write returns
// false.
TPreferencias& Preferencias() {
  static TPreferencias p;
  return p;
}

// Opens and parses the file on each call; an unreadable file is treated like a missing key, so
// callers get their default rather than an error.
std::optional<QString> TPreferencias::Texto(const QString& ASecao, const QString& AChave) const {
  if (prvArquivo.isEmpty()) return std::nullopt;
  IniFile ini(prvArquivo);
  if (!ini.Carrega()) return std::nullopt;
  return ini.Valor(ASecao, AChave);
}

bool TPreferencias::Grava(const QString& ASecao, const QString& AChave, const QString& AValor) const {
  return GravaTodos({{ASecao, AChave, AValor}});
}

// Reads before writing so that the keys, comments and sections already in the file stay; when the
// read fails nothing is written, so an unreadable file is never replaced by one holding only these
// keys.
bool TPreferencias::GravaTodos(const std::vector<TValor>& AValores) const {
  if (prvArquivo.isEmpty()) return false;
  IniFile ini(prvArquivo);
  if (!ini.Carrega()) return false;
  for (const TValor& v : AValores) ini.DefineValor(v.Secao, v.Chave, v.Texto);
  return ini.Grava();
}

// Folders and sites are written as given, even when empty; an empty site reads back as the default
// address through Site, while an empty folder reads back through Pasta as empty text, not as
// absent. Hot Track is written as 1/0 because RealcaCampoSobMouse compares against "1", while the
// logo and access switches use S/N.
bool TPreferencias::GravaEdicao(const TEdicao& e) const {
  const auto um = [](bool AValor) { return AValor ? QStringLiteral("1") : QStringLiteral("0"); };
  return GravaTodos({
      {kInterface, QStringLiteral("Window Position"), e.PosicaoJanela},
      {kInterface, ChavePasta(PastaPreferida::Trabalho), e.PastaTrabalho},
      {kInterface, ChavePasta(PastaPreferida::Backup), e.PastaBackup},
      {kInterface, ChavePasta(PastaPreferida::Download), e.PastaDownload},
      {kInterface, QStringLiteral("Edit Color"), QString::number(e.CorCampos)},
      {kInterface, QStringLiteral("Edit Font"), e.FonteCampos},
      {kInterface, QStringLiteral("Hot Track"), um(e.RealcaCampoSobMouse)},
      {kOperacional, QStringLiteral("Valor Mínimo GPS"), e.ValorMinimoGPS.Formata()},
      {kOperacional, QStringLiteral("Valor Mínimo IR"), e.ValorMinimoIR.Formata()},
      {kOperacional, ChaveLogo(GuiaColorida::GPS), SimNao(e.LogoGPSColorido)},
      {kOperacional, ChaveLogo(GuiaColorida::DARF), SimNao(e.LogoDARFColorido)},
      {kOperacional, ChaveSite(SiteTabela::IRRF), e.SiteIRRF},
      {kOperacional, ChaveSite(SiteTabela::INSS), e.SiteINSS},
      {kOperacional, ChaveSite(SiteTabela::SESTSENAT), e.SiteSESTSENAT},
      {kInternet, QStringLiteral("Site Desenvolvedor"), e.SiteDesenvolvedor},
      {kInternet, QStringLiteral("Desabilitar Acesso"), SimNao(e.AcessoDesabilitado)},
      {kInternet, QStringLiteral("Endereço Tabelas"), e.EnderecoTabelas},
      {kInternet, QStringLiteral("Endereço Atualização"), e.EnderecoAtualizacao},
      {kInternet, QStringLiteral("Arquivo CA"), e.ArquivoCA},
  });
}

// ---- Interface

QString TPreferencias::PosicaoJanela() const {
  return Texto(kInterface, QStringLiteral("Window Position")).value_or(PreferenciasPadrao::PosicaoJanela);
}
bool TPreferencias::DefinePosicaoJanela(const QString& AValor) const {
  return Grava(kInterface, QStringLiteral("Window Position"), AValor);
}

std::optional<QString> TPreferencias::Pasta(PastaPreferida APasta) const { return Texto(kInterface, ChavePasta(APasta)); }
bool TPreferencias::DefinePasta(PastaPreferida APasta, const QString& ACaminho) const {
  return Grava(kInterface, ChavePasta(APasta), ACaminho);
}

int TPreferencias::CorCampos() const {
  // Text that does not parse gives the default, but any parsed integer, negative ones included, is
  // returned as stored.
  return Inteiro(Texto(kInterface, QStringLiteral("Edit Color"))).value_or(PreferenciasPadrao::CorCampos);
}
bool TPreferencias::DefineCorCampos(int AValor) const {
  return Grava(kInterface, QStringLiteral("Edit Color"), QString::number(AValor));
}

QString TPreferencias::FonteCampos() const {
  // Trimming is applied after the default, and "ms sans serif" in any case maps to empty text, so
  // older files and the default both read as the platform font.
  const QString f = Texto(kInterface, QStringLiteral("Edit Font")).value_or(PreferenciasPadrao::FonteCampos).trimmed();
  return f.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0 ? QString() : f;
}
bool TPreferencias::DefineFonteCampos(const QString& AFamilia) const {
  return Grava(kInterface, QStringLiteral("Edit Font"), AFamilia);
}

bool TPreferencias::RealcaCampoSobMouse() const {
  // Only the exact text "1" counts as on; "true", "S" or "0" read as off, while an absent key
  // reads as on.
  return Texto(kInterface, QStringLiteral("Hot Track")).value_or(QStringLiteral("1")) == QLatin1String("1");
}
bool TPreferencias::DefineRealcaCampoSobMouse(bool AValor) const {
  return Grava(kInterface, QStringLiteral("Hot Track"), AValor ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TPreferencias::ExibeBoasVindas() const {
  // The comparison is case-sensitive: only an exact "N" hides the window, while an absent key,
  // empty text, "n" or anything else shows it.
  return Texto(kInterface, QStringLiteral("Welcome")).value_or(QString()) != QLatin1String("N");
}
bool TPreferencias::DefineExibeBoasVindas(bool AValor) const {
  return Grava(kInterface, QStringLiteral("Welcome"), SimNao(AValor));
}

QString TPreferencias::VersaoProduto() const {
  return Texto(kInterface, QStringLiteral("ProductVersion")).value_or(QStringLiteral("0"));
}
bool TPreferencias::DefineVersaoProduto(const QString& AVersao) const {
  return Grava(kInterface, QStringLiteral("ProductVersion"), AVersao);
}

// ---- Operacional

Dinheiro TPreferencias::ValorMinimoGPS() const {
  const std::optional<QString> t = Texto(kOperacional, QStringLiteral("Valor Mínimo GPS"));
  // The text goes to Dinheiro::Le only when the key exists; text that does not parse, or an amount
  // below zero, gives PreferenciasPadrao::ValorMinimo.
  const std::optional<Dinheiro> v = t ? Dinheiro::Le(*t) : std::nullopt;
  return v && !v->Negativo() ? *v : PreferenciasPadrao::ValorMinimo;
}
Dinheiro TPreferencias::ValorMinimoIR() const {
  const std::optional<QString> t = Texto(kOperacional, QStringLiteral("Valor Mínimo IR"));
  return (t ? Dinheiro::Le(*t) : std::nullopt).value_or(PreferenciasPadrao::ValorMinimo);
}
bool TPreferencias::DefineValorMinimoGPS(Dinheiro AValor) const {
  return Grava(kOperacional, QStringLiteral("Valor Mínimo GPS"), AValor.Formata());
}
bool TPreferencias::DefineValorMinimoIR(Dinheiro AValor) const {
  return Grava(kOperacional, QStringLiteral("Valor Mínimo IR"), AValor.Formata());
}

OpcaoLogo TPreferencias::Logo(GuiaColorida AGuia) const {
  // The comparison is case-sensitive: "N" or an absent key means black, "S" means coloured, and
  // any other text, such as "s" or "1", is Outra.
  const QString v = Texto(kOperacional, ChaveLogo(AGuia)).value_or(QStringLiteral("N"));
  if (v == QLatin1String("N")) return OpcaoLogo::Preto;
  return v == QLatin1String("S") ? OpcaoLogo::Colorido : OpcaoLogo::Outra;
}
bool TPreferencias::DefineLogoColorido(GuiaColorida AGuia, bool AValor) const {
  return Grava(kOperacional, ChaveLogo(AGuia), SimNao(AValor));
}

QString TPreferencias::SitePadrao(SiteTabela ATabela) {
  switch (ATabela) {
    case SiteTabela::IRRF: return PreferenciasPadrao::SiteIRRF;
    case SiteTabela::INSS: return PreferenciasPadrao::SiteINSS;
    case SiteTabela::SESTSENAT: return PreferenciasPadrao::SiteSESTSENAT;
  }
  return {};
}
QString TPreferencias::Site(SiteTabela ATabela) const {
  // A value made only of spaces counts as empty and gives the default address; any other text is
  // returned as stored.
  const QString v = Texto(kOperacional, ChaveSite(ATabela)).value_or(QString());
  return v.trimmed().isEmpty() ? SitePadrao(ATabela) : v;
}
bool TPreferencias::DefineSite(SiteTabela ATabela, const QString& AEndereco) const {
  return Grava(kOperacional, ChaveSite(ATabela), AEndereco);
}

// ---- Internet

TConfigInternet TPreferencias::CarregaConfigInternet() const {
  // An absent key takes its default, and the access value is upper-cased before both are written
  // back in one GravaTodos call, so the file holds them afterwards. A failed write is ignored and
  // the values read are still returned; for example, a stored "s" is written back as "S" and gives
  // AcessoDesabilitado true.
  const QString site =
      Texto(kInternet, QStringLiteral("Site Desenvolvedor")).value_or(PreferenciasPadrao::SiteDesenvolvedor);
  const QString acesso = Texto(kInternet, QStringLiteral("Desabilitar Acesso")).value_or(QStringLiteral("N")).toUpper();
  GravaTodos({{kInternet, QStringLiteral("Site Desenvolvedor"), site},
              {kInternet, QStringLiteral("Desabilitar Acesso"), acesso}});
  return {site, acesso == QLatin1String("S")};
}
bool TPreferencias::AcessoDesabilitado() const {
  // Trimmed and upper-cased, so " s " counts as disabled, while an absent key reads as enabled.
  return Texto(kInternet, QStringLiteral("Desabilitar Acesso")).value_or(QString()).trimmed().toUpper() ==
         QLatin1String("S");
}
bool TPreferencias::DefineSiteDesenvolvedor(const QString& AHost) const {
  return Grava(kInternet, QStringLiteral("Site Desenvolvedor"), AHost);
}
bool TPreferencias::DefineAcessoDesabilitado(bool AValor) const {
  return Grava(kInternet, QStringLiteral("Desabilitar Acesso"), SimNao(AValor));
}
QString TPreferencias::EnderecoTabelas() const {
  return Texto(kInternet, QStringLiteral("Endereço Tabelas")).value_or(QString()).trimmed();
}
QString TPreferencias::EnderecoAtualizacao() const {
  return Texto(kInternet, QStringLiteral("Endereço Atualização")).value_or(QString()).trimmed();
}
QString TPreferencias::ArquivoVersao() const {
  return Texto(kInternet, QStringLiteral("Arquivo Versão")).value_or(QStringLiteral("ProductVersion.txt")).trimmed();
}
QString TPreferencias::ArquivoCA() const {
  return Texto(kInternet, QStringLiteral("Arquivo CA")).value_or(QString()).trimmed();
}
int TPreferencias::LimiteAnexosEmailMB() const {
  bool ok = false;
  // Example: "10" gives 10, while "0", "-5", "10MB" or an absent key give the default.
  const int mb = Texto(kInternet, QStringLiteral("Limite Anexos MB")).value_or(QString()).trimmed().toInt(&ok);
  return ok && mb > 0 ? mb : PreferenciasPadrao::LimiteAnexosEmailMB;
}

// ---- Theme and side panel

QString TPreferencias::Estilo() const {
  // The check is case-insensitive, so "WINDOWS" also maps to "Sistema"; any other name is returned
  // unchanged, even one the program does not know.
  const QString e = Texto(kTheme, QStringLiteral("SkinName")).value_or(QStringLiteral("Sistema"));
  // Older files name the desktop's own look "Windows".
  return e.compare(QLatin1String("Windows"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Sistema") : e;
}
bool TPreferencias::DefineEstilo(const QString& AEstilo) const { return Grava(kTheme, QStringLiteral("SkinName"), AEstilo); }

bool TPreferencias::GrupoAberto(const QString& AGrupo) const {
  // The key is the group name followed by "Opened", so group X reads key "XOpened"; Booleano
  // defaults to true, so an absent or unreadable value leaves the group open.
  return Booleano(Texto(kGrupos, AGrupo + QStringLiteral("Opened")), true);
}
bool TPreferencias::DefineGrupoAberto(const QString& AGrupo, bool AAberto) const {
  // Written as 1/0, which Booleano reads back as false/true.
  return Grava(kGrupos, AGrupo + QStringLiteral("Opened"), AAberto ? QStringLiteral("1") : QStringLiteral("0"));
}

int TPreferencias::LarguraPainelLateral() const {
  // Zero, negative, unreadable or absent widths give the default, so a stored 0 never reaches the
  // caller.
  const int v = Inteiro(Texto(kGrupos, QStringLiteral("RzSizePanel"))).value_or(0);
  return v > 0 ? v : PreferenciasPadrao::LarguraPainelLateral;
}
bool TPreferencias::DefineLarguraPainelLateral(int ALargura) const {
  return Grava(kGrupos, QStringLiteral("RzSizePanel"), QString::number(ALargura));
}

// ---- Stored filters

int TPreferencias::ProfissionalFiltro() const {
  // Empty text, which DefineProfissionalFiltro writes for ids not above zero, fails to parse and
  // reads as 0.
  return Inteiro(Texto(kQueries, QStringLiteral("id_profissional"))).value_or(0);
}
bool TPreferencias::DefineProfissionalFiltro(int AId) const {
  // Ids of zero or below are written as empty text rather than as a number.
  return Grava(kQueries, QStringLiteral("id_profissional"), AId > 0 ? QString::number(AId) : QString());
}

int TPreferencias::Ano(AnoFiltro AFiltro) const {
  // A negative stored year is returned as 0, and so is the empty text that DefineAno writes for
  // years not above zero.
  const int v = Inteiro(Texto(kQueries, ChaveAno(AFiltro))).value_or(0);
  return v > 0 ? v : 0;
}
bool TPreferencias::DefineAno(AnoFiltro AFiltro, int AAno) const {
  return Grava(kQueries, ChaveAno(AFiltro), AAno > 0 ? QString::number(AAno) : QString());
}
