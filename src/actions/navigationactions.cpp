/*
 * Turns clicks on period buttons, dates and links into page changes or calls to the desktop. Date
 * actions work out a day by stepping, by a prompt or from the click, and pass it to a show
 * function, which calls the registered page writer. Link actions first pass their target through a
 * check that yields an empty result for anything refused, and open() then drops it without a
 * message.
 */
#include "actions/navigationactions.h"

#include "actions/clickdispatcher.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/paging.h"
#include "mainwindow/prompts.h"
#include "mainwindow/viewdispatcher.h"
#include "records/addressrecord.h"
#include "records/notesfile.h"
#include "settings/settings.h"

#include <QFileInfo>
#include <cmath>

namespace actions {

namespace {

using mainwindow::DisplayDate;
using mainwindow::pageWriters;

// Created on first use, so an opener can be set at any point of the start; until then it is empty
// and open() does nothing.
LinkOpener &linkOpener()
{
    static LinkOpener opener;
    return opener;
}

void open(const QUrl &url)
{
    if (url.isValid() && linkOpener())
        linkOpener()(url);
}

// A page whose writer is not registered is skipped, since calling an empty std::function would
// throw. The arguments are copies, so a writer that changes them does not affect the caller.
template <typename F, typename... Args> void draw(const F &writer, Args... args)
{
    if (writer)
        writer(args...);
}

void showDay(OleDate day)
{
    draw(pageWriters().Show_Day, day);
}

void showWeek(OleDate day)
{
    draw(pageWriters().Show_Week, day);
}

void showYear(OleDate day)
{
    draw(pageWriters().Show_Year, day);
}

void showMonthList(OleDate day)
{
    bool printForm = false;
    if (pageWriters().show_Month)
        pageWriters().show_Month(day, printForm);
}

// The month calendar when it is shown, else the month list.
void showMonthPage(OleDate day)
{
    if (mainwindow::DisplayMode == 24)
        draw(pageWriters().Show_Month_Calendar, day);
    else
        showMonthList(day);
}

// Shows the page of the period n steps from the one shown; at an end of the days the pages
// can show there is none, and the page stays.
void step(mainwindow::PagePeriod period, int n, void (*show)(OleDate))
{
    if (const std::optional<OleDate> day = mainwindow::pagedDate(period, DisplayDate, n))
        show(*day);
}

// The date prompt preset with the date shown; after a cancel the preset is drawn again, also
// when a day was clicked in the prompt before it was closed.
OleDate askDate()
{
    const OleDate preset = DisplayDate;
    mainwindow::DateInputValue = preset;
    mainwindow::showDate_input();
    return mainwindow::DateInputCancelled ? preset : mainwindow::DateInputValue;
}

void redrawPage()
{
    mainwindow::showView(mainwindow::DisplayMode, 0);
}

// Shows the note entered at the clicked moment and returns true; if there is none, it shows the
// notes of that day and returns false. When several notes share the second, the first in the array
// is taken.
bool notesJump(const ClickEvent &click)
{
    // Both sides are rounded to whole seconds, because a date put together from day and time can
    // differ from the stored one in its last bits. Day 45000 with time 0.25 gives 3888021600.
    const qint64 target = std::llround((click.day + click.time) * 86400.0);
    const auto &notes = records::NoteRecords;
    for (int i = 1; i < notes.size(); ++i) {
        if (std::llround(notes.at(i).EntryDate * 86400.0) == target) {
            qint32 id = notes.at(i).Id;
            draw(pageWriters().Show_Notes, id);
            return true;
        }
    }
    if (pageWriters().Show_Notes_From_To) {
        OleDate from = click.day, to = click.day;
        pageWriters().Show_Notes_From_To(from, to);
    }
    return false;
}

// Undoes percent-encoding, so "%20" becomes a space.
QString decodedSetting(const QString &text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

} // namespace

void setLinkOpener(LinkOpener opener)
{
    linkOpener() = std::move(opener);
}

// Strict parsing refuses malformed addresses instead of repairing them. A "file:" or "javascript:"
// target gives an empty QUrl, which is invalid and so is not opened.
QUrl webOrMailUrl(const QString &target)
{
    const QUrl url(target, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")
            && scheme != QLatin1String("mailto")))
        return QUrl();
    return url;
}

QString openableFile(const QString &path)
{
    // The loop below takes off one slash per turn until a single one leads: "///home/a.txt",
    // "//home/a.txt", "/home/a.txt".
    QString local = path;
    // "file:///home/..." arrives as "///home/...".
    while (local.startsWith(QLatin1String("//")))
        local.remove(0, 1);
    const QFileInfo info(local);
    // isFile() turns away folders. A document whose execute permission is set is refused as well,
    // since the test looks at the permission and not at the content.
    if (!info.exists() || !info.isFile() || info.isExecutable()
        || info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)
        return QString();
    return info.absoluteFilePath();
}

QUrl birthdayMailUrl(const QString &mailAddress, const QString &firstName, const QString &lastName)
{
    // Decoded before the names go in, so encoded placeholders are found too. The finished text is
    // encoded again below; an "&" in a name becomes "%26" and cannot end the body field early.
    QString body = decodedSetting(settings::SettingEmailText);
    body.replace(QLatin1String("<vorname>"), firstName);
    body.replace(QLatin1String("<nachname>"), lastName);
    const QString subject = decodedSetting(settings::SettingEmailSubject);
    const QByteArray encoded = QByteArrayLiteral("mailto:")
        + QUrl::toPercentEncoding(mailAddress.trimmed(), "@") + QByteArrayLiteral("?subject=")
        + QUrl::toPercentEncoding(subject) + QByteArrayLiteral("&body=")
        + QUrl::toPercentEncoding(body);
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

void registerNavigationActions()
{
    ClickActions &a = clickActions();
    a.back = [](const ClickEvent &) { mainwindow::showView(mainwindow::CalendarDisplayMode, 0); };
    using mainwindow::PagePeriod;
    a.prevday = [](const ClickEvent &) { step(PagePeriod::Day, -1, showDay); };
    a.nextday = [](const ClickEvent &) { step(PagePeriod::Day, 1, showDay); };
    a.selday = [](const ClickEvent &) { showDay(askDate()); };
    a.prevweek = [](const ClickEvent &) { step(PagePeriod::Week, -1, showWeek); };
    a.nextweek = [](const ClickEvent &) { step(PagePeriod::Week, 1, showWeek); };
    a.selweek = [](const ClickEvent &) { showWeek(askDate()); };
    a.prevmonth = [](const ClickEvent &) { step(PagePeriod::Month, -1, showMonthPage); };
    a.nextmonth = [](const ClickEvent &) { step(PagePeriod::Month, 1, showMonthPage); };
    a.selmonth = [](const ClickEvent &) { showMonthPage(askDate()); };
    a.prevyear = [](const ClickEvent &) { step(PagePeriod::Year, -1, showYear); };
    a.nextyear = [](const ClickEvent &) { step(PagePeriod::Year, 1, showYear); };
    a.selyear = [](const ClickEvent &) {
        // Widens the range for this prompt only; it is reset straight after, before any return, so
        // later prompts do not inherit it.
        mainwindow::YearInputWideRange = true;
        mainwindow::showYear_Input();
        mainwindow::YearInputWideRange = false;
        // Closed without "OK": the year shown stays.
        if (mainwindow::YearInputCancelled)
            return;
        bool ok = false;
        // If the year gives no valid date, ok stays false and the page shown remains.
        const OleDate day = platform::DateSerial(mainwindow::YearInputValue, 1, 1, &ok);
        if (ok)
            showYear(day);
    };
    a.jump_to_day = [](const ClickEvent &c) { showDay(c.day); };
    a.jump_to_week = [](const ClickEvent &c) { showWeek(c.day); };
    // The month list, also when the month calendar was the last calendar page.
    a.jump_to_month = [](const ClickEvent &c) { showMonthList(c.day); };

    a.date_jump = [](const ClickEvent &c) { showDay(c.day); };
    a.diary_jump = [](const ClickEvent &c) {
        // Stored before drawing, so the shared diary date already matches the page being written.
        mainwindow::DiaryDate = c.day;
        draw(pageWriters().Show_Diary, mainwindow::DiaryDate);
    };
    a.notes_jump = notesJump;

    a.openWebLink = [](const ClickEvent &c) {
        open(webOrMailUrl(c.text));
        // Draws the page again even when the link was refused.
        redrawPage();
    };
    // Copies the function held at this moment, so openWebLink must be assigned first.
    a.openMailLink = a.openWebLink;
    a.file_link = [](const ClickEvent &c) {
        const QString file = openableFile(c.text);
        if (!file.isEmpty())
            open(QUrl::fromLocalFile(file));
        redrawPage();
    };
    a.birthdayMail = [](const ClickEvent &c) {
        // The click carries the mail address as text and the person's position in the address
        // array as number.
        const records::AddressRecord &person = records::AddressRecords.at(c.number);
        open(birthdayMailUrl(c.text, person.FirstName, person.LastName));
    };
}

} // namespace actions
