/*
 * Defines both key phrase settings with the defaults they start from.
 */
#include "settings/cipherkey.h"

namespace settings {

QString SettingCipherKeyPrefix = QStringLiteral("KX4");
QString SettingCipherKeySuffix = QStringLiteral("mirolanth");

} // namespace settings
