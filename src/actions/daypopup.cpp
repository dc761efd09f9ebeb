#include "actions/daypopup.h"

#include "actions/clickdispatcher.h"
#include "views/pageframe.h"
#include "views/yearview.h"

namespace actions {

void mWbrDoc_onmouseover(const platform::PageEvent &event)
{
    views::PageWindow &window = views::pageWindow();
    static const QString prefix = QStringLiteral("jump_to_day_");
    OleDate day = 0;
    // Only the year view's own day ids, with a valid date, show a day.
    if (!event.id.startsWith(prefix) || event.id.size() != prefix.size() + 10
        || !dateAt(event.id, int(prefix.size()) + 1, &day)) {
        window.hideDayPopup();
        return;
    }
    const views::DayPopup popup = views::dayPopup(day);
    if (popup.text.isEmpty()) {
        window.hideDayPopup();
        return;
    }
    // The box repaints itself; repainting the whole window on every pointer move would only
    // make the page flicker.
    window.showDayPopup(popup.text, 200 * popup.lines + 290);
}

} // namespace actions
