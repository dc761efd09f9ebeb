#pragma once

// The CRC-32 of zlib, gzip, PNG and ZIP, worked out by zlib, so that any of their tools can
// check a value the program wrote. Fed piece by piece: the same bytes give the same value
// however they are cut.

#include <QByteArrayView>
#include <QtGlobal>

namespace platform {

class Crc32
{
public:
    void add(const char *data, qsizetype size);
    void add(QByteArrayView bytes) { add(bytes.data(), bytes.size()); }
    quint32 value() const { return m_state; }

private:
    quint32 m_state = 0; // zlib's value of no bytes
};

} // namespace platform
