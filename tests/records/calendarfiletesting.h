#pragma once

// Helpers of the calendar file tests: fixtures copied to a fresh folder, hand-made files,
// a scripted password prompt and a compact description of a record's stored fields.

#include "platform/clock.h"
#include "records/calendarfile.h"
#include "records/passwordprompt.h"
#include "records/protection.h"
#include "settings/categories.h"
#include "settings/settings.h"
#include "testsupport.h"

#include <QFile>
#include <QStringList>
#include <deque>
#include <optional>

namespace calendartesting {

inline QString fixture(const QString &name)
{
    return testsupport::dataPath(QStringLiteral("calendar/") + name);
}

// A copy of the fixture in a fresh folder of its own, so that tests may write over it.
inline QString copyOf(const QString &name, const QString &folderName)
{
    const QString path = testsupport::freshFolder(folderName) + QLatin1Char('/') + name;
    QFile::copy(fixture(name), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// A calendar file of the given head lines and record bodies, CR LF, Windows-1252.
inline QByteArray calendarFile(const QStringList &bodies, const QString &head = QString())
{
    QString text = QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE corvessa SYSTEM "
                                  "\"corvessa.dtd\">\n\n<corvessa>\n\n<version>2.0</version>\n")
        + head + QStringLiteral("\n");
    for (const QString &body : bodies)
        text += QStringLiteral("  <record>\n") + body + QStringLiteral("\n  </record>\n\n");
    text += QStringLiteral("</corvessa>\n");
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text.toLatin1();
}

// A plain record body with the given id element and further elements.
inline QString body(const QString &elements, const QString &id = QStringLiteral("1"))
{
    return QStringLiteral("    <id value=\"") + id
        + QStringLiteral("\" />\n    <start>\n      <date year=\"2026\" month=\"3\" "
                         "day=\"2\" />\n      <time hour=\"8\" minute=\"0\" second=\"0\" />"
                         "\n    </start>\n")
        + elements;
}

// Answers the password prompt from a script; an exhausted script cancels.
class ScriptedPrompt
{
public:
    explicit ScriptedPrompt(std::deque<std::optional<QString>> answers = {})
        : m_answers(std::move(answers))
    {
        records::setPasswordPromptHandler([this](const QString &caption) {
            captions.append(caption);
            if (m_answers.empty())
                return std::optional<QString>();
            std::optional<QString> answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        });
    }
    ~ScriptedPrompt() { records::setPasswordPromptHandler(nullptr); }
    void answer(std::optional<QString> next) { m_answers.push_back(std::move(next)); }

    QStringList captions;

private:
    std::deque<std::optional<QString>> m_answers;
};

// Sets the clock for the lifetime of the object.
class ScopedClock
{
public:
    explicit ScopedClock(const QDateTime &moment)
        : m_previous(platform::Clock::now())
    {
        platform::Clock::set(moment);
    }
    ~ScopedClock() { platform::Clock::set(m_previous); }

private:
    QDateTime m_previous;
};

// Every stored field of a record, for comparing records across a write and a read.
inline QString storedFields(const records::CalendarRecord &r)
{
    QStringList parts { r.Icon, r.Category, QString::number(r.AddEndTime),
        QString::number(r.SpecialEvent), QString::number(r.AddTime), r.Exceptions,
        QString::number(r.StartDate, 'f', 8), QString::number(r.StartTime, 'f', 8),
        QString::number(r.EndDate, 'f', 8), QString::number(r.EndTime, 'f', 8), r.EndKind, r.Text,
        r.Summary, r.RecurrenceKind, QString::number(r.AlarmBefore), QString::number(r.DaysBefore),
        QString::number(r.DaysAfter), QString::number(r.DailyInterval),
        QString::number(r.WeeklyInterval), QString::number(r.MonthlyExactInterval), r.MonthlyCount,
        QString::number(r.MonthlyVariableInterval), r.MonthlyWeekday,
        QString::number(r.YearlyExactInterval), r.YearlyCount, r.YearlyWeekday,
        QString::number(r.YearlyVariableInterval), QString::number(r.Id), r.Color,
        QString::number(r.Group), QString::number(r.Priority) };
    for (int d = 1; d <= 7; ++d)
        parts.append(QString::number(r.Weekdays[size_t(d)]));
    return parts.join(QLatin1Char('|'));
}

inline QStringList storedFieldsOfAll(const QList<records::CalendarRecord> &list)
{
    QStringList all;
    for (int i = 1; i < int(list.size()); ++i)
        all.append(storedFields(list.at(i)));
    return all;
}

// Reading a calendar adds its categories to the event categories and saves the settings;
// the guard puts back the list the test began with, in memory and in the store.
class CategoriesGuard
{
public:
    CategoriesGuard()
        : m_categories(settings::EventCategories)
    {
    }
    ~CategoriesGuard()
    {
        settings::EventCategories = m_categories;
        settings::SaveSettings();
    }

private:
    QList<settings::CategoryEntry> m_categories;
};

// The state every calendar test starts from: no protection, no mark, no hooks.
inline void resetCalendarState()
{
    records::clearCalendarProtection();
    records::calendarFileChosen();
    records::AddFiles = QStringList { QString() };
    records::CalendarRecords = QList<records::CalendarRecord>(1);
}

} // namespace calendartesting
