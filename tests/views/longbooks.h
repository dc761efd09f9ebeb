/*
 * One generator, seeded in fill(), is drawn from in turn for the calendar, the addresses and then
 * the diary entries and notes, so one more or one fewer draw changes the data that comes after it.
 * The results go straight into the global arrays of the records namespace, where views read them,
 * and clear() has to follow so that later tests do not see them. Each of these arrays has a
 * placeholder at index 0; real records start at 1.
 */
#pragma once

// Books long enough for lists of several chunks: calendar records of every kind the lists
// show (to-dos, finished and overdue ones among them, birthday entries of the address book and
// records of an additional file), addresses, diary entries and notes, with texts of every
// length, line breaks and long words. Made up from a fixed seed, so every run shows the same.

#include "../compute/textsupport.h"
#include "compute/displaytexts.h"
#include "records/addressrecord.h"
#include "records/appstate.h"
#include "records/diaryfile.h"
#include "records/notesfile.h"
#include "settings/settings.h"

#include <QRandomGenerator>
#include <QStringList>

namespace longbooks {

// Draws with repetition, so a word can occur twice in a text. The generator comes by reference
// because its state must move on for the next call. A least of 0 can give an empty string.
inline QString words(QRandomGenerator &random, int least, int most)
{
    static const QStringList pool { "Termin", "beim", "Zahnarzt", "Elternabend", "in", "der",
        "Schule", "Geburtstagsfeier", "mit", "Kuchen", "Anruf", "Versicherung", "wegen",
        "Steuererklärung", "Treffen", "am", "Rathaus", "Müller", "Söhne", "Chorprobe", "und",
        "Donaudampfschifffahrtsgesellschaftskapitän", "Wochenmarkt", "Fahrrad", "abholen",
        "Elektrizitätswerk", "zur", "Reparatur", "Mittagessen", "Eva", "Ölwechsel", "Post" };
    // The upper limit of bounded() is exclusive, so the + 1 lets most itself be drawn:
    // words(random, 1, 24) gives 1 to 24 words.
    const int count = random.bounded(least, most + 1);
    QStringList text;
    for (int i = 0; i < count; ++i)
        text << pool.at(random.bounded(int(pool.size())));
    return text.join(u' ');
}

// Fills the record arrays: records calendar records (every second one a to-do), half as many
// addresses, diaryEntries diary entries and as many notes.
inline void fill(int records, int diaryEntries)
{
    using namespace textsupport;
    QRandomGenerator random(20260314);
    static const QString categories[]
        = { "Termin", "Sonstiges", "Vereinsangelegenheiten", "Geburtstag", "Nicht abgelegt" };
    QList<records::CalendarRecord> list;
    // Even numbers are to-dos, so the yearly entries fall on odd multiples of 7: 7, 21, 35. Number
    // 14 is a to-do.
    for (int i = 1; i <= records; ++i) {
        const bool todo = i % 2 == 0;
        // Starts spread over 400 days, from 1 January 2026 to 4 February 2027, at 8:00.
        const platform::OleDate start = at(2026, 1, 1, 8, 0) + random.bounded(400);
        QString text = words(random, 1, 24);
        if (random.bounded(4) == 0)
            text += QStringLiteral("<br/>") + words(random, 1, 8);
        records::CalendarRecord r
            = record(todo ? QStringLiteral("todo")
                          : (i % 7 == 0 ? QStringLiteral("yearly_exact") : QStringLiteral("none")),
                start, text);
        r.Summary = words(random, 1, 6);
        r.Id = i;
        r.Category = categories[random.bounded(5)];
        r.Color = QStringLiteral("#204080");
        r.Priority = random.bounded(1, 11);
        // About a third of the to-dos get an end 20 days before their start.
        if (todo && random.bounded(3) == 0) {
            r.EndKind = QStringLiteral("date");
            r.EndDate = start - 20;
        }
        list << r;
    }
    // Birthday entries of the address book and records of an additional file: no tick box.
    for (int k = 1; k <= 4; ++k) {
        // The four dates run from 11 March 1971 to 14 March 1974.
        records::CalendarRecord r = record(QStringLiteral("yearly_exact"), day(1970 + k, 3, 10 + k),
            QStringLiteral("Geburtstag ") + words(random, 1, 3));
        // Odd k gives an address book entry with Id 0 and a positive index, even k an entry of the
        // additional file with the same negative number in both fields: k = 1 gives 0 and 1, k = 2
        // gives -2 and -2.
        r.Id = k % 2 ? 0 : -k;
        r.SourceIndex = k % 2 ? k : -k;
        r.Source = k % 2 ? QStringLiteral("Addresses") : QStringLiteral("weitere.cvk");
        r.Category = QStringLiteral("Geburtstag");
        // The limit must be positive, so fill() needs at least one calendar record.
        list.insert(random.bounded(int(list.size())), r);
    }
    records::CalendarRecords = calendar(list);
    // Runs after the array is set, since it works on the records in place, from 1 to the upper
    // bound.
    compute::BuildDisplayTexts(records::CalendarRecords, 1,
        records::upperBound(records::CalendarRecords), platform::Now(), false);

    static const QString lastNames[] = { "Becker", "Özdemir", "Müller", "Lindemann", "Quandt",
        "Zöllner", "Ihle", "Schmidt-Rottluff" };
    static const QString firstNames[] = { "Eva", "Jürgen", "Zoë", "Maximilian-Alexander", "Anna" };
    records::AddressRecords = QList<records::AddressRecord>(1);
    for (int i = 1; i <= records / 2; ++i) {
        records::AddressRecord a;
        a.Id = i;
        // The running number keeps last names distinct although only eight are drawn from.
        a.LastName = lastNames[random.bounded(8)] + QStringLiteral("-%1").arg(i);
        a.FirstName = firstNames[random.bounded(5)];
        if (random.bounded(3) == 0)
            a.Company = words(random, 1, 4) + QStringLiteral(" GmbH");
        a.Street = words(random, 1, 3) + QStringLiteral("straße %1").arg(i % 90 + 1);
        a.ZipCode = QStringLiteral("50667");
        a.City = random.bounded(2) ? QStringLiteral("Köln") : QStringLiteral("Frankfurt am Main");
        a.Country = QStringLiteral("Deutschland");
        a.Category = random.bounded(2) ? QStringLiteral("Freunde") : QStringLiteral("Verein");
        // One to four slots are filled from slot 1 upwards, so the e-mail address is in slot 3 and
        // the web address in slot 4 whenever they exist.
        const int numbers = random.bounded(1, 5);
        static const QString labels[] = { "Telefon privat", "Mobil", "E-Mail", "URL" };
        for (int k = 1; k <= numbers; ++k) {
            a.Label[k] = labels[k - 1];
            a.Number[k] = k == 3 ? QStringLiteral("p%1@example.org").arg(i)
                : k == 4         ? QStringLiteral("https://www.example.org/%1").arg(i)
                                 : QStringLiteral("0221 %1").arg(100000 + i * k);
        }
        a.PrimaryPhoneIndex = 1;
        if (random.bounded(3) == 0)
            a.Note = words(random, 2, 20) + QStringLiteral("<br/>") + words(random, 1, 5);
        // Days stop at 28 so that the date exists in whichever month is drawn.
        a.Birthday = random.bounded(2)
            ? day(1960 + random.bounded(40), 1 + random.bounded(12), 1 + random.bounded(28))
            : 0.5;
        records::AddressRecords << a;
    }

    records::DiaryLoaded = true;
    records::DiaryRecords = QList<records::DiaryRecord>(1);
    records::NoteRecords = QList<records::NoteRecord>(1);
    for (int i = 1; i <= diaryEntries; ++i) {
        records::DiaryRecord d;
        // The first entry is dated 2 January 2025, because i starts at 1.
        d.EntryDate = day(2025, 1, 1) + i;
        d.Title = words(random, 1, 5);
        // The second paragraph can be empty, as its least number of words is 0.
        d.RTFText = QStringLiteral("{\\rtf1\\ansi ") + words(random, 3, 60)
            + QStringLiteral("\\par ") + words(random, 0, 30) + QStringLiteral("\\par}");
        records::DiaryRecords << d;
        records::NoteRecord n;
        n.Id = 1000 + i;
        n.EntryDate = at(2025, 6, 1, 8, 0) + i;
        n.Title = words(random, 1, 5);
        n.Category = QStringLiteral("Allgemein");
        n.RTFText
            = QStringLiteral("{\\rtf1\\ansi ") + words(random, 3, 60) + QStringLiteral("\\par}");
        records::NoteRecords << n;
    }
}

// Empties the arrays again.
inline void clear()
{
    // One default element stays in each array, as index 0 is the placeholder.
    records::CalendarRecords = QList<records::CalendarRecord>(1);
    records::AddressRecords = QList<records::AddressRecord>(1);
    records::DiaryRecords = QList<records::DiaryRecord>(1);
    records::NoteRecords = QList<records::NoteRecord>(1);
    records::DiaryLoaded = false;
}

} // namespace longbooks
