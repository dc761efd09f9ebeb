/*
 * Hashes one-byte characters, so text beyond ASCII gives another digest than its UTF-8 form would.
 */
#include "records/md5.h"

#include "platform/cp1252.h"

#include <QCryptographicHash>

namespace records {

QString MD5Hex(const QString &text)
{
    const QByteArray digest =
            QCryptographicHash::hash(platform::toCp1252(text), QCryptographicHash::Md5);
    return QString::fromLatin1(digest.toHex());
}

} // namespace records
