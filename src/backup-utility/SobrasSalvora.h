#pragma once
// What interrupted runs of Salvora leave behind: a backup still under its
// temporary name (".parcial") and a database being restored (".restaurando").
// They are removed by the next Salvora that starts while no other one of the
// same settings runs: then none of them is being written.
#include <QString>
#include <QStringList>

// Every running Salvora of one settings folder holds a shared lock for as
// long as it lives; the one that finds no other is alone.
class TPresencaSalvora {
 public:
  explicit TPresencaSalvora(const QString& APastaConfiguracao);
  ~TPresencaSalvora();
  TPresencaSalvora(const TPresencaSalvora&) = delete;
  TPresencaSalvora& operator=(const TPresencaSalvora&) = delete;

  // True when no other Salvora of the folder ran when this one started.
  bool Sozinha() const { return prvSozinha; }

 private:
  int prvFd = -1;
  bool prvSozinha = false;
};

// Removes the leftovers of interrupted runs from the folders (ordinary files
// ending in ".parcial" or ".restaurando"); one line per file removed, for
// the log.
QStringList RemoveSobrasSalvora(const QStringList& APastas);
