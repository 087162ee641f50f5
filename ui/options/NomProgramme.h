#pragma once

#include <QString>

// The name proposed for a mail program chosen by its path: the file name less its extension
// ("thunderbird" stays whole, "mail.exe" gives "mail").
QString nomProgrammePropose(const QString &chemin);
