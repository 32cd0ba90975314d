#pragma once
// Version update: the developer's version file, the comparison of versions,
// the check of a downloaded package against its published SHA-256, the safe
// extraction of a ZIP package into a fresh folder and the replacement of the
// installed programs only once the whole new set is in place. Nothing here
// shows a window: failures are thrown as Erro with the reason for the user.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVersionNumber>
#include <functional>

// What the version file publishes for one product. The file is an INI text
// with one section per product:
//   [Quintarel]
//   Version=24.0 (shown to the user)
//   Release=24.0 (compared with the installed ProductVersion)
//   Package=Quintarel.zip, SHA256=<64 hex digits>
//   DebPackage=quintarel_24.0_amd64.deb, DebSHA256=<64 hex digits> (optional)
struct VersaoPublicada {
  QString Version;
  QVersionNumber Release;
  QString Pacote;
  QByteArray Sha256;  // lower-case hex
  QString PacoteDeb;
  QByteArray Sha256Deb;
};

// Reads the product's section of a version file. Throws Erro when the file
// cannot be read, the section is missing, Release is not a version number,
// or a package is named without a well-formed hash, or with a name that is
// not a plain file name.
VersaoPublicada LeArquivoVersao(const QString& AArquivo, const QString& AProduto);

enum class ComparacaoVersao { MaisAntiga, Igual, MaisRecente };
// Compares as numbers ("9.0" is older than "23.0"); "23" equals "23.0".
// Throws Erro when the installed version is not a version number.
ComparacaoVersao ComparaVersoes(const QVersionNumber& APublicada, const QString& AInstalada);

// Lower-case hex SHA-256 of a file; throws Erro when it cannot be read.
QByteArray Sha256Arquivo(const QString& AArquivo);
// Throws Erro (and deletes the file) when its SHA-256 differs from AEsperado.
void ConfereSha256(const QString& AArquivo, const QByteArray& AEsperado);

// Whether the relative name is one of the files an installation of the
// program ships, the only ones an update may replace: the two programs, the
// private Firebird root (not its lock folder), the report templates, the
// manual, the toolkit's translations and the official rate tables waiting in
// Workspace. Never a database, a settings file or a log.
bool ArquivoDoPrograma(const QString& ARelativo);

// Extracts the ZIP package into a new folder created under APastaBase and
// returns that folder. Every entry is checked before anything is written: an
// absolute name, a drive letter, a ".." component, a link, a repeated name or
// a name that is not a file of the program refuses the whole package, as do
// uncompressed sizes that would leave the folder's disk with less than the
// program's reserve free (an entry that grows beyond its declared size is a
// damaged package). A failure leaves no folder behind.
QString ExtraiPacoteSeguro(const QString& APacote, const QString& APastaBase);

// Places every file of AOrigem (kept relative) into AInstalacao. Refused
// before anything is written when a file is not one of the program's or the
// new files do not fit beside the old ones. All new files are first copied
// beside their targets (".atualizacao-novo"); only then are they swapped in,
// and a failure while swapping puts the previous files back. Returns the
// relative names replaced or added.
QStringList SubstituiProgramas(const QString& AOrigem, const QString& AInstalacao);

// What an interrupted update left among the program's files of AInstalacao:
// new copies not swapped in are removed; a file set aside goes back to its
// name when that is missing and is removed otherwise. Not while another copy
// updates the same installation. One line per file handled, for the log.
QStringList LimpaSobrasAtualizacao(const QString& AInstalacao);

enum class TipoInstalacao { Pasta, PacoteDebian };
// A program that lives under /usr was installed by the system's package
// manager; anything else is an installation folder.
TipoInstalacao DetectaTipoInstalacao(const QString& APastaPrograma);

// The base address of the update files, ending with "/": the setting
// "Endereço Atualização" of section Internet, else "https://" + the
// developer's site + "/download/". Only https is accepted (Erro otherwise).
QString EnderecoAtualizacao();
// The version file's name: setting "Arquivo Versão" of section Internet,
// "ProductVersion.txt" by default; a plain file name only.
QString NomeArquivoVersao();
// Download folder: the preference, APastaTemporaria when empty.
QString PastaDownload(const QString& APastaTemporaria);

// A download: fetches AUrl into ADestino or throws Erro (and leaves no file).
using FuncaoBaixa = std::function<void(const QString& AUrl, const QString& ADestino)>;
// Runs a program with an argument list and returns its exit code (-1 when it
// could not start).
using FuncaoExecuta = std::function<int(const QString& APrograma, const QStringList& AArgumentos)>;
// Asks the other running copies to close; returns how many are still running.
using FuncaoFechaCopias = std::function<int()>;

struct ContextoAtualizacao {
  QString Produto;          // section of the version file
  QString VersaoInstalada;  // ProductVersion of the running program
  QString PastaPrograma;    // folder of the running program (the installation folder)
  QString NomePrograma;     // the executable's file name; a folder package must hold it
  TipoInstalacao Tipo = TipoInstalacao::Pasta;
  QString PastaDownload;
  QString EnderecoBase;  // ends with "/"
  QString ArquivoVersao = QStringLiteral("ProductVersion.txt");
};

// The context of the running program (product AProduto at version
// AVersaoInstalada): its folder, executable name, kind of installation,
// download folder and update address (throws what EnderecoAtualizacao throws).
ContextoAtualizacao ContextoAtualizacaoPrograma(const QString& AProduto, const QString& AVersaoInstalada,
                                                const QString& APastaTemporaria);

class AtualizadorVersao {
 public:
  AtualizadorVersao(ContextoAtualizacao AContexto, FuncaoBaixa ABaixa);

  // Downloads and reads the version file (deleted afterwards).
  VersaoPublicada Verifica();
  ComparacaoVersao Compara(const VersaoPublicada& AVersao) const;
  // The package this installation takes (the .deb for a package install).
  QString NomePacote(const VersaoPublicada& AVersao) const;
  // Refuses an older version; downloads the package into the download folder
  // (an earlier file of that name deleted first) and checks its SHA-256;
  // returns the verified file.
  QString BaixaPacote(const VersaoPublicada& AVersao);
  // Installs a verified folder package: extracts it into a fresh folder,
  // checks that it holds the program, has the other copies close, then
  // replaces the programs. The installation is untouched on any failure.
  void InstalaPasta(const QString& APacote, const FuncaoFechaCopias& AFechaCopias);
  // Hands a verified .deb to the system's package installer (pkexec apt
  // install, as an argument list).
  void InstalaDebian(const QString& APacote, const FuncaoFechaCopias& AFechaCopias,
                     const FuncaoExecuta& AExecuta);
  const ContextoAtualizacao& Contexto() const { return prvCtx; }

 private:
  ContextoAtualizacao prvCtx;
  FuncaoBaixa prvBaixa;
};

// Runs a program and waits for it (QProcess with an argument list).
int ExecutaPrograma(const QString& APrograma, const QStringList& AArgumentos);
