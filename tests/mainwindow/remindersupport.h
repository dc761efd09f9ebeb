#pragma once

// Calendar files for the reminder tests: one record per entry, at a day and time of day,
// with an alarm lead; and a main window for the loop that does nothing.

#include "mainwindow/reminderloop.h"
#include "testsupport.h"

#include <QDate>
#include <QString>
#include <QTime>

namespace testsupport {

struct AlarmRecordSpec
{
    const char *day; // "yyyy-mm-dd"
    const char *time; // "hh:mm"
    int alarmBefore; // minutes
    const char *text;
    const char *rule = "<none />"; // inner part of <recurrence>
    const char *end = ""; // added inside <end>: "<none />" for a series without end
};

inline QString alarmCalendarText(const QList<AlarmRecordSpec> &records)
{
    QString text = QStringLiteral("<?xml version=\"1.0\"?>\r\n"
                                  "<!DOCTYPE corvessa SYSTEM \"corvessa.dtd\">\r\n\r\n"
                                  "<corvessa>\r\n\r\n<version>2.0</version>\r\n\r\n");
    int id = 1;
    for (const AlarmRecordSpec &r : records) {
        const QDate date = QDate::fromString(QLatin1String(r.day), Qt::ISODate);
        const QTime time = QTime::fromString(QLatin1String(r.time), QStringLiteral("hh:mm"));
        const QString day = QStringLiteral("<date year=\"%1\" month=\"%2\" day=\"%3\" />")
                                .arg(date.year())
                                .arg(date.month())
                                .arg(date.day());
        const QString at = QStringLiteral("<time hour=\"%1\" minute=\"%2\" second=\"0\" />")
                               .arg(time.hour())
                               .arg(time.minute());
        text
            += QStringLiteral("  <record>\r\n    <id value=\"%1\" />\r\n"
                              "    <color value=\"#c00000\" />\r\n"
                              "    <start>%2%3</start>\r\n"
                              "    <end>%2%3%7</end>\r\n"
                              "    <recurrence>%4<alarm_before value=\"%5\" />"
                              "<add_time value=\"yes\" /></recurrence>\r\n"
                              "    <summary>%6</summary>\r\n"
                              "    <text>%6</text>\r\n  </record>\r\n\r\n")
                   .arg(QString::number(id++), day, at, QLatin1String(r.rule),
                       QString::number(r.alarmBefore), QLatin1String(r.text), QLatin1String(r.end));
    }
    return text + QStringLiteral("</corvessa>\r\n");
}

inline QString emptyFrame(const char *dtd)
{
    return QStringLiteral("<?xml version=\"1.0\"?>\r\n<!DOCTYPE corvessa SYSTEM \"%1\">\r\n\r\n"
                          "<corvessa>\r\n\r\n</corvessa>\r\n")
        .arg(QLatin1String(dtd));
}

// The main window as the reminder loop sees it, doing nothing; a test overrides what it
// watches.
class QuietReminderHost : public mainwindow::ReminderHost
{
public:
    void setDayText(const QString &) override { }
    void showNavigationDate(mainwindow::OleDate) override { }
    void refreshMoon() override { }
    void refreshBoldDays() override { }
    bool inStandby() const override { return false; }
    void SetTaskbarIcon() override { }
    void showAlarmForm() override { }
    void playAlarmSound() override { }
    void raiseForAlarm() override { }
    void setTimerRunning(mainwindow::MainTimer, bool) override { }
    bool modalDialogOpen() const override { return false; }
};

inline QDateTime at(const char *day, const char *time)
{
    return QDateTime(QDate::fromString(QLatin1String(day), Qt::ISODate),
        QTime::fromString(QLatin1String(time), QStringLiteral("hh:mm:ss")));
}

} // namespace testsupport
