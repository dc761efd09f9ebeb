#pragma once

// What a user types into a date or time field, read against the field's form ("dd.MM.yyyy",
// "dd.MM.", "yyyy-MM-dd", "HH:mm:ss", "HH:mm", ...) as a whole, not key by key at the cursor.
//
// Typing begins in the part the cursor stands in. Digits fill that part and the ones after
// it in the form's order; a part is done when it has as many digits as it can hold or when
// no further digit could still make a day or month of it ("4" for a day), and a separator
// ends a part early ("1.5.", "8:30"). A separator right after a part that filled itself is
// the step already made. When more is typed than the parts from there on can take, the user
// is typing a whole date or time: it is read from the first part ("00:10:00" typed from the
// minutes). Digits that fit no reading are not taken, as in any date field; only a year typed
// on past its four digits is kept, so that the field can say that it lies outside its range.
//
// Days, months, hours, minutes and seconds take two digits whatever they make: "15.13.2027"
// and "10:75" are read as typed, a month or minute that does not exist, so that the field can
// say so instead of dropping a key and reading another date or time. A year is read by
// typedYear(): two digits are the year they stand for ("27" is 2027), as everywhere in the
// program; one or three are no year to take, only the field's last word on them counts.
//
// A part the user has begun to edit (digits taken away with Backspace, a selection inside
// it) keeps the digits before the cursor, and typing goes on after them. Backspace takes back
// what the field shows: the last digit, with a separator that only made a step the field had
// made by itself.
//
// A time of hours, minutes and seconds typed from its first part, or more than the parts
// from the cursor on take, is a whole time: it is read as every time box reads a typed time
// (readTime(), timereading.h), so "930" is 09:30 and "7" is 07:00, the parts not typed
// being 00. Any character typed into a time is kept: one that no time has ("-5", "7:30 Uhr")
// makes the typing show what was typed, for the field to say that it is no time. Digits
// typed into a later part replace that part and the ones after it, the others stay.

#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

// The year that the digits typed for a year stand for, in every field and prompt: two digits
// the year they stand for ("27" is 2027), four or more as typed ("0202" is the year 202); none
// for one or three digits, which are almost always a four-digit year half typed ("202").
std::optional<int> typedYear(QStringView digits);

class DateTyping
{
public:
    enum class Part { Day, Month, Year, Hour, Minute, Second };

    // The reading of this form; none when the form holds more than days, months and years, or
    // hours, minutes and seconds, in digits (a month's name, a weekday, a date with a time, a
    // time of twelve hours).
    static std::optional<DateTyping> forFormat(const QString &format);

    // The part that the character position stands in, in a text shown in this form (also one
    // with a part emptied); at the end of a part it is still that part.
    int partAt(const QString &text, int position) const;
    // The digits of the part that stand before the position in such a text.
    QString digitsBefore(const QString &text, int part, int position) const;

    // Starts a typing over the date or time the field holds, in the given part; held are the
    // digits the part keeps when the user had begun to edit it, none when typing replaces it.
    void begin(QDateTime base, int startPart, std::optional<QString> held = std::nullopt);
    // Takes a typed digit or separator; false, with nothing taken, when no date can go on so.
    bool type(QChar key);
    // Takes back the last key, or else the last digit the part held, and with it the keys before
    // it that the field shows nothing of; false when none is left.
    bool takeBack();
    // True once a key was taken or taken back.
    bool changed() const { return m_changed; }
    QDateTime base() const { return m_base; }
    // True for a form of hours, minutes and seconds.
    bool isTime() const;

    // The field's text with what is typed so far: the parts done in the form's digits, a part
    // half typed as typed, the others as the field held them.
    QString text() const;
    // The same with every part typed in the form's digits, one half typed or one that is none
    // among them: "25:00" where text() shows "25:0".
    QString typedText() const;
    // Where typing goes on: the part half typed or the next one to type, the last one once all
    // are done.
    int currentPart() const;
    // In text(): the end of the part half typed, or the span of the next part to type, or the
    // end of the text once all parts are done.
    int selectionStart() const;
    int selectionLength() const;
    // True when no part is half typed, so the text is a whole reading of its own.
    bool settled() const;
    // True when the parts are typed to the form's last, each done: nothing is left to type.
    bool complete() const;

    // The day, month and year, or the hour, minute and second typed, whether they make a date
    // or time or not, the parts not typed (or emptied) as the field held them.
    struct Typed
    {
        int day = 0;
        int month = 0;
        int year = 0;
        int hour = 0;
        int minute = 0;
        int second = 0;
        QString yearDigits; // the digits typed for the year; empty when it was not typed
    };
    Typed parts() const;
    // The same; nothing when a part typed is none (a day "0" left half typed, a month "13", a
    // minute "75") or the year typed is no year (yearSlip()).
    std::optional<Typed> typed() const;
    // True when the digits typed for the year make no year by typedYear(): while they are
    // typed the field takes no date, and when the typing ends it says so.
    bool yearSlip() const;
    // The part typed that is none, as in typed(); nothing when every part typed is one. A year
    // is never none: one before the first or after the last a field holds is out of its range.
    std::optional<Part> impossiblePart() const;

    static bool isSeparator(QChar c);

    // The text a time typing stands for, to be read whole by readTime(): the keys typed when
    // they are a whole time, else the field's text with the parts typed (typedText()).
    QString timeText() const;

private:
    struct Section
    {
        Part part;
        int width; // digits shown: 1 for "d" and "M", else the letters' count
        QString after; // the text between this part and the next
    };
    struct Field
    {
        QString digits; // empty for a part passed over by a separator, or emptied
        bool done = false;
    };
    struct Reading
    {
        int start = 0;
        std::vector<Field> fields;
        // A time typed whole: the parts not typed are 00.
        bool whole = false;
        // A time typed whole whose text is no time: it is shown as typed.
        bool raw = false;
    };

    // longYear: a year as the last part takes digits past its four.
    std::optional<Reading> read(
        const QString &keys, int start, const std::optional<QString> &held, bool longYear) const;
    std::optional<Reading> readBest(const QString &keys) const;
    // The keys typed as a whole time, read as readTime() reads them.
    Reading readWholeTime(const QString &keys) const;
    // True for a form of hours, minutes and seconds in this order, which a whole time fills.
    bool takesWholeTimes() const;
    int maxDigits(int section) const;
    int valueOf(int section, const QDateTime &base) const;
    // The value of a part typed: its digits, a year as typedYear() reads them.
    int valueOf(int section, const Field &field) const;
    // True for the year typed in digits that make no year.
    bool isYearSlip(int section, const Field &field) const;
    std::optional<Part> impossibleIn(const Reading &reading) const;
    QString shown(int section, int value) const;
    QString textOf(bool halfTypedInFull) const;
    // The field read for a section; nullptr when typing has not reached it.
    const Field *fieldOf(int section) const;
    // Start and length of each part in a text of this form.
    std::vector<std::pair<int, int>> spansIn(const QString &text) const;
    int nextPart() const;

    QString m_before; // the text before the first part
    std::vector<Section> m_sections;
    QDateTime m_base;
    int m_start = 0;
    std::optional<QString> m_held;
    QString m_keys;
    bool m_changed = false;
    Reading m_reading;
};

} // namespace platform
