#pragma once

// The CRC-32 of zlib, gzip, PNG and ZIP (polynomial 0x04C11DB7, bits reflected, initial and
// final value 0xFFFFFFFF), so that any of their tools can check a value the program wrote.
// Fed piece by piece: the same bytes give the same value however they are cut.

#include <QByteArrayView>
#include <QtGlobal>

namespace platform {

class Crc32
{
public:
    void add(const char *data, qsizetype size);
    void add(QByteArrayView bytes) { add(bytes.data(), bytes.size()); }
    quint32 value() const { return ~m_state; }

private:
    quint32 m_state = 0xFFFFFFFFu;
};

} // namespace platform
