#pragma once

#include <QObject>

class QWidget;

// Tells the clicks on a control: a left press, then its release over the control. The second
// press of a double-click is no new click, so a double-click acts once.
class FiltreClic : public QObject
{
    Q_OBJECT

public:
    // Watches `controle`, which owns the filter.
    explicit FiltreClic(QWidget *controle);

Q_SIGNALS:
    void clic();

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    QWidget *m_controle;
    bool m_enfoncee = false;
};
