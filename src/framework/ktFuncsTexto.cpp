// Texts, names and the lists of the drop-down fields.
#include "framework/ktFuncs.h"
#include "framework/ktFuncsInterno.h"

#include <algorithm>

QString ExtraiCampo(const QString& ATexto, int AIndice, QChar ADelimitador) {
  // Fields are counted from 1 and empty fields count, so ("a;;b", 3, ';') gives "b"; an index out
  // of range gives empty.
  if (AIndice < 1) return QString();
  const QStringList campos = ATexto.split(ADelimitador, Qt::KeepEmptyParts);
  return AIndice <= campos.size() ? campos[AIndice - 1] : QString();
}

int ContaOcorrencias(const QString& AProcurado, const QString& ATexto, int APosicao,
                     bool AIgnoraCaixa) {
  if (AProcurado.trimmed().isEmpty() || ATexto.trimmed().isEmpty()) return 0;
  const QString procurado = AIgnoraCaixa ? AProcurado.toLower() : AProcurado;
  const QString texto = AIgnoraCaixa ? ATexto.toLower() : ATexto;
  int n = 0;
  // APosicao is 1-based, below 1 meaning the start; matches do not overlap, so "aa" in "aaaa"
  // counts 2.
  qsizetype i = qMax(APosicao, 1) - 1;
  while ((i = texto.indexOf(procurado, i)) >= 0) {
    ++n;
    i += procurado.size();
  }
  return n;
}

QString AjustaTexto(const QString& ATexto, int ALargura, QChar AEnchimento, bool ADireita) {
  if (ALargura <= 0) return QString();
  // The text is trimmed and cut to the width before padding, so ("  abc  ", 5, '0', true) gives
  // "00abc".
  const QString t = ATexto.trimmed().left(ALargura);
  return ADireita ? t.rightJustified(ALargura, AEnchimento) : t.leftJustified(ALargura, AEnchimento);
}

QString CapitalizaPalavras(const QString& ATexto) {
  if (ATexto.trimmed().isEmpty()) return QString();
  static const QString separadores = QStringLiteral(" ,.:;");
  QString out = ATexto;
  for (int i = 0; i < out.size(); ++i) {
    // Only a space, comma, point, colon or semicolon starts a word; every other letter is lowered,
    // so "ana-MARIA" becomes "Ana-maria".
    const bool maiuscula = i == 0 || separadores.contains(out[i - 1]);
    out[i] = maiuscula ? out[i].toUpper() : out[i].toLower();
  }
  return out;
}

QString RemoveAcentos(const QString& ATexto) {
  static const QString com = QStringLiteral(
      "çàáâãäèéêëìíîïòóôõöùúûüýñÇÀÁÂÃÄÈÉÊËÌÍÎÏÒÓÔÕÖÙÚÛÜÝÑ");
  static const QString sem = QStringLiteral(
      "caaaaaeeeeiiiiooooouuuuynCAAAAAEEEEIIIIOOOOOUUUUYN");
  QString out = ATexto.trimmed();
  for (QChar& c : out) {
    // Each accented letter maps to the letter at the same index of sem, so the two strings must
    // stay aligned.
    const qsizetype i = com.indexOf(c);
    if (i >= 0) c = sem[i];
  }
  // Only a blank input comes back unchanged; anything else comes back trimmed.
  return out.trimmed().isEmpty() ? ATexto : out;
}

QString RemoveParticulas(const QString& ANome, int ACapacidade) {
  static const QString particulas = QStringLiteral("E;I;Y;DI;DE;DA;DAS;DO;DOS;DU;D'");
  static const QStringList lista = particulas.split(u';');
  const QString nome = ANome.trimmed();
  const QStringList palavras = nome.split(u' ', Qt::KeepEmptyParts);
  QStringList mantidas;
  // Only the first ACapacidade - 1 words are looked at; a capacity of ten looks at nine.
  const int limite = qMax(ACapacidade - 1, 0);
  for (int i = 0; i < palavras.size() && i < limite; ++i) {
    // An empty word (two blanks) occurs in any text and is dropped too.
    if (!particulas.contains(palavras[i].toUpper())) mantidas << palavras[i];
  }
  // When no word was kept the name stands as it is, and then a particle among its first ten words
  // makes the result empty.
  const QString resultado = mantidas.isEmpty() ? nome : mantidas.join(u' ');
  const QStringList finais = resultado.split(u' ', Qt::SkipEmptyParts);
  for (int i = 0; i < finais.size() && i < 10; ++i)
    if (lista.contains(finais[i].toUpper())) return QString();
  return resultado;
}

namespace ktfuncs_interno {
QString NomeSeguro(const QString& ANome) {
  QString out;
  for (QChar c : ANome) {
    if (c.isLetter() || c.isDigit() || c == u'-' || c == u'_') {
      out += c;
    } else if (c == u'.' && !out.isEmpty() && !out.endsWith(u'.')) {
      out += c;
    }
  }
  while (out.endsWith(u'.')) out.chop(1);
  return out;
}
}  // namespace ktfuncs_interno

QString NomeParaArquivo(const QString& ANome) {
  if (ANome.trimmed().isEmpty()) return QString();
  // Example: "josé da silva" loses "da", then its accent, is capitalised and joined into
  // "JoseSilva".
  QString s = CapitalizaPalavras(RemoveAcentos(RemoveParticulas(ANome, 10)));
  s.remove(u' ');
  return ktfuncs_interno::NomeSeguro(s);
}

QString InverteTexto(const QString& ATexto) {
  // Reversed by code point, so that characters outside the BMP stay whole.
  QList<uint> pontos = ATexto.toUcs4();
  std::reverse(pontos.begin(), pontos.end());
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(pontos.constData()), pontos.size());
}

QStringList ListaEstadoCivil() {
  return QString::fromUtf8("Solteiro#Solteira#Casado#Casada#Separado#Separada#Divorciado#"
                           "Divorciada#Viúvo#Viúva#União Estável")
      .split(u'#');
}

QStringList ListaSexo() { return QStringLiteral("Masculino#Feminino").split(u'#'); }

QStringList ListaUF() {
  // The 26 states and the Federal District, 27 entries.
  return QStringLiteral("AC#AL#AP#AM#BA#CE#DF#ES#GO#MA#MT#MS#MG#PA#PB#PR#PE#PI#RR#RO#RJ#RN#RS#SC#SP#SE#TO")
      .split(u'#');
}
