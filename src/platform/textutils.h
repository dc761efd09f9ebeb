#pragma once

// Small text operations shared by the page writers, editors and readers.

#include <QString>
#include <functional>
#include <optional>

namespace platform {

// "#" and six hexadecimal digits, red first, of a colour red + 256 x green + 65536 x blue.
// A system colour (highest byte set) keeps its lower three bytes.
QString ColorToHTML(qint32 color);
// Marks every hit of the search text (letter case ignored) that lies outside a tag and splits
// no character reference with a yellow span (or the opening given, which a page's style sheet
// makes yellow); each hit keeps its own letter case.
// The text with every unit case-folded as QString's search without regard to case folds it
// (so a plain search of the folded texts finds what that search finds, at the same places);
// false where the text holds a surrogate, whose folding depends on its pair.
bool caseFoldedUnits(QStringView text, QString &folded);
const QString &HighlightOpening();
QString HighlightSearchText(
    const QString &text, const QString &search, const QString &open = HighlightOpening());
// HighlightSearchText marks in one pass; false takes the general way, which inserts each mark
// into the growing text (the tests compare both).
extern bool HighlightShortWays;
// A title attribute "title='...'" for a tooltip made of a record text: line breaks become
// "&#13;", tags are removed, quotes escaped. A text that is only a line break gives "".
QString TitleAttribute(const QString &text);
// The text before its first NUL character, without blanks at both ends.
QString TrimNull(const QString &text);
// The text with its first character in upper case.
QString CapitalizeFirst(const QString &text);
// The text after the last path separator ("/" or "\"); the whole text when it holds none.
QString FileNameOfPath(const QString &path);
// Removes every tag ("<" up to the next ">"; a "<" that begins no markup is a less-than sign
// and stays) and collapses runs of blanks to one.
QString StripTags(const QString &text);
// StripTags takes the tags out in one pass where every "<" opens a tag and no tag holds
// another "<"; false takes them out tag by tag everywhere (the tests compare both).
extern bool StripTagsShortWays;
// Numeric character references ("&#321;", "&#x141;") turned into their characters; other
// text, and references that name no character, stay as they are.
QString decodeCharacterReferences(const QString &text);

// The choice of an icon file. The opener shows the file dialog for a request and answers
// the chosen path, or nullopt when it was cancelled.
struct FileDialogRequest
{
    QString title;
    QString initialFolder;
    QString fileName;
    QString filter; // "description|patterns|" pairs
};
using OpenFileDialog = std::function<std::optional<QString>(const FileDialogRequest &)>;
// Asks whether a current icon is to be removed ("Icon löschen?"), else lets the user pick a
// picture. Returns the new path, "" for none, or the current path when cancelled.
QString ChooseIcon(const QString &currentPath, const OpenFileDialog &openDialog);

} // namespace platform
