#pragma once

// The program's windows opened by tests: what they read when they open, set for a test and
// put back after it (a record with an alarm, two diary days, three places, and no sound), and
// a dialog that a command runs, checked while it is shown.

#include "diary/diary.h"
#include "mainwindow/reminderloop.h"
#include "mainwindow/viewdispatcher.h"
#include "records/appstate.h"
#include "records/calendarrecord.h"
#include "records/diaryfile.h"
#include "settings/location.h"
#include "settings/settings.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

namespace testsupport {

// Runs the command, which opens a modal dialog: the check runs once the dialog is shown, then
// the dialog is cancelled. False when no dialog was shown.
inline bool checkModal(
    const std::function<void()> &command, const std::function<void(QDialog *)> &check)
{
    bool seen = false;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!modal)
            return;
        timer.stop();
        seen = true;
        check(modal);
        QTimer::singleShot(0, modal, [modal] { modal->reject(); });
    });
    timer.start();
    command();
    return seen;
}

class WindowData
{
public:
    WindowData()
    {
        records::CalendarRecords = QList<records::CalendarRecord>(2);
        records::CalendarRecords[1].Summary = QStringLiteral("Zahnarzt");
        records::CalendarRecords[1].StartDate = platform::DateSerial(2026, 3, 16);
        records::CalendarRecords[1].EndDate = records::CalendarRecords[1].StartDate;
        records::CalendarRecords[0] = records::CalendarRecords[1];
        mainwindow::AlarmRecordIndex = 1;
        mainwindow::DiaryDate = platform::DateSerial(2026, 3, 16);
        // Diary days for the link wizard's list of dates and the diary's dialogs.
        records::DiaryRecords = QList<records::DiaryRecord>(3);
        records::DiaryRecords[1].EntryDate = platform::DateSerial(2026, 3, 10);
        records::DiaryRecords[2].EntryDate = platform::DateSerial(2026, 11, 2);
        records::DiaryLoaded = true;
        diary::DiaryLocked = false;
        diary::DateRangeCaption = QStringLiteral("Tagebuch anzeigen");
        settings::SettingPlaySound = 0;
        // Places for the lists of places.
        settings::Locations = QList<settings::LocationRecord>(3);
        settings::Locations[0].LocationName = QStringLiteral("Frankfurt (Main)");
        settings::Locations[1].LocationName = QStringLiteral("Bernau");
        settings::Locations[2].LocationName = QStringLiteral("Bern");
        settings::CityCount = 2;
    }
    ~WindowData()
    {
        records::CalendarRecords = m_calendar;
        records::DiaryRecords = m_diary;
        records::DiaryLoaded = m_diaryLoaded;
        diary::DiaryLocked = m_diaryLocked;
        diary::EntryEditMode = m_editMode;
        diary::DateRangeCaption = m_rangeCaption;
        mainwindow::AlarmRecordIndex = m_alarmIndex;
        mainwindow::DiaryDate = m_diaryDate;
        settings::SettingPlaySound = m_playSound;
        settings::Locations = m_locations;
        settings::CityCount = m_cityCount;
    }
    WindowData(const WindowData &) = delete;
    WindowData &operator=(const WindowData &) = delete;

private:
    // What the windows read, as the test found it.
    const QList<records::CalendarRecord> m_calendar = records::CalendarRecords;
    const QList<records::DiaryRecord> m_diary = records::DiaryRecords;
    const bool m_diaryLoaded = records::DiaryLoaded;
    const bool m_diaryLocked = diary::DiaryLocked;
    const QString m_editMode = diary::EntryEditMode;
    const QString m_rangeCaption = diary::DateRangeCaption;
    const qint16 m_alarmIndex = mainwindow::AlarmRecordIndex;
    const platform::OleDate m_diaryDate = mainwindow::DiaryDate;
    const qint16 m_playSound = settings::SettingPlaySound;
    const QList<settings::LocationRecord> m_locations = settings::Locations;
    const qint32 m_cityCount = settings::CityCount;
};

} // namespace testsupport
