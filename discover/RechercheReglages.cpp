#include "discover/RechercheReglages.h"

#include "discover/ChoixReglage.h"
#include "discover/SourceAutoconfig.h"
#include "discover/SourceEnregistrementsSrv.h"
#include "discover/SourceFournisseurConnu.h"
#include "discover/SourceNomsHabituels.h"
#include "discover/SourceServeurMessagerie.h"

#include <QTimer>

RechercheReglages::RechercheReglages(const QList<SourceReglages *> &sources, QObject *parent)
    : QObject(parent)
    , m_sources(sources)
    , m_limite(new QTimer(this))
{
    m_limite->setObjectName(QStringLiteral("limite"));
    m_limite->setSingleShot(true);
    connect(m_limite, &QTimer::timeout, this, &RechercheReglages::delaiEcoule);
    for (SourceReglages *source : m_sources) {
        source->setParent(this);
        connect(source, &SourceReglages::trouve, this, &RechercheReglages::offresRecues);
        connect(source, &SourceReglages::rienTrouve, this, [this] {
            if (m_enCours)
                essayer(m_courante + 1);
        });
    }
}

RechercheReglages *RechercheReglages::habituelle(const Fournisseurs &fournisseurs, QObject *parent)
{
    return new RechercheReglages({new SourceFournisseurConnu(fournisseurs), new SourceAutoconfig,
                                  new SourceEnregistrementsSrv, new SourceServeurMessagerie(fournisseurs),
                                  new SourceNomsHabituels},
                                 parent);
}

void RechercheReglages::demarrer(const AdresseCourriel &adresse)
{
    annuler();
    m_adresse = adresse;
    m_enCours = true;
    m_fin.setRemainingTime(Delai);
    const quint64 numero = ++m_numero;
    // The first source may answer at once: the caller hears it only once this has returned.
    QMetaObject::invokeMethod(
        this,
        [this, numero] {
            if (m_enCours && numero == m_numero)
                essayer(0);
        },
        Qt::QueuedConnection);
}

void RechercheReglages::annuler()
{
    if (m_courante >= 0)
        m_sources[m_courante]->annuler();
    terminer();
}

void RechercheReglages::delaiEcoule()
{
    if (!m_enCours || m_courante < 0)
        return;
    m_sources[m_courante]->annuler();
    essayer(m_courante + 1);
}

void RechercheReglages::essayer(qsizetype index)
{
    if (index >= m_sources.size()) {
        terminer();
        Q_EMIT rienTrouve();
        return;
    }
    m_courante = index;
    // What is left of the limit, shared among the sources still to ask: a quick answer leaves its
    // time to the next ones.
    m_limite->start(std::chrono::duration_cast<std::chrono::milliseconds>(m_fin.remainingTimeAsDuration())
                    / (m_sources.size() - index));
    m_sources[index]->chercher(m_adresse);
}

void RechercheReglages::offresRecues(const QList<ReglageTrouve> &offres)
{
    if (!m_enCours)
        return;
    const std::optional<ReglageTrouve> choisi = choisirReglage(offres);
    if (!choisi) {
        essayer(m_courante + 1);
        return;
    }
    terminer();
    Q_EMIT trouve(*choisi);
}

void RechercheReglages::terminer()
{
    m_limite->stop();
    m_enCours = false;
    m_courante = -1;
}
