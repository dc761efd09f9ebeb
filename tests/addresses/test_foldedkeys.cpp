// The keys of the address sort and of the birthday entries take a short way for names of
// Latin-1 characters, and the display name escapes only names that need it; both must give
// what the general way gives, for every character and for hostile names.

#include "addresses/addressbook.h"
#include "records/addressname.h"
#include "records/addressrecord.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using records::AddressRecord;
using records::AddressRecords;

namespace {

// Writes a text as the decimal numbers of its UTF-16 units, "Ab" as "65 98 ". Comparing these
// keeps lone surrogates and invisible characters distinct, which a conversion to UTF-8 could merge
// into one replacement character, and a failure shows exactly which unit differs.
std::string units(const QString &text)
{
    std::string out;
    for (const QChar c : text)
        out += std::to_string(c.unicode()) + ' ';
    return out;
}

// The name as the display name was made before: every part escaped by toHtmlEscaped.
QString referenceName(const AddressRecord &a, bool firstNameFirst, bool withTitle,
    bool withNickname, bool withCompany, bool companyFirst)
{
    // Removes blanks only, where QString::trimmed would also take tabs, line ends and no-break
    // spaces.
    const auto trimmed = [](QString text) {
        while (text.startsWith(u' '))
            text.remove(0, 1);
        while (text.endsWith(u' '))
            text.chop(1);
        return text;
    };
    const QString first = a.FirstName.toHtmlEscaped();
    const QString last = a.LastName.toHtmlEscaped();
    const QString nickname = a.Nickname.toHtmlEscaped();
    const QString company = a.Company.toHtmlEscaped();
    // Tests for empty, not for blank: a nickname of one blank still gets its quotes.
    const bool useNickname = withNickname && !a.Nickname.isEmpty();
    QString name;
    if (firstNameFirst) {
        name = useNickname ? first + QStringLiteral(" '") + nickname + QStringLiteral("' ") + last
                           : first + u' ' + last;
    } else {
        // The comma needs both parts. With last name "Anna" and no first name this gives "Anna "
        // and the final trimming leaves "Anna"; a first name of one blank counts as present and
        // ends as "Anna,".
        name = last
            + (!first.isEmpty() && !last.isEmpty() ? QStringLiteral(", ") : QStringLiteral(" "))
            + first;
        if (useNickname)
            name += QStringLiteral(" '") + nickname + u'\'';
    }
    // An empty title still puts a blank in front. The trimming at the end removes it unless the
    // company comes first, where it stays behind the "<br>".
    if (withTitle)
        name = a.Title.toHtmlEscaped() + u' ' + name;
    if (withCompany && !company.isEmpty()) {
        // A company beside a blank name stands alone, without a "<br>" next to nothing.
        if (trimmed(name).isEmpty())
            name = company;
        else if (companyFirst)
            name = company + QStringLiteral("<br>") + name;
        else
            name = name + QStringLiteral("<br>") + company;
    }
    name = trimmed(name);
    // Reached when nothing but blanks is left. The company then steps in even if withCompany is
    // off, and with no company either a no-break space keeps the result from being empty.
    if (name.isEmpty())
        return company.isEmpty() ? QStringLiteral("&#160;") : company;
    return name;
}

} // namespace

TEST(FoldedKeys, EveryCharacterFoldsAsTheGeneralWay)
{
    // Each character of the first planes alone, between letters and at both ends with blanks,
    // lone surrogate halves included.
    for (int code = 0; code <= 0x2FFF; ++code) {
        const QChar c { char16_t(code) };
        // The doubled character checks that a fold which changes the length also holds for
        // neighbours. ASSERT ends the test at the first difference instead of reporting thousands.
        for (const QString &key : { QString(c), QStringLiteral("Ab") + c + QStringLiteral("Cd"),
                 QStringLiteral("  ") + c + QStringLiteral("x "), QString(c) + c }) {
            ASSERT_EQ(
                units(addresses::lowerTrimFold(key)), units(addresses::lowerTrimFold(key, true)))
                << code;
        }
    }
}

TEST(FoldedKeys, HostileKeysFoldAsTheGeneralWay)
{
    // Besides empty and blank keys these hold letters that are hard for a Latin-1 short way: µ and
    // ÿ are Latin-1 but their capitals are not, ß has no single Latin-1 capital, and İ may become
    // longer in lower case. The 3000 letters test a key far longer than a name.
    const QString keys[] = { QString(), QStringLiteral(" "), QStringLiteral("      "),
        QStringLiteral("Müller Jürgen 'Jü' Dr. Weiß & Söhne 19681231"),
        QStringLiteral("ÄÖÜ äöü ß ẞ 'O''Brien' \t\r\n"), QStringLiteral("İstanbul ΟΔΟΣ Σ"),
        QStringLiteral("Łódź \U0001F600 \u00B5 \u00DF\u00FF\u0178"), QString(3000, u'A'),
        QStringLiteral(" \u00A0Nbsp\u00A0 "), QString(QChar(u'\xD800')) + QStringLiteral("x"),
        QStringLiteral("x") + QChar(u'\xDC00') };
    for (const QString &key : keys)
        EXPECT_EQ(units(addresses::lowerTrimFold(key)), units(addresses::lowerTrimFold(key, true)))
            << key.toStdString();

    // Random names from the characters names are made of, and some that they are not.
    const QString alphabet = QStringLiteral("aAzZäÄöÖüÜßéÈçñ' -.&<>\"0123456789ÿŸŁłİıσΣ€\u2013");
    QRandomGenerator random(1968);
    for (int round = 0; round < 5000; ++round) {
        QString key;
        // Lengths run from 0 to 23, so short keys are often pure Latin-1 while longer ones tend to
        // mix in other letters.
        const int length = random.bounded(24);
        for (int k = 0; k < length; ++k)
            key += alphabet.at(random.bounded(int(alphabet.size())));
        ASSERT_EQ(units(addresses::lowerTrimFold(key)), units(addresses::lowerTrimFold(key, true)))
            << key.toStdString();
    }
}

TEST(FoldedKeys, DisplayNamesAreEscapedAsBefore)
{
    const QString parts[] = { QString(), QStringLiteral(" "), QStringLiteral("Anna"),
        QStringLiteral("Müller & Söhne"), QStringLiteral("<b>fett</b>"),
        QStringLiteral("\"Zitat\""), QStringLiteral("O'Brien"), QStringLiteral("&#322;"),
        QStringLiteral("  Blanks  ") };
    // FormatNameHTML is given an index, not a record, so the test has to put its person into the
    // global list and keep the old list for the end.
    const QList<AddressRecord> saved = AddressRecords;
    AddressRecords = QList<AddressRecord>(2);
    QRandomGenerator random(2026);
    for (int round = 0; round < 3000; ++round) {
        AddressRecord &a = AddressRecords[1];
        const auto pick = [&] { return parts[random.bounded(int(std::size(parts)))]; };
        a.FirstName = pick();
        a.LastName = pick();
        a.Title = pick();
        a.Nickname = pick();
        a.Company = pick();
        // Each bit is one switch, in the order of referenceName's parameters. For example, 19 = 1
        // + 2 + 16 means first name first, with title, company first, but neither nickname nor
        // company asked for.
        const int flags = random.bounded(32);
        const bool f[5] = { bool(flags & 1), bool(flags & 2), bool(flags & 4), bool(flags & 8),
            bool(flags & 16) };
        ASSERT_EQ(records::FormatNameHTML(1, f[0], f[1], f[2], f[3], f[4]).toStdString(),
            referenceName(a, f[0], f[1], f[2], f[3], f[4]).toStdString())
            << round;
    }
    AddressRecords = saved;
}
