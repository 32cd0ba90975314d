#pragma once
// Common functions of the program (unit ktFuncs): settings files, paths, folders and files, the packed containers
// of blob columns, regional formats, money in words, numbers, CPF/CNPJ and
// edit masks, dates, SQL literals, texts, drop-down lists and the internet.
//
// Every function is stateless and free of widgets; the dialog helpers (message
// boxes, folder picker, printing, combo boxes, shell open) are in
// framework/ui/ktFuncsUi.h. Regional formats are fixed (decimal comma,
// thousands dot, "dd/MM/yyyy", "R$ ") whatever the machine's locale.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <stdexcept>

#include "framework/Dinheiro.h"
#include "framework/Erro.h"

// A file that cannot be read or a container that is malformed.
class ErroArquivo : public Erro {
 public:
  using Erro::Erro;
};

// ---- Settings files ------------------------------------------------------

// Reads AKey of ASection into AValue, ADefault when the key is missing. When
// the section or the key trims to empty nothing is read and AValue keeps its
// value; a file that cannot be read leaves AValue empty.
void LeIni(const QString& AFile, const QString& ASection, const QString& AKey,
           const QString& ADefault, QString& AValue);
// Convenience form: the value, or ADefault when missing or not readable.
QString LeIni(const QString& AFile, const QString& ASection, const QString& AKey,
              const QString& ADefault = QString());
// Writes the value; false when the file could not be written. An empty
// section or key writes nothing and returns true.
bool GravaIni(const QString& AFile, const QString& ASection, const QString& AKey,
              const QString& AValue);

// ---- Paths and folders ---------------------------------------------------

// The trimmed path with the platform's separator appended (empty stays empty).
QString IncluiBarra(const QString& APath);
// The trimmed path without a trailing separator.
QString RemoveBarra(const QString& APath);
// The folder of the system's programs ("/usr/bin/" here; the Windows
// folder on that platform), ending with the separator.
QString PastaWindows();

// ---- Files ---------------------------------------------------------------

// -1 when the file does not exist (or is a folder); otherwise its size in
// bytes, or with AEmBytes false in KiB rounded up (1025 bytes give 2). With
// ALimita a size above 2147483647 bytes is taken as 2147483647 first.
qint64 TamanhoArquivo(const QString& ACaminho, bool AEmBytes = true, bool ALimita = false);
// The first folder + "F" + n (+ "." + extension), n = 1..65000, that does not
// exist; the program's folder when AFolder is blank; empty when all exist.
QString NomeArquivoUnico(const QString& APasta, const QString& AExtensao = QString());
// Adds (without clearing) every ordinary file of the folder matching the mask
// ("*.*" and an empty mask match every file; several masks may be separated by
// ';'; case-insensitive), sorted by name, as full paths or bare names. The
// program's folder when APasta is blank. True when ALista then holds an item.
bool ListaArquivos(const QString& APasta, const QString& AMascara, QStringList& ALista,
                   bool ACaminhoCompleto);
// Deletes the file permanently; true when it was deleted.
bool ExcluiArquivo(const QString& ACaminho);
// Moves the file to the desktop's trash; true when it was moved.
bool EnviaParaLixeira(const QString& ACaminho);
// Deletes every ordinary file of the folder matching the mask. Refuses (false,
// nothing deleted) a folder of fewer than 4 characters, a file-system root,
// the user's home folder and a folder that does not exist. True when every
// matching file was deleted.
bool ExcluiArquivos(const QString& APasta, const QString& AMascara = QStringLiteral("*.*"));

// Replaces the file's content in one step: the bytes go to a new file in the
// same folder, reach the disk, and only then take the file's name; a link is
// followed to the file it names. Any failure (a full disk, a file-size limit,
// a folder that cannot be written) leaves the file as it was, no temporary
// behind, and returns false with the reason in AErro. The file keeps its
// permissions; a new one takes AModoNovo (0666 less the umask when negative).
bool GravaArquivoAtomico(const QString& ACaminho, const QByteArray& ADados, int AModoNovo = -1,
                         QString* AErro = nullptr);

// Appends the lines to a program's log file, each after the date and time
// ("dd/MM/yyyy HH:mm:ss "); a new log is readable by its owner only. False
// when it could not be written.
bool RegistraLog(const QString& AArquivo, const QStringList& ALinhas);

// Bytes the user may still write in the file system that holds APasta (or
// its nearest existing parent); -1 when it cannot be told.
qint64 EspacoLivre(const QString& APasta);
// The least free space the program needs to start and that an update leaves
// behind: the database engine maps its lock files into memory and fails
// badly where it cannot grow them.
inline constexpr qint64 kEspacoMinimoLivre = 16LL * 1024 * 1024;
// "1,5 MB"-style size for messages.
QString TamanhoLegivel(qint64 ABytes);

// Packed container of the blob columns: a zlib stream over count, then per
// entry name length, name (UTF-8), data size, data and one trailer byte (all
// integers 32-bit signed little-endian).
//
// Unpacks the container: the first entry goes to ADestino, each later entry to
// ADestino's folder under its own name (file-name part only, made safe). The
// whole container is checked before anything is written: an unreadable or
// malformed container (counts or lengths beyond the data left, a truncated
// stream) throws ErroArquivo and writes nothing. A failed write of an entry
// makes the result false and the other entries are still written. With
// AExcluir the container is deleted afterwards.
bool DescompactaArquivo(const QString& AContainer, const QString& ADestino, bool AExcluir = false);
// Packs the files (names stored without their folders) into a new container,
// written atomically; false when a file cannot be read or is above 2 GiB, or
// the container cannot be written.
bool CompactaArquivo(const QStringList& AArquivos, const QString& AContainer);

// ---- Regional formats ----------------------------------------------------

// "1.234,56": rounded by the rule of Arredonda (halves of positive values up,
// negative values cut towards zero), so two decimals give Dinheiro::Formata.
QString FormataValor(double AValor, int ADecimais = 2);
// "R$ 1.234,56"; a negative value as "(R$ 1.234,56)".
QString FormataMoeda(double AValor);
// A date text "dd/MM/yyyy" (day and month may have one digit, a two-digit
// year is expanded by AnoQuatroDigitos); an invalid QDate when not a date.
QDate TextoParaData(const QString& ATexto);
// "dd/MM/yyyy"; empty for an invalid date.
QString DataParaTexto(const QDate& AData);

// ---- Money and numbers ---------------------------------------------------

// The amount in Portuguese words; "***" for zero, a negative amount, or one
// above 999.999.999.999.999,99.
QString ValorPorExtenso(Dinheiro AValor);
// Rounds the decimal value a person reads (the double taken to 15 significant
// digits) to ADecimais places: halves of positive values go up, negative
// values are cut towards zero. 11 % of 11,50 gives 1,27; 135,795 gives 135,80.
double Arredonda(double AValor, int ADecimais);
// The ceiling of the value a person reads (3.0000000000000004 gives 3).
double ArredondaParaCima(double AValor);
// The integer with at least AWidth digits (leading zeros); never cut.
QString ZerosEsquerda(qint64 AValor, int ALargura);
// APart * 100 / ATotal rounded to an integer, followed by "%"; "0%" for a
// zero total.
QString Percentual(double ATotal, double AParte);
// True when every character is a digit, ',' or '.' (empty is true).
bool SoNumerico(const QString& ATexto);
// The value with ADecimais decimals and a decimal point, no thousands.
QString FloatParaTexto(int ADecimais, double AValor);

// ---- Document numbers and masks ------------------------------------------

// Only the characters '0' to '9', in order.
QString SoDigitos(const QString& ATexto);
// The digits of the trimmed text left-padded with '0' to the width (a longer
// run of digits is returned whole).
QString SoDigitosZeros(const QString& ATexto, int ALargura);
// CPF check digits: true for a blank text, a text without digits or right
// check digits; false with fewer than 11 digits or a wrong digit.
bool ValidaCPF(const QString& ATexto);
// The same for CNPJ (14 digits).
bool ValidaCNPJ(const QString& ATexto);
// The digits padded to 11 as 999.999.999-99 (more than 11 digits: the
// digits unchanged).
QString FormataCPF(const QString& ATexto);
// The digits padded to 14 as 99.999.999/9999-99 (more: unchanged).
QString FormataCNPJ(const QString& ATexto);
// The edit mask of the field kind (DATA, CPF, CNPJ, CGC, CEP, FONE, FONE9, NIT,
// PIS; VALOR gives the display format "#,##0.00"), in the form
// "pattern;literals-stored;blank"; empty for another kind.
QString GetMascara(const QString& ATipo);
// The same mask as a Qt input mask for QLineEdit ("000.000.000-00; "), empty
// for VALOR and for another kind.
QString MascaraEntrada(const QString& ATipo);

// ---- Dates ---------------------------------------------------------------

// "5 de março de 2024": the month in lower case, as written in a date.
QString DataPorExtenso(const QDate& AData);
// "Março", or with AAbrevia "MAR".
QString NomeDoMes(bool AAbrevia, const QDate& AData);
// "Domingo" .. "Sábado".
QString DiaDaSemana(const QDate& AData);
int AnoDe(const QDate& AData);
int MesDe(const QDate& AData);
// An empty text is valid when AVazioPermitido; otherwise NormalizaData then
// TextoParaData.
bool DataValida(const QString& ATexto, bool AVazioPermitido);
// "dd/mm/yyyy" from a typed date: with two separators ('/', '-' or '.') the
// three fields; otherwise digits 1-2 day, 3-4 month, 5-8 year when there are
// exactly 8 digits, else 5-6 a two-digit year. Empty for fewer than 6
// characters or fewer than 6 digits.
QString NormalizaData(const QString& ATexto);
QString NormalizaData(const QString& ATexto, int AAnoAtual);
// The four-digit year of a two-digit year for the current year (or
// AAnoAtual): the nearer of this and the previous century, ties to the earlier
// one (in 2023 "73" gives 1973 and "72" 2072). 0 when the text is not 1 or 2
// digits.
int AnoQuatroDigitos(const QString& AAno);
int AnoQuatroDigitos(const QString& AAno, int AAnoAtual);
// Today as "dd/MM/yyyy".
QString Hoje();
// The date text (now when blank) written by the pattern's tokens "DD", "MM",
// "AAAA" and "_" ("DDMMAAAA" gives "31122023"); empty when the text is not a
// date.
QString FormataDataPadrao(const QString& APadrao, const QString& AData);
QString FormataDataPadrao(const QString& APadrao, const QDateTime& AData);

// ---- Texts ---------------------------------------------------------------

// The AIndice-th (from 1) field between delimiters, untrimmed; empty when the
// index is below 1 or there are fewer fields.
QString ExtraiCampo(const QString& ATexto, int AIndice, QChar ADelimitador);
// Non-overlapping occurrences of AProcurado in ATexto from APosicao (from 1);
// 0 when either trims to empty.
int ContaOcorrencias(const QString& AProcurado, const QString& ATexto, int APosicao = 1,
                     bool AIgnoraCaixa = false);
// The trimmed text cut to the width and padded with AEnchimento: on the left
// when ADireita (right-aligned), on the right otherwise.
QString AjustaTexto(const QString& ATexto, int ALargura, QChar AEnchimento = QLatin1Char(' '),
                    bool ADireita = false);
// The first character and each one after a blank, ',', '.', ':' or ';' upper
// case, every other lower case; empty for a blank text.
QString CapitalizaPalavras(const QString& ATexto);
// The trimmed text without the Portuguese accents; the text unchanged when
// the result would be blank.
QString RemoveAcentos(const QString& ATexto);
// The name without the particles ("da", "dos", "e"...), words joined by one
// blank; at most ACapacidade - 1 words are kept (later words dropped).
QString RemoveParticulas(const QString& ANome, int ACapacidade = 10);
// A file-name form of a name: particles and accents removed, words
// capitalised and joined ("José da Silva" -> "JoseSilva"); only letters,
// digits, '-', '_' and single '.' not at the start or end are kept, so the
// result is never a path or "..".
QString NomeParaArquivo(const QString& ANome);
// The characters in reverse order.
QString InverteTexto(const QString& ATexto);

// ---- Lists for drop-down fields ------------------------------------------

QStringList ListaEstadoCivil();  // 11 items, "Solteiro" first
QStringList ListaSexo();         // "Masculino", "Feminino"
QStringList ListaUF();           // the 27 state codes

// ---- Internet and shell --------------------------------------------------

// True when a TCP connection to the address's host can be opened within the
// timeout: the URL's port, else 443 for https, else 80 then 443.
bool VerificaConexao(const QString& AEndereco, int ATimeoutMs = 3000);
// The program keeps no internet cache of its own: nothing to clear; true.
bool LimpaCacheInternet(const QString& ATexto = QString());
// The URL the shell should open for a file, a folder or an address: an
// existing path as a file URL, otherwise the text read as a URL.
QUrl EnderecoParaAbrir(const QString& AArquivo);
