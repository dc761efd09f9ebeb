#pragma once

// The Blowfish block cipher: 64-bit blocks, 16 rounds, keys of 1 to 56 bytes. There is one
// key state for the whole program; every user sets its key (through SetCipherKey) right
// before it enciphers or deciphers.

#include <QByteArray>
#include <QtGlobal>

namespace records {

// A word from four bytes, the first byte most significant.
quint32 JoinWord(const quint8 *bytes);
// The four bytes of a word, most significant first.
void SplitWord(quint32 word, quint8 *bytes);

// Loads the initial P-array and S-boxes (the hexadecimal digits of pi), replacing the key
// state.
void InitBlowfishTables();
quint32 BlowfishF(quint32 x);
void BlowfishEncipher(quint32 &left, quint32 &right);
void BlowfishDecipher(quint32 &left, quint32 &right);
// Sets P and S for the key, always starting from the initial tables. count must be 1..56.
void BlowfishKeySchedule(const quint8 *key, int count);
// Runs the key schedule for a key of 1 to 56 bytes and returns true; any other length is
// refused (false) and the key state stays as it was.
bool BlowfishKeyInit(const QByteArray &key);
// One 8-byte block in place, halves joined big-endian.
void BlowfishEncryptBlock(quint8 *block);
void BlowfishDecryptBlock(quint8 *block);
// count blocks of 8 bytes one after the other (electronic codebook), as BlowfishEncryptBlock
// and BlowfishDecryptBlock on each; in and out may be the same bytes.
void BlowfishEncryptBlocks(const quint8 *in, quint8 *out, qsizetype count);
void BlowfishDecryptBlocks(const quint8 *in, quint8 *out, qsizetype count);

} // namespace records
