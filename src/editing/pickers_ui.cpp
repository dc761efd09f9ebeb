/*
 * Makes the editors' date pickers and fits dates to the range they can show.
 */
#include "editing/pickers_ui.h"

#include "platform/dateedit_ui.h"
#include "settings/settings.h"

#include <QCalendarWidget>
#include <QDateEdit>

namespace editing {

namespace {

void colourCalendar(QDateEdit *picker)
{
    const qint32 colour = settings::SettingNavigationColor;
    QPalette palette = picker->calendarWidget()->palette();
    // The lowest byte is red: 0xFF8000 gives red 0, green 128, blue 255.
    palette.setColor(
        QPalette::Window, QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    picker->calendarWidget()->setPalette(palette);
    picker->calendarWidget()->setAutoFillBackground(true);
}

} // namespace

QDateEdit *datePicker(const char *name)
{
    auto *picker = new platform::DateEdit;
    picker->setObjectName(QLatin1String(name));
    // Must come before colourCalendar, since Qt has no calendar widget to give until the popup is
    // on.
    picker->setCalendarPopup(true);
    // Qt's own lower limit lies in 1752, which would shut out the year 100.
    picker->setMinimumDate(QDate(100, 1, 1));
    picker->setMaximumDate(QDate(9999, 12, 31));
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    colourCalendar(picker);
    return picker;
}

QDate pickerDate(platform::OleDate date)
{
    const QDate day = platform::toQDate(date);
    return day.isValid() ? day : QDate(100, 1, 1);
}

} // namespace editing
