#pragma once

// An import reads another file into one of the open data files. Picked as its own source,
// the open file would be read into itself and every entry doubled, so the imports refuse it.

#include "records/openfiles.h"

#include <QString>

namespace records {

// The message for an import into the open file of the role whose source is that very file
// (under any of its names); empty when the source is another file.
QString importOfOpenFileText(const QString &source, OpenDataFile target);

} // namespace records
