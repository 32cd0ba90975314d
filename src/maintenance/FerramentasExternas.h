#pragma once
// The user's list of external tools: up to ten slots, each a title (KeyN)
// and the program's path (PathN), in the user's settings under the key that
// the main window computes (\Software\Vornsoft\<name>\Tools). A tool is
// always handled by its slot, so two tools with the same title keep their
// own paths.
#include <QList>
#include <QString>
#include <QStringList>

struct Ferramenta {
  QString Titulo;
  QString Caminho;
  int Slot = -1;
};

class FerramentasExternas {
 public:
  static constexpr int Limite = 10;
  explicit FerramentasExternas(const QString& AToolsPath);

  // The tools of the non-free slots, in ascending slot order.
  QList<Ferramenta> Le() const;
  // Stores a new tool in the first free slot; -1 when all are taken.
  int Adiciona(const QString& ATitulo, const QString& ACaminho);
  void AlteraCaminho(int ASlot, const QString& ACaminho);
  void Exclui(int ASlot);
  // Rewrites the slots 0, 1, ... in the order given, each title with its own
  // path; the other slots are cleared.
  void Regrava(const QList<Ferramenta>& AFerramentas);
  bool Valido() const { return prvValido; }

 private:
  QString prvOrganizacao, prvAplicacao, prvGrupo;
  bool prvValido = false;
};

// Starts the tool's program with an empty argument list (never through a
// shell); false when it cannot start.
bool IniciaFerramenta(const QString& ACaminho);
