#include "DialogueRejoue.h"

#include "Exiger.h"
#include "check/DialogueServeur.h"
#include "store/FichierComptes.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <sys/socket.h>

namespace {

QTcpServer &serveur()
{
    static int argc = 1;
    static char nom[] = "fuzz";
    static char *argv[] = {nom, nullptr};
    static QCoreApplication application(argc, argv);
    static QTcpServer ecoute;
    if (!ecoute.isListening())
        exiger(ecoute.listen(QHostAddress::LocalHost, 0), "serveur local à l'écoute");
    return ecoute;
}

}

void rejouer(DialogueServeur &dialogue, const Compte &compte, const QByteArray &octets)
{
    QTcpServer &ecoute = serveur();
    dialogue.setPort(ecoute.serverPort());
    // The dialogue always ends by itself: the server's closing ends any reply left waiting.
    QEventLoop boucle;
    bool fini = false;
    QObject::connect(&dialogue, &DialogueServeur::termine, &boucle, [&] {
        fini = true;
        boucle.quit();
    });
    QObject::connect(&ecoute, &QTcpServer::newConnection, &boucle, [&] {
        QTcpSocket *client = ecoute.nextPendingConnection();
        client->setParent(&boucle);
        QObject::connect(client, &QTcpSocket::readyRead, client, [client] { client->readAll(); });
        client->write(octets);
        while (client->bytesToWrite() > 0 && client->waitForBytesWritten(1000)) {
        }
        // Half closed: the dialogue sees the end of the replies, and its commands are still read,
        // so that the closing never turns into a reset that would drop replies not yet read.
        ::shutdown(int(client->socketDescriptor()), SHUT_WR);
    });
    dialogue.demarrer(compte);
    if (!fini)
        boucle.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
