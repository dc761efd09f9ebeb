#pragma once

// The ids of records. An id names one record of its file and is at least 1 (ids below 1 mark
// what is no record of the file: an additional file's entries, the generated birthdays). A
// file may hold any 32-bit number as an id, so a new id is never computed as "largest plus
// one" alone, which would run past the greatest id into the negative ones.

#include <QList>
#include <QSet>
#include <QtGlobal>

#include <vector>

namespace records {

// The ids handed out and taken so far. Ids are mostly small and dense: those are kept as
// bits, which a large calendar looks up far faster than a hash.
class FreeIds
{
public:
    bool contains(qint32 id) const;
    // Notes an id that a record holds.
    void take(qint32 id);
    // An id that no record noted holds, noted as held now: the first free one above the
    // largest noted, so that ids grow as records are added; once the greatest id is taken,
    // the smallest free one from 1 on.
    qint32 next();

private:
    static constexpr qint32 DenseLimit = qint32(1) << 24;
    std::vector<quint64> m_bits;
    QSet<qint32> m_others;
    qint32 m_largest = 0;
    // Below this every id is taken, once the ids above the largest have run out.
    qint32 m_lowestFree = 1;
};

// The ids that the records of an array hold (element 0, the scratch record, left out).
template <typename Record> FreeIds idsOf(const QList<Record> &records)
{
    FreeIds ids;
    for (qsizetype i = 1; i < records.size(); ++i)
        ids.take(records.at(i).Id);
    return ids;
}

} // namespace records
