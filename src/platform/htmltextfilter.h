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
// the content of such a style element. A tag or quote that the text leaves open is shown as
// text ("&lt;"), so that no text can take in the page's markup after it; "<" and ">" inside
// attribute values are written as references, so that no later look for tags (the search
// marking, the element ids) can take a part of a value for a tag. Text without "<"
// comes back unchanged.
QString withoutActionAttributes(const QString &html);

} // namespace platform
