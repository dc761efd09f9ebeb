#pragma once

// The fixed text around a password that makes the cipher's key phrase. It is kept as a
// setting (stored values CipherKeyPrefix and CipherKeySuffix) whose defaults are the values
// every existing protected file was written with, so those files still open.

#include <QString>

namespace settings {

extern QString SettingCipherKeyPrefix; // default "KX4"
extern QString SettingCipherKeySuffix; // default "mirolanth"

} // namespace settings
