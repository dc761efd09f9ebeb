#pragma once

// A click on the event or to-do list as the page reports it: the form's tick boxes as the
// user left them.

#include "platform/htmldocument.h"

#include <QList>
#include <QRegularExpression>

namespace listticks {

// The mouse-up on the element with the id, with every box of the page shown: the boxes of
// the ticked record ids ticked, every other one unticked.
inline platform::PageEvent clickWithTicks(const QString &id, const QList<qint32> &ticked)
{
    platform::PageEvent event;
    event.id = id;
    static const QRegularExpression box(
        QStringLiteral("<input type=\"checkbox\" id=\"(check_[-0-9]+)\""));
    for (auto m = box.globalMatch(platform::mainDocument().text()); m.hasNext();) {
        platform::FormElementState state;
        state.id = m.next().captured(1);
        state.type = QStringLiteral("checkbox");
        state.checked = ticked.contains(QStringView(state.id).mid(6).toInt());
        event.formElements << state;
    }
    return event;
}

} // namespace listticks
