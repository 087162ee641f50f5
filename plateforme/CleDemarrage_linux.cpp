/*
 * Writes and removes the log-on entry as a freedesktop autostart file, whose folder, file name and
 * text all come from EntreeAutostart.
 */
#include "plateforme/CleDemarrageSysteme.h"

#include "plateforme/EntreeAutostart.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

bool CleDemarrageSysteme::EcrireCleDemarrage(const QString &nom, const QString &executable)
{
    // The autostart folder may not exist yet on a fresh account; mkpath also succeeds when it is
    // already there.
    if (!QDir().mkpath(EntreeAutostart::dossier()))
        return false;
    QSaveFile entree(EntreeAutostart::chemin(nom));
    if (!entree.open(QIODevice::WriteOnly))
        return false;
    const QByteArray texte = EntreeAutostart::contenu(nom, executable).toUtf8();
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a short write
    // leaves any earlier entry as it was.
    return entree.write(texte) == texte.size() && entree.commit();
}

bool CleDemarrageSysteme::SupprimerCleDemarrage(const QString &nom)
{
    QFile entree(EntreeAutostart::chemin(nom));
    // A missing file counts as removed, as the interface asks.
    return !entree.exists() || entree.remove();
}
