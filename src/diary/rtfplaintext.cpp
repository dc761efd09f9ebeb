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
                out += QChar(0x2022);
            else
                out += t.text;
            break;
        case RtfToken::Word: {
            if (skip)
                break;
            const QString &w = t.word;
            if (w == u"par" || w == u"line" || w == u"sect" || w == u"page")
                out += u'\n';
            else if (w == u"tab")
                out += u'\t';
            else if (w == u"emdash")
                out += QChar(0x2014);
            else if (w == u"endash")
                out += QChar(0x2013);
            else if (w == u"lquote")
                out += QChar(0x2018);
            else if (w == u"rquote")
                out += QChar(0x2019);
            else if (w == u"ldblquote")
                out += QChar(0x201C);
            else if (w == u"rdblquote")
                out += QChar(0x201D);
            else if (w == u"pntext" || w == u"listtext")
                listMark.last() = true;
            else if (w == u"bullet")
                out += QChar(0x2022);
            else if (w == u"fonttbl" || w == u"colortbl" || w == u"stylesheet" || w == u"info"
                || w == u"pict" || w == u"listtable" || w == u"listoverridetable" || w == u"rsidtbl"
                || w == u"generator" || w == u"header" || w == u"footer" || w == u"pgdsctbl"
                || w == u"xmlnstbl" || w == u"themedata" || w == u"latentstyles"
                || w == u"datastore" || w == u"colorschememapping")
                skipped.last() = true;
            break;
        }
        }
    }
    return out;
}

} // namespace diary
