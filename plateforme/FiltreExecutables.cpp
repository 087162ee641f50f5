/*
 * The file dialog's proxy model: while active it hides files that cannot be executed and keeps
 * every folder.
 */
#include "plateforme/FiltreExecutables.h"

#include <QFileSystemModel>

void FiltreExecutables::setActif(bool actif)
{
    m_actif = actif;
    // invalidateFilter runs filterAcceptsRow again over the rows at once.
    invalidateFilter();
}

bool FiltreExecutables::filterAcceptsRow(int ligne, const QModelIndex &parent) const
{
    const auto *fichiers = qobject_cast<const QFileSystemModel *>(sourceModel());
    // When inactive, or over any model other than a file-system model, every row is kept.
    if (!m_actif || !fichiers)
        return true;
    const QFileInfo fichier = fichiers->fileInfo(fichiers->index(ligne, 0, parent));
    // Folders stay so the user can still browse.
    return fichier.isDir() || fichier.isExecutable();
}
