#include "exchange/icalsentences.h"

#include "compute/occurrences.h"
#include "compute/placeholders.h"
#include "platform/htmltextfilter.h"
#include "records/appstate.h"
#include "records/scanner.h"

#include <cmath>
#include <optional>

namespace exchange {

using platform::OleDate;
using records::CalendarRecord;

namespace {

// What a placeholder's value depends on.
enum class Depends {
    Nothing, // the record's start and end, the home location
    Day, // the day shown: spans of time, the next and the last occurrence
    Sky, // the sun and moon of the day shown, at the home location
};

// What the value of a placeholder tag depends on; nullopt for a tag that is no placeholder.
std::optional<Depends> dependsOf(QStringView tag)
{
    const QLatin1StringView name = compute::placeholderNameOf(tag);
    if (name.isEmpty())
        return std::nullopt;
    static const QStringList sky { "sunrise", "sunset", "length_of_day", "dusk", "dawn", "moonrise",
        "moonset" };
    static const QStringList fixed { "start_time", "start_date", "end_time", "end_date",
        "location" };
    if (sky.contains(name))
        return Depends::Sky;
    if (fixed.contains(name))
        return Depends::Nothing;
    return Depends::Day;
}

// The words around a value that the rules below know. A preposition goes with its value,
// a verb with the rest of its clause; a unit goes with the number before it.
bool isPreposition(const QString &word)
{
    static const QStringList words { "am", "an", "ab", "um", "bis", "seit", "vor", "nach", "in",
        "im", "zum", "zur", "von", "vom", "bei", "beim", "für", "gegen", "noch", "nur", "etwa",
        "ca", "über", "unter", "innerhalb", "binnen" };
    return words.contains(word);
}

bool isVerb(const QString &word)
{
    static const QStringList words { "wird", "werden", "wurde", "wurden", "ist", "sind", "war",
        "waren", "hat", "haben", "hatte", "hatten", "feiert", "feiern", "bleibt", "bleiben",
        "beträgt", "dauert", "dauern", "läuft", "laufen", "endet", "enden", "beginnt", "beginnen",
        "besteht", "bestehen", "jährt", "zählt", "zählen", "gilt", "gelten" };
    return words.contains(word);
}

// Words that say how a preposition's value is meant ("zuletzt vor 3 Tagen"): they go with it.
bool isAdverb(const QString &word)
{
    static const QStringList words { "zuletzt", "bereits", "schon", "erst", "genau", "spätestens",
        "frühestens", "letztmals", "erstmals", "zuerst", "ungefähr", "rund" };
    return words.contains(word);
}

bool isUnit(const QString &word)
{
    static const QStringList words { "tag", "tage", "tagen", "woche", "wochen", "monat", "monate",
        "monaten", "jahr", "jahre", "jahren", "uhr", "stunde", "stunden", "minute", "minuten",
        "mal" };
    return words.contains(word);
}

bool isYears(const QString &word)
{
    return word == QLatin1String("jahr") || word == QLatin1String("jahre")
        || word == QLatin1String("jahren");
}

// What is not a character of the text: a tag, a value put in, or a placeholder whose value
// changes from day to day.
struct Token
{
    enum Kind {
        Markup, // a tag that shows nothing of its own (<b>, a comment)
        Break, // a tag that ends a line or a block (<br/>, <p>)
        Value, // a value put in, written as it is
        Changing, // a placeholder whose value changes: to be placed by the rules
    };
    Kind kind = Markup;
    QString text; // the tag, or the value
    QString form; // Changing: what is true on every day instead ("geb. 1990"), or empty
    QString year; // Changing: the year a count of years counts from, or empty
    bool wholeClause = false; // Changing: goes with its clause, whatever words it has
    bool countOfYears = false; // Changing: an age, or the years since the start
    bool span = false; // Changing: a number of days, weeks, months or years
};

// How a place of the text reads at the seam of a cut.
enum class Side { Edge, Break, Open, Close, Separator, Dash, End, Word };

// The text as characters and tokens, each token in a place of its own; a cut leaves the
// rest of the text around it mended (no blank twice, none before a punctuation mark, no
// separator left dangling, no empty brackets).
class Sentence
{
public:
    qsizetype size() const { return m_chars.size(); }
    bool isToken(qsizetype i) const { return m_owner.at(i) >= 0; }
    const Token &token(qsizetype i) const { return m_tokens.at(m_owner.at(i)); }
    QChar at(qsizetype i) const { return m_chars.at(i); }

    void appendText(QStringView text)
    {
        m_chars += text;
        m_owner.insert(m_owner.size(), text.size(), -1);
    }
    void appendToken(const Token &token)
    {
        m_tokens.append(token);
        m_chars += QChar::ObjectReplacementCharacter;
        m_owner.append(int(m_tokens.size() - 1));
    }
    void insertText(qsizetype at, QStringView text)
    {
        m_chars.insert(at, text);
        m_owner.insert(at, text.size(), -1);
    }
    void insertToken(qsizetype at, const Token &token)
    {
        m_tokens.append(token);
        m_chars.insert(at, QChar::ObjectReplacementCharacter);
        m_owner.insert(at, int(m_tokens.size() - 1));
    }
    void remove(qsizetype at, qsizetype length)
    {
        m_chars.remove(at, length);
        m_owner.remove(at, length);
    }
    // The place of token k; -1 once it was cut.
    qsizetype find(int k) const { return m_owner.indexOf(k); }
    int tokenCount() const { return int(m_tokens.size()); }
    const Token &tokenAt(int k) const { return m_tokens.at(k); }

    bool blank(qsizetype i) const { return !isToken(i) && (at(i) == u' ' || at(i) == u'\t'); }
    bool hidden(qsizetype i) const { return isToken(i) && token(i).kind == Token::Markup; }
    bool wordCharacter(qsizetype i) const
    {
        if (i < 0 || i >= size() || isToken(i))
            return false;
        const QChar c = at(i);
        return c.isLetterOrNumber() || c == u'\'' || c == u'’'
            || (c == u'-' && side(i) == Side::Word);
    }

    Side side(qsizetype i) const
    {
        if (i < 0 || i >= size())
            return Side::Edge;
        if (isToken(i))
            return token(i).kind == Token::Break ? Side::Break : Side::Word;
        const QChar c = at(i);
        switch (c.unicode()) {
        case u'\r':
        case u'\n':
            return Side::Break;
        case u'(':
            return Side::Open;
        case u')':
            return Side::Close;
        case u',':
        case u';':
        case u':':
            return Side::Separator;
        case u'–':
        case u'—':
            return Side::Dash;
        case u'-':
            // A hyphen that joins no two words is a dash.
            return i > 0 && i + 1 < size() && !isToken(i - 1) && !isToken(i + 1)
                    && at(i - 1).isLetterOrNumber() && at(i + 1).isLetterOrNumber()
                ? Side::Word
                : Side::Dash;
        case u'!':
        case u'?':
            return Side::End;
        case u'.':
            // The dot of a number ("12. April") belongs to it.
            return i > 0 && !isToken(i - 1) && at(i - 1).isDigit() ? Side::Word : Side::End;
        default:
            return Side::Word;
        }
    }
    bool boundary(qsizetype i) const
    {
        const Side s = side(i);
        return s != Side::Word && s != Side::Edge;
    }

    // The word that ends before `before`, from `from` on: its place and, for a word of
    // characters, its text in lower case (empty for a value).
    struct Word
    {
        qsizetype begin = -1;
        qsizetype end = -1;
        QString text;
    };
    Word wordBefore(qsizetype before, qsizetype from) const
    {
        qsizetype i = before - 1;
        while (i >= from && (blank(i) || hidden(i)))
            --i;
        if (i < from || (!wordCharacter(i) && side(i) != Side::Word))
            return {};
        if (isToken(i))
            return { i, i + 1, QString() };
        qsizetype begin = i;
        while (begin > from && wordCharacter(begin - 1))
            --begin;
        return { begin, i + 1, m_chars.mid(begin, i + 1 - begin).toLower() };
    }
    Word wordAfter(qsizetype after, qsizetype to) const
    {
        qsizetype i = after;
        while (i < to && (blank(i) || hidden(i)))
            ++i;
        if (i >= to || (!wordCharacter(i) && side(i) != Side::Word))
            return {};
        if (isToken(i))
            return { i, i + 1, QString() };
        qsizetype end = i;
        while (end < to && wordCharacter(end))
            ++end;
        return { i, end, m_chars.mid(i, end - i).toLower() };
    }

    // Whether a place lies inside a bracket of its line.
    bool insideBracket(qsizetype at) const
    {
        int depth = 0;
        for (qsizetype i = at - 1; i >= 0; --i) {
            const Side s = side(i);
            if (s == Side::Break)
                break;
            if (s == Side::Close)
                ++depth;
            else if (s == Side::Open && depth-- == 0)
                return true;
        }
        return false;
    }

    // Mends the text where a cut was made (between at - 1 and at).
    void mend(qsizetype at)
    {
        for (int round = 0; round < 8; ++round) {
            qsizetype l = at - 1;
            while (l >= 0 && (blank(l) || hidden(l)))
                --l;
            qsizetype r = at;
            while (r < size() && (blank(r) || hidden(r)))
                ++r;
            const Side left = side(l);
            const Side right = side(r);
            const bool rightCloses = right == Side::End || right == Side::Close
                || right == Side::Edge || right == Side::Break || right == Side::Separator
                || right == Side::Dash;
            const bool leftOpens = left == Side::Edge || left == Side::Break || left == Side::Open
                || left == Side::End;
            // A separator with nothing after it, or with nothing before it, goes.
            if ((left == Side::Separator || left == Side::Dash) && rightCloses) {
                remove(l, 1);
                at = l;
                continue;
            }
            if (leftOpens && (right == Side::Separator || right == Side::Dash)) {
                remove(r, 1);
                continue;
            }
            // Brackets with nothing in them go.
            if (left == Side::Open && right == Side::Close) {
                remove(r, 1);
                remove(l, 1);
                at = l;
                continue;
            }
            // A sentence's end with no sentence before it goes.
            if ((left == Side::Edge || left == Side::Break || left == Side::End)
                && right == Side::End) {
                remove(r, 1);
                continue;
            }
            // The blanks between: none before a mark that closes and after one that opens,
            // else one.
            for (qsizetype i = r - 1; i > l; --i) {
                if (blank(i))
                    remove(i, 1);
            }
            const bool joined
                = (rightCloses && right != Side::Dash) || (leftOpens && left != Side::End);
            if (!joined)
                insertText(l + 1, u" ");
            return;
        }
    }

    QString rendered() const
    {
        QString out;
        out.reserve(size());
        for (qsizetype i = 0; i < size(); ++i) {
            if (!isToken(i))
                out += at(i);
            else if (token(i).kind != Token::Changing)
                out += token(i).text;
        }
        return out;
    }

private:
    QString m_chars; // a token stands as one character
    QList<int> m_owner; // for each place: -1 for a character, else the token's number
    QList<Token> m_tokens;
};

// The tags that end a line or a block in the plain text.
bool breaksLine(const QString &tag)
{
    qsizetype i = 1;
    if (i < tag.size() && tag.at(i) == u'/')
        ++i;
    qsizetype end = i;
    while (end < tag.size() && tag.at(end).isLetterOrNumber())
        ++end;
    static const QStringList blocks { "br", "p", "div", "li", "tr", "h1", "h2", "h3", "h4", "h5",
        "h6", "blockquote", "pre", "table", "ul", "ol", "dl", "dt", "dd", "hr" };
    return blocks.contains(tag.mid(i, end - i).toLower());
}

// The value of a tag for the record shown on a day, as the program's pages give it.
QString valueOn(QList<CalendarRecord> &one, OleDate day, const QString &tag)
{
    QString work = tag;
    QString value = tag;
    compute::ExpandPlaceholder(one, 1, day, work, value, tag);
    return records::trimBlanks(value);
}

bool isBirthday(const CalendarRecord &record)
{
    return record.Source == QLatin1String("Addresses") || record.Group == 1
        || record.Category.trimmed().startsWith(QLatin1String("Geburtstag"), Qt::CaseInsensitive);
}

// The placeholder of a tag as a token: its value where it is the same on every day, else
// a placeholder to place (with the year a count of years counts from).
Token placeholderToken(const CalendarRecord &record, const QString &tag, Depends depends,
    const QList<QList<CalendarRecord>> &onDays, const QList<OleDate> &days)
{
    Token token;
    token.kind = Token::Changing;
    // "Sonnenaufgang um 06:41" has no sense without its time.
    token.wholeClause = depends == Depends::Sky;
    const QLatin1StringView name = compute::placeholderNameOf(tag);
    token.span
        = name.startsWith(QLatin1String("after_")) || name.startsWith(QLatin1String("before_"));
    if (depends == Depends::Sky)
        return token;
    QString value;
    if (depends == Depends::Nothing) {
        // The values of one occurrence as stored, not of a day of an overnight record.
        QList<CalendarRecord> one { CalendarRecord {}, record };
        one[1].RecurrenceKind = QStringLiteral("none");
        value = valueOn(one, std::floor(record.StartDate), tag);
        // A birthday without a year shows "??" for it: a date that no other calendar reads.
        if (platform::Year(record.StartDate) == 100 && value.contains(QLatin1String("??")))
            return token;
    } else {
        const QString format = records::GetAttributeValue(tag, QStringLiteral("format"));
        const bool countOfYears = name == QLatin1String("after_start")
            && (format == u"years" || format == u"full_years");
        const int startYear = platform::Year(record.StartDate);
        token.countOfYears = countOfYears;
        // Without a year, the age is not known at all.
        if (countOfYears && startYear == 100)
            return token;
        for (qsizetype d = 0; d < days.size(); ++d) {
            QList<CalendarRecord> one = onDays.at(d);
            const QString onDay = valueOn(one, days.at(d), tag);
            if (d > 0 && onDay != value) {
                if (countOfYears) {
                    token.year = QString::number(startYear);
                    token.form
                        = (isBirthday(record) ? QStringLiteral("geb. ") : QStringLiteral("seit "))
                        + token.year;
                }
                return token;
            }
            value = onDay;
        }
    }
    // A value that shows nothing leaves the words about it without sense.
    if (value.isEmpty())
        return token;
    token.kind = Token::Value;
    token.text = value;
    return token;
}

// The record on each of the days, with the occurrences the engine gives for that day.
QList<QList<CalendarRecord>> recordOnDays(const CalendarRecord &record, const QList<OleDate> &days)
{
    QList<QList<CalendarRecord>> onDays;
    const qint16 alarmsCurrent = records::AlarmsCurrent;
    for (OleDate day : days) {
        QList<CalendarRecord> one { CalendarRecord {}, record };
        compute::ComputeNextOccurrences(one, 1, 1, day);
        onDays.append(one);
    }
    records::AlarmsCurrent = alarmsCurrent;
    return onDays;
}

// Text without tags, its character references ("&ndash;", "&#228;") read as the characters
// they stand for, so that the rules see a dash as a dash; the plain text decodes them anyway.
// A reference to "<", ">", "&", "[" or "]" stays, as a token of its own: as a character it
// would be read as markup or as a wiki link.
void appendPlain(Sentence &sentence, QStringView text)
{
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(u'&'); at >= 0; at = text.indexOf(u'&', at + 1)) {
        QString character;
        const qsizetype length = platform::characterReferenceAt(text, at, &character);
        if (length == 0)
            continue;
        sentence.appendText(text.mid(from, at - from));
        if (character.size() == 1 && QStringView(u"<>&[]").contains(character.front()))
            sentence.appendToken({ Token::Value, text.mid(at, length).toString(), {}, {}, false });
        else
            sentence.appendText(character == QChar(0xA0) ? QStringLiteral(" ") : character);
        from = at + length;
        at = from - 1;
    }
    sentence.appendText(text.mid(from));
}

// The text cut into characters and tokens.
Sentence sentenceOf(const CalendarRecord &record, const QString &text, const QList<OleDate> &days)
{
    Sentence sentence;
    QList<QList<CalendarRecord>> onDays;
    const qsizetype n = text.size();
    qsizetype pos = 0;
    // Once no ">" follows, none follows any later "<" either: a text of many "<" stays quick.
    bool closable = true;
    while (pos < n) {
        const qsizetype open = text.indexOf(u'<', pos);
        if (open < 0)
            break;
        appendPlain(sentence, QStringView(text).mid(pos, open - pos));
        // A comment is no placeholder, whatever it holds; the plain-text pass drops it.
        if (QStringView(text).mid(open).startsWith(QLatin1String("<!--"))) {
            const qsizetype end = text.indexOf(QLatin1String("-->"), open + 4);
            const qsizetype after = end < 0 ? n : end + 3;
            sentence.appendToken({ Token::Markup, text.mid(open, after - open), {}, {}, false });
            pos = after;
            continue;
        }
        const bool markup = platform::opensMarkup(text, open);
        const qsizetype close = closable && markup ? text.indexOf(u'>', open) : -1;
        if (close < 0) {
            closable = closable && !markup;
            sentence.appendText(QStringView(text).mid(open, 1));
            pos = open + 1;
            continue;
        }
        const QString tag = text.mid(open, close - open + 1);
        pos = close + 1;
        if (const std::optional<Depends> depends = dependsOf(tag)) {
            if (*depends == Depends::Day && onDays.isEmpty())
                onDays = recordOnDays(record, days);
            sentence.appendToken(placeholderToken(record, tag, *depends, onDays, days));
        } else {
            sentence.appendToken(
                { breaksLine(tag) ? Token::Break : Token::Markup, tag, {}, {}, false });
        }
    }
    appendPlain(sentence, QStringView(text).mid(pos));
    return sentence;
}

// The form true on every day, where the words about a changing value were cut: in brackets,
// unless it stands in brackets already.
void insertForm(Sentence &sentence, qsizetype at, const Token &changing)
{
    if (changing.form.isEmpty()) {
        sentence.mend(at);
        return;
    }
    const Token form { Token::Value, changing.form, {}, {}, false };
    qsizetype length = 1;
    if (sentence.insideBracket(at)) {
        sentence.insertToken(at, form);
    } else {
        sentence.insertText(at, u")");
        sentence.insertToken(at, form);
        sentence.insertText(at, u"(");
        length = 3;
    }
    sentence.mend(at + length);
    sentence.mend(at);
}

// Places the changing placeholder at p by the rules of the header.
void placeChanging(Sentence &sentence, qsizetype p)
{
    const Token changing = sentence.token(p);
    const qsizetype n = sentence.size();
    // "<n>. Geburtstag": the dot is the ordinal's, no end of a sentence.
    const bool ordinal = changing.span && p + 3 < n && !sentence.isToken(p + 1)
        && sentence.at(p + 1) == u'.' && sentence.blank(p + 2)
        && (sentence.wordCharacter(p + 3) || sentence.isToken(p + 3));
    qsizetype begin = p;
    while (begin > 0 && !sentence.boundary(begin - 1))
        --begin;
    qsizetype end = ordinal ? p + 2 : p + 1;
    while (end < n && !sentence.boundary(end))
        ++end;

    // A bracket that holds nothing else.
    if (sentence.side(begin - 1) == Side::Open && sentence.side(end) == Side::Close) {
        if (!changing.form.isEmpty()) {
            sentence.remove(begin, end - begin);
            sentence.insertToken(begin, { Token::Value, changing.form, {}, {}, false });
            sentence.mend(begin + 1);
            sentence.mend(begin);
        } else {
            sentence.remove(begin - 1, end - begin + 2);
            sentence.mend(begin - 1);
        }
        return;
    }
    if (ordinal) {
        sentence.remove(p, 3);
        if (!changing.form.isEmpty()) {
            const Sentence::Word noun = sentence.wordAfter(p, sentence.size());
            insertForm(sentence, noun.end >= 0 ? noun.end : p, changing);
        }
        sentence.mend(p);
        return;
    }
    Sentence::Word before
        = changing.wholeClause ? Sentence::Word {} : sentence.wordBefore(p, begin);
    const Sentence::Word after = sentence.wordAfter(p + 1, end);
    // "seit 11 Jahren" is "seit 2015".
    if (!changing.year.isEmpty() && before.text == QLatin1String("seit") && isYears(after.text)) {
        sentence.remove(p, after.end - p);
        sentence.insertToken(p, { Token::Value, changing.year, {}, {}, false });
        return;
    }
    // "Zahnarzt am 14.03.", "hat am 12. April Geburtstag": the value with its preposition
    // (and the word that says how it is meant, "zuletzt vor 3 Tagen") is no part of the
    // rest. A clause that begins with them, or whose verb has them, goes whole.
    if (isPreposition(before.text)) {
        const Sentence::Word word = sentence.wordBefore(before.begin, begin);
        const Sentence::Word ahead
            = isAdverb(word.text) ? sentence.wordBefore(word.begin, begin) : word;
        if (ahead.begin >= 0 && !isVerb(ahead.text)) {
            const qsizetype cutEnd = isUnit(after.text) ? after.end : p + 1;
            const qsizetype cutBegin = isAdverb(word.text) ? word.begin : before.begin;
            sentence.remove(cutBegin, cutEnd - cutBegin);
            insertForm(sentence, cutBegin, changing);
            return;
        }
        if (isVerb(ahead.text))
            before = ahead;
    }
    // "Anna wird 36 Jahre alt": an age goes with its verb and the rest of the clause; the
    // subject stays, with the year of birth where it is known.
    if (changing.countOfYears && isVerb(before.text)) {
        sentence.remove(before.begin, end - before.begin);
        insertForm(sentence, before.begin, changing);
        return;
    }
    // A label whose clause goes goes with it: "Mondaufgang: 21:14".
    if (sentence.side(begin - 1) == Side::Separator && sentence.at(begin - 1) == u':') {
        --begin;
        while (begin > 0 && !sentence.boundary(begin - 1))
            --begin;
    }
    sentence.remove(begin, end - begin);
    insertForm(sentence, begin, changing);
}

} // namespace

QString withPlaceholdersOfEveryDay(
    const CalendarRecord &record, const QString &text, const QList<OleDate> &days)
{
    if (!text.contains(u'<'))
        return text;
    Sentence sentence = sentenceOf(record, text, days);
    for (int k = 0; k < sentence.tokenCount(); ++k) {
        if (sentence.tokenAt(k).kind != Token::Changing)
            continue;
        const qsizetype p = sentence.find(k);
        // Gone with the words of an earlier one.
        if (p >= 0)
            placeChanging(sentence, p);
    }
    return sentence.rendered();
}

} // namespace exchange
