#include "records/freeids.h"

#include "platform/vbnum.h"

#include <limits>

namespace records {

qint32 storedId(QStringView text)
{
    // A plain whole number, as the writers write ids, is read directly.
    const bool negative = text.startsWith(u'-');
    const QStringView digits = negative ? text.mid(1) : text;
    if (!digits.isEmpty() && digits.size() <= 9) {
        qint32 number = 0;
        qsizetype i = 0;
        for (; i < digits.size() && digits[i] >= u'0' && digits[i] <= u'9'; ++i)
            number = number * 10 + (digits[i].unicode() - u'0');
        if (i == digits.size())
            return negative ? -number : number;
    }
    bool ok = false;
    const qint32 id = platform::CLng(platform::Val(text.toString()), &ok);
    return ok ? id : 0;
}

bool FreeIds::contains(qint32 id) const
{
    if (id > 0 && id < DenseLimit)
        return size_t(id) / 64 < m_bits.size() && (m_bits[size_t(id) / 64] >> (id % 64)) & 1;
    return m_others.contains(id);
}

void FreeIds::take(qint32 id)
{
    m_largest = std::max(m_largest, id);
    if (id > 0 && id < DenseLimit) {
        if (size_t(id) / 64 >= m_bits.size())
            m_bits.resize(std::max(size_t(id) / 64 + 1, m_bits.size() * 2), 0);
        m_bits[size_t(id) / 64] |= quint64(1) << (id % 64);
        return;
    }
    m_others.insert(id);
}

bool FreeIds::keepStored(qint32 id)
{
    if (id < 1 || contains(id))
        return false;
    take(id);
    return true;
}

qint32 FreeIds::next()
{
    constexpr qint32 greatest = std::numeric_limits<qint32>::max();
    qint32 id = 0;
    if (m_largest < greatest) {
        id = m_largest + 1;
    } else {
        // Ids are only ever taken, never given back: every id below the last one handed out
        // here stays taken, so the search goes on from there.
        id = m_lowestFree;
        // (A data set cannot hold two thousand million records, so a free one is found
        // before the greatest.)
        while (id < greatest && contains(id))
            ++id;
        m_lowestFree = id;
    }
    take(id);
    return id;
}

} // namespace records
