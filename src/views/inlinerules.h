#pragma once

// The style rules that the lists, the searches and the edit pages write into their style
// element instead of a generated style text: made from the user's font, size and background.

#include <QStringList>

namespace views {

// The list set; withHidden adds "tr.hidden { display:none; }" (the event list).
QStringList listRules(bool withHidden);
// The search set; withDiv adds "div { cursor: pointer;}".
QStringList searchRules(bool withDiv = false);
// The edit set of the edit pages.
QStringList editRules();

} // namespace views
