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
          << QStringLiteral("a:visited { color:#0000FF; }");
    return rules;
}

QStringList searchRules(bool withDiv)
{
    QStringList rules { control("button"), cell("td { vertical-align: top; font-family: '"),
        heading("h1", 4), heading("h2", 2), body(), QStringLiteral("span { cursor: pointer;}") };
    if (withDiv)
        rules << QStringLiteral("div { cursor: pointer;}");
    return rules;
}

QStringList editRules()
{
    return { control("button"), control("select"), control("option"),
        cell("td { white-space: nowrap; vertical-align: top; font-family: '"),
        cell("th { vertical-align: top; font-family: '"), heading("h1", 2), body(),
        QStringLiteral("span { cursor: pointer;}"),
        headline("div.headline { font-family: '", "pt; font-weight:bold; text-align:center;}"),
        QStringLiteral("img { border: none; cursor: pointer;}"),
        QStringLiteral("a:visited { color:#0000FF; }") };
}

} // namespace views
