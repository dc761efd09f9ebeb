// A year of diary entries (365 entries of about 2 KB of RTF as the rich-text control writes
// them: fonts, colours, bold and italic runs, escapes, a list) converted to page HTML.
// Aim: under 50 ms.
//
//   cmake --build <dir> --target bench_rtfhtml && <dir>/bench/bench_rtfhtml

#include "benchtiming.h"
#include "diary/rtfhtml.h"

#include <QStringList>
#include <cstdio>

int main()
{
    QStringList entries;
    for (int day = 0; day < 365; ++day) {
        QString rtf = QStringLiteral(
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fswiss\\fcharset0 "
            "Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
            "\\viewkind4\\uc1\\pard\\f0\\fs20 ");
        int paragraph = 0;
        while (rtf.size() < 2048) {
            rtf += QStringLiteral(
                "Tag %1, Absatz %2: Heute war es \\b sch\\'f6n\\b0  und \\i "
                "warm\\i0 , \\cf1 rot\\cf0  \\'84gesagt\\'93 \\u8364? 12.\\par\r\n")
                       .arg(day)
                       .arg(++paragraph);
            if (paragraph % 4 == 0)
                rtf += QStringLiteral("{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0"
                                      "{\\pntxtb\\'B7}}\\fi-200\\li200 Punkt\\par\r\n\\pard ");
        }
        rtf += QStringLiteral("}\r\n");
        entries << rtf;
    }
    qsizetype bytes = 0;
    for (const QString &e : entries)
        bytes += e.size();
    qsizetype out = 0;
    const auto t = bench::time(
        15, [] {},
        [&] {
            out = 0;
            for (const QString &e : entries)
                out += diary::RtfToHtml(e).size();
        });
    std::printf("365 entries, %lld characters of RTF -> %lld of HTML: best %.1f ms, median %.1f ms "
                "(aim 50 ms)\n",
        static_cast<long long>(bytes), static_cast<long long>(out), t.best, t.median);
    return 0;
}
