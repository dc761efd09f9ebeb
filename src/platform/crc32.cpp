#include "platform/crc32.h"

#include <QtEndian>

#include <array>

namespace platform {

namespace {

// Eight tables, so that eight bytes are taken at a time: a data file of many megabytes is
// checked in a few milliseconds.
using Tables = std::array<std::array<quint32, 256>, 8>;

constexpr Tables makeTables()
{
    Tables tables {};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][i] = c;
    }
    for (size_t i = 0; i < 256; ++i) {
        for (size_t t = 1; t < tables.size(); ++t)
            tables[t][i] = (tables[t - 1][i] >> 8) ^ tables[0][tables[t - 1][i] & 0xFF];
    }
    return tables;
}

constexpr Tables kTables = makeTables();

quint32 addByTables(quint32 state, const uchar *bytes, qsizetype size)
{
    for (; size >= 8; bytes += 8, size -= 8) {
        const quint32 low = qFromLittleEndian<quint32>(bytes) ^ state;
        const quint32 high = qFromLittleEndian<quint32>(bytes + 4);
        state = kTables[7][low & 0xFF] ^ kTables[6][(low >> 8) & 0xFF]
            ^ kTables[5][(low >> 16) & 0xFF] ^ kTables[4][low >> 24] ^ kTables[3][high & 0xFF]
            ^ kTables[2][(high >> 8) & 0xFF] ^ kTables[1][(high >> 16) & 0xFF]
            ^ kTables[0][high >> 24];
    }
    for (; size > 0; ++bytes, --size)
        state = kTables[0][(state ^ *bytes) & 0xFF] ^ (state >> 8);
    return state;
}

} // namespace

void Crc32::add(const char *data, qsizetype size)
{
    m_state = addByTables(m_state, reinterpret_cast<const uchar *>(data), size);
}

} // namespace platform
