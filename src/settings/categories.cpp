/*
 * Gives both category lists their built-in element 0 at program start, so neither is empty before
 * settings are read.
 */
#include "settings/categories.h"

namespace settings {

namespace {

CategoryEntry notFiled()
{
    CategoryEntry entry;
    entry.Name = QStringLiteral("Nicht abgelegt");
    return entry;
}

} // namespace

QList<CategoryEntry> EventCategories { notFiled() };
QList<NoteCategoryEntry> NoteCategories { NoteCategoryEntry { QStringLiteral("Nicht abgelegt") } };

} // namespace settings
