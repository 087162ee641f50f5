#include "check/CadenceLectures.h"

#include <algorithm>

void CadenceLectures::demandee(qint64 moment)
{
    if (!m_demande)
        m_demande = moment;
}

std::optional<qint64> CadenceLectures::lectureRetenue() const
{
    if (!m_demande)
        return std::nullopt;
    return m_finLecture ? *m_finLecture + m_intervalle : *m_demande;
}

void CadenceLectures::commencee(qint64 moment)
{
    // Quiet since the last read: until its request, or until now when it asked nothing.
    if (m_finLecture && m_demande.value_or(moment) - *m_finLecture >= CalmeMs) {
        m_intervalle = IntervalleMinimalMs;
        m_lecturesVaines = 0;
    }
    m_lectureDemandee = m_demande.has_value();
    m_demande.reset();
}

void CadenceLectures::terminee(qint64 moment, bool change)
{
    m_finLecture = moment;
    if (change) {
        m_intervalle = IntervalleMinimalMs;
        m_lecturesVaines = 0;
    } else if (m_lectureDemandee) {
        ++m_lecturesVaines;
        m_intervalle = std::min(2 * m_intervalle, IntervalleMaximalMs);
    }
    m_lectureDemandee = false;
}
