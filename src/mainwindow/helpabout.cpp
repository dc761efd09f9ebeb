/*
 * Serves the two help commands: one hands the help page beside the program to the desktop through
 * a replaceable opener, the other builds an HTML page and writes it into the main document. The
 * opener and the tooltip handler are kept in function statics and start out empty, so both are
 * tested before use. The About page takes its font, size and background picture from the settings,
 * and these texts pass through the css helpers before they reach the style rules. HelpFile is
 * filled on first use if start-up has not set it.
 */
#include "mainwindow/helpabout.h"

#include "mainwindow/viewdispatcher.h"
#include "platform/folders.h"
#include "platform/htmldocument.h"
#include "platform/messages.h"
#include "platform/oledate.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QVersionNumber>
#include <cmath>

namespace mainwindow {

QString HelpFile;

namespace {

// The function static is built at the first call, so a setter may run at any time, even before
// this file's globals are initialised. An empty opener means that none has been set.
UrlOpener &urlOpener()
{
    static UrlOpener opener;
    return opener;
}

std::function<void(const QString &)> &tooltipHandler()
{
    static std::function<void(const QString &)> handler;
    return handler;
}

// Setting texts go into the page's style: characters that could end the rule or the page are
// dropped, and the url() is escaped so that it stays one value.
QString cssSafe(const QString &text)
{
    QString out;
    for (const QChar ch : text)
        if (!QStringLiteral("'\"<>{};\\").contains(ch) && ch.unicode() >= 0x20)
            out += ch;
    return out;
}

QString cssUrl(const QString &text)
{
    QString out;
    for (const QChar ch : cssSafe(text)) {
        if (ch == QLatin1Char('(') || ch == QLatin1Char(')') || ch == QLatin1Char(' '))
            out += QLatin1Char('\\');
        out += ch;
    }
    return out;
}

// Font sizes are written with a point whatever the system's decimal sign, so that 10.5
// stays 10.5.
QString cssSize(double size)
{
    QString text = QString::number(std::round(size * 1000) / 1000, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString escapeHtml(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

void setHelpFilePath()
{
    HelpFile = platform::programFolder() + QStringLiteral("/help/index.html");
}

void setUrlOpener(UrlOpener opener)
{
    urlOpener() = std::move(opener);
}

void setPageTooltipHandler(std::function<void(const QString &text)> handler)
{
    tooltipHandler() = std::move(handler);
}

// The tests run from left to right: the opener is called only when the file exists and an opener
// is set. A missing file, no opener and an opener that returns false therefore all end in the same
// message, which names the path tried.
void Help_Content_Click()
{
    if (HelpFile.isEmpty())
        setHelpFilePath();
    const bool opened
        = QFileInfo(HelpFile).isFile() && urlOpener() && urlOpener()(QUrl::fromLocalFile(HelpFile));
    if (!opened)
        ui::MsgBox(QStringLiteral("Die Hilfe konnte nicht geöffnet werden: ") + HelpFile,
            ui::Buttons::Ok, ui::Icon::Exclamation);
}

QString aboutPageText(const QString &programFile)
{
    // The font name stands between single quotes in the rules below, so cssSafe has to take quotes
    // out of it; a name with an apostrophe loses it.
    const QString font = cssSafe(settings::SettingHTMLFontName.trimmed());
    const QString size = cssSize(settings::SettingHTMLFontSize);
    const QString folder = platform::programFolder();
    QStringList lines {
        QStringLiteral("<html><head>"),
        QStringLiteral("<title></title>"),
        QStringLiteral("<style type=\"text/css\">"),
        QStringLiteral("<!--"),
        QStringLiteral("body { font-family: '") + font
            + QStringLiteral("',helvetica,arial,sans-serif; font-size: ") + size
            + QStringLiteral("pt; background-image:url(")
            + cssUrl(settings::SettingHTMLBackgroundGraphic)
            + QStringLiteral("); background-color: #ffffff; }"),
        QStringLiteral("table { font-family: '") + font
            + QStringLiteral("',helvetica,arial,sans-serif; font-size: ") + size
            + QStringLiteral("pt; background-color: #ffffff; }"),
        QStringLiteral("-->"),
        QStringLiteral("</style>"),
        QStringLiteral("</head><body>"),
        QStringLiteral("<div style=\"text-align: center;\">"),
        QStringLiteral("<table cellpadding=\"2\" cellspacing=\"2\" border=\"0\" "
                       "style=\"text-align: left; width: 100%;\">"),
        QStringLiteral("<tbody>"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td style=\"vertical-align: top;\"><img src=\"")
            + escapeHtml(folder + QStringLiteral("/graphics/Logo-CorvessaZT.png"))
            + QStringLiteral("\" title=\"Corvessa ZT - Logo, für dieses Programm gezeichnet\" "
                             "alt=\"\" style=\"width: 231px; height: 158px;\"></td>"),
    };
    // Only the cell with version and date depends on the program file. If the path names no file,
    // the row closes with the logo alone and the table stays well formed.
    const QFileInfo file(programFile);
    if (file.isFile()) {
        // Parsing the version gives three numbers whatever the length of the text, since missing
        // parts count as 0: "2.5" is shown as "2.5.0".
        const QVersionNumber version = QVersionNumber::fromString(QStringLiteral(CORVESSA_VERSION));
        const QString date = platform::Format(
            platform::fromQDateTime(file.lastModified()), QStringLiteral("ddddd"));
        lines << QStringLiteral("<td style=\"vertical-align: top;\">Version ")
                + QString::number(version.majorVersion()) + QLatin1Char('.')
                + QString::number(version.minorVersion()) + QLatin1Char('.')
                + QString::number(version.microVersion()) + QStringLiteral(" - ") + date
                + QStringLiteral("<br><br><b>Corvessa ZT</b><br>Persönlicher Organizer: "
                                 "Kalender, Adressen, Tagebuch und Notizen.</td>");
    }
    lines << QStringLiteral("</tr>") << QStringLiteral("</tbody>") << QStringLiteral("</table>")
          << QStringLiteral("<p>Fragen und Anregungen zum Programm sind willkommen; die Hilfe "
                            "(Menü Hilfe, Inhalt) beschreibt alle Funktionen.</p>")
          << QStringLiteral("<p>Dank an alle, die das Programm mit ihren Hinweisen besser "
                            "gemacht haben.</p>")
          << QStringLiteral("<p>Corvessa ZT verwendet Qt (Qt Widgets, Qt WebEngine, Qt "
                            "Multimedia, Qt PDF) und libzip. Alle Bilder, Klänge und Texte "
                            "des Programms sind für Corvessa ZT selbst erstellt.</p>")
          << QStringLiteral("</div></body></html>");
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Replaces the document in a fixed order: open, clear, write, close. DisplayMode 99 has no case in
// pageCalendar, so the paging keys leave this page alone.
void Help_About_Click()
{
    // The page is neither laid out nor recorded: the window keeps the arrangement of the
    // page before it, and back returns past it.
    DisplayMode = 99;
    if (tooltipHandler())
        tooltipHandler()(QString());
    platform::HtmlDocument &document = platform::mainDocument();
    document.open();
    document.clear();
    const QString text = aboutPageText(QCoreApplication::applicationFilePath());
    // The text ends with a line break, which would give an empty last piece; SkipEmptyParts drops
    // it.
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        document.writeln(line);
    document.close();
}

} // namespace mainwindow
