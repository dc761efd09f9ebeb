#pragma once

// The pop-up of a day of the year view: resting the pointer on a day shows, over the page,
// its holidays and entries under its long date; any other element hides it.

#include "platform/htmldocument.h"

namespace actions {

// The page's mouse-over handler.
void mWbrDoc_onmouseover(const platform::PageEvent &event);

} // namespace actions
