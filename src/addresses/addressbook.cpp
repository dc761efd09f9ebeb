#include "addresses/addressbook.h"

#include "editing/quickentry.h"
#include "platform/textutils.h"
#include "platform/vbnum.h"
#include "records/addressfile.h"
#include "records/addressname.h"
#include "records/appstate.h"
#include "records/calendarrecord.h"
#include "records/categorylists.h"
#include "records/scanner.h"
#include "records/sorts.h"
#include "settings/categories.h"
#include "settings/languagetables.h"
#include "settings/settings.h"
#include "views/pageframe.h"

#include <QHash>
#include <QSet>
#include <cmath>
#include <cstring>

namespace addresses {

using records::AddressRecord;
using records::AddressRecords;
using records::trimBlanks;
using records::upperBound;

qint32 CurrentAddressIndex = 0;
bool AddressInputCancelled = true;
QString NewAddressFirstName;
QString NewAddressLastName;
OleDate NewAddressBirthday = platform::NoDate;
QString SelectedAddressCategory;
QString AddressCategoryFilter;
bool DialogCancelled = true;
QString ChosenAddressColumn;
AddressRecord ClipboardAddress;
bool ClipboardFilled = false;
QString LastPicturePath;

namespace {

QList<AddressRecord> *editorSaved = nullptr;

QString escaped(const QString &text)
{
    return escapeForPage(text);
}

// The value of a numeric character reference "&#NNN;" or "&#xHH;" starting at pos; its
// length in *length. -1 when none starts there.
int characterReferenceAt(const QString &text, qsizetype pos, qsizetype *length)
{
    if (pos + 3 >= text.size() || text.at(pos) != u'&' || text.at(pos + 1) != u'#')
        return -1;
    qsizetype i = pos + 2;
    const bool hex = text.at(i) == u'x' || text.at(i) == u'X';
    if (hex)
        ++i;
    const qsizetype digitsFrom = i;
    while (i < text.size() && i - digitsFrom < 7
        && (hex ? isxdigit(text.at(i).unicode()) : text.at(i).isDigit()))
        ++i;
    if (i == digitsFrom || i >= text.size() || text.at(i) != u';')
        return -1;
    bool ok = false;
    const uint value = text.mid(digitsFrom, i - digitsFrom).toUInt(&ok, hex ? 16 : 10);
    if (!ok || value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return -1;
    *length = i - pos + 1;
    return int(value);
}

} // namespace

bool hasBirthday(OleDate birthday)
{
    // The no-date value 0.5 rounds to day 0.
    return std::fabs(birthday) > 0.5;
}

bool isYearless(OleDate birthday)
{
    return hasBirthday(birthday) && platform::Year(birthday) <= 100;
}

namespace {

// The text without blanks at both ends, appended.
void appendTrimmed(QString &out, const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == u' ')
        ++from;
    while (to > from && text.at(to - 1) == u' ')
        --to;
    out.append(QStringView(text).mid(from, to - from));
}

void appendBirthdayKey(QString &out, OleDate birthday)
{
    int year = 0;
    int month = 0;
    int day = 0;
    platform::toQDate(birthday).getDate(&year, &month, &day);
    const char16_t digits[8] = { char16_t(u'0' + year / 1000 % 10),
        char16_t(u'0' + year / 100 % 10), char16_t(u'0' + year / 10 % 10),
        char16_t(u'0' + year % 10), char16_t(u'0' + month / 10), char16_t(u'0' + month % 10),
        char16_t(u'0' + day / 10), char16_t(u'0' + day % 10) };
    out.append(QStringView(digits, 8));
}

// German letters folded as SortKeyFold folds them in a lower-case text: umlauts to their
// base letters, "ß" to "ss", apostrophes dropped.
void appendFolded(QString &out, QStringView lower)
{
    for (const QChar ch : lower) {
        const char16_t c = ch.unicode();
        switch (c) {
        case u'\'':
            break;
        case u'ä':
            out += u'a';
            break;
        case u'Ä':
            out += u'A';
            break;
        case u'ö':
            out += u'o';
            break;
        case u'Ö':
            out += u'O';
            break;
        case u'ü':
            out += u'u';
            break;
        case u'Ü':
            out += u'U';
            break;
        case u'ß':
            out += QLatin1String("ss");
            break;
        default:
            out += QChar(c);
        }
    }
}

// The key lower-cased, without blanks at both ends, folded: the general way.
QString lowerTrimFoldGeneral(const QString &key)
{
    const QString lower = key.toLower();
    qsizetype from = 0;
    qsizetype to = lower.size();
    while (from < to && lower.at(from) == u' ')
        ++from;
    while (to > from && lower.at(to - 1) == u' ')
        --to;
    QString out;
    out.reserve(to - from + 4);
    appendFolded(out, QStringView(lower).mid(from, to - from));
    return out;
}

// The lower-case folded form of every Latin-1 character, made once by the general way:
// names are mostly Latin-1, and the general way lowers the whole key first and appends
// character by character.
struct FoldedLatin1
{
    char16_t units[256][2] {};
    quint8 length[256] {};

    FoldedLatin1()
    {
        for (int c = 0; c < 256; ++c) {
            QString folded;
            appendFolded(folded, QString(QChar(char16_t(c))).toLower());
            // Every form has at most two characters ("ss"); a longer one would take the
            // general way.
            Q_ASSERT(folded.size() <= 2);
            length[c] = quint8(folded.size());
            for (qsizetype i = 0; i < folded.size() && i < 2; ++i)
                units[c][i] = folded.at(i).unicode();
        }
    }
};

} // namespace

QString lowerTrimFold(const QString &key, bool generalWay)
{
    if (generalWay)
        return lowerTrimFoldGeneral(key);
    static const FoldedLatin1 latin1;
    const char16_t *in = reinterpret_cast<const char16_t *>(key.constData());
    qsizetype from = 0;
    qsizetype to = key.size();
    // Lowering neither makes nor takes blanks, so the key is trimmed first.
    while (from < to && in[from] == u' ')
        ++from;
    while (to > from && in[to - 1] == u' ')
        --to;
    QString out(2 * (to - from), Qt::Uninitialized);
    char16_t *write = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = from; i < to; ++i) {
        const char16_t c = in[i];
        if (c >= 0x100)
            return lowerTrimFoldGeneral(key);
        if (!latin1.length[c])
            continue;
        write[0] = latin1.units[c][0];
        write[1] = latin1.units[c][1];
        write += latin1.length[c];
    }
    out.truncate(write - reinterpret_cast<const char16_t *>(out.constData()));
    return out;
}

namespace {

} // namespace

QString keepCharacterReferences(const QString &escapedHtml)
{
    if (!escapedHtml.contains(QLatin1String("&amp;#")))
        return escapedHtml;
    QString out;
    out.reserve(escapedHtml.size());
    for (qsizetype i = 0; i < escapedHtml.size(); ++i) {
        qsizetype length = 0;
        if (escapedHtml.at(i) == u'&' && escapedHtml.mid(i, 6) == QLatin1String("&amp;#")
            && characterReferenceAt(u'&' + escapedHtml.mid(i + 5, 12), 0, &length) >= 0) {
            out += u'&';
            i += 4;
            continue;
        }
        out += escapedHtml.at(i);
    }
    return out;
}

QString escapeForPage(const QString &text)
{
    // Escaped as the pages escape, and a text without "&" holds no reference to keep.
    const QString out = views::escapeHtml(text);
    return out.size() == text.size() ? out : keepCharacterReferences(out);
}

QString birthdayKeyText(OleDate birthday)
{
    QString text;
    appendBirthdayKey(text, birthday);
    return text;
}

void SortAddresses()
{
    const bool companyFirst = settings::SettingGroupByCompany != 0;
    const int count = upperBound(AddressRecords);
    QList<std::pair<QString, int>> order;
    order.reserve(count);
    QString key;
    for (int i = 1; i <= count; ++i) {
        AddressRecord &a = AddressRecords[i];
        // Emptied but kept with its room for the next key.
        key.resize(0);
        if (companyFirst) {
            appendTrimmed(key, a.Company);
            key += u' ';
        }
        appendTrimmed(key, a.LastName);
        key += u' ';
        appendTrimmed(key, a.FirstName);
        key += u' ';
        appendTrimmed(key, a.Nickname);
        key += u' ';
        appendTrimmed(key, a.Title);
        key += u' ';
        if (!companyFirst) {
            appendTrimmed(key, a.Company);
            key += u' ';
        }
        appendBirthdayKey(key, a.Birthday);
        const QString folded = lowerTrimFold(key);
        a.SortKey = folded;
        order.append({ folded, i });
    }
    // The keys are texts, compared code unit by code unit as the record sorts compare
    // them; addresses with equal keys keep their order.
    std::stable_sort(order.begin(), order.end(),
        [](const auto &x, const auto &y) { return QString::compare(x.first, y.first) < 0; });
    // The records move into their places in place, cycle by cycle, by their bytes (they are
    // relocatable): each ends in exactly one place, so none is copied or destroyed.
    QList<int> source(count + 1);
    for (int k = 1; k <= count; ++k)
        source[k] = order.at(k - 1).second;
    AddressRecord *records = AddressRecords.data();
    alignas(AddressRecord) unsigned char held[sizeof(AddressRecord)];
    const auto move
        = [](void *to, const void *from) { std::memcpy(to, from, sizeof(AddressRecord)); };
    for (int start = 1; start <= count; ++start) {
        if (source.at(start) == start || source.at(start) == 0)
            continue;
        move(held, records + start);
        int place = start;
        while (source.at(place) != start) {
            const int from = source.at(place);
            move(records + place, records + from);
            source[place] = 0;
            place = from;
        }
        move(records + place, held);
        source[place] = 0;
    }
    repointBirthdayEntries();
}

QString PersonKey(qint32 addressIndex)
{
    if (addressIndex < 0 || addressIndex > upperBound(AddressRecords))
        return QString();
    const AddressRecord &a = AddressRecords.at(addressIndex);
    return trimBlanks(a.FirstName) + trimBlanks(a.LastName) + trimBlanks(a.Title)
        + trimBlanks(a.Nickname) + birthdayKeyText(a.Birthday);
}

QString FoldedPersonKey(const AddressRecord &a)
{
    QString key;
    key.reserve(64);
    appendTrimmed(key, a.LastName);
    appendTrimmed(key, a.FirstName);
    appendTrimmed(key, a.Nickname);
    appendTrimmed(key, a.Title);
    appendBirthdayKey(key, a.Birthday);
    // The parts are trimmed, so the whole has no blanks at its ends to trim.
    return lowerTrimFold(key);
}

QString FormatAddressHTML(qint32 addressIndex, bool multiLine, bool withZip, bool withCity,
    bool withState, bool withCountry)
{
    static const QString empty = QStringLiteral("&#160;");
    static const QString br = QStringLiteral("<br>");
    if (addressIndex < 0 || addressIndex > upperBound(AddressRecords))
        return empty;
    const AddressRecord &a = AddressRecords.at(addressIndex);
    QString text = escaped(a.Street);
    if (withZip && withCity)
        text += br + escaped(a.ZipCode) + u' ' + escaped(a.City);
    else if (withCity)
        text += br + escaped(a.City);
    if (withState)
        text += br + escaped(a.State);
    if (withCountry)
        text += br + escaped(a.Country);
    QString withoutBreaks = text;
    withoutBreaks.remove(br);
    if (!multiLine && !trimBlanks(withoutBreaks).isEmpty())
        text.replace(br, QStringLiteral(", "));
    text = trimBlanks(text);
    while (text.endsWith(u','))
        text = trimBlanks(text.chopped(1));
    while (text.startsWith(u','))
        text = trimBlanks(text.mid(1));
    withoutBreaks = text;
    withoutBreaks.remove(br);
    if (trimBlanks(withoutBreaks).isEmpty() || text.isEmpty())
        return empty;
    return text;
}

QString builtInBirthdayText(const QString &name)
{
    return name
        + QStringLiteral(" hat <before_next_occurrence format=\"days\" text=\"lcase\" /> am "
                         "<next_occurrence format=\"d. mmmm\"/> <after_start "
                         "format=\"years\"/>. Geburtstag");
}

QString nameInBirthdayText(const QString &text)
{
    const QString name = QStringLiteral("%1");
    QStringList forms;
    for (const auto *templates : { &settings::BirthdayTexts, &settings::BirthdayShortTexts })
        forms.append(QStringList(templates->cbegin(), templates->cend()));
    forms << builtInBirthdayText(name);
    for (const bool withAge : { false, true }) {
        for (const bool withYear : { false, true })
            forms << editing::birthdaySummary(name, withAge, withYear);
    }
    const QString whole = trimBlanks(text);
    QString found;
    for (const QString &form : forms) {
        const qsizetype at = form.indexOf(name);
        if (at < 0 || form.indexOf(name, at + name.size()) >= 0)
            continue;
        // The text is looked at without blanks at its ends, and so is the form.
        QString before = form.left(at);
        while (before.startsWith(u' '))
            before.remove(0, 1);
        QString after = form.mid(at + name.size());
        while (after.endsWith(u' '))
            after.chop(1);
        if ((before.isEmpty() && after.isEmpty()) || whole.size() <= before.size() + after.size()
            || !whole.startsWith(before) || !whole.endsWith(after))
            continue;
        const QString inner
            = trimBlanks(whole.mid(before.size(), whole.size() - before.size() - after.size()));
        // Of two forms that fit, the one that leaves the shorter name took more of its words.
        if (!inner.isEmpty() && (found.isEmpty() || inner.size() < found.size()))
            found = inner;
    }
    return found.isEmpty() ? text : found;
}

namespace {

QString fromTemplate(const std::array<QString, 21> &templates, qint16 index, const QString &name)
{
    if (index < 0 || index > 20 || templates.at(size_t(index)).isEmpty())
        return QString();
    QString text = templates.at(size_t(index));
    return text.replace(QStringLiteral("%1"), name);
}

} // namespace

void AddBirthdayEvents()
{
    SortAddresses();
    AddressRecords[0].SortKey = QString();
    if (upperBound(AddressRecords) == 0)
        return;
    const QString categoryName = settings::SettingAddressBirthdayCategory;
    records::AddEventCategory(categoryName, true, false);
    const qint16 categoryIndex = records::FindEventCategory(categoryName);
    settings::CategoryEntry category;
    if (categoryIndex >= 0 && categoryIndex < settings::EventCategories.size())
        category = settings::EventCategories.at(categoryIndex);

    const QString categoryColor = platform::ColorToHTML(category.Color);
    QList<records::CalendarRecord> &calendar = records::CalendarRecords;
    const int fromFiles = upperBound(calendar);
    // Room for an entry per address is reserved only while the calendar is smaller than the
    // address book: reserving copies the calendar into a new block, which for a large one
    // costs more than the growth of appending (it reallocates the block, which for a large
    // one moves no bytes); for a small one, growing step by step costs more.
    if (calendar.size() < AddressRecords.size())
        calendar.reserve(calendar.size() + AddressRecords.size());

    // A person is looked at once, by the first of its addresses in sorted order, wherever
    // the others stand (grouping by company can part them).
    QSet<QString> seen;
    seen.reserve(upperBound(AddressRecords));
    for (int i = 1; i <= upperBound(AddressRecords); ++i) {
        AddressRecord &a = AddressRecords[i];
        const QString key = FoldedPersonKey(a);
        a.SortKey = key;
        const bool first = !seen.contains(key);
        seen.insert(key);
        if (!first || !hasBirthday(a.Birthday) || a.ShowBirthday == 0)
            continue;
        // Made in its place behind the records read from the files: a list of its own would
        // hold every entry twice for a moment.
        records::CalendarRecord &entry = calendar.emplaceBack();
        for (int k = 1; k <= 5; ++k) {
            if (a.Number.at(size_t(k)).contains(u'@')) {
                entry.MailAddress = a.Number.at(size_t(k));
                break;
            }
        }
        entry.Category = categoryName;
        entry.Color = categoryColor;
        entry.Icon = category.Icon;
        entry.Group = 1;
        entry.StartDate = a.Birthday;
        entry.RecurrenceKind = QStringLiteral("yearly_exact");
        entry.YearlyExactInterval = 1;
        entry.SourceIndex = qint16(std::min(i, 32767));
        entry.Id = 0;
        entry.Source = QStringLiteral("Addresses");
        entry.Uid = a.Uid;
        entry.EndDate = 0;
        entry.EndKind = QStringLiteral("none");
        // The fields hold characters (the address file's references are read as such): the
        // name is escaped once, here, and a typed "&#38;" stays as typed.
        const QString name = records::FormatNameHTML(i, true, true, true, false, false);
        entry.Summary = fromTemplate(settings::BirthdayShortTexts, a.BirthdayShort, name);
        if (entry.Summary.isEmpty())
            entry.Summary = name;
        entry.Text = fromTemplate(settings::BirthdayTexts, a.BirthdayLong, name);
        if (entry.Text.isEmpty())
            entry.Text = builtInBirthdayText(name);
        entry.DaysBefore = a.BirthdayDaysBefore;
        if (!a.BirthdayColor.isEmpty())
            entry.Color = a.BirthdayColor;
    }
    if (upperBound(calendar) > fromFiles)
        records::CalendarRecordCount = fromFiles;
}

void repointBirthdayEntries()
{
    QList<records::CalendarRecord> &calendar = records::CalendarRecords;
    QHash<QString, int> byUid;
    bool any = false;
    for (int i = 1; i <= upperBound(calendar); ++i) {
        if (calendar.at(i).Source != QLatin1String("Addresses"))
            continue;
        if (!any) {
            for (int a = 1; a <= upperBound(AddressRecords); ++a)
                byUid.insert(AddressRecords.at(a).Uid, a);
            any = true;
        }
        const auto found = byUid.constFind(calendar.at(i).Uid);
        if (!calendar.at(i).Uid.isEmpty() && found != byUid.constEnd())
            calendar[i].SourceIndex = qint16(std::min(found.value(), 32767));
    }
}

int addressLetter(qint32 addressIndex)
{
    const QString name = records::SortKeyFold(
        decodeCharacterReferences(keepCharacterReferences(
            records::FormatNameHTML(addressIndex, false, false, true, false, false))))
                             .toUpper();
    if (name.isEmpty())
        return 0;
    const int code = name.at(0).unicode() - 64;
    if (code <= 0)
        return 0;
    return std::min(code, 26);
}

AddCategoryResult addCategory(QStringList &working, const QString &typed)
{
    const QString name = trimBlanks(typed);
    if (!name.isEmpty()) {
        for (qsizetype i = 1; i + 1 < working.size(); ++i) {
            if (working.at(i) == name)
                return AddCategoryResult::Exists;
        }
        working.insert(std::max<qsizetype>(working.size() - 1, 0), name);
    }
    records::SortStringList(working, true);
    return name.isEmpty() ? AddCategoryResult::Sorted : AddCategoryResult::Added;
}

bool deleteCategories(QStringList &working, const QList<int> &tickedLines)
{
    // A failed write leaves the list and the addresses as they were.
    const QStringList workingBefore = working;
    const QList<AddressRecord> recordsBefore = AddressRecords;
    const QList<AddressRecord> savedBefore = editorSaved ? *editorSaved : QList<AddressRecord>();
    QSet<QString> gone;
    for (const int line : tickedLines) {
        const int entry = line + 1;
        if (entry < 1 || entry + 1 >= working.size())
            continue;
        gone.insert(working.at(entry));
        working[entry].clear();
    }
    for (qsizetype i = working.size() - 2; i >= 1; --i) {
        if (working.at(i).isEmpty())
            working.removeAt(i);
    }
    auto reassign = [&gone](QList<AddressRecord> &list) {
        for (int i = 1; i <= upperBound(list); ++i) {
            if (gone.contains(list.at(i).Category))
                list[i].Category = UnfiledCategory;
        }
    };
    reassign(AddressRecords);
    bool written;
    if (editorSaved) {
        // The editor's unsaved edits stay out of the file: it gets the saved state.
        reassign(*editorSaved);
        written = records::Write_addressXMLData(
            records::CurrentAddressFile, *editorSaved, upperBound(*editorSaved));
    } else {
        written = records::Write_addressXMLData(
            records::CurrentAddressFile, AddressRecords, upperBound(AddressRecords));
    }
    if (!written) {
        working = workingBefore;
        AddressRecords = recordsBefore;
        if (editorSaved)
            *editorSaved = savedBefore;
    }
    return written;
}

void setEditorSavedRecords(QList<AddressRecord> *saved)
{
    editorSaved = saved;
}

qint32 colorFromHtml(const QString &text)
{
    auto pair = [&text](int pos) {
        bool ok = false;
        const int value = text.mid(pos, 2).toInt(&ok, 16);
        return ok && text.mid(pos, 2).size() == 2 ? value : 0;
    };
    return pair(1) + 256 * pair(3) + 65536 * pair(5);
}

void presetBirthdayOptions(records::AddressRecord &record)
{
    record.BirthdayColor = settings::SettingBirthdayColor;
    record.BirthdayDaysBefore = settings::SettingBirthdayDaysBefore;
    record.BirthdayLong = settings::SettingBirthdayLong;
    record.BirthdayShort = settings::SettingBirthdayShort;
}

qint32 daysBeforeFromText(const QString &text)
{
    const double value = std::floor(platform::Val(text));
    if (value > 32767)
        return 32767;
    if (value < -32768)
        return -32768;
    return qint32(value);
}

} // namespace addresses
