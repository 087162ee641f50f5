/*
 * An event filter on its control, owned by it, that turns a left press followed by a left release
 * inside the control into one clic signal.
 */
#include "plateforme/FiltreClic.h"

#include <QMouseEvent>
#include <QWidget>

FiltreClic::FiltreClic(QWidget *controle)
    : QObject(controle)
    , m_controle(controle)
{
    controle->installEventFilter(this);
}

bool FiltreClic::eventFilter(QObject *, QEvent *evenement)
{
    switch (evenement->type()) {
    case QEvent::MouseButtonPress:
        // A press of any other button clears any pending left press.
        m_enfoncee = static_cast<QMouseEvent *>(evenement)->button() == Qt::LeftButton;
        break;
    case QEvent::MouseButtonDblClick:
        // A double-click arrives in place of the second press; clearing here keeps its release
        // from giving a second clic.
        m_enfoncee = false;
        break;
    case QEvent::MouseButtonRelease: {
        const auto *souris = static_cast<QMouseEvent *>(evenement);
        const bool clique = m_enfoncee && souris->button() == Qt::LeftButton
                            && m_controle->rect().contains(souris->position().toPoint());
        m_enfoncee = false;
        if (clique)
            Q_EMIT clic();
        break;
    }
    default:
        break;
    }
    // Returning false lets every event reach the control as usual.
    return false;
}
