#pragma once

#include <QLabel>

// A label or a picture that acts on a left click (press and release over it). As a link it is
// blue with the hand cursor and underlined while the mouse is over it.
class EtiquetteCliquable : public QLabel
{
    Q_OBJECT

public:
    explicit EtiquetteCliquable(QWidget *parent);
    EtiquetteCliquable(const QString &texte, QWidget *parent);

    void commeLien();
    void souligner(bool souligne);

Q_SIGNALS:
    void clic();

protected:
    void mousePressEvent(QMouseEvent *evenement) override;
    void mouseReleaseEvent(QMouseEvent *evenement) override;
    void enterEvent(QEnterEvent *evenement) override;
    void leaveEvent(QEvent *evenement) override;

private:
    bool m_enfoncee = false;
    bool m_lien = false;
};
