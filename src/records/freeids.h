#pragma once

// The ids of records. An id names one record of its file and is at least 1 (ids below 1 mark
// what is no record of the file: an additional file's entries, the generated birthdays). A
// file may hold any 32-bit number as an id, so a new id is never computed as "largest plus
// one" alone, which would run past the greatest id into the negative ones.

#include <QList>
#include <QSet>
#include <QStringView>
#include <QtGlobal>

#include <vector>

namespace records {

// The id a record was stored with, from the text of its id element: the number it begins
// with, rounded half to even, as every number of the data files is read. A text that holds no
// 32-bit number (one too large, a word) counts as no id: 0, for which the record gets a new
// one (FreeIds::keepStored), as a record without an id does.
qint32 storedId(QStringView text);

// The ids handed out and taken so far. Ids are mostly small and dense: those are kept as
// bits, which a large calendar looks up far faster than a hash.
class FreeIds
{
public:
    bool contains(qint32 id) const;
    // Notes an id that a record holds.
    void take(qint32 id);
    // Notes the id that a record was stored with, when the record may keep it: an id of at
    // least 1 that no record noted before holds. False when the record needs a new id
    // instead, given once every stored id is noted (so that it takes none a later record
    // brings along): ids below 1 would name nothing a page or a window can open, and a
    // repeated one would name two records.
    bool keepStored(qint32 id);
    // Notes the ids that the records of an array hold (element 0, the scratch record, left
    // out).
    template <typename Record> void takeIdsOf(const QList<Record> &records)
    {
        for (qsizetype i = 1; i < records.size(); ++i)
            take(records.at(i).Id);
    }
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

// The ids that the records of an array hold.
template <typename Record> FreeIds idsOf(const QList<Record> &records)
{
    FreeIds ids;
    ids.takeIdsOf(records);
    return ids;
}

// Gives the records at the indices (records read that kept no stored id) new ids that no
// record noted in ids holds, no other record of the array, and none of alsoHeld (the array
// that the records read join).
template <typename Record>
void giveNewIds(
    FreeIds &ids, QList<Record> &records, const QList<int> &indices, const QList<Record> &alsoHeld)
{
    if (indices.isEmpty())
        return;
    ids.takeIdsOf(records);
    if (&alsoHeld != &records)
        ids.takeIdsOf(alsoHeld);
    for (const int i : indices)
        records[i].Id = ids.next();
}

} // namespace records
