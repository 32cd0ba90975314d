#pragma once
// Moving a document to the desktop's trash (the freedesktop trash on Linux).
#include <QString>

// Moves the file to the trash; true only when it left its folder for the
// trash. When the user's trash folder cannot be made, Qt would put the file
// in "files/" under the current directory and still report success: that is
// prevented, and the file stays where it was.
bool MoveParaLixeira(const QString& AArquivo);
