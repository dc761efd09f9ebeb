#include "platform/datetyping.h"

#include "platform/oledate.h"
#include "platform/timereading.h"

#include <algorithm>

namespace platform {

namespace {

// The most digits a year typed on past its four takes: enough for the field to name the year
// typed when it refuses it.
constexpr int MaxYearDigits = 9;

bool isTimePart(DateTyping::Part part)
{
    return part == DateTyping::Part::Hour || part == DateTyping::Part::Minute
        || part == DateTyping::Part::Second;
}

int largest(DateTyping::Part part)
{
    switch (part) {
    case DateTyping::Part::Day:
        return 31;
    case DateTyping::Part::Month:
        return 12;
    case DateTyping::Part::Hour:
        return 23;
    case DateTyping::Part::Minute:
    case DateTyping::Part::Second:
        return 59;
    case DateTyping::Part::Year:
        break;
    }
    return 9999;
}

// Every year is one: the year 0 or one of five digits is a date that the field says it cannot
// hold, not a typing error.
bool isValue(DateTyping::Part part, int value)
{
    if (part == DateTyping::Part::Year)
        return true;
    return value >= (isTimePart(part) ? 0 : 1) && value <= largest(part);
}

} // namespace

std::optional<int> typedYear(QStringView digits)
{
    bool ok = false;
    const int value = digits.toInt(&ok);
    if (!ok)
        return std::nullopt;
    switch (digits.size()) {
    case 2:
        return yearOfTwoDigits(value);
    case 1:
    case 3:
        return std::nullopt;
    default:
        return value;
    }
}

bool DateTyping::isSeparator(QChar c)
{
    // Whatever separates the parts of a date or a time in the forms people type, the numeric
    // pad's decimal key (a comma on German keyboards) among them; "10.30" is a time as well.
    return c == u'.' || c == u'-' || c == u'/' || c == u',' || c == u' ' || c == u':';
}

std::optional<DateTyping> DateTyping::forFormat(const QString &format)
{
    DateTyping typing;
    auto literal = [&typing](QChar c) {
        (typing.m_sections.empty() ? typing.m_before : typing.m_sections.back().after) += c;
    };
    bool seen[6] = {};
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            // Quoted text; two quotes stand for one.
            const qsizetype end = format.indexOf(u'\'', i + 1);
            if (end == i + 1)
                literal(c);
            else
                for (qsizetype j = i + 1; j < (end < 0 ? format.size() : end); ++j)
                    literal(format.at(j));
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        if (!c.isLetter()) {
            literal(c);
            ++i;
            continue;
        }
        qsizetype n = 1;
        while (i + n < format.size() && format.at(i + n) == c)
            ++n;
        Part part;
        if (c == u'd' && n <= 2)
            part = Part::Day;
        else if (c == u'M' && n <= 2)
            part = Part::Month;
        else if (c == u'y' && n == 4)
            part = Part::Year;
        else if ((c == u'H' || c == u'h') && n <= 2)
            part = Part::Hour;
        else if (c == u'm' && n <= 2)
            part = Part::Minute;
        else if (c == u's' && n <= 2)
            part = Part::Second;
        else
            return std::nullopt;
        bool &twice = seen[static_cast<int>(part)];
        if (twice)
            return std::nullopt;
        twice = true;
        typing.m_sections.push_back({ part, int(n), QString() });
        i += n;
    }
    if (typing.m_sections.empty())
        return std::nullopt;
    // A date with a time is left to the field.
    const bool time = typing.isTime();
    for (const Section &section : typing.m_sections) {
        if (isTimePart(section.part) != time)
            return std::nullopt;
    }
    return typing;
}

std::vector<std::pair<int, int>> DateTyping::spansIn(const QString &text) const
{
    std::vector<std::pair<int, int>> spans;
    int pos = text.startsWith(m_before) ? int(m_before.size()) : 0;
    for (const Section &section : m_sections) {
        const int start = pos;
        while (pos < text.size() && text.at(pos).isDigit())
            ++pos;
        spans.emplace_back(start, pos - start);
        // The text between the parts, as far as it stands there.
        for (const QChar c : section.after) {
            if (pos >= text.size() || text.at(pos) != c)
                break;
            ++pos;
        }
    }
    return spans;
}

int DateTyping::partAt(const QString &text, int position) const
{
    const auto spans = spansIn(text);
    for (int part = 0; part < int(spans.size()); ++part) {
        if (position <= spans[part].first + spans[part].second)
            return part;
    }
    return int(spans.size()) - 1;
}

QString DateTyping::digitsBefore(const QString &text, int part, int position) const
{
    const auto [start, length] = spansIn(text).at(part);
    return text.mid(start, std::clamp(position - start, 0, length));
}

bool DateTyping::isTime() const
{
    return !m_sections.empty() && isTimePart(m_sections.front().part);
}

void DateTyping::begin(QDateTime base, int startPart, std::optional<QString> held)
{
    m_base = base;
    m_start = std::clamp(startPart, 0, int(m_sections.size()) - 1);
    m_held = std::move(held);
    if (m_held) {
        // Digits as the desktop's language writes them, read as the digits typed.
        for (QChar &c : *m_held)
            c = QChar(u'0' + c.digitValue());
    }
    m_keys.clear();
    m_changed = false;
    m_reading = readBest(m_keys).value_or(Reading { m_start, {} });
}

int DateTyping::maxDigits(int section) const
{
    return m_sections.at(section).part == Part::Year ? 4 : 2;
}

std::optional<DateTyping::Reading> DateTyping::read(
    const QString &keys, int start, const std::optional<QString> &held, bool longYear) const
{
    Reading r { start, {} };
    const int count = int(m_sections.size());
    auto next = [&r, start] { return start + int(r.fields.size()); };
    QString digits;
    // A part being edited stays open, even emptied, until typing goes past it.
    bool open = held.has_value();
    bool afterFill = false; // a part just filled itself, so a separator is its step
    // The last part is a year that filled itself: further digits go on in it.
    bool yearGoesOn = false;
    // A part that is none (a month "13") is read as typed all the same, for the field to name.
    auto done = [&](bool filled) {
        const Part part = m_sections.at(next()).part;
        r.fields.push_back({ std::exchange(digits, QString()), true });
        afterFill = filled;
        yearGoesOn = longYear && filled && part == Part::Year && next() == count;
        open = false;
    };
    auto digit = [&](QChar c) {
        if (next() >= count) {
            if (!yearGoesOn || r.fields.back().digits.size() >= MaxYearDigits)
                return false;
            r.fields.back().digits += c;
            return true;
        }
        digits += c;
        afterFill = false;
        const Part part = m_sections.at(next()).part;
        // A day or month that no further digit could still make is done, as "4" for a day.
        const bool full = digits.size() == maxDigits(next())
            || (part != Part::Year && !isTimePart(part) && digits.toInt() * 10 > largest(part));
        if (full)
            done(true);
        return true;
    };
    for (const QChar c : held.value_or(QString())) {
        if (!digit(c))
            return std::nullopt;
    }
    for (const QChar c : keys) {
        if (c.isDigit()) {
            if (!digit(c))
                return std::nullopt;
            continue;
        }
        // A sign or a letter in a time is no step to the next part.
        if (isTime() && !isTimeSeparator(c))
            return std::nullopt;
        yearGoesOn = false;
        if (!digits.isEmpty()) {
            done(false);
        } else if (afterFill) {
            afterFill = false;
        } else {
            // A separator with nothing typed before it passes over the part.
            if (next() >= count)
                return std::nullopt;
            r.fields.push_back({ QString(), true });
            open = false;
        }
    }
    if (!digits.isEmpty() || open)
        r.fields.push_back({ digits, false });
    return r;
}

bool DateTyping::takesWholeTimes() const
{
    static constexpr Part order[] = { Part::Hour, Part::Minute, Part::Second };
    for (int s = 0; s < int(m_sections.size()); ++s) {
        if (s >= 3 || m_sections[s].part != order[s])
            return false;
    }
    return true;
}

DateTyping::Reading DateTyping::readWholeTime(const QString &keys) const
{
    Reading r { 0, {} };
    if (keys.isEmpty())
        return r;
    r.whole = true;
    const std::optional<TypedTimeParts> parts = typedTimeParts(keys);
    if (!parts || parts->digits.size() > qsizetype(m_sections.size())) {
        r.raw = true;
        return r;
    }
    const QStringList &digits = parts->digits;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A part is done when another follows, a separator ends it, or it has two digits.
        const bool done = i + 1 < digits.size() || parts->closed || digits.at(i).size() == 2;
        r.fields.push_back({ digits.at(i), done });
    }
    return r;
}

std::optional<DateTyping::Reading> DateTyping::readBest(const QString &keys) const
{
    if (isTime() && takesWholeTimes()) {
        // Typed into a later part, digits replace that part and the ones after it; typed from
        // the first part, or more than those parts take, they are a whole time.
        if (m_start > 0 || (m_held && !m_held->isEmpty())) {
            std::optional<Reading> r;
            if (m_held)
                r = read(keys, m_start, m_held, false);
            if (!r)
                r = read(keys, m_start, std::nullopt, false);
            if (r)
                return r;
        }
        return readWholeTime(keys);
    }
    // Typing that goes on after the digits the part held; else typing over the part.
    auto fromStart = [&](bool longYear) {
        std::optional<Reading> r;
        if (m_held)
            r = read(keys, m_start, m_held, longYear);
        if (!r)
            r = read(keys, m_start, std::nullopt, longYear);
        return r;
    };
    if (std::optional<Reading> r = fromStart(false))
        return r;
    // More is typed than the parts from there on take: a whole date from the first part.
    std::optional<Reading> whole;
    if (m_start > 0)
        whole = read(keys, 0, std::nullopt, false);
    if (whole && !impossibleIn(*whole))
        return whole;
    // A year typed on past its four digits ("1.1.10000", "10000" typed into the year) is read
    // only after the whole date that the same digits may make: "15052027" typed into the year
    // is a date.
    if (std::optional<Reading> r = fromStart(true))
        return r;
    if (whole)
        return whole;
    if (m_start > 0)
        return read(keys, 0, std::nullopt, true);
    return std::nullopt;
}

bool DateTyping::type(QChar key)
{
    if (key.isDigit())
        key = QChar(u'0' + key.digitValue());
    // Whatever is typed into a time is kept, so that the field can say what is no time.
    else if (!(isTime() && takesWholeTimes() ? key.isPrint() : isSeparator(key)))
        return false;
    const QString keys = m_keys + key;
    std::optional<Reading> r = readBest(keys);
    if (!r)
        return false;
    m_keys = keys;
    m_reading = std::move(*r);
    m_changed = true;
    return true;
}

bool DateTyping::takeBack()
{
    const QString shownText = text();
    const int start = selectionStart();
    const int length = selectionLength();
    bool took = false;
    // A separator after a part that filled itself shows nothing of its own, so Backspace takes
    // the digit before it too.
    do {
        if (!m_keys.isEmpty())
            m_keys.chop(1);
        else if (m_held && !m_held->isEmpty())
            m_held->chop(1);
        else
            break;
        took = true;
        // Every shorter typing was taken before, so it has a reading.
        m_reading = readBest(m_keys).value_or(Reading { m_start, {} });
    } while (text() == shownText && selectionStart() == start && selectionLength() == length);
    m_changed = m_changed || took;
    return took;
}

const DateTyping::Field *DateTyping::fieldOf(int section) const
{
    const int i = section - m_reading.start;
    return i >= 0 && i < int(m_reading.fields.size()) ? &m_reading.fields[i] : nullptr;
}

int DateTyping::valueOf(int section, const QDateTime &base) const
{
    switch (m_sections.at(section).part) {
    case Part::Day:
        return base.date().day();
    case Part::Month:
        return base.date().month();
    case Part::Year:
        return base.date().year();
    case Part::Hour:
        return base.time().hour();
    case Part::Minute:
        return base.time().minute();
    case Part::Second:
        break;
    }
    return base.time().second();
}

int DateTyping::valueOf(int section, const Field &field) const
{
    const int value = field.digits.toInt();
    if (m_sections.at(section).part == Part::Year)
        return typedYear(field.digits).value_or(value);
    return value;
}

bool DateTyping::isYearSlip(int section, const Field &field) const
{
    return m_sections.at(section).part == Part::Year && !field.digits.isEmpty()
        && !typedYear(field.digits);
}

QString DateTyping::shown(int section, int value) const
{
    return QString::number(value).rightJustified(m_sections.at(section).width, u'0');
}

QString DateTyping::text() const
{
    return textOf(false);
}

QString DateTyping::typedText() const
{
    return textOf(true);
}

QString DateTyping::textOf(bool halfTypedInFull) const
{
    if (m_reading.raw)
        return m_keys;
    QString text = m_before;
    for (int s = 0; s < int(m_sections.size()); ++s) {
        const Field *field = fieldOf(s);
        // A year that is none is shown as typed, never as a year the field would read.
        if (field && ((!field->done && !halfTypedInFull) || isYearSlip(s, *field)))
            text += field->digits;
        else if (field && !field->digits.isEmpty())
            text += shown(s, valueOf(s, *field));
        else
            text += shown(s, m_reading.whole ? 0 : valueOf(s, m_base));
        text += m_sections.at(s).after;
    }
    return text;
}

bool DateTyping::settled() const
{
    return m_reading.raw || m_reading.fields.empty() || m_reading.fields.back().done;
}

bool DateTyping::complete() const
{
    return !m_reading.raw && settled() && nextPart() >= int(m_sections.size());
}

QString DateTyping::timeText() const
{
    return m_reading.whole ? m_keys : typedText();
}

int DateTyping::nextPart() const
{
    return m_reading.start + int(m_reading.fields.size());
}

int DateTyping::currentPart() const
{
    if (m_reading.raw)
        return 0;
    if (!settled())
        return nextPart() - 1;
    return std::min(nextPart(), int(m_sections.size()) - 1);
}

int DateTyping::selectionStart() const
{
    if (m_reading.raw)
        return int(m_keys.size());
    const auto spans = spansIn(text());
    if (!settled() || nextPart() >= int(spans.size())) {
        const auto &[start, length] = spans.at(currentPart());
        return start + length;
    }
    return spans.at(nextPart()).first;
}

int DateTyping::selectionLength() const
{
    if (m_reading.raw)
        return 0;
    if (!settled() || nextPart() >= int(m_sections.size()))
        return 0;
    return spansIn(text()).at(nextPart()).second;
}

std::optional<DateTyping::Part> DateTyping::impossibleIn(const Reading &reading) const
{
    for (int i = 0; i < int(reading.fields.size()); ++i) {
        const Field &field = reading.fields[i];
        const Part part = m_sections.at(reading.start + i).part;
        if (!field.digits.isEmpty() && !isValue(part, field.digits.toInt()))
            return part;
    }
    return std::nullopt;
}

std::optional<DateTyping::Part> DateTyping::impossiblePart() const
{
    return impossibleIn(m_reading);
}

std::optional<DateTyping::Typed> DateTyping::typed() const
{
    if (m_reading.raw || impossiblePart() || yearSlip())
        return std::nullopt;
    return parts();
}

bool DateTyping::yearSlip() const
{
    for (int s = 0; s < int(m_sections.size()); ++s) {
        if (const Field *field = fieldOf(s); field && isYearSlip(s, *field))
            return true;
    }
    return false;
}

DateTyping::Typed DateTyping::parts() const
{
    const QDate date = m_base.date();
    // A whole time has 00 in the parts not typed.
    const QTime time = m_reading.whole ? QTime(0, 0) : m_base.time();
    Typed t { date.day(), date.month(), date.year(), time.hour(), time.minute(), time.second(),
        QString() };
    for (int s = 0; s < int(m_sections.size()); ++s) {
        const Field *field = fieldOf(s);
        if (!field || field->digits.isEmpty())
            continue;
        const int value = valueOf(s, *field);
        switch (m_sections.at(s).part) {
        case Part::Day:
            t.day = value;
            break;
        case Part::Month:
            t.month = value;
            break;
        case Part::Year:
            t.year = value;
            t.yearDigits = field->digits;
            break;
        case Part::Hour:
            t.hour = value;
            break;
        case Part::Minute:
            t.minute = value;
            break;
        case Part::Second:
            t.second = value;
            break;
        }
    }
    return t;
}

} // namespace platform
