#pragma once

// The event and note categories, kept with the settings and read by the record store, the
// views and the editors.

#include <QList>
#include <QString>

namespace settings {

struct CategoryEntry
{
    QString Name;
    qint32 Color = 0; // red in the low byte
    qint16 ShowEverywhere = 1; // exactly 1: listed in every view
    qint16 AddCategory = 0; // exactly 1: name put before the text outside the standard view
    QString Icon; // "" = none
    qint16 Selected = 0; // tick of the edit page; never stored
};

struct NoteCategoryEntry
{
    QString Name;
    qint16 Selected = 0;
};

// Element 0 is the built-in "Nicht abgelegt" in both lists.
extern QList<CategoryEntry> EventCategories;
extern QList<NoteCategoryEntry> NoteCategories;

} // namespace settings
