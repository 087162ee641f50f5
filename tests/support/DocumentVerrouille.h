#pragma once

#include <QFile>
#include <QString>

// A document that cannot be removed nor replaced, as when a viewer holds it open on a system
// that locks open files: its folder is made read-only or, for a super-user who ignores file
// modes, the document gets the immutable attribute. It stays readable. Undone when it goes out of
// scope.
class DocumentVerrouille
{
public:
    explicit DocumentVerrouille(const QString &chemin);
    ~DocumentVerrouille();
    DocumentVerrouille(const DocumentVerrouille &) = delete;
    DocumentVerrouille &operator=(const DocumentVerrouille &) = delete;

    // False where neither can be done here: the test is then skipped.
    bool actif() const { return m_actif; }

private:
    QString m_chemin;
    QString m_dossier;
    QFile::Permissions m_droits;
    bool m_immuable = false;
    bool m_actif = false;
};
