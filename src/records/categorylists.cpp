#include "records/categorylists.h"

#include "platform/messages.h"
#include "records/calendarrecord.h"
#include "records/scanner.h"
#include "settings/categories.h"
#include "settings/settings.h"

#include <QSet>

namespace records {

namespace {

// Names that differ only in surrounding blanks or letter case are the same category.
template <typename Entry> bool listHolds(const QList<Entry> &list, const QString &name)
{
    const QString wanted = trimBlanks(name).toLower();
    for (const Entry &entry : list) {
        if (trimBlanks(entry.Name).toLower() == wanted)
            return true;
    }
    return false;
}

void reportExisting(bool silent)
{
    if (!silent)
        ui::MsgBox(QStringLiteral("Kategorie schon vorhanden"));
}

bool isUnfiled(const QString &category)
{
    return category.toLower() == QLatin1String("nicht abgelegt");
}

} // namespace

void AddEventCategory(const QString &name, bool silent, bool noSave)
{
    if (listHolds(settings::EventCategories, name)) {
        reportExisting(silent);
        return;
    }
    settings::CategoryEntry entry;
    entry.Name = trimBlanks(name);
    entry.ShowEverywhere = 1;
    settings::EventCategories.append(entry);
    if (!noSave)
        settings::SaveSettings();
}

void AddNoteCategory(const QString &name, bool silent, bool noSave)
{
    if (listHolds(settings::NoteCategories, name)) {
        reportExisting(silent);
        return;
    }
    settings::NoteCategoryEntry entry;
    entry.Name = trimBlanks(name);
    settings::NoteCategories.append(entry);
    if (!noSave)
        settings::SaveSettings();
}

void CollectEventCategories()
{
    // A calendar holds few categories in many records: each name is looked at once, and
    // the list's names are brought to their compared form once, not once per record.
    QSet<QString> held;
    for (const settings::CategoryEntry &entry : settings::EventCategories)
        held.insert(trimBlanks(entry.Name).toLower());
    QSet<QString> seen;
    for (int i = 1; i <= upperBound(CalendarRecords); ++i) {
        const QString &category = CalendarRecords.at(i).Category;
        if (category.isEmpty() || seen.contains(category))
            continue;
        seen.insert(category);
        if (isUnfiled(category))
            continue;
        const QString wanted = trimBlanks(category).toLower();
        if (held.contains(wanted))
            continue;
        AddEventCategory(category, true, true);
        held.insert(wanted);
    }
    settings::SaveSettings();
}

qint16 FindEventCategory(const QString &name)
{
    const QString wanted = name.toLower();
    qint16 found = 0;
    for (int i = 0; i < settings::EventCategories.size(); ++i) {
        if (settings::EventCategories.at(i).Name.toLower() == wanted)
            found = qint16(i);
    }
    return found;
}

qint16 EventCategoryIndex(qint32 recordIndex)
{
    if (recordIndex < 1 || recordIndex > upperBound(CalendarRecords))
        return 0;
    // Letter case is ignored as when categories are added, which merges names that differ
    // only in case: a record keeps the colour and icon of its category either way.
    const QString wanted = CalendarRecords.at(recordIndex).Category.toLower();
    qint16 found = 0;
    for (int i = 1; i < settings::EventCategories.size(); ++i) {
        if (settings::EventCategories.at(i).Name.toLower() == wanted)
            found = qint16(i);
    }
    return found;
}

} // namespace records
