/*
 * Builds made-up address, diary and note lists whose content depends only on the count asked for,
 * so that repeated timings work on equal data. Names come from a generator with a fixed seed,
 * everything else from the running index. The three list builders share no state and can be called
 * in any order; the diary and the notes take their text from the same RTF helper. Each list leaves
 * element 0 at its defaults and fills 1 to count, so its size is count + 1.
 */
#pragma once

// The address book, diary and notes that the list and search page benchmarks draw: as many
// addresses, diary entries and notes as asked for, each of a long-used book (names with
// umlauts and companies, several numbers, notes with line breaks; diary entries and notes of
// a few sentences of formatted RTF).

#include "platform/oledate.h"
#include "records/addressrecord.h"
#include "records/diaryfile.h"
#include "records/notesfile.h"

#include <QRandomGenerator>

namespace bench {

inline QList<records::AddressRecord> addressBook(int count)
{
    // The constant seed makes the names repeat from run to run. Each record takes two draws, last
    // name then first name, so a further draw would change the names of all later records.
    QRandomGenerator random(20260315);
    const QString lastNames[] = { QStringLiteral("Müller"), QStringLiteral("Schmidt"),
        QStringLiteral("Schneider"), QStringLiteral("Fischer"), QStringLiteral("Weber"),
        QStringLiteral("Meyer"), QStringLiteral("Wagner"), QStringLiteral("Becker"),
        QStringLiteral("Schulz"), QStringLiteral("Hoffmann"), QStringLiteral("Zöllner"),
        QStringLiteral("Özdemir"), QStringLiteral("Ihle"), QStringLiteral("Quandt") };
    const QString firstNames[]
        = { QStringLiteral("Jürgen"), QStringLiteral("Anna"), QStringLiteral("Lena"),
              QStringLiteral("Paul"), QStringLiteral("Zoë"), QStringLiteral("Björn") };
    QList<records::AddressRecord> list(count + 1);
    for (int i = 1; i <= count; ++i) {
        records::AddressRecord &r = list[i];
        r.Id = i;
        r.Uid = QStringLiteral("uid-%1").arg(i);
        // The bounds 14 and 6 are the lengths of the two name arrays and must follow them when
        // names are added or removed. The index suffix keeps last names distinct.
        r.LastName = lastNames[random.bounded(14)] + QStringLiteral("-%1").arg(i);
        r.FirstName = firstNames[random.bounded(6)];
        r.Company = i % 3 == 0 ? QStringLiteral("Weiß & Söhne GmbH") : QString();
        r.Street = QStringLiteral("Hauptstraße %1").arg(i % 200 + 1);
        r.ZipCode = QStringLiteral("50667");
        r.City = QStringLiteral("Köln");
        r.Country = QStringLiteral("Deutschland");
        r.Category = i % 4 ? QStringLiteral("Freunde") : QStringLiteral("Nicht abgelegt");
        r.Number[1] = QStringLiteral("0221 %1").arg(100000 + i);
        r.Label[1] = QStringLiteral("Privat");
        r.Number[2] = QStringLiteral("p%1@example.org").arg(i);
        r.Label[2] = QStringLiteral("E-mail");
        if (i % 2) {
            r.Number[3] = QStringLiteral("0171 %1").arg(200000 + i);
            r.Label[3] = QStringLiteral("Mobil");
        }
        r.PrimaryPhoneIndex = 1;
        // Days stop at 28, so the date exists in every month. Record 7 gets 8 August 1957; record
        // 5, like each fifth one, has no birthday.
        r.Birthday = i % 5 ? platform::DateSerial(1950 + i % 50, 1 + i % 12, 1 + i % 28)
                           : platform::NoDate;
        r.ShowBirthday = -1;
        r.Note = QStringLiteral("Notiz<br/>zweite Zeile");
    }
    return list;
}

// A few sentences of RTF as the entry editor stores them: a font table, bold and italic
// words, umlauts as escapes, paragraphs.
inline QString entryRtf(int i)
{
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss "
                                 "Arial;}}\\viewkind4\\uc1\\pard\\f0\\fs20 ");
    // The second blank after \i0 is text, as the first only ends the control word. Only this piece
    // has a %1, and it is filled before being appended.
    rtf += QStringLiteral("Heute \\b ruhig\\b0 , Spaziergang am Rhein, k\\'fchl und klar. "
                          "Eintrag %1 mit \\i Notizen\\i0  zum Tag.\\par ")
               .arg(i);
    rtf += QStringLiteral("Mittags Besuch bei Anna, danach Einkauf f\\'fcr die Woche: Brot, "
                          "K\\'e4se, \\'c4pfel.\\par Abends gelesen.\\par }");
    return rtf;
}

inline QList<records::DiaryRecord> diary(int count)
{
    QList<records::DiaryRecord> list(count + 1);
    const platform::OleDate start = platform::DateSerial(2000, 1, 1);
    for (int i = 1; i <= count; ++i) {
        records::DiaryRecord &e = list[i];
        // One entry a day without gaps: entry 1 is 1 January 2000, entry 32 is 1 February.
        e.EntryDate = start + i - 1;
        e.LastUpdate = e.EntryDate + 1;
        e.Title = QStringLiteral("Tag %1").arg(i);
        e.RTFText = entryRtf(i);
    }
    return list;
}

inline QList<records::NoteRecord> notes(int count)
{
    QList<records::NoteRecord> list(count + 1);
    const platform::OleDate start = platform::DateSerial(2010, 1, 1);
    const QString categories[]
        = { QStringLiteral("Nicht abgelegt"), QStringLiteral("Rezepte"), QStringLiteral("Arbeit") };
    for (int i = 1; i <= count; ++i) {
        records::NoteRecord &n = list[i];
        // Steps of 18 hours give the notes differing times of day: note 1 is at 18:00 on 1 January
        // 2010, note 2 at 12:00 on 2 January.
        n.EntryDate = start + i * 0.75;
        n.LastUpdate = n.EntryDate;
        n.Title = QStringLiteral("Notiz %1").arg(i);
        n.Category = categories[i % 3];
        n.Id = i;
        n.Uid = QStringLiteral("note-%1").arg(i);
        n.RTFText = entryRtf(i);
    }
    return list;
}

} // namespace bench
