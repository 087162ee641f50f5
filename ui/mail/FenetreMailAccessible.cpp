#include "ui/mail/FenetreMailAccessible.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

const char *const HorsDePortee = "horsDePorteeDesAidesTechniques";

class FenetreMailAccessible : public QAccessibleWidget
{
public:
    explicit FenetreMailAccessible(QWidget *fenetre)
        : QAccessibleWidget(fenetre)
    {
    }

    int childCount() const override { return int(enfants().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QAccessibleInterface *> liste = enfants();
        return index >= 0 && index < liste.size() ? liste.at(index) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *enfant) const override
    {
        return int(enfants().indexOf(const_cast<QAccessibleInterface *>(enfant)));
    }

private:
    // The children that Qt would give, less those kept out of reach.
    QList<QAccessibleInterface *> enfants() const
    {
        QList<QAccessibleInterface *> liste;
        for (int index = 0; index < QAccessibleWidget::childCount(); ++index) {
            QAccessibleInterface *enfant = QAccessibleWidget::child(index);
            if (enfant && !(enfant->object() && enfant->object()->property(HorsDePortee).toBool()))
                liste.append(enfant);
        }
        return liste;
    }
};

}

QAccessibleInterface *interfaceFenetreMail(const QString &classe, QObject *objet)
{
    if (classe != QLatin1String("frmMail"))
        return nullptr;
    return new FenetreMailAccessible(static_cast<QWidget *>(objet));
}

void cacherAuxAidesTechniques(QWidget *controle)
{
    controle->setProperty(HorsDePortee, true);
}
