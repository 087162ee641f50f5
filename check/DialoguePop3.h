#pragma once

#include "check/LiaisonServeur.h"
#include "store/ConnexionCompte.h"

#include <QByteArray>
#include <QObject>
#include <QString>

struct Compte;

// One POP3 dialogue with the server of one account: STLS first when the account asks for it,
// then USER, PASS, STAT, and the count. It never reads, lists or deletes a message. Every
// dialogue ends, with a result text.
class DialoguePop3 : public QObject
{
    Q_OBJECT

public:
    static constexpr int DelaiMaximalParDefaut = LiaisonServeur::DelaiMaximalParDefaut;
    // The longest reply line POP3 allows, CR LF included.
    static constexpr qsizetype LongueurMaximaleLigne = 512;

    static const QString TexteStlsRefuse;
    static const QString TexteReglageIncorrect;

    explicit DialoguePop3(QObject *parent = nullptr);
    ~DialoguePop3() override;

    // Tests and benchmarks that talk to one loopback server send every account to its port;
    // 0 (the program's case) keeps each account's own.
    void setPort(quint16 port) { m_portImpose = port; }
    void setDelaiMaximal(int millisecondes) { m_liaison.setDelaiMaximal(millisecondes); }
    LiaisonServeur &liaison() { return m_liaison; }

    // Starts a dialogue with the account's server, user name and password, over the connection
    // its security settings ask for; it ends with termine(), which comes at once (from inside
    // this call) when a setting is not valid or when the user name or password cannot be sent:
    // then nothing is connected. A dialogue still under way is dropped first.
    void demarrer(const Compte &compte);

    qint16 EtatSession() const { return m_etatSession; }
    QString TexteResultat() const { return m_texteResultat; }
    // The count read from the STAT reply; 0 when the dialogue did not get one.
    qint32 nombreMessages() const { return m_nombreMessages; }

Q_SIGNALS:
    // EtatSession has reached 4 and the connection is closed.
    void termine();

private:
    void traiterLigne(const QByteArray &ligne);
    void reponseStls(const QByteArray &ligne);
    void envoyer(const QByteArray &commande, qint16 etatSuivant);
    void lireStat(const QByteArray &ligne);
    void terminer(const QString &texte);

    LiaisonServeur m_liaison;
    quint16 m_portImpose = 0;
    ConnexionCompte::Securite m_securite = ConnexionCompte::Securite::Aucune;
    // STLS was sent and its reply is awaited; the greeting's EtatSession 0 holds meanwhile.
    bool m_stlsEnvoye = false;
    QByteArray UtilisateurCourant;
    QByteArray PasseCourant;
    qint16 m_etatSession = 4;
    QString m_texteResultat;
    qint32 m_nombreMessages = 0;
};
