#pragma once

#include <QtGlobal>
#include <optional>

// The pace of the count's reads on one connection that stays open. A server may ask for reads
// without end (news after every IDLE begun, every IDLE ended at once, news in every STATUS
// answer): a read it asks for waits until an interval has passed since the previous read, an
// interval that doubles with each of its reads that finds nothing changed, and a run of such
// reads shows the server at fault. A change found, or a server quiet for a while, brings the
// interval back to the shortest. The reads a renewal or the user asks for are never held.
class CadenceLectures
{
public:
    // A message that arrives is still heard within about a second.
    static constexpr qint64 IntervalleMinimalMs = 1000;
    // A server that keeps asking in vain is read at most every 5 minutes, reached at the ninth doubling.
    static constexpr qint64 IntervalleMaximalMs = 5 * 60 * 1000;
    // A server that asked nothing for as long as the longest interval does not push: its own pace
    // is already slower than any imposed one.
    static constexpr qint64 CalmeMs = IntervalleMaximalMs;
    // Ten reads in a row that the server asked for and that found nothing take about 13 minutes of
    // growing intervals; no sound server asks that often for nothing.
    static constexpr int LecturesVainesMaximales = 10;

    // The server asks for a read; asking again before it has started changes nothing.
    void demandee(qint64 moment);
    // The moment the read asked for may start; none when no read is asked for.
    std::optional<qint64> lectureRetenue() const;
    // A read starts: the one asked for, a renewal or the user's.
    void commencee(qint64 moment);
    // The read has ended; `change`: it found the inbox different from the read before.
    void terminee(qint64 moment, bool change);
    // Too many reads in a row that the server asked for found nothing: it is at fault.
    bool enPanne() const { return m_lecturesVaines >= LecturesVainesMaximales; }

private:
    qint64 m_intervalle = IntervalleMinimalMs;
    // The end of the last read; none before the first.
    std::optional<qint64> m_finLecture;
    // When the server asked for the read that waits; none when it asked for nothing.
    std::optional<qint64> m_demande;
    // The read under way answers the server's request.
    bool m_lectureDemandee = false;
    int m_lecturesVaines = 0;
};
