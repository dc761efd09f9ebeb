#include "platform/crc32.h"

#include <QtEndian>

#include <array>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define CORVESSA_CRC32_FOLDING 1
#endif

namespace platform {

namespace {

// Eight tables, so that eight bytes are taken at a time where the processor cannot fold.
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

#ifdef CORVESSA_CRC32_FOLDING

#define CORVESSA_FOLDING_TARGET __attribute__((target("pclmul,sse2")))

CORVESSA_FOLDING_TARGET inline __m128i load(const uchar *at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
}

// The remainder x carried 128 bits (or 512) further by the constants k, and the next bytes
// added.
CORVESSA_FOLDING_TARGET inline __m128i fold(__m128i x, __m128i k, __m128i next)
{
    const __m128i low = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i high = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

// Carry-less multiplication folds 64 bytes at a time into four 128-bit remainders, then into
// one, which a Barrett reduction takes to the CRC (Gopal et al., "Fast CRC Computation for
// Generic Polynomials Using PCLMULQDQ Instruction", Intel 2009). The constants are powers of
// x modulo the polynomial, bit-reflected: x^(4*128+32), x^(4*128-32), x^(128+32), x^(128-32),
// x^64, and the polynomial with its Barrett quotient. size is a multiple of 16, at least 64.
CORVESSA_FOLDING_TARGET quint32 addByFolding(quint32 state, const uchar *bytes, qsizetype size)
{
    const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    const __m128i k5 = _mm_set_epi64x(0, 0x0163cd6124);
    const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);

    __m128i x1 = _mm_xor_si128(load(bytes), _mm_cvtsi32_si128(int(state)));
    __m128i x2 = load(bytes + 16);
    __m128i x3 = load(bytes + 32);
    __m128i x4 = load(bytes + 48);
    bytes += 64;
    size -= 64;
    for (; size >= 64; bytes += 64, size -= 64) {
        x1 = fold(x1, k1k2, load(bytes));
        x2 = fold(x2, k1k2, load(bytes + 16));
        x3 = fold(x3, k1k2, load(bytes + 32));
        x4 = fold(x4, k1k2, load(bytes + 48));
    }
    x1 = fold(x1, k3k4, x2);
    x1 = fold(x1, k3k4, x3);
    x1 = fold(x1, k3k4, x4);
    for (; size >= 16; bytes += 16, size -= 16)
        x1 = fold(x1, k3k4, load(bytes));

    // 128 bits to 64, then to 32 by Barrett's reduction.
    __m128i x2r = _mm_clmulepi64_si128(x1, k3k4, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2r);
    x2r = _mm_srli_si128(x1, 4);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k5, 0x00), x2r);
    x2r = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), poly, 0x10);
    x2r = _mm_clmulepi64_si128(_mm_and_si128(x2r, low32), poly, 0x00);
    x1 = _mm_xor_si128(x1, x2r);
    return quint32(_mm_cvtsi128_si32(_mm_srli_si128(x1, 4)));
}

bool canFold()
{
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
    return can;
}

#endif

} // namespace

void Crc32::add(const char *data, qsizetype size)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data);
    quint32 state = m_state;
#ifdef CORVESSA_CRC32_FOLDING
    if (size >= 64 && canFold()) {
        const qsizetype folded = size & ~qsizetype(15);
        state = addByFolding(state, bytes, folded);
        bytes += folded;
        size -= folded;
    }
#endif
    m_state = addByTables(state, bytes, size);
}

} // namespace platform
