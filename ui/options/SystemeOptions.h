#pragma once

#include <QString>

// What the options window does differently from one system to the other.
namespace SystemeOptions {

// The file name of the program that the log-on entry starts, in the application folder.
QString nomExecutable();
// The file dialogs' filters, in Qt's "Description (*.a);;..." form.
QString filtreProgrammes();
// The one of those filters that lists only the files that can be executed, or "".
QString filtreExecutables();
QString filtreSons();

}
