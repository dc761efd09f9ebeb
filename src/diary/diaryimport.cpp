/*
 * Reads another diary file, merges its entries by day into a copy of the open diary and writes
 * that copy to the open diary's file. The reading functions work through the global password and
 * protection state, so ImportDiaryFile saves that state first and puts it back right after
 * reading. Entries for a new day are inserted in date order; for a day already present, their text
 * is converted to plain text and appended by appendPlainTextToRtf. The global DiaryRecords changes
 * only after the write has succeeded.
 */
#include "diary/diaryimport.h"

#include "diary/rtfplaintext.h"
#include "platform/cp1252.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "records/appstate.h"
#include "records/calendarrecord.h"
#include "records/diaryfile.h"
#include "records/filekind.h"
#include "records/openfilerefusal.h"
#include "records/protection.h"

#include <QFileInfo>
#include <algorithm>

namespace diary {

namespace {

void appendRtfText(QString &out, const QString &text)
{
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\n') {
            out += QStringLiteral("\\par\r\n");
        } else if (u == '\t') {
            out += QStringLiteral("\\tab ");
        } else if (u == '\\' || u == '{' || u == '}') {
            out += u'\\';
            // Backslash and braces would otherwise be read as RTF control signs and break the
            // group structure.
            out += c;
        } else if (u == '\r' || u < 0x20) {
            // Carriage returns go without a trace because the line feed already made the
            // paragraph: "\r\n" gives one break, not two.
            continue;
        } else if (u < 0x80) {
            out += c;
        } else {
            char byte = 0;
            if (platform::cp1252Byte(c, &byte))
                out += QStringLiteral("\\'%1").arg(uchar(byte), 2, 16, QLatin1Char('0'));
            else
                out += QStringLiteral("\\u%1?").arg(qint16(u));
        }
    }
}

platform::OleDate dayOf(platform::OleDate date)
{
    return platform::DatePartOnly(date);
}

} // namespace

QString appendPlainTextToRtf(const QString &rtf, const QString &plainText)
{
    QString added = QStringLiteral("\\par\r\n\\par\r\n\\pard\\plain ");
    appendRtfText(added, plainText);
    // The last closing brace ends the outermost group, and the addition has to stand before it to
    // belong to the document: "{\rtf1 A}" plus "B" ends in "B}". The reset in front of it keeps
    // the old entry's last formatting off the new text. A text without an RTF header, such as an
    // empty one, gets a group of its own.
    const qsizetype close = rtf.lastIndexOf(u'}');
    if (!rtf.trimmed().startsWith(u"{\\rtf") || close < 0)
        return QStringLiteral("{\\rtf1\\ansi ") + rtf + added + QStringLiteral("}");
    return rtf.left(close) + added + rtf.mid(close);
}

bool checkDiaryImportSource(const QString &path)
{
    // Each refusal tells its own reason, so callers only stop and add no message.
    if (platform::refuseUnreadableFile(path, QStringLiteral("Datei importieren")))
        return false;
    if (records::refuseImportOfOpenFile(
            path, records::OpenDataFile::Diary, QStringLiteral("Datei importieren")))
        return false;
    const QString kind = records::checkFileKind(path).kind;
    // A file that cannot be read has been told why.
    if (kind == QLatin1String("unreadable"))
        return false;
    if (kind != QLatin1String("diary")) {
        ui::MsgBox(
            QStringLiteral("Keine Corvessa Tagebuchdatei"), ui::Buttons::Ok, ui::Icon::Critical);
        return false;
    }
    return true;
}

bool ImportDiaryFile(const QString &path, const std::function<void(int, int)> &progress,
    const std::function<void()> &mergeDone)
{
    if (!checkDiaryImportSource(path))
        return false;
    // Reading the file overwrites these globals with the other file's values. Without the restore,
    // the open diary would afterwards be written with a foreign password or protection.
    const records::Flag encrypted = records::DiaryEncrypted;
    QString password = records::DiaryPassword;
    const bool loaded = records::DiaryLoaded;
    auto restore = [&] {
        records::DiaryEncrypted = encrypted;
        records::DiaryPassword = password;
        records::DiaryLoaded = loaded;
    };

    const QString text = records::Get_diaryXMLFile(path);
    // Has to be read before restore(), while the flag still describes the imported file.
    const bool fileProtected = records::DiaryEncrypted != records::False;
    QList<records::DiaryRecord> imported;
    const bool read = !text.isEmpty() && records::Get_diaryXMLRecords(text, imported)
        && records::Get_diaryXMLData(imported, 1, records::upperBound(imported));
    restore();
    if (!read) {
        ui::MsgBox(QStringLiteral("Fehler beim Import!"), ui::Buttons::Ok, ui::Icon::Critical);
        return false;
    }
    const int n = records::upperBound(imported);
    // A diary without entries adds nothing: the open diary's file stays as it is.
    if (n == 0) {
        ui::MsgBox(QStringLiteral(" 0 Datensätze importiert!"));
        return false;
    }
    if (fileProtected && encrypted == records::False && n > 0
        && ui::MsgBox(QStringLiteral("Die Einträge der Datei sind verschlüsselt, das geöffnete "
                                     "Tagebuch ist es nicht.\r\nSie werden unverschlüsselt "
                                     "gespeichert. Trotzdem importieren?"),
               ui::Buttons::YesNo, ui::Icon::Exclamation, QStringLiteral("Tagebuch importieren"))
            != ui::Answer::Yes)
        return false;

    QList<records::DiaryRecord> merged = records::DiaryRecords;
    // The search and the sort below start one behind the first element, so slot 0 must exist even
    // in an empty diary.
    if (merged.isEmpty())
        merged.append(records::DiaryRecord());
    for (int i = 1; i <= n; ++i) {
        if (progress)
            progress(i, n);
        const records::DiaryRecord &entry = imported.at(i);
        // Compares days without the time. Imported entries already merged are searched too, so two
        // entries of one day in the file also end up as one.
        const auto same
            = std::find_if(merged.begin() + 1, merged.end(), [&](const records::DiaryRecord &e) {
                  return dayOf(e.EntryDate) == dayOf(entry.EntryDate);
              });
        if (same != merged.end()) {
            same->RTFText = appendPlainTextToRtf(same->RTFText, RtfToPlainText(entry.RTFText));
            continue;
        }
        merged.append(entry);
        // Slot 0 stays out of the sort, and entries of the same day keep their order.
        std::stable_sort(merged.begin() + 1, merged.end(),
            [](const records::DiaryRecord &a, const records::DiaryRecord &b) {
                return dayOf(a.EntryDate) < dayOf(b.EntryDate);
            });
    }
    if (mergeDone)
        mergeDone();
    for (records::DiaryRecord &entry : merged)
        entry.SortKey = entry.EntryDate;
    // Written first: the import counts only when the diary file holds it.
    if (!records::Write_diaryXMLData(records::CurrentDiaryFile, merged)) {
        ui::MsgBox(QStringLiteral("Fehler beim Import!"), ui::Buttons::Ok, ui::Icon::Critical);
        return false;
    }
    records::DiaryRecords = merged;
    records::DiaryTreeFilled = false;
    // Counts the entries read from the file, including those appended to a day that was already
    // there.
    ui::MsgBox(QStringLiteral(" %1 Datensätze importiert!").arg(n));
    return true;
}

} // namespace diary
