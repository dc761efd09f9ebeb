#pragma once

// What the tests of page texts ask of every text that reaches a page.

#include "platform/htmltextfilter.h"

#include <QString>

namespace markupsupport {

// Whether every "<" of the HTML begins markup (no less-than sign stands there as one) that
// its next ">" closes before any other "<" (no tag stands inside a tag, none is left open).
inline bool everyLessThanSignBeginsClosedMarkup(const QString &html)
{
    for (qsizetype at = html.indexOf(u'<'); at >= 0;) {
        const qsizetype close = html.indexOf(u'>', at);
        const qsizetype next = html.indexOf(u'<', at + 1);
        if (!platform::opensMarkup(html, at) || close < at || (next >= 0 && next < close))
            return false;
        at = next;
    }
    return true;
}

} // namespace markupsupport
