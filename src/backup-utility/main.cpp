// Salvora: backs up and restores the database of Quintarel.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Salvora"));
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Salvora - Cópia de segurança da base de dados"));
  auto* label = new QLabel(QStringLiteral("Cópia de segurança e restauração da base de dados."), &window);
  label->setAlignment(Qt::AlignCenter);
  window.setCentralWidget(label);
  window.resize(520, 360);
  window.show();
  return app.exec();
}
