// Throughput of the Blowfish cipher and the text cipher, next to OpenSSL's Blowfish on the
// same machine. OpenSSL is loaded at run time (libcrypto.so.3 with its legacy provider), so
// the bench needs no build change; without it only our own figures are shown.
//
//   cmake --build <dir> --target bench_cipher && <dir>/bench/bench_cipher

#include "benchtiming.h"
#include "records/blowfish.h"
#include "records/textcipher.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstdio>
#include <dlfcn.h>
#include <functional>

using namespace records;

namespace {

// A multiple of Blowfish's 8-byte block, 2,097,152 blocks in all. A remainder would be left
// unenciphered by our functions, and OpenSSL without padding would not write it, so the comparison
// would fail. The size must also fit an int, the length type EVP takes.
constexpr int BlockBytes = 16 * 1024 * 1024;
// Counted in characters. In Windows-1252 each character of the sample text is one byte, so this
// number also serves as the byte count for the throughput.
constexpr int TextChars = 4 * 1024 * 1024;
constexpr int Rounds = 5;

// Best of several runs, in MB/s (10^6 bytes per second).
double throughput(qsizetype bytes, const std::function<void()> &run)
{
    // Starts at zero so that the first run replaces it. A run over 16,777,216 bytes in 0.1 s
    // counts as 167.8 MB/s. Results written by the callback are overwritten each round, so the
    // checks in main see those of the last one.
    double best = 0;
    for (int i = 0; i < Rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        best = std::max(best, double(bytes) / seconds.count() / 1e6);
    }
    return best;
}

// A linear congruential generator with a fixed seed: every start of the bench enciphers the same
// bytes.
QByteArray pseudoRandomBytes(int count)
{
    QByteArray bytes(count, '\0');
    quint32 seed = 20260314;
    for (char &byte : bytes) {
        // Unsigned arithmetic wraps at 2^32, which the generator relies on; a signed type would
        // overflow with undefined behaviour.
        seed = seed * 1664525u + 1013904223u;
        // Takes the top eight bits, because the low bits of such a generator repeat after very
        // short periods.
        byte = char(seed >> 24);
    }
    return bytes;
}

// The few EVP functions the comparison needs, looked up in libcrypto.
struct OpenSsl
{
    // OpenSSL's types appear as void pointers because its headers are not included. The library
    // and the fetched cipher are kept until the process ends, as run() needs both.
    void *library = nullptr;
    void *cipher = nullptr;
    void *(*ctxNew)() = nullptr;
    void (*ctxFree)(void *) = nullptr;
    int (*cipherInit)(
        void *, const void *, void *, const unsigned char *, const unsigned char *, int)
        = nullptr;
    int (*setKeyLength)(void *, int) = nullptr;
    int (*setPadding)(void *, int) = nullptr;
    int (*cipherUpdate)(void *, unsigned char *, int *, const unsigned char *, int) = nullptr;

    // Gives false as soon as a piece is missing, and some pointers may then still be null, so
    // run() may be called only after true.
    bool load()
    {
        // Providers and cipher fetching came with OpenSSL 3, hence the library name with that
        // number.
        library = dlopen("libcrypto.so.3", RTLD_NOW);
        if (!library)
            return false;
        // dlsym gives an untyped address, so the compiler cannot check these casts: each signature
        // has to match the C function by hand.
        auto providerLoad = reinterpret_cast<void *(*)(void *, const char *)>(
            dlsym(library, "OSSL_PROVIDER_load"));
        auto cipherFetch = reinterpret_cast<void *(*)(void *, const char *, const char *)>(
            dlsym(library, "EVP_CIPHER_fetch"));
        ctxNew = reinterpret_cast<void *(*)()>(dlsym(library, "EVP_CIPHER_CTX_new"));
        ctxFree = reinterpret_cast<void (*)(void *)>(dlsym(library, "EVP_CIPHER_CTX_free"));
        cipherInit = reinterpret_cast<decltype(cipherInit)>(dlsym(library, "EVP_CipherInit_ex"));
        setKeyLength = reinterpret_cast<decltype(setKeyLength)>(
            dlsym(library, "EVP_CIPHER_CTX_set_key_length"));
        setPadding
            = reinterpret_cast<decltype(setPadding)>(dlsym(library, "EVP_CIPHER_CTX_set_padding"));
        cipherUpdate = reinterpret_cast<decltype(cipherUpdate)>(dlsym(library, "EVP_CipherUpdate"));
        // A name not found leaves a null pointer; all are tested before the first call through any
        // of them.
        if (!providerLoad || !cipherFetch || !ctxNew || !ctxFree || !cipherInit || !setKeyLength
            || !setPadding || !cipherUpdate)
            return false;
        // Blowfish lives in the legacy provider.
        if (!providerLoad(nullptr, "legacy"))
            return false;
        // The null context is the default one, into which the legacy provider was just loaded. ECB
        // enciphers each block on its own without a start vector, as our block loop does, so the
        // outputs can be compared byte by byte.
        cipher = cipherFetch(nullptr, "BF-ECB", nullptr);
        return cipher != nullptr;
    }

    // One call over the whole buffer, padding off; encipher when encrypt is 1.
    bool run(const QByteArray &key, const QByteArray &in, QByteArray *out, int encrypt)
    {
        void *ctx = ctxNew();
        int written = 0;
        out->resize(in.size());
        // The order matters. The first call sets cipher and direction without a key, then the
        // length is set, and only then is the key passed; given at once, it would be read at the
        // default length of 16 bytes. Padding is turned off before the data, since deciphering
        // would otherwise hold back the last block.
        const bool ok = cipherInit(ctx, cipher, nullptr, nullptr, nullptr, encrypt)
            && setKeyLength(ctx, int(key.size()))
            && cipherInit(ctx, nullptr, nullptr,
                reinterpret_cast<const unsigned char *>(key.constData()), nullptr, encrypt)
            && setPadding(ctx, 0)
            && cipherUpdate(ctx, reinterpret_cast<unsigned char *>(out->data()), &written,
                reinterpret_cast<const unsigned char *>(in.constData()), int(in.size()));
        ctxFree(ctx);
        // No final call follows, so the update itself must have delivered every byte.
        return ok && written == in.size();
    }
};

// Calls the cipher once per block. The key is no parameter: it is shared state that SetCipherKey
// must have set before.
QByteArray ourBlocks(const QByteArray &in, bool encrypt)
{
    QByteArray data = in;
    // data() separates the copy from the caller's bytes, so the input stays unchanged and the
    // copying is part of the measured time.
    auto *bytes = reinterpret_cast<quint8 *>(data.data());
    // A tail shorter than a block is left as it is: of 20 bytes, those at 0 and 8 start a block
    // and the last four stay plain.
    for (qsizetype i = 0; i + 8 <= data.size(); i += 8) {
        if (encrypt)
            BlowfishEncryptBlock(bytes + i);
        else
            BlowfishDecryptBlock(bytes + i);
    }
    return data;
}

// The same bytes through the functions that take many blocks at once.
QByteArray ourRun(const QByteArray &in, bool encrypt)
{
    QByteArray data = in;
    // Works in place, with the same pointer as source and target. The count passed is in blocks,
    // not bytes.
    auto *bytes = reinterpret_cast<quint8 *>(data.data());
    if (encrypt)
        BlowfishEncryptBlocks(bytes, bytes, data.size() / 8);
    else
        BlowfishDecryptBlocks(bytes, bytes, data.size() / 8);
    return data;
}

} // namespace

int main()
{
    const QString password = QStringLiteral("geheim");
    if (!SetCipherKey(password)) {
        std::puts("Schlüssel konnte nicht gesetzt werden.");
        return 1;
    }
    // Taken after SetCipherKey, so OpenSSL gets the key bytes our cipher holds and not a
    // conversion of its own from the password.
    const QByteArray key = CipherKeyBytes;
    const QByteArray plain = pseudoRandomBytes(BlockBytes);

    QByteArray ourCipher;
    QByteArray ourPlain;
    // This result is the input for deciphering and the reference for the block runs and OpenSSL
    // below, so it has to be computed first.
    const double ourEncrypt = throughput(plain.size(), [&] { ourCipher = ourBlocks(plain, true); });
    const double ourDecrypt
        = throughput(plain.size(), [&] { ourPlain = ourBlocks(ourCipher, false); });

    std::printf("Blowfish ECB, %d MiB, Schlüssel %lld Bytes, beste von %d Läufen\n",
        BlockBytes / (1024 * 1024), static_cast<long long>(key.size()), Rounds);
    std::printf("  %-28s %10s %10s\n", "", "ver MB/s", "ent MB/s");
    std::printf("  %-28s %10.1f %10.1f%s\n", "eigene Blockfunktionen", ourEncrypt, ourDecrypt,
        ourPlain == plain ? "" : "  (Rückweg FALSCH)");
    bench::row("Blowfish blocks, encipher", ourEncrypt, 0, "MB/s");
    bench::row("Blowfish blocks, decipher", ourDecrypt, 0, "MB/s");

    QByteArray runCipher;
    QByteArray runPlain;
    const double runEncrypt = throughput(plain.size(), [&] { runCipher = ourRun(plain, true); });
    const double runDecrypt
        = throughput(plain.size(), [&] { runPlain = ourRun(runCipher, false); });
    std::printf("  %-28s %10.1f %10.1f%s\n", "eigene, mehrere Blöcke", runEncrypt, runDecrypt,
        runCipher == ourCipher && runPlain == plain ? "  (gleiche Bytes)"
                                                    : "  (ABWEICHUNG von den eigenen Bytes)");
    bench::row("Blowfish block runs, encipher", runEncrypt, 0, "MB/s");
    bench::row("Blowfish block runs, decipher", runDecrypt, 0, "MB/s");

    OpenSsl openssl;
    // A failed load skips only this comparison; the text cipher is still measured.
    if (openssl.load()) {
        QByteArray sslCipher;
        QByteArray sslPlain;
        bool ok = true;
        // The call stands before "&& ok" so that every round really runs, even after a failure,
        // while one failure keeps ok false.
        const double sslEncrypt
            = throughput(plain.size(), [&] { ok = openssl.run(key, plain, &sslCipher, 1) && ok; });
        const double sslDecrypt = throughput(
            plain.size(), [&] { ok = openssl.run(key, sslCipher, &sslPlain, 0) && ok; });
        std::printf("  %-28s %10.1f %10.1f%s\n", "OpenSSL EVP bf-ecb", sslEncrypt, sslDecrypt,
            ok && sslCipher == ourCipher && sslPlain == plain
                ? "  (gleiche Bytes)"
                : "  (ABWEICHUNG von den eigenen Bytes)");
    } else {
        std::puts("  OpenSSL (libcrypto.so.3 mit Provider \"legacy\") nicht verfügbar.");
    }

    // The text path: Windows-1252 conversion, padding, blocks and base64.
    QString text;
    text.reserve(TextChars);
    const QString line = QStringLiteral("Zahnarzt um 14:30, danach Einkauf: Äpfel, Öl, Brötchen. ");
    while (text.size() < TextChars)
        text += line;
    // Whole lines overshoot the target, so the text is cut to the exact length.
    text.truncate(TextChars);
    QString enciphered;
    std::optional<QString> deciphered;
    // A failed encipherment becomes an empty string, which then shows as a wrong return trip in
    // the printed line.
    const double textEncrypt
        = throughput(text.size(), [&] { enciphered = EncryptText(text).value_or(QString()); });
    // Measured against the plain text's length, not the longer base64 input, so both directions
    // compare directly.
    const double textDecrypt
        = throughput(text.size(), [&] { deciphered = DecryptText(enciphered); });
    std::printf("  %-28s %10.1f %10.1f%s\n", "EncryptText / DecryptText", textEncrypt, textDecrypt,
        deciphered == text ? "" : "  (Rückweg FALSCH)");
    bench::row("text cipher, encipher", textEncrypt, 0, "MB/s");
    bench::row("text cipher, decipher", textDecrypt, 0, "MB/s");
    std::printf(
        "  (Text: %d MiB Klartext, MB/s bezogen auf den Klartext)\n", TextChars / (1024 * 1024));
    return 0;
}
