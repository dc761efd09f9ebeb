/*
 * Joins random RTF fragments into 3000 strings and feeds them to RtfToHtml, RtfToPlainText and
 * readRtf. The results of the first two are dropped, so getting through them is the whole check.
 * The editor's side is compared: writeRtf turns the first document back into RTF, a second
 * document reads that, and both plain texts must agree.
 */
#include "diary/richtext_ui.h"
#include "diary/rtfhtml.h"
#include "diary/rtfplaintext.h"
#include <QRandomGenerator>
#include <QTextDocument>
#include <gtest/gtest.h>
// Random pieces of damaged RTF: every reader gets through them, and what the editor's
// writer makes of a document reads back to the same text.
TEST(RtfRandom, DamagedPiecesAreReadAndWrittenBack)
{
    // Pieces are joined without separators, so \fs followed by x reads as the control word \fsx,
    // and a group opened by {\fonttbl may stay open to the end.
    const char *pieces[] = { "{", "}", "\\", "\\b", "\\b0", "\\par", "\\pard", "\\plain", "\\qc",
        "\\qr", "\\super", "\\sub", "\\nosupersub", "\\cf1", "\\cf999", "\\f0", "\\f-5", "\\fs",
        "\\fs-99", "\\u", "\\u-3", "\\u99999", "\\uc5", "\\'", "\\'e", "\\'ZZ", "\\bin", "\\bin5 ",
        "\\*", "\\pntext", "\\listtext", "\\pnlvlblt", "\\pntxta", "{\\fonttbl", "{\\colortbl",
        "\\red300", ";", "x", " ", "\r\n", "<", ">", "&", "<img src='a'>", "<a href='", "\\tab",
        "\\line", "\\bullet", "\\strike0", "\\ul", "\\ulnone", "\\i", "\\~", "\\-", "\\\n", "\\up3",
        "\\dn2", "\\pn", "{\\*\\pn\\pndec", "\\ls1", "\\pict", "\\'80", "\\'00", "\x01" };
    const int n = sizeof(pieces) / sizeof(pieces[0]);
    // The fixed seed repeats the same strings on each run, so a failing one comes up again.
    QRandomGenerator rng(12345);
    for (int round = 0; round < 3000; ++round) {
        QString rtf = QStringLiteral("{\\rtf1");
        const int len = rng.bounded(300);
        for (int i = 0; i < len; ++i)
            rtf += QString::fromLatin1(pieces[rng.bounded(n)]);
        diary::RtfToHtml(rtf);
        diary::RtfToHtml(rtf, QStringLiteral("+CR+F=12-FF"));
        diary::RtfToPlainText(rtf);
        QTextDocument doc;
        diary::readRtf(&doc, rtf);
        QTextDocument again;
        diary::readRtf(&again, diary::writeRtf(&doc));
        QString a = again.toPlainText(), b = doc.toPlainText();
        if (a != b) {
            // Hexadecimal code units show differences in characters that print as nothing.
            QString ha, hb;
            for (QChar c : a)
                ha += QString::number(c.unicode(), 16) + ' ';
            for (QChar c : b)
                hb += QString::number(c.unicode(), 16) + ' ';
            ADD_FAILURE() << rtf.toStdString() << "\n"
                          << ha.toStdString() << "\n"
                          << hb.toStdString();
        }
        if (HasFailure())
            break;
    }
    // The base size is kept for later conversions: the next test starts without one.
    diary::RtfToHtml(QString(), QStringLiteral("+F=0"));
}
