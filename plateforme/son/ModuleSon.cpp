// The sound support, built as a module of its own that the program loads on first use: a
// program that never plays a sound never maps the multimedia libraries.
#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

extern "C" Q_DECL_EXPORT int vigipostNombreSortiesSon()
{
    return int(QMediaDevices::audioOutputs().size());
}

extern "C" Q_DECL_EXPORT void vigipostJouerSon(const QString *fichier)
{
    static QSoundEffect *effet = new QSoundEffect(QCoreApplication::instance());
    effet->stop();
    effet->setSource(QUrl::fromLocalFile(*fichier));
    effet->play();
}
