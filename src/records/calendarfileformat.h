#pragma once

// Helpers that the calendar file's reader and writer share: the tags the reader searches
// for, and how texts that hold them are kept intact in the file.

#include <QString>

namespace records {

// The text with the "<" of every tag that the calendar reader searches for written as
// "&lt;", so that a record's text never ends its element or starts another one.
QString neutraliseTags(const QString &text);
// For plain-text fields (icon paths, category names, exceptions, additional file paths):
// undoes neutraliseTags and turns the numeric character references that the file uses for
// characters outside Windows-1252 back into those characters.
QString restorePlainText(const QString &text);

// The path as the not-writable mark compares it: absolute, relative paths taken from the
// program folder, links resolved where the file exists.
QString comparablePath(const QString &path);

} // namespace records
