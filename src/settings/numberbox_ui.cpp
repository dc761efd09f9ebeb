#include "settings/numberbox_ui.h"

#include "platform/messages.h"

#include <QLineEdit>

namespace settings {

void sayRange(const NumberRange &range, const QString &title)
{
    ui::MsgBox(rangeMessage(range), ui::Buttons::Ok, ui::Icon::Exclamation, title);
}

bool numberTaken(QLineEdit *box, double number, const NumberRange &range, const QString &title)
{
    if (number <= range.maximum)
        return true;
    sayRange(range, title);
    box->setFocus();
    box->selectAll();
    return false;
}

} // namespace settings
