#pragma once

// The record search: every calendar record whose text or summary shows the search text, one
// small table per record with its dates, category, summary and text, the hits highlighted,
// and the number of records found.

#include <QString>

namespace views {

struct PageMetrics;

// Draws the search for mainwindow::SearchString.
void SearchText();
// The estimated height of one record's table on the search pages (the record search, the
// calendar part of the global search), its margin included: its category, summary and text
// as they are written.
double recordHitHeight(
    const PageMetrics &metrics, QStringView category, QStringView summary, QStringView text);
// The menu command "&Suchen in Ereignissen": asks for the text, then searches.
void Edit_search_Click();

// The text a reader sees of a piece of HTML: tags left out (each one ends a word, so no hit
// runs across a tag), character references turned into their characters.
QString visibleText(const QString &html);
// The visible characters are written into buffers of their final size; false appends them one
// by one (the tests compare both).
extern bool VisibleTextShortWays;
// Whether the visible text holds the search text, letter case aside.
bool showsText(const QString &html, const QString &search);
// Marks every hit of the search text (letter case aside) in the visible text of the HTML
// with a yellow span (or the opening given, which the page's style sheet makes yellow),
// keeping each hit's own letters. A hit never starts or ends inside a
// character reference or a tag, so "&amp;" or "&nbsp;" stay whole; the search text is
// taken literally (markup, quotes and "&" in it are text to find).
QString highlightVisible(const QString &html, const QString &search,
    const QString &open = QStringLiteral("<span style=\"color:black; background-color:yellow;\">"));

} // namespace views
