#pragma once

// The placeholders of a record's texts as another calendar shows them: on the day of each
// occurrence, whichever it is. The program fills a placeholder for the day a page is drawn
// for; another calendar shows one fixed text on every day of the series. So a placeholder
// is written as its value only where that value is the same on the day of every
// occurrence: the start and end, the home location, a day distance as it reads on the day
// itself ("heute"), a date that every occurrence shares. A value that changes from
// occurrence to occurrence goes with the words that speak of it, so that no sentence is left
// broken ("hat am Geburtstag", "wird Jahre alt"):
//  - a bracket that holds nothing else goes whole: "Zahnarzt (14.03.)";
//  - an ordinal goes with its dot: "Unser 11. Hochzeitstag";
//  - a preposition goes with it and its unit, where the clause keeps words before them:
//    "Zahnarzt am 14.03.", "hat heute am 12. April Geburtstag";
//  - an age goes with its verb and the rest of its clause, the subject stays: "Anna wird 36";
//  - else its clause goes whole, with a label before it: "Sonne 06:41 bis 18:12",
//    "Nächster Termin: 14.03.".
// A count of years since the start (an age, the years of a marriage) is written as the year
// it counts from instead: "seit 11 Jahren" becomes "seit 2015", and in every other place
// the year stands in brackets, "(geb. 1990)" for a birthday and "(seit 2015)" for any
// other record. The sun and moon times are those of the day the program shows, which no
// other calendar knows: they always go.

#include "records/calendarrecord.h"

#include <QList>
#include <QString>

namespace exchange {

// The text (a record's Summary or Text, as stored) with every placeholder written or left
// out as above; the other markup stays. days: the days on which the series occurs, as the
// export gives it (the first of them, or all when they are few).
QString withPlaceholdersOfEveryDay(const records::CalendarRecord &record, const QString &text,
    const QList<platform::OleDate> &days);

} // namespace exchange
