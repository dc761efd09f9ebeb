#pragma once

// The style rules that the lists, the searches and the edit pages write into their style
// element instead of a generated style text: made from the user's font, size and background.

#include <QStringList>

namespace views {

// Long words and web addresses break where they would reach beyond the page, so that no
// page scrolls sideways. In a table a column still keeps its longest word: a column whose
// texts may shrink below it says so itself ("overflow-wrap: anywhere").
inline const QString BreakLongWords = QStringLiteral("body { overflow-wrap: break-word; }");

// The mark of a search hit, and the rule of the search pages' style sheets that makes it
// black on yellow (each hit once carried that style itself).
inline const QString SearchHitOpening = QStringLiteral("<span class=\"hit\">");
inline const QString SearchHitRule
    = QStringLiteral("span.hit { color:black; background-color:yellow; }");

// The list set; withHidden adds "tr.hidden { display:none; }" (the event list).
QStringList listRules(bool withHidden);
// The search set; withDiv adds "div { cursor: pointer;}".
QStringList searchRules(bool withDiv = false);
// The edit set of the edit pages.
QStringList editRules();

} // namespace views
