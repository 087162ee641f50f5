#pragma once

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>

class QAction;
class QMenu;
class QWidget;

// The program's icon in the desktop's notification area and its only menu, mnuPrincipal, which
// the right button opens. The window that owns the icon connects the items to its handlers.
class IconeNotification : public QObject
{
    Q_OBJECT

public:
    explicit IconeNotification(QWidget *fenetre);

    // The product's picture, for the icon and the window.
    static QIcon imageProduit();

    QMenu *mnuPrincipal() const { return m_mnuPrincipal; }
    QAction *mnuVerifier() const { return m_mnuVerifier; }
    QAction *mnuDemarrer() const { return m_mnuDemarrer; }
    QAction *mnudesactiver() const { return m_mnudesactiver; }
    QAction *mnuParametres() const { return m_mnuParametres; }
    QAction *mnuAide() const { return m_mnuAide; }
    QAction *mnuApropos() const { return m_mnuApropos; }
    QAction *mnuQuitter() const { return m_mnuQuitter; }

    // Shows the icon now, or as soon as the desktop's notification area is there.
    void ajouter();
    void retirer();

private:
    QAction *ajouterElement(const QString &nom, const QString &libelle);

    QSystemTrayIcon m_icone;
    QMenu *m_mnuPrincipal;
    QAction *m_mnuVerifier;
    QAction *m_mnuDemarrer;
    QAction *m_mnudesactiver;
    QAction *m_mnuParametres;
    QAction *m_mnuAide;
    QAction *m_mnuApropos;
    QAction *m_mnuQuitter;
};
