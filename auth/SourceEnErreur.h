#pragma once

#include "auth/SourceIdentifiants.h"

// An account that cannot sign in as its file stands (an unknown way of signing in, settings no
// connection could use, an authorization never given): the reason, given at once.
class SourceEnErreur : public SourceIdentifiants
{
    Q_OBJECT

public:
    SourceEnErreur(const QString &texte, Identifiants::Echec echec, QObject *parent = nullptr)
        : SourceIdentifiants(parent)
        , m_texte(texte)
        , m_echec(echec)
    {
    }

    void demander(bool, int, Suite suite) override { suite(Identifiants::erreur(m_texte, m_echec)); }
    void abandonner() override {}
    QString texteDelaiDepasse() const override { return m_texte; }

private:
    const QString m_texte;
    const Identifiants::Echec m_echec;
};
