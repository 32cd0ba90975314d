// A work folder changed in the preferences receives the next exported report.
#include "maintenance/ui/TfPreferencesJanela.h"
#include "reports/ServicoRelatorioTeste.h"

#include <QFileInfo>
#include <QLineEdit>

namespace {

// Reuses the report-service fixture as it stands, with its installation and message capture.
class PreferenciasRelatorio : public ServicoRelatorioTeste {};

// Applies a new work folder and then generates a receipt; the file must land in that folder and
// not be empty.
TEST_F(PreferenciasRelatorio, ChangedWorkFolderReceivesTheNextExportedReport) {
  const QString pasta = QDir(G().AppFolder).filePath("Documentos Gerados");
  QDir().mkpath(pasta);
  TfPreferencesJanela w;
  w.show();
  w.edWorkFolder->setText(pasta);
  // Returns false when the window refuses its input, and the reasons are in mensagens_.
  ASSERT_TRUE(w.btnAplicarClick()) << mensagens_.join('\n').toStdString();
  const QString recibo = reports_->ReciboPadrao("Maria Souza", "CRM", "1234", "52998224725", "Padaria", "consulta",
                                                "São Luís", QDate(2024, 3, 5), QString(),
                                                Dinheiro::DeCentavos(15000), true, false, false, false, 1);
  // Both sides are made absolute, so a trailing separator or relative form cannot cause a
  // mismatch.
  EXPECT_EQ(QFileInfo(pasta).absoluteFilePath(), QFileInfo(recibo).absolutePath()) << recibo.toStdString();
  EXPECT_TRUE(QFileInfo(recibo).size() > 0);
}

}  // namespace
