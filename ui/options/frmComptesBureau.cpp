/*
 * A fixed-size dialog that lists the accounts it was given, one line each, with a choose button
 * and a cancel button. The accounts are copied into m_comptes, and list row n shows m_comptes[n],
 * so a row number indexes the copy directly. Choosing accepts the dialog and emits compteChoisi
 * with that account. The user can choose with the button, with Enter on the default button, or
 * with a double click. Cancelling only rejects.
 */
#include "ui/options/frmComptesBureau.h"

#include "plateforme/Twips.h"
#include "ui/options/ControlesPage.h"

#include <QListWidget>
#include <QPushButton>

frmComptesBureau::frmComptesBureau(const QList<CompteBureau> &comptes, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_comptes(comptes)
{
    setWindowTitle(QStringLiteral("Comptes du bureau"));
    setFixedSize(Twips::enPixels(4800), Twips::enPixels(3135));
    using namespace ControlesPage;
    lstComptesBureau = new QListWidget(this);
    lstComptesBureau->setToolTip(QStringLiteral("Comptes de messagerie des comptes en ligne du bureau"));
    lstComptesBureau->setAccessibleName(lstComptesBureau->toolTip());
    Twips::placer(lstComptesBureau, 120, 120, 4560, 2295);
    // Rows are added in the order of m_comptes, which is what lets cmdChoisir_Click use the row as
    // an index.
    for (const CompteBureau &compte : m_comptes)
        lstComptesBureau->addItem(compte.adresse + QStringLiteral(" (") + compte.fournisseur + QStringLiteral(")"));
    // Makes the first account current so that Choisir works at once. With no accounts, no row
    // becomes current and currentRow stays -1.
    lstComptesBureau->setCurrentRow(0);
    cmdChoisir = ajouterBouton(this, QStringLiteral("&Choisir"), QStringLiteral("Utiliser ce compte"), 2400, 2580,
                               1035, 375);
    cmdChoisir->setDefault(true);
    cmdAnnuler = ajouterBouton(this, QStringLiteral("Annuler"), QStringLiteral("Fermer sans rien choisir"), 3645,
                               2580, 1035, 375);
    connect(cmdChoisir, &QPushButton::clicked, this, &frmComptesBureau::cmdChoisir_Click);
    connect(cmdAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstComptesBureau, &QListWidget::itemDoubleClicked, this, &frmComptesBureau::cmdChoisir_Click);
}

void frmComptesBureau::cmdChoisir_Click()
{
    const int ligne = lstComptesBureau->currentRow();
    // -1 when nothing is current, as with an empty list. Then nothing is closed or emitted.
    if (ligne < 0)
        return;
    // The dialog is accepted before the signal goes out, so receivers get the account once the
    // dialog is already closed.
    accept();
    Q_EMIT compteChoisi(m_comptes[ligne]);
}
