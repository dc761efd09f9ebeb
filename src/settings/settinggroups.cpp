/*
 * Moves the numbered groups of settings, and the home location, between global variables and a
 * settings store. A member of a group is stored under a name with its index at the end, and a
 * group whose length varies has no stored count: reading goes up from the first index and stops at
 * the first member whose probe value is empty. Each save of such a group therefore has to remove
 * the members left behind its new end, or the next load would pick them up again. Loads rebuild
 * their variables and fill in defaults where too little is stored. An import works on stores
 * alone, merging one into another, and reaches the variables by a later load.
 */
#include "settings/ranges.h"
#include "settings/settings.h"
#include "settings/settingsinternal.h"

#include "platform/clock.h"

#include <QTimeZone>

#include <algorithm>
#include <vector>

namespace settings {

// The three special-day lists run parallel: index i in each belongs to the same set. Element 0 is
// a placeholder that is neither loaded nor saved.
QList<qint32> SpecialDaysBackColors { 0 };
QList<qint32> SpecialDaysTextColors { 0 };
QStringList SpecialDaysStrings { QString() };
QStringList AddressColumns { QString() };
QStringList AddressCategories { QStringLiteral("Nicht abgelegt") };
std::array<QString, 4> CustomLabels;
std::array<qint16, 21> ToolbarIconFlags {};

// Holds an element from the start, so that the home location at index 0 exists before any load.
QList<LocationRecord> Locations { LocationRecord {} };
// The number of elements kept behind the home location; loadHomeLocation sizes Locations from it.
qint32 CityCount = 0;

// Asks the computer's own time zone, not the home location's coordinates or hours. In a zone
// without daylight time the answer is false all year.
bool summerTimeAt(const QDateTime &moment)
{
    return QTimeZone::systemTimeZone().isDaylightTime(moment);
}

namespace internal {

namespace {

const QString NotFiled = QStringLiteral("Nicht abgelegt");
// A list entry rather than a category: loadAddressCategories appends it and saveAddressCategories
// leaves it out.
const QString EditCategories = QStringLiteral("Kategorien bearbeiten...");

// The index follows without padding or separator: "NoteCategory" and 3 give "NoteCategory3".
QString member(const char *name, int index)
{
    return QString::fromLatin1(name) + QString::number(index);
}

// An empty probe counts as no member, even if the member's other values are stored.
bool hasMember(const SettingsStore &store, const char *probe, int index)
{
    return !readText(store, member(probe, index), QString()).isEmpty();
}

// Removes the stored members behind a group's end, as long as their probe value is there,
// so that the next load ends where the group ends now.
void removeStale(
    SettingsStore &store, int firstStale, const char *probe, const std::vector<const char *> &names)
{
    // Stops at the first index without a probe value. If five members were stored and three are
    // kept, counting from 1, it starts at 4, removes 4 and 5 and ends at 6.
    for (int i = firstStale; hasMember(store, probe, i); ++i) {
        for (const char *name : names)
            store.remove(member(name, i));
    }
}

// A group of one text per member, from the first index up to the first empty member.
QStringList readTextGroup(
    const SettingsStore &store, const char *name, int first, const QString &element0)
{
    // The list is never empty. From first 1, element0 stays in front of what is read; from first
    // 0, a stored member 0 takes its place. A size of 1 thus means that nothing was stored or,
    // from first 0, member 0 at most, which callers use as their sign to give defaults.
    QStringList list { element0 };
    // With members 1, 2 and 4 stored and 3 empty, the list ends after 2; member 4 is not reached.
    for (int i = first;; ++i) {
        const QString text = readText(store, member(name, i), QString());
        if (text.isEmpty())
            break;
        if (i == 0)
            list[0] = text;
        else
            list.append(text);
    }
    return list;
}

// A group whose length the user changes: the names of each member's values, the one whose
// presence makes the member, and the first member's index.
struct VariableGroup
{
    const char *probe;
    // 0 where element 0 is stored too, 1 where it is a fixed or unused entry that the load
    // supplies itself.
    int first;
    // Includes the probe itself, so that removing a member also removes the value that makes it
    // count as present.
    std::vector<const char *> values;
};

const std::vector<VariableGroup> &variableGroups()
{
    // Built once and kept, so the addresses of its elements stay valid; groupOf hands them out and
    // takeHeldValues compares groups by them.
    static const std::vector<VariableGroup> groups = {
        { "SpecialDaysBackColor", 1,
            { "SpecialDaysBackColor", "SpecialDaysTextColor", "SpecialDaysString" } },
        { "AddressListColumns", 1, { "AddressListColumns" } },
        { "NoteCategory", 0, { "NoteCategory" } },
        { "EventCategory", 0,
            { "EventCategory", "EventCategoryColor", "EventCategoryDisplay", "EventCategoryIcon",
                "EventCategoryAdd" } },
        { "AddressCategory", 1, { "AddressCategory" } },
    };
    return groups;
}

// The group whose member the value name is (one of its values' names followed by an index),
// or none.
const VariableGroup *groupOf(const QString &name)
{
    for (const VariableGroup &group : variableGroups()) {
        for (const char *value : group.values) {
            const QLatin1String prefix(value);
            // The size check also turns away the bare name without an index, for which the digit
            // test below would hold trivially on an empty rest.
            if (name.size() <= prefix.size() || !name.startsWith(prefix, Qt::CaseInsensitive))
                continue;
            const QStringView index = QStringView(name).mid(prefix.size());
            // Only digits may follow, which keeps apart names that begin alike:
            // "EventCategoryColor3" leaves "Color3" after "EventCategory" and is passed over, then
            // leaves "3" after "EventCategoryColor" and matches.
            if (std::all_of(index.begin(), index.end(), [](QChar c) { return c.isDigit(); }))
                return &group;
        }
    }
    return nullptr;
}

} // namespace

// Changes the store given as settings, not the variables; these follow only when that store is
// loaded. Old members have to be cleared before the file's values are copied, or the clearing
// would remove the new ones.
void takeHeldValues(const SettingsStore &file, SettingsStore &settings)
{
    // A group the file holds replaces the group: it is read from the file alone.
    QList<const VariableGroup *> held;
    for (const VariableGroup &group : variableGroups()) {
        // The first member decides: a file with "NoteCategory1" but no "NoteCategory0" does not
        // hold the group, and its member 1 is skipped below.
        if (hasMember(file, group.probe, group.first)) {
            held.append(&group);
            // Clears the group from its first index. Otherwise a file with two categories,
            // imported over five, would leave the last three standing behind its own.
            removeStale(settings, group.first, group.probe, group.values);
        }
    }
    for (const QString &name : file.names()) {
        // Members of a group the file does not hold would be mixed into the group as it stands.
        const VariableGroup *group = groupOf(name);
        if (group && !held.contains(group))
            continue;
        // A name listed without a value is removed, so that a later load finds nothing there and
        // takes the default.
        if (const std::optional<QString> text = file.value(name))
            settings.setValue(name, *text);
        else
            settings.remove(name);
    }
}

void loadSpecialDays(const SettingsStore &store)
{
    // Starts afresh, as the loop appends and a second load would otherwise double the sets.
    SpecialDaysBackColors = { 0 };
    SpecialDaysTextColors = { 0 };
    SpecialDaysStrings = { QString() };
    // Red 199, green 243 and blue 65, together 4322247.
    constexpr qint32 defaultBack = 199 + 256 * 243 + 65536 * 65;
    for (int i = 1; hasMember(store, "SpecialDaysBackColor", i); ++i) {
        SpecialDaysBackColors.append(
            readInt32(store, member("SpecialDaysBackColor", i), defaultBack));
        SpecialDaysTextColors.append(readInt32(store, member("SpecialDaysTextColor", i), 0));
        SpecialDaysStrings.append(readText(store, member("SpecialDaysString", i), QString()));
    }
    // Only the placeholder is there, so one set without days is added: after a load, index 1
    // exists in all three lists.
    if (SpecialDaysBackColors.size() == 1) {
        SpecialDaysBackColors.append(defaultBack);
        SpecialDaysTextColors.append(0);
        SpecialDaysStrings.append(QString());
    }
}

void saveSpecialDays(SettingsStore &store)
{
    // The back colours set the number of sets; where one of the other lists is shorter, 0 or an
    // empty text is stored in its place.
    const int last = int(SpecialDaysBackColors.size()) - 1;
    for (int i = 1; i <= last; ++i) {
        writeNumber(store, member("SpecialDaysBackColor", i), SpecialDaysBackColors.at(i));
        writeNumber(store, member("SpecialDaysTextColor", i),
            i < SpecialDaysTextColors.size() ? SpecialDaysTextColors.at(i) : 0);
        store.setValue(member("SpecialDaysString", i),
            i < SpecialDaysStrings.size() ? SpecialDaysStrings.at(i) : QString());
    }
    removeStale(store, last + 1, "SpecialDaysBackColor",
        { "SpecialDaysBackColor", "SpecialDaysTextColor", "SpecialDaysString" });
}

void loadAddressColumns(const SettingsStore &store)
{
    AddressColumns = readTextGroup(store, "AddressListColumns", 1, QString());
    // Size 1 means no column is stored; the four defaults then take indexes 1 to 4.
    if (AddressColumns.size() == 1)
        AddressColumns << QStringLiteral("Name") << QStringLiteral("Adresse")
                       << QStringLiteral("Typ") << QStringLiteral("Telefon/Email/Url");
}

void saveAddressColumns(SettingsStore &store)
{
    const int last = int(AddressColumns.size()) - 1;
    // An empty column name would end the group there at the next load, hiding the columns after
    // it.
    for (int i = 1; i <= last; ++i)
        store.setValue(member("AddressListColumns", i), AddressColumns.at(i));
    removeStale(store, last + 1, "AddressListColumns", { "AddressListColumns" });
}

void loadNoteCategories(const SettingsStore &store)
{
    const QStringList names = readTextGroup(store, "NoteCategory", 0, NotFiled);
    NoteCategories.clear();
    // A single stored category counts as none: it gives way to the two defaults, whatever its
    // name.
    if (names.size() <= 1) {
        NoteCategories
            = { NoteCategoryEntry { NotFiled }, NoteCategoryEntry { QStringLiteral("Privat") } };
        return;
    }
    for (const QString &name : names)
        NoteCategories.append(NoteCategoryEntry { name });
}

void saveNoteCategories(SettingsStore &store)
{
    const int last = int(NoteCategories.size()) - 1;
    // Index 0 is stored here as well, unlike in the address groups.
    for (int i = 0; i <= last; ++i)
        store.setValue(member("NoteCategory", i), NoteCategories.at(i).Name);
    removeStale(store, last + 1, "NoteCategory", { "NoteCategory" });
}

void loadEventCategories(const SettingsStore &store)
{
    CategoryEntry element0;
    element0.Name = NotFiled;
    // Element 0 is there before the loop, which overwrites it if member 0 is stored and appends
    // from member 1 on.
    EventCategories = { element0 };
    for (int i = 0; hasMember(store, "EventCategory", i); ++i) {
        CategoryEntry entry;
        entry.Name = readText(store, member("EventCategory", i), QString());
        entry.ShowEverywhere = readInt16(store, member("EventCategoryDisplay", i), 1);
        entry.Icon = readText(store, member("EventCategoryIcon", i), QString());
        // "none" is how saveEventCategories writes an empty icon; in memory an entry without an
        // icon has an empty text.
        if (entry.Icon == QLatin1String("none"))
            entry.Icon.clear();
        entry.Color = readInt32(store, member("EventCategoryColor", i), 0);
        entry.AddCategory = readInt16(store, member("EventCategoryAdd", i), 1);
        if (i == 0)
            EventCategories[0] = entry;
        else
            EventCategories.append(entry);
    }
    // Reached with nothing stored or with member 0 alone; five categories are added to make six. A
    // stored member 0 keeps its colour, icon and AddCategory, while its name and ShowEverywhere
    // are set anew.
    if (EventCategories.size() == 1) {
        // Element 0 keeps what it was read with; a stored member 0 alone is renamed.
        EventCategories[0].Name = NotFiled;
        EventCategories[0].ShowEverywhere = 1;
        for (const char *name : { "Geburtstag", "Termin", "Namenstag", "Jahrestag", "Sonstiges" }) {
            CategoryEntry entry;
            entry.Name = QString::fromUtf8(name);
            entry.ShowEverywhere = 1;
            entry.AddCategory = 0;
            EventCategories.append(entry);
        }
    }
}

void saveEventCategories(SettingsStore &store)
{
    const int last = int(EventCategories.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        const CategoryEntry &entry = EventCategories.at(i);
        store.setValue(member("EventCategory", i), entry.Name);
        writeNumber(store, member("EventCategoryColor", i), entry.Color);
        writeNumber(store, member("EventCategoryDisplay", i), entry.ShowEverywhere);
        store.setValue(member("EventCategoryIcon", i),
            entry.Icon.isEmpty() ? QStringLiteral("none") : entry.Icon);
        writeNumber(store, member("EventCategoryAdd", i), entry.AddCategory);
    }
    removeStale(store, last + 1, "EventCategory",
        { "EventCategory", "EventCategoryColor", "EventCategoryDisplay", "EventCategoryIcon",
            "EventCategoryAdd" });
}

void loadAddressCategories(const SettingsStore &store)
{
    AddressCategories = readTextGroup(store, "AddressCategory", 1, NotFiled);
    // Has to be tested before the closing entry is appended, as the size is never 1 after that.
    // The defaults make nine entries: "Nicht abgelegt", seven categories and the closing entry.
    if (AddressCategories.size() == 1)
        AddressCategories << QStringLiteral("Allgemein") << QStringLiteral("Privat")
                          << QStringLiteral("Firma") << QStringLiteral("Freunde")
                          << QStringLiteral("Verwandte") << QStringLiteral("VIP")
                          << QStringLiteral("Sonstiges");
    AddressCategories.append(EditCategories);
}

void saveAddressCategories(SettingsStore &store)
{
    // The last entry is the "Kategorien bearbeiten..." of the category lists.
    const int last = int(AddressCategories.size()) - 2;
    // With nine entries last is 7: 1 to 7 are written, and neither element 0 nor the closing entry
    // is.
    for (int i = 1; i <= last; ++i)
        store.setValue(member("AddressCategory", i), AddressCategories.at(i));
    // For a list of one entry last is -1; the max makes the removal start at 1, the group's first
    // stored index, instead of 0.
    removeStale(store, std::max(last, 0) + 1, "AddressCategory", { "AddressCategory" });
}

void loadCustomLabels(const SettingsStore &store)
{
    // Labels are numbered from 1 for the user: index 0 defaults to "Feld1", index 3 to "Feld4".
    // The number of labels is fixed, so nothing stale can remain.
    for (int i = 0; i < 4; ++i)
        CustomLabels[i] = readText(
            store, member("CustomLabel", i), QStringLiteral("Feld") + QString::number(i + 1));
}

void saveCustomLabels(SettingsStore &store)
{
    for (int i = 0; i < 4; ++i)
        store.setValue(member("CustomLabel", i), CustomLabels[i]);
}

void loadToolbarFlags(const SettingsStore &store)
{
    // Flag 19 is read as a plain number, so that the mark 99 can be told from a flag; 99 is also
    // its default, so a store without it shows every button.
    for (int i = 0; i < 21; ++i)
        ToolbarIconFlags[i] = i == 19 ? readInt16(store, member("ShowIconNew", i), 99)
                                      : readCheckBox(store, member("ShowIconNew", i), 1);
    // 99 marks flags stored before the toolbar had all its buttons: all are shown.
    if (ToolbarIconFlags[19] == 99)
        ToolbarIconFlags.fill(1);
    else
        ToolbarIconFlags[19] = ToolbarIconFlags[19] != 0 ? 1 : 0;
}

void saveToolbarFlags(SettingsStore &store)
{
    // After a load flag 19 is 0 or 1, so saving replaces the mark 99 and the next load keeps the
    // user's choice of buttons.
    for (int i = 0; i < 21; ++i)
        writeNumber(store, member("ShowIconNew", i), ToolbarIconFlags[i]);
}

void loadHomeLocation(const SettingsStore &store)
{
    // Needs CityCount to be set beforehand. A count of 3 gives four elements, a negative one still
    // leaves the home location. Growing or shrinking the list keeps the elements that still fit.
    Locations.resize(std::max(CityCount, 0) + 1);
    LocationRecord &home = Locations[0];
    home.LongitudeDegrees = readInt16(store, QStringLiteral("LongitudeDegrees"), 8);
    home.LongitudeMinutes = readInt16(store, QStringLiteral("LongitudeMinutes"), 40);
    home.LongitudeSeconds = readInt16(store, QStringLiteral("LongitudeSeconds"), 55);
    home.LongitudeDirection
        = readText(store, QStringLiteral("LongitudeDirection"), QStringLiteral("O"));
    home.LatitudeDegrees = readInt16(store, QStringLiteral("LatitudeDegrees"), 50);
    home.LatitudeMinutes = readInt16(store, QStringLiteral("LatitudeMinutes"), 6);
    home.LatitudeSeconds = readInt16(store, QStringLiteral("LatitudeSeconds"), 44);
    home.LatitudeDirection
        = readText(store, QStringLiteral("LatitudeDirection"), QStringLiteral("N"));
    // A place no place on earth has would change every sun and moon time of the pages.
    home.DifferenceToGMT
        = float(GMTDifferenceHours.nearest(readFloat(store, QStringLiteral("DifferenceToGMT"), 1)));
    // A stored height of 12000 becomes 9000, one of -800 becomes -500.
    home.HeightAboutSeaLevel
        = float(HeightMetres.nearest(readFloat(store, QStringLiteral("HeightAboutSeaLevel"), 27)));
    home.LocationName
        = readText(store, QStringLiteral("LocationName"), QStringLiteral("Frankfurt (Main)"));
    // Worked out from the clock at each load, -1 for summer time and 0 otherwise. It is not read
    // from the store, and saveHomeLocation does not write it.
    home.SummerTime = summerTimeAt(platform::Clock::now()) ? -1 : 0;
}

void saveHomeLocation(SettingsStore &store)
{
    // An empty list gets a default record first, as element 0 is read next.
    if (Locations.isEmpty())
        Locations.append(LocationRecord {});
    const LocationRecord &home = Locations.at(0);
    writeNumber(store, QStringLiteral("LongitudeDegrees"), home.LongitudeDegrees);
    writeNumber(store, QStringLiteral("LongitudeMinutes"), home.LongitudeMinutes);
    writeNumber(store, QStringLiteral("LongitudeSeconds"), home.LongitudeSeconds);
    store.setValue(QStringLiteral("LongitudeDirection"), home.LongitudeDirection);
    writeNumber(store, QStringLiteral("LatitudeDegrees"), home.LatitudeDegrees);
    writeNumber(store, QStringLiteral("LatitudeMinutes"), home.LatitudeMinutes);
    writeNumber(store, QStringLiteral("LatitudeSeconds"), home.LatitudeSeconds);
    store.setValue(QStringLiteral("LatitudeDirection"), home.LatitudeDirection);
    store.setValue(QStringLiteral("DifferenceToGMT"), realText(home.DifferenceToGMT, 7));
    store.setValue(QStringLiteral("HeightAboutSeaLevel"), realText(home.HeightAboutSeaLevel, 7));
    store.setValue(QStringLiteral("LocationName"), home.LocationName);
}

} // namespace internal

} // namespace settings
