#include "diary/rtfplaintext.h"

#include "diary/rtftokenizer.h"

#include <QVector>

namespace diary {

QString RtfToPlainText(const QString &rtf)
{
    QString out;
    out.reserve(rtf.size() / 2);
    QVector<bool> skipped { false };
    // The list mark of a paragraph ("\pntext" group): the symbol font's bullet is byte B7.
    QVector<bool> listMark { false };
    // Cells are kept apart by a tab, rows by a line end; the tab of a cell is written when
    // more text of its row follows, so a row ends without one.
    int cellsToSeparate = 0;
    auto write = [&](const QString &text) {
        if (cellsToSeparate > 0) {
            out += QString(cellsToSeparate, u'\t');
            cellsToSeparate = 0;
        }
        out += text;
    };
    RtfTokenizer tokenizer(rtf);
    RtfToken t;
    while (tokenizer.next(t)) {
        const bool skip = skipped.last();
        switch (t.kind) {
        case RtfToken::GroupOpen:
            skipped.append(skip);
            listMark.append(listMark.last());
            break;
        case RtfToken::GroupClose:
            if (skipped.size() > 1) {
                skipped.removeLast();
                listMark.removeLast();
            }
            break;
        case RtfToken::Symbol:
            if (t.text == u"*")
                skipped.last() = true;
            break;
        case RtfToken::Text:
        case RtfToken::Char:
            if (skip)
                break;
            if (listMark.last() && t.text == QString(QChar(0x00B7)))
                write(QString(QChar(0x2022)));
            else
                write(t.text);
            break;
        case RtfToken::Word: {
            const QString &w = t.word;
            // A nested table's row ends inside the "\*" group of its properties.
            if (w == u"nesttableprops") {
                cellsToSeparate = 0;
                out += u'\n';
            }
            if (skip)
                break;
            if (w == u"par" || w == u"sect" || w == u"page" || w == u"row" || w == u"nestrow") {
                cellsToSeparate = 0;
                out += u'\n';
            } else if (w == u"cell" || w == u"nestcell") {
                // Many empty cells in a row are many tabs; a damaged text that never ends
                // its row gets no more than a line's worth.
                cellsToSeparate = std::min(cellsToSeparate + 1, 64);
            } else if (w == u"line")
                write(QStringLiteral("\n"));
            else if (w == u"tab")
                write(QStringLiteral("\t"));
            else if (w == u"emdash")
                write(QString(QChar(0x2014)));
            else if (w == u"endash")
                write(QString(QChar(0x2013)));
            else if (w == u"lquote")
                write(QString(QChar(0x2018)));
            else if (w == u"rquote")
                write(QString(QChar(0x2019)));
            else if (w == u"ldblquote")
                write(QString(QChar(0x201C)));
            else if (w == u"rdblquote")
                write(QString(QChar(0x201D)));
            else if (w == u"pntext" || w == u"listtext")
                listMark.last() = true;
            else if (w == u"bullet")
                write(QString(QChar(0x2022)));
            else if (w == u"fonttbl" || w == u"colortbl" || w == u"stylesheet" || w == u"info"
                || w == u"pict" || w == u"listtable" || w == u"listoverridetable" || w == u"rsidtbl"
                || w == u"generator" || w == u"header" || w == u"footer" || w == u"pgdsctbl"
                || w == u"xmlnstbl" || w == u"themedata" || w == u"latentstyles"
                || w == u"datastore" || w == u"colorschememapping" || w == u"nonesttables")
                skipped.last() = true;
            break;
        }
        }
    }
    return out;
}

} // namespace diary
