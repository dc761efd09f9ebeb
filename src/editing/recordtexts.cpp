/*
 * Builds the HTML page for the editor's previews and the placeholder tags that its insert menus
 * offer. The fixed menus come from tables of captions, tag openings and formats, which
 * placeholderTag joins into complete tags; they are built once and then shared. The combined
 * entries work differently: their captions and formats come from the language texts, and
 * combinedTag puts a tag together from a source number and an entry number. Those numbers are
 * positions in combinedSources and FillCombinedMenus, so the order of both lists matters.
 */
#include "editing/recordtexts.h"

#include "compute/daylists.h"
#include "records/calendarrecord.h"
#include "settings/languagetables.h"
#include "views/stylesheets.h"

#include <QRegularExpression>

namespace editing {

namespace {

const QChar Quote = u'"';

// A record colour as it may stand in the body's text attribute: "#" and six hexadecimal
// digits; anything else (a hand-edited file) gives black.
QString colourAttribute(const QString &colour)
{
    // Anchored at both ends, so a colour name such as "red" or a short form such as "#fff" falls
    // back to black.
    static const QRegularExpression valid(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    return valid.match(colour).hasMatch() ? colour : QStringLiteral("#000000");
}

// A date format as it may stand inside the tag's double quotes: literal text that the
// format quotes ("KW "ww) is written character by character behind a backslash instead,
// which the date format reads the same way.
QString attributeFormat(const QString &format)
{
    QString out;
    bool quoted = false;
    for (const QChar ch : format) {
        // A quote only switches the state and is not copied, since it would end the tag's
        // attribute. If the closing quote is missing, everything up to the end counts as literal.
        if (ch == Quote) {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            out += u'\\';
        out += ch;
    }
    return out;
}

// Captions contain umlauts and are therefore read as UTF-8; the tag arrives complete.
InsertEntry entry(const char *caption, const QString &tag)
{
    return { QString::fromUtf8(caption), tag };
}

// Carries an empty tag and stands between the groups of the calculations menu.
InsertEntry separator()
{
    return { QStringLiteral("-"), QString() };
}

// The date sources of the date menus: caption and tag opening.
struct Source
{
    const char *caption;
    const char *opening;
};
constexpr Source StartSource { "Start Datum", "<start_date format=" };
constexpr Source EndSource { "End Datum", "<end_date format=" };
constexpr Source NextSource { "Nächste Fälligkeit", "<next_occurrence format=" };
constexpr Source LastSource { "Vorherige Fälligkeit", "<last_occurrence format=" };

// A date menu: one submenu per source, each with the same format entries.
InsertMenu dateMenu(const char *caption, std::initializer_list<Source> sources,
    std::initializer_list<std::pair<const char *, const char *>> formats)
{
    // Every source is combined with every format: the "Tag" menu, with four sources and six
    // formats, yields 24 entries in four submenus. The menu's own entry list stays empty.
    InsertMenu menu { QString::fromUtf8(caption), {}, {} };
    for (const Source &source : sources) {
        InsertMenu submenu { QString::fromUtf8(source.caption), {}, {} };
        for (const auto &[formatCaption, format] : formats)
            submenu.entries << entry(formatCaption,
                placeholderTag(QLatin1String(source.opening), QLatin1String(format)));
        menu.submenus << submenu;
    }
    return menu;
}

QList<InsertMenu> buildMenus()
{
    QList<InsertMenu> menus;
    menus << InsertMenu { QStringLiteral("Zeit"),
        { entry("Start", placeholderTag(QStringLiteral("<start_time format="), "hh:mm")),
            entry("Ende", placeholderTag(QStringLiteral("<end_time format="), "hh:mm")) },
        {} };
    // The end date is a source only in this date menu; week, month, quarter and year offer the
    // start, next and last dates.
    menus << dateMenu("Tag", { StartSource, EndSource, NextSource, LastSource },
        { { "Tag im Monat(1-31)", "d" }, { "Tag im Monat (01-31)", "dd" },
            { "Wochentag (So=1, Sa=7)", "w" }, { "Wochentag (So-Sa)", "ddd" },
            { "Wochentag (Sonntag,...)", "dddd" }, { "Tag im Jahr (1-366)", "y" } });
    menus << dateMenu(
        "Woche", { StartSource, NextSource, LastSource }, { { "Woche (1-53)", "ww" } });
    menus << dateMenu("Monat", { StartSource, NextSource, LastSource },
        { { "Monat (1-12)", "m" }, { "Monat (01-12)", "mm" }, { "Monat (Jan-Dez)", "mmm" },
            { "Monat (Januar...)", "mmmm" } });
    menus << dateMenu(
        "Quartal", { StartSource, NextSource, LastSource }, { { "Quartal (1-4)", "q" } });
    menus << dateMenu("Jahr", { StartSource, NextSource, LastSource },
        { { "Jahr (00-99)", "yy" }, { "Jahr (z.b. 1972)", "yyyy" } });

    // The spans between the record's dates and today.
    struct Span
    {
        const char *opening;
        const char *names[5]; // captions for days, weeks, months, years, full years
        bool worded; // offers the day count as words too
    };
    // The names of a span must stand in the same order as the formats array below, since both are
    // read with the same index.
    const Span spans[] = {
        { "<before_start format=",
            { "Tage vor Start Datum", "Wochen vor Start Datum", "Monate vor Start Datum",
                "Jahre vor Start Datum (geht bis 1)", "ganze Jahre vor Start Datum (geht bis 0)" },
            false },
        { "<after_start format=",
            { "Tage nach Start Datum", "Wochen nach Start Datum", "Monate nach Start Datum",
                "Jahre nach Start Datum (beginnt bei 1)",
                "ganze Jahre nach Start Datum (beginnt bei 0)" },
            false },
        { "<before_next_occurrence format=",
            { "Tage vor nächster Fälligkeit", "Wochen vor nächster Fälligkeit",
                "Monate vor nächster Fälligkeit", "Jahre vor nächster Fälligkeit",
                "ganze Jahre vor nächster Fälligkeit" },
            true },
        { "<after_last_occurrence format=",
            { "Tage seit vorheriger Fälligkeit", "Wochen seit vorheriger Fälligkeit",
                "Monate seit vorheriger Fälligkeit", "Jahre seit vorheriger Fälligkeit",
                "ganze Jahre seit vorheriger Fälligkeit" },
            false },
        { "<before_end format=",
            { "Tage vor End Datum", "Wochen vor End Datum", "Monate vor End Datum",
                "Jahre vor End Datum", "ganze Jahre vor End Datum" },
            true },
    };
    const char *formats[] = { "days", "weeks", "months", "years", "full_years" };
    InsertMenu calculations { QStringLiteral("Berechnungen"), {}, {} };
    bool first = true;
    for (const Span &span : spans) {
        // Placed before each group but the first, so the menu neither begins nor ends with a
        // separator.
        if (!first)
            calculations.entries << separator();
        first = false;
        const QString opening = QLatin1String(span.opening);
        calculations.entries << entry(span.names[0], placeholderTag(opening, "days"));
        // The cut relies on the first caption beginning with the four letters "Tage"; a worded
        // span with another beginning would lose the wrong characters. The space after the word
        // stays in the rest and separates it from the bracket.
        if (span.worded) {
            // "Tage vor …" becomes "Tage (text) vor …" and "Tage (Text) vor …".
            const QString rest = QString::fromUtf8(span.names[0]).mid(4);
            calculations.entries << InsertEntry { QStringLiteral("Tage (text)") + rest,
                placeholderTag(opening, QStringLiteral("days"), QStringLiteral("lcase")) };
            calculations.entries << InsertEntry { QStringLiteral("Tage (Text)") + rest,
                placeholderTag(opening, QStringLiteral("days"), QStringLiteral("ucase")) };
        }
        // Starts at 1 because the days entry was added above, where its worded variants can follow
        // it directly.
        for (int i = 1; i < 5; ++i)
            calculations.entries << entry(
                span.names[i], placeholderTag(opening, QLatin1String(formats[i])));
    }
    menus << calculations;

    // Dawn and dusk take a value and go through placeholderTag; the other entries are fixed tags
    // without attributes.
    menus << InsertMenu { QStringLiteral("Astronomisches"),
        { entry("Morgendämmerung Beginn z.B. 05:10",
              placeholderTag(QStringLiteral("<dawn value="), QStringLiteral("1"))),
            entry("Sonnenaufgang: z.B. 06:32", QStringLiteral("<sunrise />")),
            entry("Sonnenuntergang: z.B. 20:10", QStringLiteral("<sunset />")),
            entry("Abendämmerung Ende: z.B. 21:00",
                placeholderTag(QStringLiteral("<dusk value="), QStringLiteral("1"))),
            entry("Tageslänge: z.B. 16 h 10 m", QStringLiteral("<length_of_day />")),
            entry("Mondaufgang: z.B. 06:32", QStringLiteral("<moonrise />")),
            entry("Monduntergang: z.B. 20:10", QStringLiteral("<moonset />")),
            entry("Ort", QStringLiteral("<location />")) },
        {} };
    return menus;
}

} // namespace

// The colour and the icon come from the working copy, not from the argument, so the page fits only
// text that belongs to element 0. The text goes in as HTML, with its markup taking effect.
QString previewPage(const QString &renderedText)
{
    const records::CalendarRecord &copy = records::CalendarRecords.at(0);
    QString page = QStringLiteral("<html><head><style type=\"text/css\"></style></head>"
                                  "<body text=\"");
    // The string before it ends inside the open text attribute, and the quote added here closes
    // it. Only a checked colour may stand in this place.
    page += colourAttribute(copy.Color) + Quote;
    // The font name stands in single quotes because the style attribute itself is enclosed in
    // double quotes.
    page += QStringLiteral(" style=\"font-size:") + views::fontSizeText()
        + QStringLiteral("pt; font-family: '") + views::cssFontName()
        + QStringLiteral("',helvetica,arial,sans-serif;  'margin:0px'\">");
    page += QStringLiteral("<div style=\"position:absolute; top:0px; left:0px;\"");
    const QString icon = compute::IconHtml(0);
    // The div tag is still open at this point, so both branches must supply its closing bracket;
    // an icon then comes before the text.
    page += icon.isEmpty() ? QStringLiteral(">") : QStringLiteral(">") + icon;
    page += renderedText;
    page += QStringLiteral("</div></body></html>");
    return page;
}

// Takes the display text as it stands in the working copy and renders nothing itself, so an edit
// shows only once that field has been brought up to date.
QString BuildTextPreview()
{
    return previewPage(records::CalendarRecords.at(0).DisplayText);
}

QString BuildSummaryPreview()
{
    return previewPage(records::CalendarRecords.at(0).DisplaySummary);
}

// Joins "<start_time format=" and "hh:mm" into <start_time format="hh:mm" />. The value is not
// changed, so it must contain no double quote; formats from the language texts pass through
// attributeFormat first for that reason.
QString placeholderTag(const QString &opening, const QString &value)
{
    return opening + Quote + value + Quote + QStringLiteral(" />");
}

// The worded day counts use this form, for example <before_end format="days" text="lcase" />.
QString placeholderTag(const QString &opening, const QString &value, const QString &textValue)
{
    return opening + Quote + value + Quote + QStringLiteral(" text=") + Quote + textValue + Quote
        + QStringLiteral(" />");
}

// Built on the first call; the reference stays valid from then on and later calls return the same
// list.
const QList<InsertMenu> &placeholderMenus()
{
    static const QList<InsertMenu> menus = buildMenus();
    return menus;
}

// Here the tag field holds only an opening, not a complete tag as in the menus above. Position 0
// is the start date, 1 the end date, 2 the next and 3 the last occurrence; another order would
// change what combinedTag returns for a number.
const QList<InsertEntry> &combinedSources()
{
    static const QList<InsertEntry> sources {
        { QString::fromUtf8(StartSource.caption), QLatin1String(StartSource.opening) },
        { QString::fromUtf8(EndSource.caption), QLatin1String(EndSource.opening) },
        { QString::fromUtf8(NextSource.caption), QLatin1String(NextSource.opening) },
        { QString::fromUtf8(LastSource.caption), QLatin1String(LastSource.opening) },
    };
    return sources;
}

QString combinedPlaceholderCaption()
{
    return QStringLiteral("4.1.");
}

// Returns exactly CombinedEntryCount captions, the position of each being the entry number for
// combinedTag.
QStringList FillCombinedMenus()
{
    QStringList captions;
    for (int n = 0; n < CombinedEntryCount; ++n) {
        const QString example = settings::ReadLanguageText(QStringLiteral("texts-insert-combined"),
            QString::number(n) + QStringLiteral("-example"));
        // The first missing example ends the reading. Skipping it instead would move later
        // captions forward, and they would no longer match the numbers of their formats. With
        // examples 0, 1 and 3 present, only 0 and 1 are used.
        if (example.isEmpty())
            break;
        captions << example;
    }
    while (captions.size() < CombinedEntryCount)
        captions << combinedPlaceholderCaption();
    return captions;
}

// Gives an empty string for a number out of range and for an entry without a format, so a caller
// must expect to have nothing to insert. That can also happen with an entry that has only the
// fallback caption.
QString combinedTag(int source, int entry)
{
    if (source < 0 || source >= combinedSources().size() || entry < 0
        || entry >= CombinedEntryCount)
        return QString();
    // Reads the format under the same number as the caption, but with the ending "-text" instead
    // of "-example". Blanks around it are removed, so a text of blanks alone counts as no format.
    const QString format = settings::ReadLanguageText(
        QStringLiteral("texts-insert-combined"), QString::number(entry) + QStringLiteral("-text"))
                               .trimmed();
    if (format.isEmpty())
        return QString();
    return placeholderTag(combinedSources().at(source).tag, attributeFormat(format));
}

} // namespace editing
