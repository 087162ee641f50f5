#include "ui/options/DescriptionCertificat.h"

#include "check/LiaisonServeur.h"
#include "check/TexteAffichable.h"

#include <QCryptographicHash>

namespace {

const QString FinDeLigne = QStringLiteral("\r\n");
const QString FormatDate = QStringLiteral("dd/MM/yyyy");

QString raison(const QSslError &erreur, const QString &serveur)
{
    switch (erreur.error()) {
    case QSslError::SelfSignedCertificate:
        return QStringLiteral("il est signé par le serveur lui-même (certificat auto-signé)");
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::CertificateUntrusted:
        return QStringLiteral("il n'est pas garanti par une autorité de certification reconnue par ce système");
    case QSslError::CertificateExpired:
        return QStringLiteral("il a expiré");
    case QSslError::CertificateNotYetValid:
        return QStringLiteral("il n'est pas encore valable");
    case QSslError::HostNameMismatch:
        return QStringLiteral("il n'est pas établi pour le nom [") + serveur + QStringLiteral("]");
    case QSslError::CertificateRevoked:
        return QStringLiteral("il a été révoqué par son autorité");
    default:
        return erreur.errorString();
    }
}

// Several errors can tell the same thing: each reason is said once, in the order found.
QStringList raisons(const CertificatRefuse &refus, const QString &serveur)
{
    QStringList textes;
    for (const QSslError &erreur : refus.erreurs) {
        const QString texte = raison(erreur, serveur);
        if (!textes.contains(texte))
            textes.append(texte);
    }
    if (refus.empreinteDifferente)
        textes.append(QStringLiteral("il n'est pas celui auquel vous avez fait confiance pour ce compte"));
    return textes;
}

// A name as the certificate gives it, its misleading characters shown as \uXXXX; the unnamed
// are said to be so.
QString nomOuInconnu(const QString &nom)
{
    return nom.isEmpty() ? QStringLiteral("(sans nom)") : TexteAffichable::neutralise(nom);
}

}

namespace DescriptionCertificat {

QString question(const CertificatRefuse &refus, const QString &serveur)
{
    const QSslCertificate &certificat = refus.certificat;
    QStringList lignes = {QStringLiteral("Le certificat du serveur [") + serveur
                          + QStringLiteral("] a été refusé :")};
    for (const QString &texte : raisons(refus, serveur))
        lignes.append(QStringLiteral("- ") + texte);
    lignes.append(QString());
    lignes.append(QStringLiteral("Délivré à : ") + nomOuInconnu(certificat.subjectDisplayName()));
    lignes.append(QStringLiteral("Délivré par : ") + nomOuInconnu(certificat.issuerDisplayName()));
    lignes.append(QStringLiteral("Valable du ") + certificat.effectiveDate().toLocalTime().toString(FormatDate)
                  + QStringLiteral(" au ") + certificat.expiryDate().toLocalTime().toString(FormatDate));
    lignes.append(QStringLiteral("Empreinte SHA-256 : ")
                  + QString::fromLatin1(certificat.digest(QCryptographicHash::Sha256).toHex(':').toUpper()));
    lignes.append(QString());
    lignes.append(QStringLiteral("Faire confiance à ce certificat pour ce compte ?"));
    return lignes.join(FinDeLigne);
}

}
