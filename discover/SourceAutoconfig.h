#pragma once

#include "discover/SourceReglages.h"

#include <QByteArray>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// The settings that the address's domain publishes itself, in the autoconfiguration document that
// mail programs read: first from autoconfig.<domaine>, then from the domain's own well-known
// address. Only over HTTPS with a certificate that verifies, never redirected to a less safe
// address, and no document larger than DocumentAutoconfig::TailleMaximale.
class SourceAutoconfig : public SourceReglages
{
    Q_OBJECT

public:
    static const QString Origine;

    using SourceReglages::SourceReglages;
    ~SourceAutoconfig() override;

    void chercher(const AdresseCourriel &adresse) override;
    void annuler() override;

    // Where the document is asked for, in order.
    static QList<QUrl> adresses(const AdresseCourriel &adresse);

private:
    void demander(qsizetype index);
    // Takes what has come of the document; false once it passes the bound.
    bool lireRecu();
    void recevoir();
    void terminee();

    // Made at the first search only: a program that never searches loads no HTTP machinery.
    QNetworkAccessManager *m_reseau = nullptr;
    QPointer<QNetworkReply> m_reponse;
    AdresseCourriel m_adresse;
    qsizetype m_index = 0;
    QByteArray m_document;
};
