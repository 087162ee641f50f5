#include "app/EtiquetteCliquable.h"

#include <QMouseEvent>

EtiquetteCliquable::EtiquetteCliquable(QWidget *parent)
    : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
}

EtiquetteCliquable::EtiquetteCliquable(const QString &texte, QWidget *parent)
    : EtiquetteCliquable(parent)
{
    setText(texte);
}

void EtiquetteCliquable::commeLien()
{
    m_lien = true;
    QPalette couleurs = palette();
    couleurs.setColor(QPalette::WindowText, Qt::blue);
    setPalette(couleurs);
}

void EtiquetteCliquable::souligner(bool souligne)
{
    QFont police = font();
    police.setUnderline(souligne);
    setFont(police);
}

void EtiquetteCliquable::mousePressEvent(QMouseEvent *evenement)
{
    m_enfoncee = evenement->button() == Qt::LeftButton;
    QLabel::mousePressEvent(evenement);
}

void EtiquetteCliquable::mouseReleaseEvent(QMouseEvent *evenement)
{
    const bool clique = m_enfoncee && evenement->button() == Qt::LeftButton
                        && rect().contains(evenement->position().toPoint());
    m_enfoncee = false;
    QLabel::mouseReleaseEvent(evenement);
    if (clique)
        Q_EMIT clic();
}

void EtiquetteCliquable::enterEvent(QEnterEvent *evenement)
{
    if (m_lien)
        souligner(true);
    QLabel::enterEvent(evenement);
}

void EtiquetteCliquable::leaveEvent(QEvent *evenement)
{
    if (m_lien)
        souligner(false);
    QLabel::leaveEvent(evenement);
}
