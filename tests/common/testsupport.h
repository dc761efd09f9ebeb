#pragma once

// Helpers shared by the test programs.

#include <QByteArray>
#include <QString>

namespace testsupport {

// The folder of the test fixtures (tests/data).
QString dataPath(const QString &relative);
// A fresh, empty folder below the test run's temporary folder.
QString freshFolder(const QString &name);
QByteArray readBytes(const QString &path);
void writeBytes(const QString &path, const QByteArray &bytes);

} // namespace testsupport
