#pragma once

// The RTF of diary entries and notes as an HTML fragment for the pages. Every call starts
// from a clean state: tables, pending tags and formats of an earlier entry never reach the
// next one. Text is HTML-escaped; of the markup a user may type into an entry, only
// pictures, links, line breaks and bold/italic/underline pass, rebuilt with their harmless
// attributes.

#include <QString>

namespace diary {

// Options (found anywhere in the text): "+CR" a line end after every "<br>" and "</li>";
// "+F=" and digits the base font size that spans leave out (kept for later calls without
// it); "-FF" no font names.
QString RtfToHtml(const QString &text, const QString &options = QString());
// The base font size that the last "+F=" set (0 before any), which the HTML of later calls
// depends on.
int RtfBaseFontSize();

// The text shown in place of an entry that cannot be converted at all.
QString conversionFailedText();

// HTML of plain text typed into an entry: characters escaped, the allowed tags rebuilt and
// closed within the text.
QString sanitizeEntryText(const QString &text);

} // namespace diary
