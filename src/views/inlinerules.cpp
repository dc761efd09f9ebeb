#include "views/inlinerules.h"

#include "views/stylesheets.h"

namespace views {

namespace {

QString family()
{
    return cssFontName() + QStringLiteral("',helvetica,arial,sans-serif;");
}

QString control(const char *selector)
{
    return QLatin1String(selector) + QStringLiteral(" { font-family: '") + family()
        + QStringLiteral(" font-size: 8pt; height: 25px; }");
}

QString cell(const char *opening, double offset = 0)
{
    return QLatin1String(opening) + family() + QStringLiteral(" font-size:") + fontSizeText(offset)
        + QStringLiteral("pt;}");
}

QString heading(const char *tag, double offset)
{
    return QLatin1String(tag) + QStringLiteral(" { font-family: '") + family()
        + QStringLiteral(" font-size: ") + fontSizeText(offset) + QStringLiteral("pt;}");
}

QString body()
{
    return QStringLiteral("body { font-family: '") + family() + QStringLiteral(" font-size: ")
        + fontSizeText(0) + QStringLiteral("pt; background-image:url(") + cssBackgroundGraphic()
        + QStringLiteral("); background-color: #ffffff; }");
}

QString headline(const char *opening, const char *ending)
{
    return QLatin1String(opening) + family() + QStringLiteral(" font-size:") + fontSizeText(4)
        + QLatin1String(ending);
}

} // namespace

QStringList listRules(bool withHidden)
{
    QStringList rules { control("button"), control("select"), control("option") };
    if (withHidden)
        rules << QStringLiteral("tr.hidden { display:none; }");
    rules << cell("td { vertical-align: top; font-family: '")
          << cell("th { white-space:nowrap; vertical-align: top; font-family: '")
          << heading("h1", 2) << body() << QStringLiteral("span { cursor: pointer;}")
          << headline("span.headline { font-family: '", "pt; font-weight:bold; }")
          << QStringLiteral("a:visited { color:#0000FF; }") << BreakLongWords;
    return rules;
}

QStringList searchRules(bool withDiv)
{
    // The label column is a fifth of the width, so a value may shrink below its longest word;
    // pictures of diary entries and notes shrink to the width of the page.
    QStringList rules { control("button"), cell("td { vertical-align: top; font-family: '"),
        heading("h1", 4), heading("h2", 2), body(), QStringLiteral("span { cursor: pointer;}"),
        QStringLiteral("body { overflow-wrap: anywhere; }"),
        QStringLiteral("p img { max-width: 100%; height: auto; }") };
    if (withDiv)
        rules << QStringLiteral("div { cursor: pointer;}");
    return rules;
}

QStringList editRules()
{
    // Cells wrap at blanks where the page is too narrow to hold them on one line; a name in
    // the second column also inside a word, though not below 8em.
    return { control("button"), control("select"), control("option"),
        cell("td { white-space: normal; vertical-align: top; font-family: '"),
        cell("th { vertical-align: top; font-family: '"), heading("h1", 2), body(),
        QStringLiteral("span { cursor: pointer;}"),
        headline("div.headline { font-family: '", "pt; font-weight:bold; text-align:center;}"),
        QStringLiteral("img { border: none; cursor: pointer;}"),
        QStringLiteral("a:visited { color:#0000FF; }"), BreakLongWords,
        QStringLiteral("td:nth-child(2) { overflow-wrap: anywhere; min-width: 8em; }") };
}

} // namespace views
