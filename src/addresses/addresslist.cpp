/*
 * Builds the address list and the address search result as HTML pages and carries out the clicks
 * made in them. Record 0 of AddressRecords is a scratch record, so the loops over addresses start
 * at 1; the index is written into the element ids, and ticks find their record again through it.
 * Drawing the list sorts, collects the initials, writes the rows through a ChunkedList and notes
 * each row in ListRow, which the click handlers consult after a redraw. Dialogs are reached
 * through the callbacks of addressListServices and exchange input and result through shared
 * variables such as CurrentAddressIndex and DialogCancelled. Changes of category or birthday
 * options are written and read back, and the old records return if the write fails.
 */
#include "addresses/addresslist.h"

#include "addresses/addressbook.h"
#include "compute/dateformats.h"
#include "compute/elementids.h"
#include "mainwindow/prompts.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/messages.h"
#include "platform/vbnum.h"
#include "records/addressfile.h"
#include "records/addressname.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/calendarrecord.h"
#include "records/scanner.h"
#include "records/sorts.h"
#include "settings/languagetables.h"
#include "settings/settings.h"
#include "views/inlinerules.h"
#include "views/pageframe.h"
#include "views/rowchunks.h"
#include "views/stylesheets.h"

#include <QUrl>

namespace addresses {

using records::AddressRecord;
using records::AddressRecords;
using records::upperBound;

// Entry 0 is an empty placeholder, so the real columns start at index 1 and their count is the
// size minus one.
QStringList ShownAddressColumns { QString() };
// Chooses between the quick paths in esc and initialOfName and their general way; both ways have
// to give the same text.
bool AddressPageShortWays = true;
// Slots 1 to 26 stand for A to Z. Slot 0 only collects the other initials while the list is drawn
// and is set back to false afterwards.
std::array<bool, 27> AddressLetterPresent {};

// The one set of callbacks, created at the first call. A callback may be unset, so the code here
// tests it before the call or goes through run.
AddressListServices &addressListServices()
{
    static AddressListServices services;
    return services;
}

namespace {

// This is finished HTML and is put into the page without esc.
const QString Nbsp = QStringLiteral("&#160;");

// A text without "&", "<", ">", '"' and "'" is its own escaped form: most names, streets
// and numbers are written as they are, without the copies of the escaping.
QString esc(const QString &text)
{
    if (AddressPageShortWays && !views::holdsHtmlSpecials(text))
        return text;
    return escapeForPage(text);
}

// The result is HTML already: callers insert it as it is and must not pass it through esc again.
QString nameHtml(qint32 index, bool firstNameFirst, bool withTitle, bool withNickname,
    bool withCompany, bool companyFirst)
{
    return keepCharacterReferences(records::FormatNameHTML(
        index, firstNameFirst, withTitle, withNickname, withCompany, companyFirst));
}

// A note as HTML: its stored line breaks ("<br/>", CR LF) become "<br>", the rest escaped.
QString noteHtml(const QString &note)
{
    // Both kinds of stored break are first made the same, then the text is split at them, so that
    // only the pieces are escaped and the breaks stay markup. "a", CR LF, "b<br/>c" becomes
    // "a<br>b<br>c".
    QString text = note;
    text.replace(QLatin1String("\r\n"), QLatin1String("<br/>"));
    QStringList parts = text.split(QStringLiteral("<br/>"));
    for (QString &part : parts)
        part = esc(part);
    return parts.join(QStringLiteral("<br>"));
}

// Empty for an address without a birthday; fillColumn turns that into a non-breaking space.
QString birthdayText(platform::OleDate birthday)
{
    if (!hasBirthday(birthday))
        return QString();
    return compute::FormatDateUser(birthday);
}

QString pictureCell(const AddressRecord &a)
{
    if (a.ImagePath.isEmpty() || !addressListServices().pictureSize)
        return Nbsp;
    const QSize size = addressListServices().pictureSize(a.ImagePath);
    // Besides hiding unreadable pictures, this keeps a width of zero out of the division below.
    if (!size.isValid() || size.width() <= 0 || size.height() <= 0)
        return Nbsp;
    // The picture is always 100 wide and its height keeps the proportions: 400 by 300 gives 300 /
    // 400 * 100 = 75.
    const qint32 height = platform::CLng(double(size.height()) / size.width() * 100);
    // The URL stands in an attribute with single quotes, so it is escaped as well as
    // percent-encoded.
    const QString src = QUrl::fromLocalFile(a.ImagePath).toString(QUrl::FullyEncoded);
    return QStringLiteral("<img src='") + esc(src) + QStringLiteral("' width='100' height='")
        + QString::number(height) + QStringLiteral("'>");
}

// The page shows every address when the filter names no category of the list.
bool showsAll()
{
    // "Alle" therefore needs no value of its own: a cleared filter, or one whose category has
    // since left the settings, shows everything as long as the list has no such entry.
    return !settings::AddressCategories.contains(AddressCategoryFilter);
}

// The category is compared exactly, including upper and lower case.
bool isShown(const AddressRecord &a)
{
    return showsAll() || a.Category == AddressCategoryFilter;
}

// The letter a name files under: the first character of the name with its references
// decoded, folded as the sort keys fold it and in upper case.
QChar initialOfName(const QString &name)
{
    // The first character that the folding keeps, where it is plain ASCII or a folded umlaut,
    // is the letter; anything else (a reference, another letter) takes the general way.
    if (AddressPageShortWays && !name.contains(QLatin1String("&#"))) {
        // Apostrophes are passed over, so "'t Hof" files under T: "t" is 116, and 116 - 32 = 84 is
        // "T". Digits and other ASCII signs are returned unchanged and later count as no letter.
        for (const QChar c : name) {
            const char16_t u = c.unicode();
            if (u == u'\'')
                continue;
            if (u < 0x80)
                return QChar(u >= u'a' && u <= u'z' ? char16_t(u - 32) : u);
            if (u == u'ä' || u == u'Ä')
                return QChar(u'A');
            if (u == u'ö' || u == u'Ö')
                return QChar(u'O');
            if (u == u'ü' || u == u'Ü')
                return QChar(u'U');
            if (u == u'ß')
                return QChar(u'S');
            // The first character that is none of the above ends the quick way, since only the
            // general folding knows its letter.
            break;
        }
    }
    const QString folded = records::SortKeyFold(decodeCharacterReferences(name)).toUpper();
    // A name of which the folding leaves nothing files under a blank, which letterNumber maps to
    // 0.
    return folded.isEmpty() ? QChar(u' ') : folded.at(0);
}

// The name the list is filed by: last name first, without title, with nickname and company. The
// company leads when SettingGroupByCompany is 1, so the letter follows the company then.
QString initialsName(qint32 index)
{
    return nameHtml(index, false, false, true, true, settings::SettingGroupByCompany == 1);
}

// Works the initial out afresh for a single address. It has to use the same name as the list, or a
// letter click would look for another letter than the one drawn.
QChar initialOf(qint32 index)
{
    return initialOfName(initialsName(index));
}

// "A" is 65 and gives 1, "Z" is 90 and gives 26; anything else gives 0, the slot for initials
// without a link.
int letterNumber(const QChar &initial)
{
    const int code = initial.unicode();
    return code >= 'A' && code <= 'Z' ? code - 64 : 0;
}

// Shows whatever view DisplayMode names, whereas drawList goes straight to the address list in its
// last type.
void redraw()
{
    mainwindow::showView(mainwindow::DisplayMode);
}

void drawList()
{
    Show_Configurable_Address_List(mainwindow::AddressListType);
}

// The id must belong to the page as it is drawn now, so callers redraw first and scroll
// afterwards.
void scrollTo(const QString &id)
{
    platform::mainDocument().scrollIntoView(id);
}

// Writes the address file, reads it and the calendar again and rebuilds the birthday
// entries; a failed write reads nothing (the records stay as they are in memory).
bool saveAndReload()
{
    // The write has to come before the reads, because reading first would replace the changes in
    // memory with the old contents of the file.
    if (!records::Write_addressXMLData(
            records::CurrentAddressFile, AddressRecords, upperBound(AddressRecords)))
        return false;
    // Addresses and calendar are both read before AddBirthdayEvents, so the birthday entries are
    // made from the records as they now stand in the files.
    records::ReadAddressFile(records::CurrentAddressFile);
    records::ReadCalendarFile(records::CurrentCalendarFile);
    AddBirthdayEvents();
    return true;
}

// An unset callback is passed over without notice; the caller then goes by the shared result
// variables as they stand.
void run(const std::function<void()> &f)
{
    if (f)
        f();
}

} // namespace

namespace {

// A cell; the name of the "Name" column is given where the page made it already.
QString fillColumn(const QString &columnName, qint32 addressIndex, const QString *name)
{
    // Index 0, the scratch record, is accepted here; an index outside the records gives a blank
    // cell instead of a failing access.
    if (addressIndex < 0 || addressIndex > upperBound(AddressRecords))
        return Nbsp;
    const AddressRecord &a = AddressRecords.at(addressIndex);
    const bool primaryOnly = settings::SettingUsePrimaryNumber;
    // The number slots in use are 1 to 5, so a stored 0 is read as 1 and a stored 9 as 5.
    const int primary = std::clamp<int>(a.PrimaryPhoneIndex, 1, 5);
    QString cell;
    if (columnName == QLatin1String("Name")) {
        // The ready name may only be handed in when it was made with the company not leading, as
        // this call makes it; the page passes none when it files by company.
        cell = name ? *name : nameHtml(addressIndex, false, false, true, true, false);
    } else if (columnName == QLatin1String("Adresse")) {
        cell = FormatAddressHTML(addressIndex, false, true, true, false, true);
    } else if (columnName == QLatin1String("Bild")) {
        cell = pictureCell(a);
    } else if (columnName == QLatin1String("Kategorie")) {
        cell = esc(a.Category);
    } else if (columnName == QLatin1String("Notiz")) {
        cell = noteHtml(a.Note);
    } else if (columnName == QLatin1String("Geburtstag")) {
        cell = esc(birthdayText(a.Birthday));
    } else if (columnName == QLatin1String("Telefon/Email/Url")
        || columnName == QLatin1String("Telefonnummern")) {
        if (primaryOnly) {
            cell = esc(a.Number.at(size_t(primary)));
        } else {
            // Empty slots are left out here and in the type column by the same test on the number,
            // so the lines of both cells match: numbers in slots 1 and 3 give two lines in each.
            for (int k = 1; k <= 5; ++k) {
                if (!a.Number.at(size_t(k)).isEmpty())
                    cell += esc(a.Number.at(size_t(k))) + QStringLiteral("<br>");
            }
        }
    } else if (columnName == QLatin1String("Typ") || columnName == QLatin1String("Nummerntyp")) {
        if (primaryOnly) {
            cell = esc(a.Label.at(size_t(primary))) + u':';
        } else {
            // The test is on the number and not on the label. A label whose number is empty would
            // otherwise push the following types out of line with their numbers.
            for (int k = 1; k <= 5; ++k) {
                if (!a.Number.at(size_t(k)).isEmpty())
                    cell += esc(a.Label.at(size_t(k))) + QStringLiteral(":<br>");
            }
        }
    } else if (columnName.startsWith(QLatin1String("Benutzerfeld ")) && columnName.size() == 14) {
        // "Benutzerfeld " has 13 characters, so the digit is at index 13 and the size test allows
        // exactly one. "Benutzerfeld 3" shows Custom slot 3; a character that is no digit gives -1
        // and a blank cell.
        const int d = columnName.at(13).digitValue();
        cell = d >= 1 && d <= 4 ? esc(a.Custom.at(size_t(d))) : Nbsp;
    } else if (columnName == QLatin1String("Email")) {
        // Every slot with an "@" counts as an email whatever its label says, and the setting for
        // the primary number has no effect on this column.
        for (int k = 1; k <= 5; ++k) {
            if (a.Number.at(size_t(k)).contains(u'@'))
                cell += esc(a.Number.at(size_t(k))) + QStringLiteral("<br>");
        }
    } else if (columnName == QLatin1String("URL")) {
        for (int k = 1; k <= 5; ++k) {
            const QString &number = a.Number.at(size_t(k));
            // A link is recognised by its text or, when it is written without a prefix, by the
            // label "URL".
            if (number.contains(QLatin1String("http:")) || number.contains(QLatin1String("https:"))
                || number.contains(QLatin1String("www."))
                || a.Label.at(size_t(k)) == QLatin1String("URL"))
                cell += esc(number) + QStringLiteral("<br>");
        }
    } else {
        cell = Nbsp;
    }
    // Unknown columns, empty fields and fields of blanks all end up as a non-breaking space, so no
    // table cell is left empty.
    if (records::trimBlanks(cell).isEmpty())
        return Nbsp;
    return cell;
}

} // namespace

// The way in for a single cell: without a ready name, the "Name" column formats it anew.
QString FillAddressListColumn(const QString &columnName, qint32 addressIndex)
{
    return fillColumn(columnName, addressIndex, nullptr);
}

void Show_Configurable_Address_List(const QString &listType)
{
    // Kept so that drawList can draw the same kind of list again after an action.
    mainwindow::AddressListType = listType;
    // The reminder loop keeps running: alarms and the change of day must not wait for the
    // user to leave the list.
    views::PageFrame frame;
    frame.displayMode = 23;
    frame.timer = views::PageFrame::Timer::On;
    frame.historyKey = QStringLiteral("configurableaddresslist");
    frame.historyDate = platform::Now();
    frame.tooltip = views::PageFrame::Tooltip::Record;
    views::beginPage(frame);
    // Has to run before any index is used below: the ids in the page carry record indexes, and a
    // later change of order would make a click or a tick reach another address.
    SortAddresses();

    QString title;
    if (listType == QLatin1String("addresslist")) {
        title = QStringLiteral("Adressliste");
        ShownAddressColumns = { QString(), QStringLiteral("Name"), QStringLiteral("Adresse") };
    } else if (listType == QLatin1String("telefonlist")) {
        title = QStringLiteral("Telefonliste");
        ShownAddressColumns = { QString(), QStringLiteral("Name"), QStringLiteral("Typ"),
            QStringLiteral("Telefon/Email/Url") };
    } else if (listType == QLatin1String("userlist")) {
        title = QStringLiteral("Konfigurierbare Adressliste");
        ShownAddressColumns = { QString() };
        // The configured columns also start at index 1; their entry 0 is replaced by the
        // placeholder set just above.
        for (qsizetype i = 1; i < settings::AddressColumns.size(); ++i)
            ShownAddressColumns.append(settings::AddressColumns.at(i));
    }
    // Without the placeholder the column count below would be -1 and cellStarts would have no
    // element to write to.
    if (ShownAddressColumns.isEmpty())
        ShownAddressColumns = { QString() };
    const qsizetype columns = ShownAddressColumns.size() - 1;

    const QString font = views::cssFontName();
    const QString family = QStringLiteral(" { font-family: '") + font
        + QStringLiteral("',helvetica,arial,sans-serif;");
    const QString s = views::fontSizeText();
    // The head of the page up to the title. The address style sheet and then CSSAddressText follow
    // the generated rules because in CSS the later of two equally specific rules wins, so the text
    // from the settings can override both.
    QStringList lines;
    lines << QStringLiteral("<html><head>") << QStringLiteral("<title></title>")
          << QStringLiteral("<style type=\"text/css\">") << QStringLiteral("<!--")
          << QStringLiteral("button") + family + QStringLiteral(" }")
          << QStringLiteral("select") + family + QStringLiteral(" }")
          << QStringLiteral("option") + family + QStringLiteral(" }")
          << QStringLiteral("td") + family + QStringLiteral(" font-size:") + s
            + QStringLiteral("pt;}")
          << QStringLiteral("td.type") + family + QStringLiteral(" font-size:") + s
            + QStringLiteral("pt;}")
          << QStringLiteral("th") + family + QStringLiteral(" font-size:") + s
            + QStringLiteral("pt;}")
          << QStringLiteral("h1") + family + QStringLiteral(" font-size: ") + views::fontSizeText(2)
            + QStringLiteral("pt;}")
          << QStringLiteral("body") + family + QStringLiteral(" font-size: ") + s
            + QStringLiteral("pt; }")
          << QStringLiteral("div.listtitle") + family + QStringLiteral(" font-size:")
            + views::fontSizeText(4) + QStringLiteral("pt; }")
          << QStringLiteral("span.character {font-size:") + views::fontSizeText(2)
            + QStringLiteral("pt; }")
          << records::trimBlanks(views::AddressStyleSheet)
          << records::trimBlanks(settings::CSSAddressText) << QStringLiteral("-->")
          << QStringLiteral("</style>") << QStringLiteral("</head><body>")
          << QStringLiteral("<div class='listtitle' >") + esc(title) + QStringLiteral("</div>");

    // The action form.
    lines << QStringLiteral("<form class='action'>") << QStringLiteral("<table class='action'>")
          << QStringLiteral("<tr>") << QStringLiteral("<td>")
          << (AddressCategoryFilter.isEmpty() ? Nbsp : esc(AddressCategoryFilter))
          << QStringLiteral("</td>") << QStringLiteral("<td>")
          << QStringLiteral("<select name='select_category' >");
    // "Alle" is selected whenever isShown would let every address through, so the choice shown
    // agrees with the rows.
    const bool all = showsAll();
    lines << (all ? QStringLiteral("<option selected>Alle</option>")
                  : QStringLiteral("<option>Alle</option>"));
    const QStringList &categories = settings::AddressCategories;
    // The last category entry is left out here, and showCategoryClicked applies the same limit.
    // With "Alle" at position 0, category i stands at position i + 1: four entries fill positions
    // 1 to 3.
    for (qsizetype i = 0; i + 1 < categories.size(); ++i) {
        lines << (categories.at(i) == AddressCategoryFilter ? QStringLiteral("<option selected>")
                                                            : QStringLiteral("<option>"))
                + esc(categories.at(i)) + QStringLiteral("</option>");
    }
    // The click handlers read this form by position: select_category is element 0, the first
    // button element 1 and select_action element 2. executeActionClicked tells the actions apart
    // by their place among the options, so a new element or another order here needs the same
    // change there.
    lines << QStringLiteral("</select>") << QStringLiteral("</td>") << QStringLiteral("<td>")
          << QStringLiteral("<button id='show_category' type='button' "
                            "value='Anzeigen'>Anzeigen</button>")
          << QStringLiteral("</td>") << QStringLiteral("</tr>") << QStringLiteral("<tr>")
          << QStringLiteral("<td>") << QStringLiteral("<span class='noprint'>Ausgewählte: </span>")
          << QStringLiteral("</td>") << QStringLiteral("<td>")
          << QStringLiteral("<select name=\"select_action\">")
          << QStringLiteral("<option selected>löschen</option>")
          << QStringLiteral("<option>Kategorie ändern</option>")
          << QStringLiteral("<option>Geburtstagsoptionen ändern</option>")
          << QStringLiteral("</select>") << QStringLiteral("</td>") << QStringLiteral("<td>")
          << QStringLiteral("<button id=\"execute_action\" type=\"button\" "
                            "value=\"Ausführen\">Ausführen</button>")
          << QStringLiteral("</td>") << QStringLiteral("</tr>") << QStringLiteral("<tr>")
          << QStringLiteral("<td>") << QStringLiteral("</td>") << QStringLiteral("<td>")
          << QStringLiteral("<a class='noprint' href='' id='select_all'>Alle Auswählen</a>")
          << QStringLiteral("</td>") << QStringLiteral("<td>")
          << QStringLiteral(
                 "<a class='noprint' href=''><span id='select_none'>Alle Abwählen</span></a>")
          << QStringLiteral("</td>") << QStringLiteral("</tr>") << QStringLiteral("</table>")
          << QStringLiteral("</form>");

    // The initials of the shown addresses, computed once.
    const int count = upperBound(AddressRecords);
    // Indexed by record number, with slot 0 unused. Addresses that the filter hides keep a default
    // character, which is never read because the row loop skips them too.
    QList<QChar> initials(count + 1);
    // Stays empty when the list files by company. The row loop takes the empty list as the sign
    // that fillColumn must format the name itself.
    QList<QString> names(settings::SettingGroupByCompany != 1 ? count + 1 : 0);
    // Cleared on each drawing, as the letters of an earlier filter would otherwise stay linked.
    AddressLetterPresent = {};
    for (int a = 1; a <= count; ++a) {
        if (!isShown(AddressRecords.at(a)))
            continue;
        QString name = initialsName(a);
        // The initial must be taken here, because the name may be moved away in the next step.
        initials[a] = initialOfName(name);
        // The "Name" column shows the same name unless the initials file by company.
        if (settings::SettingGroupByCompany != 1)
            names[a] = std::move(name);
        AddressLetterPresent[size_t(letterNumber(initials.at(a)))] = true;
    }
    // Initials outside A to Z have set this slot; they get a letter row in the list but no link in
    // the navigation.
    AddressLetterPresent[0] = false;
    QString navigation;
    for (int l = 1; l <= 26; ++l) {
        const QString letter(QChar(u'A' + l - 1));
        // Only letters with a shown address become links. The id prefix "addrnav_" differs from
        // "position_", the prefix of the places in the list that letterClicked scrolls to.
        navigation += AddressLetterPresent.at(size_t(l))
            ? QStringLiteral("<a href=''><span id='addrnav_") + letter + QStringLiteral("'>")
                + letter + QStringLiteral("</span></a> |\n")
            : letter + QStringLiteral(" |\n");
    }
    // Takes off the line break after the last letter, since the cell that holds the navigation
    // adds its own.
    navigation.chop(1);

    // The list form.
    lines << QStringLiteral("<form name=\"multiselect\">");
    views::ChunkedList::Table table;
    table.opening = QStringLiteral("<table cellpadding=\"4\" cellspacing=\"0\" border=\"1\" "
                                   "style=\"width: 100%; text-align: left; \">");
    QStringList header { QStringLiteral("<tr>"), QStringLiteral("<th>&#160;</th>") };
    for (qsizetype c = 1; c <= columns; ++c) {
        const QString &name = ShownAddressColumns.at(c);
        // A custom column is headed by the user's label for it. CustomLabels counts from 0 while
        // the column names and record slots count from 1, so "Benutzerfeld 3" takes label 2.
        if (name.contains(QLatin1String("Benutzerfeld"))) {
            const int d = name.isEmpty() ? 0 : name.back().digitValue();
            if (d >= 1 && d <= 4)
                header << QStringLiteral("<th>") + esc(settings::CustomLabels.at(size_t(d - 1)))
                        + QStringLiteral("</th>");
        } else {
            header << QStringLiteral("<th>") + esc(name) + QStringLiteral("</th>");
        }
    }
    header << QStringLiteral("</tr>");
    table.headerRow = header.join(u'\n');
    // As the shipped style sheet says: texts break anywhere, a birthday between words; cells
    // of 6 pixels padding beside and 2 above and below, a line below.
    using Breaks = views::ChunkedList::Table::Breaks;
    // Describes the column of tick boxes, which comes before the address columns; column c of
    // ShownAddressColumns is therefore also column c of the table.
    table.columns = { { Breaks::Never, 0, 20 } };
    for (qsizetype c = 1; c <= columns; ++c) {
        table.columns.append(
            { ShownAddressColumns.at(c) == QLatin1String("Geburtstag") ? Breaks::BetweenWords
                                                                       : Breaks::Anywhere });
    }
    // The space around a cell's text: 6 pixels on each side make 12 across.
    table.cellAcross = 12;
    // 2 pixels above, 2 below and 1 for the line make 5.
    table.cellDown = 5;
    QStringList classes;
    // The class of a cell is its column name without blanks and slashes: "Telefon/Email/Url"
    // becomes "TelefonEmailUrl". A blank left in "Benutzerfeld 2" would give the cell two classes
    // instead of one.
    for (qsizetype c = 1; c <= columns; ++c) {
        QString k = ShownAddressColumns.at(c);
        k.remove(u' ').remove(u'/');
        classes << esc(k);
    }
    platform::HtmlDocument &document = platform::mainDocument();
    document.open();
    document.clear();
    // The head and the action form must be in the document before the list starts to write its
    // table into it.
    for (const QString &line : std::as_const(lines))
        document.writeln(line);
    views::ChunkedList list(document, table);
    list.addSizerRow(views::TickSizerCells);
    // Each line of a row is one line of the page. The cells carry the address's id and no
    // name: nothing reads one.
    const QString navigationOpening = QStringLiteral("<td class='navigation' colspan='")
        + QString::number(columns) + QStringLiteral("'>&nbsp;<span class='noprint'>");
    // One text is reused for all rows: it is emptied for each row and keeps its storage.
    QString line;
    // Offsets of the cells within the row text, with one more entry for the end of the last cell.
    std::vector<qsizetype> cellStarts(size_t(columns) + 1);
    int row = 0;
    QChar previous;
    bool first = true;
    for (int a = 1; a <= count; ++a) {
        AddressRecord &address = AddressRecords[a];
        // Set to 0 before the filter is applied, so that hidden addresses are known as not drawn;
        // the click handlers test for ListRow > 0.
        address.ListRow = 0;
        if (!isShown(address))
            continue;
        // Counts drawn addresses from 1. The rows that show only a letter are not counted.
        ++row;
        const QChar initial = initials.at(a);
        // A letter row starts whenever the initial changes, which relies on the sort keeping equal
        // initials together; otherwise a "position_" id would occur twice. The first row is tested
        // on its own because there is no previous initial to compare with yet.
        if (first || initial != previous) {
            const QString c = esc(QString(initial));
            const QString letterCell
                = QStringLiteral("<td class='character'><span class='character' id='position_") + c
                + QStringLiteral("'>") + c + QStringLiteral("</span></td>");
            const QString navigationCell
                = navigationOpening + u'\n' + navigation + QStringLiteral("\n</span>&nbsp;</td>");
            // The letters and their line of links widen the columns in every chunk.
            if (first)
                list.addSizerRow(letterCell + u'\n' + navigationCell);
            list.addRow(QStringLiteral("<tr>\n") + letterCell + u'\n' + navigationCell
                + QStringLiteral("</tr>"));
            list.measureCell(0, letterCell);
            // The navigation lies across all address columns, so it is measured as a span from
            // column 1, beside the letter in column 0.
            list.measureSpan(1, int(columns), navigationCell);
        }
        first = false;
        previous = initial;
        address.ListRow = row;
        const QString index = QString::number(a);
        line.truncate(0);
        line += u"<tr>\n<td><input type='checkbox' id='checkAddress_";
        line += index;
        // Writes the stored tick into the page, so that a selection survives the redraw.
        line += address.Selected ? u"' CHECKED></td>" : u"'></td>";
        for (qsizetype c = 1; c <= columns; ++c) {
            line += u'\n';
            // Offsets are noted rather than views taken, because the text still grows and may move
            // in memory. The line break is added before, so the cell starts exactly at its tag.
            cellStarts[size_t(c - 1)] = line.size();
            line += u"<td class='";
            line += classes.at(c - 1);
            line += u"'><span id='address_";
            line += index;
            line += u"'>";
            line += fillColumn(
                ShownAddressColumns.at(c), a, names.isEmpty() ? nullptr : &names.at(a));
            line += u"</span></td>";
        }
        cellStarts[size_t(columns)] = line.size();
        line += u"\n</tr>";
        list.addRow(line);
        // The cells are measured only now that the row text is complete. Cell c runs from its own
        // start to the next one; table column 0 is the tick box, hence the + 1.
        for (qsizetype c = 0; c < columns; ++c) {
            list.measureCell(int(c) + 1,
                QStringView(line).mid(
                    cellStarts[size_t(c)], cellStarts[size_t(c) + 1] - cellStarts[size_t(c)]));
        }
    }
    // The list has to be finished before the closing tags are written, since its rows belong
    // inside the form.
    list.close();
    document.writeln(u"</form>");
    document.writeln(u"</body></html>");
    document.close();
    views::pageWindow().setBusyPointer(false);
}

// ---- address search --------------------------------------------------------------------

bool AddressHighlightShortWays = true;

// The tag put before a hit; highlightEscaped closes it with "</span>", so a replacement has to be
// a span too.
const QString &addressHighlightOpening()
{
    static const QString open
        = QStringLiteral("<span style=\"color:black; background-color:yellow;\">");
    return open;
}

namespace {

// A text part whose units are single characters and whole character references: the hits are
// found in what the units mean, and each hit is marked around the units it touches.
void appendMarkedByUnits(QString &out, QStringView part, const QString &search, const QString &open,
    const QString &close)
{
    // Three parallel views of the part: its units as written, their meanings in one text, and for
    // each character of that text the number of its unit. "a&amp;b" gives three units, the text
    // "a&b" and the numbers 0, 1, 2.
    QList<QStringView> units;
    QString plain;
    QList<qsizetype> unitOfPlain;
    for (qsizetype i = 0; i < part.size();) {
        QStringView unit = part.mid(i, 1);
        QString meaning = unit.toString();
        if (part.at(i) == u'&') {
            const qsizetype semi = part.indexOf(u';', i);
            // A reference may have at most 11 characters including "&" and ";". An "&" without a
            // semicolon that near is taken as an ordinary character.
            if (semi > i && semi - i <= 10) {
                unit = part.mid(i, semi - i + 1);
                static const QHash<QString, QString> named { { "&amp;", "&" }, { "&lt;", "<" },
                    { "&gt;", ">" }, { "&quot;", "\"" }, { "&#39;", "'" },
                    { "&#160;", QString(QChar(0xA0)) }, { "&nbsp;", QString(QChar(0xA0)) } };
                const QString text = unit.toString();
                meaning = named.value(text, decodeCharacterReferences(text));
                // A reference that cannot be decoded is replaced by a noncharacter, so that a
                // search for letters does not hit inside its name.
                if (meaning == text)
                    meaning = QString(QChar(0xFFFF));
            }
        }
        // A meaning of several UTF-16 units is mapped to one and the same unit, so a hit on part
        // of it still marks the whole reference.
        for (qsizetype m = 0; m < meaning.size(); ++m)
            unitOfPlain.append(units.size());
        plain += meaning;
        units.append(unit);
        i += unit.size();
    }
    QList<bool> starts(units.size() + 1, false);
    QList<bool> ends(units.size() + 1, false);
    qsizetype from = 0;
    while (true) {
        // The search must not be empty, or the loop would not advance; highlightEscaped returns
        // earlier in that case. Hits do not overlap: "aa" is found once in "aaa".
        const qsizetype hit = plain.indexOf(search, from, Qt::CaseInsensitive);
        if (hit < 0)
            break;
        starts[unitOfPlain.at(hit)] = true;
        ends[unitOfPlain.at(hit + search.size() - 1)] = true;
        from = hit + search.size();
    }
    for (qsizetype u = 0; u < units.size(); ++u) {
        if (starts.at(u))
            out += open;
        // Units go out as they were written, so references stay escaped and only the marks are
        // added.
        out += units.at(u);
        if (ends.at(u))
            out += close;
    }
}

// As appendMarkedByUnits, with a unit's meaning read in place: only a reference makes a text
// of its own.
void appendMarkedByUnitsInPlace(QString &out, QStringView part, const QString &search,
    const QString &open, const QString &close)
{
    std::vector<qsizetype> unitStart; // where each unit begins in the part; one more at the end
    QString plain;
    std::vector<qsizetype> unitOfPlain;
    unitStart.reserve(size_t(part.size()) + 1);
    plain.reserve(part.size());
    unitOfPlain.reserve(size_t(part.size()));
    for (qsizetype i = 0; i < part.size();) {
        const qsizetype unit = qsizetype(unitStart.size());
        unitStart.push_back(i);
        if (part.at(i) == u'&') {
            const qsizetype semi = part.indexOf(u';', i);
            if (semi > i && semi - i <= 10) {
                static const QHash<QString, QString> named { { "&amp;", "&" }, { "&lt;", "<" },
                    { "&gt;", ">" }, { "&quot;", "\"" }, { "&#39;", "'" },
                    { "&#160;", QString(QChar(0xA0)) }, { "&nbsp;", QString(QChar(0xA0)) } };
                const QString text = part.mid(i, semi - i + 1).toString();
                QString meaning = named.value(text, decodeCharacterReferences(text));
                if (meaning == text)
                    meaning = QString(QChar(0xFFFF));
                // Each character of the meaning points back to the whole reference, which is a
                // single unit.
                for (qsizetype m = 0; m < meaning.size(); ++m)
                    unitOfPlain.push_back(unit);
                plain += meaning;
                // Goes on behind the semicolon; without this step the characters of the reference
                // would be read again as units of their own.
                i = semi + 1;
                continue;
            }
        }
        unitOfPlain.push_back(unit);
        plain += part.at(i);
        ++i;
    }
    const qsizetype units = qsizetype(unitStart.size());
    // The closing entry lets the last unit end like the others: unit u reaches from unitStart[u]
    // to unitStart[u + 1].
    unitStart.push_back(part.size());
    std::vector<bool> starts(size_t(units) + 1, false);
    std::vector<bool> ends(size_t(units) + 1, false);
    bool any = false;
    qsizetype from = 0;
    while (true) {
        const qsizetype hit = plain.indexOf(search, from, Qt::CaseInsensitive);
        if (hit < 0)
            break;
        starts[size_t(unitOfPlain[size_t(hit)])] = true;
        ends[size_t(unitOfPlain[size_t(hit + search.size() - 1)])] = true;
        any = true;
        from = hit + search.size();
    }
    // Without a hit the part is copied in one piece instead of unit by unit.
    if (!any) {
        out += part;
        return;
    }
    for (qsizetype u = 0; u < units; ++u) {
        if (starts[size_t(u)])
            out += open;
        out += part.mid(unitStart[size_t(u)], unitStart[size_t(u) + 1] - unitStart[size_t(u)]);
        if (ends[size_t(u)])
            out += close;
    }
}

} // namespace

// Marks each hit in the text of an HTML fragment and leaves its tags alone. The fragment must be
// escaped already, because each "<" is taken as the start of a tag.
QString highlightEscaped(const QString &html, const QString &search, const QString &open)
{
    if (search.isEmpty() || html.isEmpty())
        return html;
    static const QString close = QStringLiteral("</span>");
    QString out;
    out.reserve(html.size() + 64);
    qsizetype pos = 0;
    while (pos < html.size()) {
        // Tags are copied unchanged, so a search for "span" cannot break the markup. A "<" without
        // a closing ">" takes the rest of the text with it.
        if (html.at(pos) == u'<') {
            const qsizetype end = html.indexOf(u'>', pos);
            const qsizetype stop = end < 0 ? html.size() : end + 1;
            out += QStringView(html).mid(pos, stop - pos);
            pos = stop;
            continue;
        }
        // The stretch up to the next tag is searched by itself, so a hit never reaches across a
        // tag: in "Neu<br>Ulm" the search "NeuUlm" marks nothing.
        qsizetype textEnd = html.indexOf(u'<', pos);
        if (textEnd < 0)
            textEnd = html.size();
        const QStringView part = QStringView(html).mid(pos, textEnd - pos);
        pos = textEnd;
        if (!AddressHighlightShortWays) {
            appendMarkedByUnits(out, part, search, open, close);
            continue;
        }
        if (part.contains(u'&')) {
            appendMarkedByUnitsInPlace(out, part, search, open, close);
            continue;
        }
        // Without references every unit is one character: the hits are marked where they
        // are found.
        qsizetype copied = 0;
        // For "Anna" and the search "an" the hit at 0 is marked and both positions move to 2;
        // nothing is found in "na", which is then copied as the rest. The text is taken from the
        // part, so its own capitals are kept.
        qsizetype from = 0;
        for (;;) {
            const qsizetype hit = part.indexOf(search, from, Qt::CaseInsensitive);
            if (hit < 0)
                break;
            out += part.mid(copied, hit - copied);
            out += open;
            out += part.mid(hit, search.size());
            out += close;
            copied = from = hit + search.size();
        }
        out += part.mid(copied);
    }
    return out;
}

// Writes one block for each address that contains the search text, in the order of the records.
// The category filter of the list is not applied here.
void SearchAddress()
{
    const QString search = mainwindow::SearchString;
    views::PageFrame frame;
    frame.displayMode = 99;
    frame.historyKey = QStringLiteral("searchaddress");
    frame.historyDate = platform::Now();
    frame.historyText = search;
    frame.tooltip = views::PageFrame::Tooltip::Record;
    views::beginPage(frame);

    const QString font = views::cssFontName();
    const QString family = QStringLiteral(" { font-family: '") + font
        + QStringLiteral("',helvetica,arial,sans-serif;");
    QStringList lines;
    lines << QStringLiteral("<html><head>") << QStringLiteral("<title></title>")
          << QStringLiteral("<style type=\"text/css\">")
          << QStringLiteral("button") + family + QStringLiteral(" font-size: 8pt; height: 25px; }")
          << QStringLiteral("td { vertical-align: top; font-family: '") + font
            + QStringLiteral("',helvetica,arial,sans-serif; font-size:") + views::fontSizeText()
            + QStringLiteral("pt;}")
          << QStringLiteral("h1") + family + QStringLiteral(" font-size: ") + views::fontSizeText(4)
            + QStringLiteral("pt;}")
          << QStringLiteral("h2") + family + QStringLiteral(" font-size: ") + views::fontSizeText(2)
            + QStringLiteral("pt;}")
          << QStringLiteral("body") + family + QStringLiteral(" font-size: ")
            + views::fontSizeText() + QStringLiteral("pt; background-image:url(")
            + views::cssBackgroundGraphic() + QStringLiteral("); background-color: #ffffff; }")
          << QStringLiteral("span { cursor: pointer;}") << QStringLiteral("div { cursor: pointer;}")
          << views::BreakLongWords << views::SearchHitRule << QStringLiteral("</style>")
          << QStringLiteral("</head><body>")
          << QStringLiteral("<h1>Suchergebnis für '") + esc(search)
            + QStringLiteral("' in Adressen</h1>");

    // Trimmed and in lower case, to be compared with the lower-case text of each address. If
    // nothing is left of it, every address matches, because any text contains the empty one.
    const QString match = records::trimBlanks(search).toLower();
    platform::HtmlDocument &document = platform::mainDocument();
    document.open();
    document.clear();
    for (const QString &line : std::as_const(lines))
        document.writeln(line);
    // Each address's search text and block are built in texts kept from one address to the
    // next.
    views::ChunkedList list(document, views::HitsPerChunk);
    int hits = 0;
    QString text;
    QString block;
    const auto field = [&block](const QString &value) { block += esc(value); };
    for (int i = 1; i <= upperBound(AddressRecords); ++i) {
        const AddressRecord &a = AddressRecords.at(i);
        const QString birthday
            = hasBirthday(a.Birthday) ? compute::FormatDateUser(a.Birthday) : QString();
        text.truncate(0);
        text += birthday;
        // The blanks keep neighbouring fields from running into one word. A search with a blank
        // can therefore match across two fields: the city "Ulm" followed by the company "Foto" is
        // found by "ulm foto".
        for (const QString *piece : { &a.Street, &a.City, &a.Company, &a.Country, &a.FirstName,
                 &a.LastName, &a.Nickname, &a.Note, &a.State, &a.Title, &a.ZipCode }) {
            text += u' ';
            text += *piece;
        }
        for (int k = 1; k <= 5; ++k) {
            // A label is searched only together with a number, so searching for a label does not
            // find addresses whose slot is empty.
            if (!a.Number.at(size_t(k)).isEmpty()) {
                text += u' ';
                text += a.Label.at(size_t(k));
                text += u' ';
                text += a.Number.at(size_t(k));
            }
        }
        for (int k = 1; k <= 4; ++k) {
            text += u' ';
            text += a.Custom.at(size_t(k));
        }
        // The fields may hold character references, so they are decoded before the comparison;
        // otherwise the characters behind a reference would not be found.
        if (!decodeCharacterReferences(text).toLower().contains(match))
            continue;
        ++hits;
        block.truncate(0);
        block += u"<b>";
        // Added directly and not through field, because the name is HTML already.
        block += nameHtml(i, true, true, true, true, false);
        block += u"</b>";
        if (!a.Street.isEmpty()) {
            block += u"<br>";
            field(a.Street);
        }
        if (!a.ZipCode.isEmpty() || !a.City.isEmpty()) {
            block += u"<br>";
            field(a.ZipCode);
            block += u' ';
            field(a.City);
        }
        if (!a.State.isEmpty()) {
            block += u"<br>";
            field(a.State);
        }
        if (!a.Country.isEmpty()) {
            block += u"<br>";
            field(a.Country);
        }
        if (hasBirthday(a.Birthday)) {
            block += u"<br>Geburtstag: ";
            field(birthday);
        }
        for (int k = 1; k <= 5; ++k) {
            if (!a.Number.at(size_t(k)).isEmpty()) {
                block += u"<br>";
                field(a.Label.at(size_t(k)));
                block += u": ";
                field(a.Number.at(size_t(k)));
            }
        }
        for (int k = 1; k <= 4; ++k) {
            if (!a.Custom.at(size_t(k)).isEmpty()) {
                block += u"<br>";
                // The labels count from 0 and the record's custom slots from 1, hence k - 1.
                field(settings::CustomLabels.at(size_t(k - 1)));
                block += u": ";
                field(a.Custom.at(size_t(k)));
            }
        }
        block += u"<br>";
        block += noteHtml(a.Note);
        const QString id = QStringLiteral("address_") + QString::number(i);
        // Hits are marked before addIdToTags is called, so the text it receives already contains
        // the marking spans. The height is taken from the marked text too, as that is what the
        // page shows.
        QString shown = highlightEscaped(block, search, views::SearchHitOpening);
        const double height = list.metrics().paragraphHeight(shown);
        list.addBlock(QStringLiteral("<p>\n<span id='") + id + QStringLiteral("'>\n")
                + compute::addIdToTags(shown, id) + QStringLiteral("\n</span></p>"),
            height);
    }
    list.close();
    // The count comes at the end of the page because it is known only after the last address has
    // been compared.
    document.writeln(QStringLiteral("<h1>") + QString::number(hits)
        + QStringLiteral(" Datensätze gefunden</h1>"));
    document.writeln(u"</body></html>");
    document.close();
    views::pageWindow().setBusyPointer(false);
}

// ---- actions ---------------------------------------------------------------------------

void readTicks(const platform::PageEvent &event)
{
    // Must be the same prefix as in the ids that the list page writes for its boxes.
    static const QString prefix = QStringLiteral("checkAddress_");
    // Only boxes that are in the page are taken over; addresses hidden by the filter keep the
    // Selected they had.
    for (const platform::FormElementState &element : event.formElements) {
        if (!element.id.startsWith(prefix))
            continue;
        bool ok = false;
        const int index = element.id.mid(prefix.size()).toInt(&ok);
        // The index comes from the page, so it is checked against the records before use; 0 is
        // refused, as the scratch record has no box.
        if (ok && index >= 1 && index <= upperBound(AddressRecords))
            AddressRecords[index].Selected = element.checked ? -1 : 0;
    }
}

void addressClicked(qint32 addressIndex)
{
    if (addressIndex < 1 || addressIndex > upperBound(AddressRecords))
        return;
    // The dialog learns which address to edit from this shared variable, so it has to be set
    // before the call.
    CurrentAddressIndex = addressIndex;
    run(addressListServices().AdressInput);
    // After a cancel the page stays as it is, with its scroll position and ticks.
    if (AddressInputCancelled)
        return;
    redraw();
    // The edited address's row, found by its id in the redrawn page.
    const qint32 id
        = addressListServices().savedAddressId ? addressListServices().savedAddressId() : 0;
    // Saving and sorting may have moved the address, so its old index cannot be used. An id of 0
    // means that nothing was saved, and an address that the filter now hides has no row to scroll
    // to.
    for (int i = 1; id != 0 && i <= upperBound(AddressRecords); ++i) {
        if (AddressRecords.at(i).Id == id && AddressRecords.at(i).ListRow > 0) {
            scrollTo(QStringLiteral("checkAddress_%1").arg(i));
            break;
        }
    }
}

// Goes to the letter row, whose id the list page builds from the initial.
void letterClicked(const QChar &letter)
{
    redraw();
    scrollTo(QStringLiteral("position_") + letter);
}

void telLetterClicked(const QChar &letter)
{
    redraw();
    const QChar lower = letter.toLower();
    for (int i = 1; i <= upperBound(AddressRecords); ++i) {
        // Takes the first drawn address with that initial and scrolls to its own row, not to the
        // letter row. ListRow is current because the redraw has just set it.
        if (AddressRecords.at(i).ListRow > 0 && initialOf(i).toLower() == lower) {
            scrollTo(QStringLiteral("checkAddress_%1").arg(i));
            return;
        }
    }
}

void selectAllClicked()
{
    // Ticks only what the category filter shows; ticks on hidden addresses are neither set nor
    // removed.
    for (int i = 1; i <= upperBound(AddressRecords); ++i) {
        if (isShown(AddressRecords.at(i)))
            AddressRecords[i].Selected = -1;
    }
    drawList();
}

void selectNoneClicked()
{
    // Unlike selecting all, this includes the addresses hidden by the filter, so none remains
    // ticked unseen.
    for (int i = 1; i <= upperBound(AddressRecords); ++i)
        AddressRecords[i].Selected = 0;
    drawList();
}

// Carries out the chosen action on the ticked addresses. It returns false only when the question
// before deleting is not confirmed; leaving one of the other dialogs returns true.
bool executeActionClicked(const platform::PageEvent &event)
{
    // A failed write leaves the addresses in memory as they were.
    const QList<AddressRecord> before = AddressRecords;
    // The copy was taken before the ticks were read, so a restore also brings back the old
    // Selected values. The page is redrawn only after a successful write.
    auto saveOrRestore = [&before] {
        if (saveAndReload())
            drawList();
        else
            AddressRecords = before;
    };
    const platform::FormElementState *select = event.formElement(0, 2);
    const int action = select ? select->selectedIndex : 0;
    auto clearTicks = [] {
        for (int i = 1; i <= upperBound(AddressRecords); ++i)
            AddressRecords[i].Selected = 0;
    };
    if (action == 0) {
        if (ui::MsgBox(QStringLiteral("Ausgewählte Datensätze löschen?"), ui::Buttons::OkCancel,
                ui::Icon::Question, QStringLiteral("Löschen"))
            != ui::Answer::Ok)
            return false;
        // Read only after the confirmation, so a declined question leaves the records untouched,
        // and before the deletion, which goes by Selected.
        readTicks(event);
        records::DeleteSelectedAddresses();
        clearTicks();
        drawList();
    } else if (action == 1) {
        // The current filter serves as the preset and as the sign for "nothing chosen": if it
        // comes back unchanged, whether by cancelling or by picking the same category, no address
        // is altered.
        SelectedAddressCategory = AddressCategoryFilter;
        run(addressListServices().Select_Category);
        if (SelectedAddressCategory == AddressCategoryFilter)
            return true;
        readTicks(event);
        for (int i = 1; i <= upperBound(AddressRecords); ++i) {
            if (AddressRecords.at(i).Selected)
                AddressRecords[i].Category = SelectedAddressCategory;
            // The tick is cleared in the same pass, so the records are written without it.
            AddressRecords[i].Selected = 0;
        }
        saveOrRestore();
    } else if (action == 2) {
        CurrentAddressIndex = 0;
        // The dialog shows the scratch record's options: here the defaults.
        presetBirthdayOptions(AddressRecords[0]);
        // Set beforehand so that the dialog has to report success itself; with an unset callback
        // the action counts as cancelled.
        DialogCancelled = true;
        run(addressListServices().Birthday_Options);
        if (DialogCancelled)
            return true;
        readTicks(event);
        // The chosen options are taken from the scratch record. The loop starts at 1, so that
        // record is never itself a target.
        const AddressRecord source = AddressRecords.at(0);
        for (int i = 1; i <= upperBound(AddressRecords); ++i) {
            AddressRecord &a = AddressRecords[i];
            if (a.Selected) {
                // Only the display and reminder options are copied; the birthday itself stays that
                // of each address.
                a.BirthdayColor = source.BirthdayColor;
                a.BirthdayLong = source.BirthdayLong;
                a.BirthdayShort = source.BirthdayShort;
                a.BirthdayDaysBefore = source.BirthdayDaysBefore;
            }
            a.Selected = 0;
        }
        saveOrRestore();
    }
    return true;
}

void showCategoryClicked(const platform::PageEvent &event)
{
    const platform::FormElementState *select = event.formElement(0, 0);
    const int k = select ? select->selectedIndex : 0;
    const QStringList &categories = settings::AddressCategories;
    // Position 0 is "Alle" and clears the filter; position k stands for category k - 1. With four
    // entries, positions 1 to 3 are accepted, as the page offers them, and anything beyond leaves
    // filter and page alone.
    if (k <= 0)
        AddressCategoryFilter.clear();
    else if (k - 1 < categories.size() - 1)
        AddressCategoryFilter = categories.at(k - 1);
    else
        return;
    // A new filter starts without ticks. Otherwise an address ticked before and hidden now would
    // be caught by the next action, since readTicks does not reach it.
    for (int i = 1; i <= upperBound(AddressRecords); ++i)
        AddressRecords[i].Selected = 0;
    drawList();
}

} // namespace addresses
