#pragma once

// The rich-text control of the diary and notes editors: a QTextEdit that takes and gives
// its text as RTF of the kind the entries are stored in (fonts, sizes, colours, bold,
// italic, underline, strike, super- and subscript, alignment, bulleted and numbered lists,
// tables, tabs, any character of any code page its fonts name), and as plain text. The RTF
// it writes is what the page converter reads: font and colour tables first, one paragraph
// per line ending in "\par" (a table's cells in "\cell", its rows in "\row"), Windows-1252
// characters as "\'hh" and all others as "\uN?".

#include <QTextEdit>

class QTextCursor;
class QTextDocument;

namespace diary {

// Replaces the document's content by the RTF text (read as far as it goes).
void readRtf(QTextDocument *document, const QString &rtf);
// Inserts the RTF text's paragraphs at the cursor.
void insertRtf(QTextCursor &cursor, const QString &rtf);
// The document as RTF.
QString writeRtf(const QTextDocument *document);

class RichTextBox : public QTextEdit
{
    Q_OBJECT
public:
    explicit RichTextBox(QWidget *parent = nullptr);

    QString textRTF() const;
    void setTextRTF(const QString &rtf);
    // The text without formatting (paragraphs separated by "\n").
    QString text() const;

    // Formatting of the selection (or of what is typed next).
    void setSelBold(bool on);
    void setSelItalic(bool on);
    void setSelUnderline(bool on);
    void setSelStrikeThru(bool on);
    // 1 superscript, -1 subscript, 0 normal.
    void setSelCharOffset(int direction);
    void setSelColor(const QColor &color);
    void setSelFont(const QString &family, double pointSize);
    void setSelAlignment(Qt::Alignment alignment);
    void setSelBullet(bool on);
    // Replaces the selection by the text (at the caret when nothing is selected).
    void setSelText(const QString &text);
};

} // namespace diary
