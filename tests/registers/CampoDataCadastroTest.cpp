// The register windows' date fields typed key by key: the program's one date
// field, its date stored and shown back in full.
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "JanelaCadastroTeste.h"
#include "framework/ui/TCampoData.h"
#include "registers/ui/TfCadastrarProfissional.h"

namespace {

class CampoDataCadastroTest : public JanelaCadastroTeste<TfCadastrarProfissional> {};

TEST_F(CampoDataCadastroTest, BirthDateTypedWithoutSlashesIsStoredAndShownInFull) {
  Abre();
  // Both date fields must be TCampoData, so the key-by-key typing below exercises that field
  // class.
  ASSERT_NE(nullptr, qobject_cast<TCampoData*>(janela_->edDtNascimento));
  ASSERT_NE(nullptr, qobject_cast<TCampoData*>(janela_->edDtInscricao));
  janela_->btnIncluir->click();
  janela_->edNome->setText(QStringLiteral("Ana Lima"));
  // Eight digits with no slashes are typed for one date, and single-digit day and month with
  // slashes for the other. Both must store in ISO form, and the first is shown back as 15/01/1980.
  QTest::keyClicks(janela_->edDtNascimento, QStringLiteral("15011980"));
  QTest::keyClicks(janela_->edDtInscricao, QStringLiteral("1/2/2001"));
  janela_->btnSalvar->click();
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join(u'|').toStdString();
  EXPECT_EQ(QStringLiteral("1980-01-15/2001-02-01"),
            Valor(QStringLiteral("select DT_NASCIMENTO || '/' || DT_INSCRICAO from PROFISSIONAL where NOME = ?"),
                  {QStringLiteral("Ana Lima")})
                .toString());
  EXPECT_EQ(QStringLiteral("15/01/1980"), janela_->edDtNascimento->text());

  // An impossible date is refused by the save, naming the field.
  janela_->btnAlterar->click();
  // Cleared first so that the keys below replace the date rather than add to it.
  janela_->edDtNascimento->clear();
  // 30 February does not exist, so this date must be refused when saving.
  QTest::keyClicks(janela_->edDtNascimento, QStringLiteral("30021980"));
  janela_->btnSalvar->click();
  ASSERT_FALSE(mensagens_.isEmpty());
  EXPECT_TRUE(mensagens_.first().contains(QStringLiteral("Data Nascimento"))) << mensagens_.first().toStdString();
  // The refused save left the stored date as it was.
  EXPECT_EQ(QStringLiteral("1980-01-15"),
            Valor(QStringLiteral("select DT_NASCIMENTO from PROFISSIONAL where NOME = ?"), {QStringLiteral("Ana Lima")})
                .toString());
}

}  // namespace
