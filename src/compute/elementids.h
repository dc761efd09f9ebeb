#pragma once

// Element ids for pieces of HTML, and the wiki links of record texts, diary entries and
// notes. Pages are never submitted: a click is decoded from the clicked element's id, so
// every opening tag of what a piece shows carries the id of the thing it shows. (Plain text
// from HTML is platform::StripTags.)

#include "platform/oledate.h"

#include <QString>

namespace compute {

// Inserts " id='" prefix "_" id "_" source ["_" day as yyyy-mm-dd] "' " directly before the
// ">" of every opening tag of the text: not into closing tags, tags holding a "/" anywhere,
// or tags whose name begins with "br". A day of exactly 0 adds no date. The text passed in is
// replaced by the result, which is also returned.
QString AddElementIds(QString &text, const QString &prefix, const QString &id,
    const QString &source, platform::OleDate day);
QString AddElementIds(
    QString &text, const QString &prefix, qint64 id, qint64 source, platform::OleDate day);
// Appends the text that AddElementIds inserts into each opening tag, for a caller that
// writes a tag of its own.
void appendElementId(
    QString &out, QStringView prefix, qint64 id, qint64 source, platform::OleDate day);
// The same text written at `out`, which has room for prefix.size() + ElementIdRoom
// characters; returns the position after it.
constexpr qsizetype ElementIdRoom = 64;
QChar *writeElementId(
    QChar *out, QStringView prefix, qint64 id, qint64 source, platform::OleDate day);

// Inserts " id='<id>' " directly before the ">" of every opening tag of the text, under the
// rules of AddElementIds: a click on any part of a piece (a bold name, a search mark) then
// names the piece. The text passed in is replaced by the result, which is also returned.
QString addIdToTags(QString &text, const QString &id);

// Replaces every link "[[target]]" or "[[target|label]]" by an anchor whose id names what
// the target names: "tagebuch:" a day of the diary, "notiz:" the notes of a date and time,
// "datum:" a day of the calendar, "datei:" a file; a target without prefix is a diary day
// when it reads as a date, else an address. A link that names nothing becomes its label.
// The text passed in is replaced by the result, which is also returned.
QString ExpandWikiLinks(QString &text);

// Plain text as HTML that no link pass takes for a link: "<", ">", "&" and quotes as
// references, and the brackets too, so that text put into a link or its attribute never
// ends it or starts another.
QString linkSafeText(const QString &text);

// The target of a "datei:" link to a local file: its file URL, with every character that the
// link, the text around it or the file's code page could change percent-encoded, so that the
// link opens exactly that file whatever its name holds. Empty for an empty path.
QString fileLinkTarget(const QString &path);

// The date (and time of day) a link target gives: "yyyy-mm-dd", the German "dd.mm.yyyy",
// or the user's short date with slashes, each optionally followed by a blank and "hh:nn" or
// "hh:nn:ss". False for anything else.
bool readLinkDate(const QString &target, platform::OleDate *date);

} // namespace compute
