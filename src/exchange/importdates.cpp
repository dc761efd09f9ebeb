#include "exchange/importdates.h"

#include <QDate>
#include <QRegularExpression>

namespace exchange {

namespace {

int monthOfName(const QString &name)
{
    static const char *const names[] = { "januar", "februar", "märz", "april", "mai", "juni",
        "juli", "august", "september", "oktober", "november", "dezember" };
    QString n = name.toLower();
    if (n.endsWith(QLatin1Char('.')))
        n.chop(1);
    if (n == QLatin1String("jänner") || n == QLatin1String("jän"))
        return 1;
    if (n == QLatin1String("maerz"))
        return 3;
    if (n.size() < 3)
        return 0;
    for (int m = 0; m < 12; ++m) {
        const QString full = QString::fromUtf8(names[m]);
        if (full == n || (n.size() >= 3 && full.startsWith(n)))
            return m + 1;
    }
    return 0;
}

int fullYear(const QString &digits)
{
    const int y = digits.toInt();
    if (digits.size() <= 2)
        return y < 30 ? 2000 + y : 1900 + y;
    return y;
}

} // namespace

std::optional<platform::OleDate> parseImportDate(const QString &text)
{
    static const QRegularExpression time(QStringLiteral("\\s+\\d{1,2}:\\d{2}(:\\d{2})?$"));
    static const QRegularExpression numeric(
        QStringLiteral("^(\\d{1,2})\\.\\s*(\\d{1,2})\\.\\s*(\\d{2}|\\d{4})$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    static const QRegularExpression named(
        QStringLiteral("^(\\d{1,2})\\.\\s*([^\\d\\s.]+\\.?)\\s*(\\d{2}|\\d{4})$"));
    QString t = text.trimmed();
    t.remove(time);
    int y = 0;
    int m = 0;
    int d = 0;
    QRegularExpressionMatch match;
    if ((match = numeric.match(t)).hasMatch()) {
        d = match.captured(1).toInt();
        m = match.captured(2).toInt();
        y = fullYear(match.captured(3));
    } else if ((match = iso.match(t)).hasMatch()) {
        y = match.captured(1).toInt();
        m = match.captured(2).toInt();
        d = match.captured(3).toInt();
    } else if ((match = named.match(t)).hasMatch()) {
        d = match.captured(1).toInt();
        m = monthOfName(match.captured(2));
        y = fullYear(match.captured(3));
    } else {
        return std::nullopt;
    }
    if (y < platform::MinYear || y > platform::MaxYear || !QDate::isValid(y, m, d))
        return std::nullopt;
    return platform::fromQDate(QDate(y, m, d));
}

} // namespace exchange
