#pragma once

// The plain text of an entry's RTF, for the searches and the notes tree: paragraph marks
// and line breaks as "\n", tabs as TAB, the cells of a table row apart by TAB and its rows
// by "\n", list marks as they stand, pictures and the header tables left out.

#include <QString>

namespace diary {

QString RtfToPlainText(const QString &rtf);

} // namespace diary
