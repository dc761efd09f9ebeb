/*
 * Carries a CRC-32 from piece to piece through zlib.
 */
#include "platform/crc32.h"

#include <zlib.h>

namespace platform {

void Crc32::add(const char *data, qsizetype size)
{
    // Given an empty piece's null pointer, zlib would restart at 0.
    if (size > 0)
        m_state
            = quint32(::crc32_z(m_state, reinterpret_cast<const Bytef *>(data), z_size_t(size)));
}

} // namespace platform
