#pragma once

#include <QString>

namespace records {

// The 32 lower-case hexadecimal digits of the MD5 digest of the text's Windows-1252 bytes.
// Check values of passwords are compared with it as exact text.
QString MD5Hex(const QString &text);

} // namespace records
