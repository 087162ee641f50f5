/*
 * Gives a clickable label its accessibility interface: the role comes from the label, the name
 * from its accessible name, else its tooltip, else its text, and the press action calls the
 * label's cliquer. interfaceEtiquetteCliquable is the factory the label installs; it builds this
 * interface for EtiquetteCliquable objects only and returns null for every other class.
 */
#include "plateforme/EtiquetteAccessible.h"

#include "plateforme/EtiquetteCliquable.h"

#include <QAccessibleWidget>

namespace {

class EtiquetteAccessible : public QAccessibleWidget
{
public:
    explicit EtiquetteAccessible(EtiquetteCliquable *etiquette)
        : QAccessibleWidget(etiquette)
    {
    }

    // Button by default, Link after commeLien, PageTab after commeOnglet.
    QAccessible::Role role() const override { return etiquette()->roleAccessible(); }

    QString text(QAccessible::Text quoi) const override
    {
        if (quoi == QAccessible::Name)
            return nom();
        // Only when no explicit description is set; otherwise the base class answers.
        if (quoi == QAccessible::Description && etiquette()->accessibleDescription().isEmpty()) {
            // What the label shows, when its name says something else (a link's address).
            const QString affiche = etiquette()->text();
            // Example: a link named by its tooltip "Ouvrir le site" that shows "ICI" gets the
            // description "ICI"; a label named by its own text gets none, so nothing is said
            // twice.
            return affiche == nom() ? QString() : affiche;
        }
        return QAccessibleWidget::text(quoi);
    }

    QAccessible::State state() const override
    {
        QAccessible::State etat = QAccessibleWidget::state();
        // Tabs report themselves selectable, and selected for the page on view, matching the
        // change event commeOnglet sends.
        if (role() == QAccessible::PageTab) {
            etat.selectable = true;
            etat.selected = etiquette()->ongletCourant();
        }
        return etat;
    }

    QStringList actionNames() const override
    {
        // Press is listed ahead of the base class's actions; doAction handles it and passes every
        // other action on.
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (action == pressAction())
            etiquette()->cliquer();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    // The cast holds because the factory builds this interface only for EtiquetteCliquable
    // objects.
    EtiquetteCliquable *etiquette() const { return static_cast<EtiquetteCliquable *>(widget()); }

    // A picture has no text, and the text of a link may only be "ICI": the tooltip says what the
    // control does.
    QString nom() const
    {
        if (!etiquette()->accessibleName().isEmpty())
            return etiquette()->accessibleName();
        if (!etiquette()->toolTip().isEmpty())
            return etiquette()->toolTip();
        return etiquette()->text();
    }
};

}

QAccessibleInterface *interfaceEtiquetteCliquable(const QString &classe, QObject *objet)
{
    if (classe != QLatin1String("EtiquetteCliquable"))
        return nullptr;
    return new EtiquetteAccessible(static_cast<EtiquetteCliquable *>(objet));
}
