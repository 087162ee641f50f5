/*
 * Fills a QTextDocument from the HTML file on disk or from the given plain text, then prints it
 * once the user accepts Qt's print dialog.
 */
#include "plateforme/ImpressionDocument.h"

#include "store/Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

bool imprimerAvecDialogue(const QString &fichier, const QString &texte, QWidget *parent)
{
    QTextDocument document;
    // Only the htm and html suffixes, in any letter case, read the file; the text argument then
    // goes unused.
    const QString suffixe = QFileInfo(fichier).suffix().toLower();
    if (suffixe == QLatin1String("htm") || suffixe == QLatin1String("html")) {
        QFile source(fichier);
        if (!source.open(QIODevice::ReadOnly))
            return false;
        // The file's bytes are decoded as Windows-1252 before Qt reads the HTML.
        document.setHtml(Windows1252::decoder(source.readAll()));
    } else {
        document.setPlainText(texte);
    }
    QPrinter imprimante;
    QPrintDialog dialogue(&imprimante, parent);
    // Cancelling returns false, as an unreadable HTML file did above.
    if (dialogue.exec() != QDialog::Accepted)
        return false;
    document.print(&imprimante);
    return true;
}
