#pragma once

#include "discover/AdresseCourriel.h"
#include "discover/ReglageTrouve.h"

#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <chrono>

class Fournisseurs;
class QTimer;
class SourceReglages;

// Finds the settings of an address's mailbox without blocking: its sources are asked in order,
// the first that offers a way it may propose wins, and one time limit bounds the whole search.
// Each source has its own share of that limit, so that one that never answers (a host that
// swallows packets) keeps none of the later ones from running. It answers once per start, never
// before `demarrer` has returned, and nothing after `annuler`.
class RechercheReglages : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds Delai{15000};

    // The sources, tried in this order; they become its children.
    explicit RechercheReglages(const QList<SourceReglages *> &sources, QObject *parent = nullptr);
    // Every source the program knows, in their order, over these known providers.
    static RechercheReglages *habituelle(const Fournisseurs &fournisseurs, QObject *parent = nullptr);

    // Starts a search, abandoning the one under way.
    void demarrer(const AdresseCourriel &adresse);
    void annuler();
    bool enCours() const { return m_enCours; }
    const AdresseCourriel &adresse() const { return m_adresse; }
    // The share of the source still looking is up: it stops and the next one is asked; after the
    // last one, nothing was found.
    void delaiEcoule();

Q_SIGNALS:
    void trouve(const ReglageTrouve &reglage);
    void rienTrouve();

private:
    void essayer(qsizetype index);
    void offresRecues(const QList<ReglageTrouve> &offres);
    void terminer();

    QList<SourceReglages *> m_sources;
    // The end of the current source's share.
    QTimer *m_limite;
    // The end of the whole search.
    QDeadlineTimer m_fin;
    AdresseCourriel m_adresse;
    bool m_enCours = false;
    qsizetype m_courante = -1;
    // Tells a start queued by an abandoned search from the current one.
    quint64 m_numero = 0;
};
