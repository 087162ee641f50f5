#include "app/frmIntro.h"

#include "app/InstanceUnique.h"
#include "plateforme/Dialogues.h"
#include "plateforme/Horloge.h"
#include "plateforme/Services.h"
#include "plateforme/Twips.h"
#include "plateforme/Version.h"
#include "store/ValeursInitiales.h"

#include <QFrame>
#include <QLabel>

frmIntro::frmIntro(Services &services, InstanceUnique &instance, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , lblTitre(new QLabel(this))
    , lblVersion(new QLabel(this))
    , m_services(services)
    , m_instance(instance)
    , Shape1(new QFrame(this))
{
    setFixedSize(Twips::enPixels(4800), Twips::enPixels(2400));
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("frmIntro { background: #ffffff; }"));

    Twips::placer(Shape1, 120, 120, 4560, 2160);
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setStyleSheet(QStringLiteral("QFrame { border: 2px solid #1f4e9a; }"));

    Twips::placer(lblTitre, 240, 420, 4320, 900);
    lblTitre->setAlignment(Qt::AlignCenter);
    lblTitre->setToolTip(QStringLiteral("Nom du programme"));
    lblTitre->setStyleSheet(QStringLiteral("color: #1f4e9a; font: bold 24pt 'Tahoma';"));

    Twips::placer(lblVersion, 240, 1440, 4320, 360);
    lblVersion->setAlignment(Qt::AlignCenter);
    lblVersion->setToolTip(QStringLiteral("Numéro de version du programme"));
    lblVersion->setStyleSheet(QStringLiteral("color: #404040; font: 9pt 'Tahoma';"));

    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &frmIntro::Timer1_Timer);
}

bool frmIntro::Form_Load()
{
    Timer1.start();
    if (!m_instance.acquerir()) {
        Timer1.stop();
        if (m_instance.tenuParUneAutreInstance())
            m_services.dialogues().message(this, QStringLiteral("Le programme est déjà en cours d'utilisation."));
        else
            m_services.dialogues().message(this, m_instance.texteEchec(), Dialogues::Icone::Critique);
        return false;
    }
    Services::CentrerFenetre(this);
    lblTitre->setText(QStringLiteral("Vigipost"));
    lblVersion->setText(TexteVersion());
    EcrireValeursInitiales(m_services.reglages(), m_services.horloge().aujourdhui(),
                           m_services.CheminApplication());
    return true;
}

void frmIntro::Timer1_Timer()
{
    ++m_compteur;
    if (m_compteur == 2) {
        Timer1.stop();
        close();
        Q_EMIT dechargee();
    }
}
