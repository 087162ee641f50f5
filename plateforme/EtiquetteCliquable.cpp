/*
 * A QLabel that acts as a button or a link: a FiltreClic child turns mouse presses and releases
 * into cliquer, keyPressEvent does the same for the activation keys, and both end in the clic
 * signal. The first label built installs the accessibility factory for the whole program.
 * commeLien and commeOnglet change the role the accessible interface reports, and a dotted frame
 * is drawn only while the focus came from the keyboard.
 */
#include "plateforme/EtiquetteCliquable.h"

#include "plateforme/EtiquetteAccessible.h"
#include "plateforme/FiltreClic.h"

#include <QKeyEvent>
#include <QPainter>

EtiquetteCliquable::EtiquetteCliquable(QWidget *parent)
    : QLabel(parent)
{
    // A function-local static runs its initializer once, so only the first label installs the
    // factory, however many are made.
    [[maybe_unused]] static const bool fabriqueInstallee = [] {
        QAccessible::installFactory(interfaceEtiquetteCliquable);
        return true;
    }();
    setCursor(Qt::PointingHandCursor);
    // Tab focus only: a mouse click gives the label no focus.
    setFocusPolicy(Qt::TabFocus);
    // The filter is parented to this label, so it lives and dies with it.
    connect(new FiltreClic(this), &FiltreClic::clic, this, &EtiquetteCliquable::cliquer);
}

EtiquetteCliquable::EtiquetteCliquable(const QString &texte, QWidget *parent)
    : EtiquetteCliquable(parent)
{
    setText(texte);
}

void EtiquetteCliquable::commeLien()
{
    m_lien = true;
    m_role = QAccessible::Link;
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

// The role is set on every call; the state-change event goes out only when the current flag
// actually changes.
void EtiquetteCliquable::commeOnglet(bool courant)
{
    m_role = QAccessible::PageTab;
    if (m_ongletCourant == courant)
        return;
    m_ongletCourant = courant;
    QAccessible::State change;
    change.selected = true;
    QAccessibleStateChangeEvent evenement(this, change);
    QAccessible::updateAccessibility(&evenement);
}

void EtiquetteCliquable::cliquer()
{
    Q_EMIT clic();
}

void EtiquetteCliquable::keyPressEvent(QKeyEvent *evenement)
{
    const int touche = evenement->key();
    const bool activation = touche == Qt::Key_Space || touche == Qt::Key_Return || touche == Qt::Key_Enter
                            || touche == Qt::Key_Select;
    // Activation keys with a modifier other than the keypad one, such as Ctrl+Enter or
    // Shift+Space, are left to QLabel; keypad Enter still counts.
    if (!activation || (evenement->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QLabel::keyPressEvent(evenement);
        return;
    }
    // A key held down acts once.
    if (!evenement->isAutoRepeat())
        cliquer();
    // Accepted for auto-repeats too, so a held key is not passed on to the parent.
    evenement->accept();
}

void EtiquetteCliquable::focusInEvent(QFocusEvent *evenement)
{
    // Coming back to the window keeps what the focus was; anything else comes from the keyboard.
    if (evenement->reason() != Qt::ActiveWindowFocusReason && evenement->reason() != Qt::PopupFocusReason)
        m_focusClavier = evenement->reason() != Qt::MouseFocusReason;
    // Example: Tab gives TabFocusReason, so the flag becomes true; a click gives MouseFocusReason,
    // so false; reactivating the window leaves the flag as it was.
    QLabel::focusInEvent(evenement);
}

void EtiquetteCliquable::paintEvent(QPaintEvent *evenement)
{
    QLabel::paintEvent(evenement);
    // Drawn over QLabel's own painting, and only while focused from the keyboard.
    if (!hasFocus() || !m_focusClavier)
        return;
    // Dotted, in the colour of the text: it shows on every background the windows give.
    QPainter peintre(this);
    peintre.setPen(QPen(palette().color(foregroundRole()), 1, Qt::DotLine));
    // Shrinking by one on the right and bottom keeps a one-pixel pen's frame inside the widget.
    peintre.drawRect(rect().adjusted(0, 0, -1, -1));
}

void EtiquetteCliquable::enterEvent(QEnterEvent *evenement)
{
    // Only links underline on hover; leaveEvent undoes it.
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
