#include "discover/DocumentAutoconfig.h"

#include "check/TexteAffichable.h"
#include "discover/NomHote.h"

#include <QHash>
#include <QXmlStreamReader>
#include <optional>

namespace DocumentAutoconfig {

namespace {

const QStringList CheminServeur{QStringLiteral("clientConfig"), QStringLiteral("emailProvider"),
                                QStringLiteral("incomingServer")};

// The offer of one incomingServer element, whose child elements' texts are in `champs`.
std::optional<ReglageTrouve> offre(const QString &type, const QHash<QString, QString> &champs,
                                   const AdresseCourriel &adresse, const QString &origine)
{
    ReglageTrouve reglage;
    if (type == QLatin1String("imap"))
        reglage.protocole = ConnexionCompte::Protocole::Imap;
    else if (type == QLatin1String("pop3"))
        reglage.protocole = ConnexionCompte::Protocole::Pop3;
    else
        return std::nullopt;
    const QString securite = champs.value(QStringLiteral("socketType"));
    if (securite == QLatin1String("SSL"))
        reglage.securite = ConnexionCompte::Securite::Ssl;
    else if (securite == QLatin1String("STARTTLS"))
        reglage.securite = ConnexionCompte::Securite::StartTls;
    else
        return std::nullopt;
    bool nombre = false;
    const uint port = champs.value(QStringLiteral("port")).toUInt(&nombre);
    reglage.serveur = champs.value(QStringLiteral("hostname")).toLower();
    reglage.utilisateur = adresse.remplir(champs.value(QStringLiteral("username")));
    // Another placeholder would be sent to the server as it stands; a line break or an escape would
    // write more than a user name wherever it is shown.
    if (!nombre || port < 1 || port > 65535 || !nomHotePlausible(reglage.serveur) || reglage.utilisateur.isEmpty()
        || reglage.utilisateur.contains(QLatin1Char('%')) || TexteAffichable::contientTrompeur(reglage.utilisateur))
        return std::nullopt;
    reglage.port = quint16(port);
    reglage.origine = origine;
    return reglage;
}

}

QList<ReglageTrouve> lire(const QByteArray &document, const AdresseCourriel &adresse, const QString &origine)
{
    if (document.size() > TailleMaximale)
        return {};
    QXmlStreamReader lecteur(document);
    QList<ReglageTrouve> offres;
    // Inside an incomingServer element: its type and the texts of its child elements.
    std::optional<QString> type;
    QHash<QString, QString> champs;
    QStringList chemin;
    while (!lecteur.atEnd()) {
        switch (lecteur.readNext()) {
        case QXmlStreamReader::StartElement:
            chemin.append(lecteur.name().toString());
            if (chemin == CheminServeur) {
                type = lecteur.attributes().value(QStringLiteral("type")).toString();
                champs.clear();
            } else if (type && chemin.size() == 4) {
                champs.insert(chemin.last(),
                              lecteur.readElementText(QXmlStreamReader::IncludeChildElements).trimmed());
                chemin.removeLast();
            }
            break;
        case QXmlStreamReader::EndElement:
            if (type && chemin.size() == 3) {
                if (const std::optional<ReglageTrouve> reglage = offre(*type, champs, adresse, origine))
                    offres.append(*reglage);
                type.reset();
            }
            chemin.removeLast();
            break;
        default:
            break;
        }
    }
    if (lecteur.hasError())
        return {};
    return offres;
}

}
