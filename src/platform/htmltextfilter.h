#pragma once

// Texts that users and other programs write (records, addresses, diary entries, notes) are
// markup shown on the program's pages, but a click on a page acts on the clicked element's
// id. So that no text can choose an action, a text's own ids and names are left out when it
// is put on a page, and its styles cannot lay an element over the page: fixed, absolute and
// sticky positions are dropped, as are transforms, zooms and negative margins (in style
// attributes and style elements). The stored text is never changed; only what is shown.

#include <QString>

namespace platform {

// The text with every id and name attribute of its tags removed and every position other
// than static or relative dropped from its styles. A style attribute that holds character
// references, escapes or comments (which could hide a position) is removed whole, as is
// the content of such a style element. A "<" that begins no markup (see opensMarkup) is
// text and is written "&lt;", as is the "<" of a tag, end tag, comment or quote that the
// text leaves open, so that no text can take in the page's markup after it, and that of
// markup holding another "<" outside its quoted values ("<b<location />"); a comment is left
// out, as a browser shows nothing of it. "<" and ">" inside attribute values are written as
// references. So no later look for tags (the search marking, the element ids, the
// placeholders) can take a part of a value, a less-than sign or a tag inside a tag for a
// tag, nor put a value into a tag. Text without "<" comes back unchanged.
QString withoutActionAttributes(const QString &html);

// Whether the "<" at `at` begins markup as a browser reads it: a tag or an end tag (a letter
// or "/" follows), a comment or declaration ("!") or a processing instruction ("?"). Any
// other "<" ("a < b", "<3", a "<" at the end) is a less-than sign.
bool opensMarkup(QStringView text, qsizetype at);

// The character reference ("&amp;", "&lt;", "&auml;", "&#322;", "&#x141;") at `at`: its
// length, and its character in *character; 0 when none stands there. The named references
// are those that texts and pages use.
qsizetype characterReferenceAt(QStringView text, qsizetype at, QString *character);
// The text with every character reference that characterReferenceAt reads as its character
// ("&amp;" as "&", "&#39;" as "'"); everything else stays as it is.
QString charactersOfReferences(const QString &text);

// What a reader sees of a piece of HTML, as plain text for places that show no HTML (the
// tray's tooltip, the day pop-ups): tags left out as StripTags leaves them out, runs of
// blanks as one, character references as their characters ("&lt;" as "<", "&amp;" as "&").
QString plainTextOf(const QString &html);

} // namespace platform
