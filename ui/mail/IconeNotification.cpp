#include "ui/mail/IconeNotification.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QWidget>

IconeNotification::IconeNotification(QWidget *fenetre)
    : QObject(fenetre)
    , m_mnuPrincipal(new QMenu(QStringLiteral("Menu"), fenetre))
{
    m_mnuPrincipal->setObjectName(QStringLiteral("mnuPrincipal"));
    m_mnuVerifier = ajouterElement(QStringLiteral("mnuVerifier"), QStringLiteral("&Vérifier les messages"));
    m_mnuDemarrer = ajouterElement(QStringLiteral("mnuDemarrer"), QString());
    m_mnuPrincipal->addSeparator()->setObjectName(QStringLiteral("mnuSep_1"));
    m_mnudesactiver = ajouterElement(QStringLiteral("mnudesactiver"),
                                     QStringLiteral("Dé&sactiver la vérification"));
    m_mnudesactiver->setCheckable(true);
    m_mnuParametres = ajouterElement(QStringLiteral("mnuParametres"), QStringLiteral("&Options..."));
    m_mnuPrincipal->addSeparator()->setObjectName(QStringLiteral("mnuSep_2"));
    m_mnuAide = ajouterElement(QStringLiteral("mnuAide"), QStringLiteral("&Aide..."));
    m_mnuApropos = ajouterElement(QStringLiteral("mnuApropos"), QStringLiteral("A &propos de..."));
    m_mnuPrincipal->addSeparator()->setObjectName(QStringLiteral("mnuSep_3"));
    m_mnuQuitter = ajouterElement(QStringLiteral("mnuQuitter"), QStringLiteral("&Quitter"));
    m_mnuPrincipal->setDefaultAction(m_mnuApropos);

    m_icone.setIcon(imageProduit());
    m_icone.setToolTip(QStringLiteral("Vigipost vous avertit des e-mails reçus sur Internet..."));
    // The menu opens on the right button only; a left click or a double click does nothing.
    m_icone.setContextMenu(m_mnuPrincipal);
}

QIcon IconeNotification::imageProduit()
{
    QIcon image;
    for (const char *taille : {"16", "32", "64"})
        image.addFile(QStringLiteral(":/icons/vigipost-%1.png").arg(QLatin1String(taille)));
    return image;
}

QAction *IconeNotification::ajouterElement(const QString &nom, const QString &libelle)
{
    QAction *element = m_mnuPrincipal->addAction(libelle);
    element->setObjectName(nom);
    return element;
}

// On X11, Qt itself puts the icon into a notification area that appears later, without the
// program looking for one; elsewhere an area that is not there now cannot come through Qt.
void IconeNotification::ajouter()
{
    if (QSystemTrayIcon::isSystemTrayAvailable() || QGuiApplication::platformName() == QLatin1String("xcb"))
        m_icone.show();
}

void IconeNotification::retirer()
{
    m_icone.hide();
}
