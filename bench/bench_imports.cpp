// Times the import readers on the largest files they accept: delimited text of the size
// limit (about 64 MB, quoted fields with line breaks) and an older-format calendar text of
// 10,000 records. The aim is a few seconds at most, with progress reported all along.

#include "benchtiming.h"
#include "exchange/csvreader.h"
#include "exchange/rmdimport.h"

#include <QCoreApplication>
#include <QString>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    // Rows of a mail program's export, repeated up to the size limit.
    const QString row = QStringLiteral(
        "\"Frau\",\"Hannelore\",\"Krämer\",\"Krämer & Co. KG\",\"Lindenallee 7\",\"50667\","
        "\"Köln\",\"0221 987654\",\"h.kraemer@example.de\",\"21.07.1968\",\"zwei\r\nZeilen\"\r\n");
    const qsizetype rows = exchange::MaxImportFileSize / (row.size() + 8);
    const QString csv = row.repeated(rows);
    int reports = 0;
    const bench::Timing parse = bench::time(
        3, [&reports] { reports = 0; },
        [&] {
            exchange::parseDelimited(
                csv, QLatin1Char(','), int(rows) + 1, [&reports](qint64, qint64) {
                    ++reports;
                    return true;
                });
        });
    bench::row("CSV " + std::to_string(rows) + " Zeilen (64 MB) lesen", parse.median, 5000);
    bench::row("CSV Fortschrittsmeldungen", reports, 0, "");

    const QByteArray bytes = csv.toUtf8();
    const bench::Timing decode = bench::time(
        3, [] {}, [&] { exchange::decodeImportBytes(bytes, nullptr); });
    bench::row("CSV Zeichensatz erkennen und dekodieren", decode.median, 1000);

    const QString rmd = QStringLiteral("<record>\r\n<color=255>\r\n<date=24.12.1970>\r\n"
                                       "<active_day=monday>\r\n<active_week=2>\r\n"
                                       "Heute ist der <day>. <b>Fest</b>\r\n</record>\r\n")
                            .repeated(exchange::MaxRmdRecords);
    const bench::Timing older = bench::time(
        3, [] {}, [&] { exchange::importRmdText(rmd, 1); });
    bench::row("RMD 10000 Datensätze lesen", older.median, 1000);
    return 0;
}
