#include "settings/recenttexts.h"

#include "settings/settings.h"

namespace settings {

void AddRecentEventText(const QString &text)
{
    const QString entry = text.trimmed();
    // Entries end with "|"; a piece after the last "|" is no entry and stays where it is.
    const qsizetype lastBar = SettingEventRecentTexts.lastIndexOf(u'|');
    const QStringList entries
        = lastBar < 0 ? QStringList() : SettingEventRecentTexts.left(lastBar).split(u'|');
    const QString tail = SettingEventRecentTexts.mid(lastBar + 1);

    QStringList kept { entry };
    for (const QString &existing : entries) {
        if (existing != entry)
            kept.append(existing);
    }
    QString list;
    for (const QString &existing : kept)
        list += existing + u'|';
    list += tail;

    // At most ten entries: cut after the tenth "|".
    qsizetype bars = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i) == u'|' && ++bars == 10) {
            list.truncate(i + 1);
            break;
        }
    }
    SettingEventRecentTexts = list;
    SaveSettings();
}

} // namespace settings
