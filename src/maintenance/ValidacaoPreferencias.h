#pragma once
// Checks of the values typed in the preferences window. Each returns the
// message naming the field, empty when the value may be stored.
#include <QString>

// A folder that exists and where a file can be written.
QString ValidaPasta(const QString& ACampo, const QString& APasta);
// An amount in the Brazilian form, not negative.
QString ValidaValor(const QString& ACampo, const QString& ATexto);
// A web address with an http or https scheme and a host.
QString ValidaEnderecoWeb(const QString& ACampo, const QString& ATexto);
// Empty (the default address), or an https address with a host.
QString ValidaEnderecoHttps(const QString& ACampo, const QString& ATexto);
// Empty (none), or a file that exists and can be read.
QString ValidaArquivoExistente(const QString& ACampo, const QString& ACaminho);
// A host name, optionally with a port ("www.exemplo.com.br", "127.0.0.1:8443"),
// without a scheme or path.
QString ValidaNomeHost(const QString& ACampo, const QString& ATexto);
