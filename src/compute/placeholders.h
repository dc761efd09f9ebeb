#pragma once

// The placeholder tags of record texts: spans of time between the day shown and a date of
// the record, the record's dates and times, today's sun, twilight and moon times at the home
// location, the home location's name, and links to web pages and mail addresses. A few HTML
// tags stay in the text; every other tag is removed.

#include "records/calendarrecord.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace compute {

// Evaluates one tag for records[index] shown for refDate: every copy of the tag in
// displayText is replaced by its value (or kept, for the remaining HTML tags, or removed),
// and every copy is removed from workText. Names are sought anywhere in the tag, letter
// case counting, in a fixed order; the first one found decides.
void ExpandPlaceholder(QList<records::CalendarRecord> &records, qint32 index,
    platform::OleDate refDate, QString &workText, QString &displayText, const QString &tag);

// A stored text's tags, read once for every time the text is shown: the text as a page may
// show it (platform::withoutActionAttributes) and, when its tags can be taken in order, the
// pieces between its named tags. Taken in order, the tags give the same text as
// ExpandPlaceholder tag by tag from the first "<" on when no tag holds a "<", no tag is a
// link or a start date and no value holds a "<".
class TextTemplate
{
public:
    explicit TextTemplate(const QString &stored);
    ~TextTemplate();
    TextTemplate(const TextTemplate &) = delete;
    TextTemplate &operator=(const TextTemplate &) = delete;

    const QString &shown() const { return m_shown; }
    // True when the text shows as shown() whatever the record and day: no named tag, and no
    // tag to remove.
    bool isWhole() const { return m_inOrder && m_whole; }
    // Whether shown() holds "[[".
    bool hasWikiLinks() const { return m_wikiLinks; }
    // Appends the text with its tags expanded for records[index] shown for refDate. False,
    // and out unchanged, when the tags are to be expanded one by one instead. mayHoldLinks
    // is set false when no "[" went into out (so no "[[" either).
    bool expand(const QList<records::CalendarRecord> &records, qint32 index,
        platform::OleDate refDate, QString &out, bool *mayHoldLinks = nullptr) const;

private:
    struct Piece;
    QString m_shown;
    std::vector<Piece> m_pieces;
    bool m_inOrder = false;
    bool m_whole = false;
    bool m_wikiLinks = false;
    bool m_brackets = false; // whether shown() holds a "["
};

// The template of a stored text, kept for the next time the same text is shown.
std::shared_ptr<const TextTemplate> textTemplate(const QString &stored);

} // namespace compute
