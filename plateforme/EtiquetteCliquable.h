#pragma once

#include <QAccessible>
#include <QLabel>

// A label or a picture that acts on a click: a left press and release over it (a double-click
// acts once), or Space or Enter once Tab has given it the keyboard focus. A mouse click gives it
// no focus, so the window keeps its look for the mouse. Assistive technologies see a control
// that can be pressed (a button unless told otherwise), named by its accessible name, else its
// tooltip, else its text. As a link it is blue with the hand cursor and underlined while the
// mouse is over it.
class EtiquetteCliquable : public QLabel
{
    Q_OBJECT

public:
    explicit EtiquetteCliquable(QWidget *parent);
    EtiquetteCliquable(const QString &texte, QWidget *parent);

    void commeLien();
    void souligner(bool souligne);
    // Seen as one page tab among others; `courant` for the page on view.
    void commeOnglet(bool courant);

    QAccessible::Role roleAccessible() const { return m_role; }
    bool ongletCourant() const { return m_ongletCourant; }

    // Acts as a click does.
    void cliquer();

Q_SIGNALS:
    void clic();

protected:
    void keyPressEvent(QKeyEvent *evenement) override;
    void focusInEvent(QFocusEvent *evenement) override;
    void paintEvent(QPaintEvent *evenement) override;
    void enterEvent(QEnterEvent *evenement) override;
    void leaveEvent(QEvent *evenement) override;

private:
    bool m_lien = false;
    QAccessible::Role m_role = QAccessible::Button;
    bool m_ongletCourant = false;
    // The focus came from the keyboard: only then is it drawn.
    bool m_focusClavier = false;
};
