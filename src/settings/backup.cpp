#include "settings/backup.h"

#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "platform/vbnum.h"
#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <cmath>
#include <optional>
#include <sys/stat.h>

namespace settings {

QString ZipMessages;

namespace {

constexpr int MostFiles = 100;

bool autoBackupRunning = false;
platform::OleDate autoBackupFailedOn = 0;

// What the user can do where the backup's folder and name cannot take the archive: the
// backup window asks for exactly these two.
QString otherPlaceAdvice()
{
    return QStringLiteral("Bitte wählen Sie ein anderes Verzeichnis oder einen anderen Dateinamen "
                          "für die Sicherung.");
}

// The same, where a file of the user's stands at the archive's name: the program never
// replaces it, the user moves it away or takes another place.
QString keptFileAdvice()
{
    return QStringLiteral("Die Datei bleibt unverändert. Verschieben Sie sie oder benennen Sie "
                          "sie um, oder wählen Sie ein anderes Verzeichnis oder einen anderen "
                          "Dateinamen für die Sicherung.");
}

// libzip's own texts are English: each of its errors in German.
QString zipErrorText(int code)
{
    switch (code) {
    case ZIP_ER_MULTIDISK:
        return QStringLiteral("mehrteilige ZIP-Archive werden nicht unterstützt");
    case ZIP_ER_RENAME:
        return QStringLiteral("die temporäre Datei konnte nicht umbenannt werden");
    case ZIP_ER_CLOSE:
        return QStringLiteral("das Archiv konnte nicht geschlossen werden");
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
    case ZIP_ER_READ:
        return QStringLiteral("Lesefehler");
    case ZIP_ER_WRITE:
        return QStringLiteral("Schreibfehler");
    case ZIP_ER_CRC:
        return QStringLiteral("Prüfsummenfehler");
    case ZIP_ER_NOENT:
        return QStringLiteral("die Datei fehlt");
    case ZIP_ER_EXISTS:
        return QStringLiteral("die Datei ist schon vorhanden");
    case ZIP_ER_OPEN:
        return QStringLiteral("die Datei kann nicht geöffnet werden");
    case ZIP_ER_TMPOPEN:
        return QStringLiteral("die temporäre Datei kann nicht angelegt werden");
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return QStringLiteral("die komprimierten Daten sind fehlerhaft");
    case ZIP_ER_MEMORY:
        return QStringLiteral("zu wenig Arbeitsspeicher");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("die Kompressionsmethode wird nicht unterstützt");
    case ZIP_ER_EOF:
        return QStringLiteral("die Datei endet vorzeitig");
    case ZIP_ER_NOZIP:
        return QStringLiteral("keine ZIP-Datei");
    case ZIP_ER_INCONS:
        return QStringLiteral("das ZIP-Archiv ist fehlerhaft");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("das ZIP-Archiv ist verschlüsselt");
    case ZIP_ER_RDONLY:
        return QStringLiteral("das ZIP-Archiv ist schreibgeschützt");
    default:
        return QStringLiteral("ZIP-Fehler %1").arg(code);
    }
}

QString zipReason(zip_error_t *error)
{
    if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0)
        return platform::writeFailureReason(zip_error_code_system(error));
    return zipErrorText(zip_error_code_zip(error));
}

QString zipReason(zip_t *archive)
{
    return zipReason(zip_get_error(archive));
}

// Why today's archive cannot be updated, when the file at its name does not open as one:
// that file is not the program's to replace, so it stays as it is and the user is told
// where the backup can go instead.
QString unusableArchiveText(const QString &archive, zip_error_t *error)
{
    const QString reason = zipReason(error);
    if (zip_error_system_type(error) == ZIP_ET_SYS)
        return QStringLiteral("Die bisherige Sicherung kann nicht gelesen werden: ") + archive
            + QStringLiteral(" (") + reason + QLatin1Char(')');
    const QString what = zip_error_code_zip(error) == ZIP_ER_NOZIP
        ? QStringLiteral("Unter dem Namen der heutigen Sicherung steht eine Datei, die keine "
                         "Sicherung von Corvessa ZT ist: ")
        : QStringLiteral("Die bisherige Sicherung ist beschädigt: ");
    return what + archive + QStringLiteral(" (") + reason + QStringLiteral(").\n")
        + keptFileAdvice();
}

// The bytes of an archive built in memory, once it is closed; nothing when they cannot be
// read back (no memory for them).
std::optional<QByteArray> bytesOf(zip_source_t *source)
{
    if (zip_source_open(source) < 0)
        return std::nullopt;
    QByteArray bytes;
    char piece[65536];
    zip_int64_t read = 0;
    while ((read = zip_source_read(source, piece, sizeof piece)) > 0)
        bytes.append(piece, qsizetype(read));
    zip_source_close(source);
    if (read < 0)
        return std::nullopt;
    return bytes;
}

// The archive is built in memory (a copy of today's earlier archive, if any, updated with the
// files) and written as every file of the program is: through a temporary file beside it,
// named by the rule of the saves so that it fits the folder whatever the archive's own name,
// and renamed over it when whole.
qint32 writeArchive(const QString &archive, const QStringList &files)
{
    const QFileInfo where(archive);
    if (!where.absoluteDir().exists()) {
        // A file where the folder (or a folder above it) should be is told as what it is.
        ZipMessages = backupFolderProblem(where.absolutePath());
        if (ZipMessages.isEmpty())
            ZipMessages
                = QStringLiteral("Der Sicherungsordner existiert nicht: ") + where.absolutePath();
        return ZIP_ER_OPEN;
    }
    // The folder and the name are the user's: an archive that would take the place of a file
    // the program has open is refused as every file the user names is.
    if (const QString refusal = platform::userFileRefusal(archive, otherPlaceAdvice());
        !refusal.isEmpty()) {
        ZipMessages = refusal;
        return ZIP_ER_OPEN;
    }
    // Each file is read whole first: a file that cannot be read stops the backup before
    // anything is written.
    QStringList present;
    QList<QByteArray> contents;
    for (const QString &file : files) {
        if (file.trimmed().isEmpty() || !QFileInfo::exists(file))
            continue;
        QFile f(file);
        if (!QFileInfo(file).isFile() || !f.open(QIODevice::ReadOnly)) {
            ZipMessages = QStringLiteral("Die Datei kann nicht gelesen werden: ") + file;
            return ZIP_ER_READ;
        }
        contents.append(f.readAll());
        if (f.error() != QFileDevice::NoError) {
            ZipMessages = QStringLiteral("Die Datei kann nicht gelesen werden: ") + file;
            return ZIP_ER_READ;
        }
        present.append(file);
    }
    if (present.isEmpty()) {
        ZipMessages = QStringLiteral("Keine der Dateien ist vorhanden.");
        return ZIP_ER_NOENT;
    }

    const bool update = QFileInfo(archive).isFile();
    QByteArray earlier;
    if (update) {
        QString readError;
        if (!platform::readWholeFile(archive, &earlier, &readError)) {
            ZipMessages = readError + QLatin1Char('\n') + keptFileAdvice();
            return ZIP_ER_READ;
        }
    }
    zip_error_t openError;
    zip_error_init(&openError);
    zip_source_t *source
        = zip_source_buffer_create(earlier.isEmpty() ? nullptr : earlier.constData(),
            zip_uint64_t(earlier.size()), 0, &openError);
    zip_t *zip
        = source ? zip_open_from_source(source, update ? 0 : ZIP_TRUNCATE, &openError) : nullptr;
    if (!zip) {
        const QString text = update ? unusableArchiveText(archive, &openError)
                                    : QStringLiteral("Die Sicherung kann nicht angelegt werden: ")
                + archive + QStringLiteral(" (") + zipReason(&openError) + QLatin1Char(')');
        zip_error_fini(&openError);
        zip_source_free(source);
        ZipMessages = text;
        return ZIP_ER_OPEN;
    }
    zip_error_fini(&openError);
    // The source outlives the archive: it holds the bytes written when the archive is closed.
    zip_source_keep(source);
    const auto fail = [&](const QString &text, qint32 code) {
        zip_discard(zip);
        zip_source_free(source);
        ZipMessages = text;
        return code;
    };
    const QStringList names = archiveEntryNames(present);
    for (int i = 0; i < present.size(); ++i) {
        zip_source_t *entry = zip_source_buffer(
            zip, contents.at(i).constData(), zip_uint64_t(contents.at(i).size()), 0);
        const QByteArray name = names.at(i).toUtf8();
        const zip_int64_t index = entry
            ? zip_file_add(zip, name.constData(), entry, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8)
            : -1;
        if (index < 0) {
            if (entry)
                zip_source_free(entry);
            return fail(QStringLiteral("Die Datei kann nicht gesichert werden: ") + present.at(i)
                    + QStringLiteral(" (") + zipReason(zip) + QLatin1Char(')'),
                ZIP_ER_INTERNAL);
        }
        // Stored as it is: the data files are small, and any unzip reads them.
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    // Every entry, also one kept from today's earlier archive, is restored private to the
    // user: unzip gives a file the mode its entry carries.
    const zip_int64_t entries = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char *entryName = zip_get_name(zip, zip_uint64_t(i), 0);
        if (!entryName || QByteArray(entryName).endsWith('/'))
            continue;
        if (zip_file_set_external_attributes(
                zip, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFREG | 0600) << 16)
            != 0)
            return fail(QStringLiteral("Die Sicherung kann nicht angelegt werden: ") + archive
                    + QStringLiteral(" (") + zipReason(zip) + QLatin1Char(')'),
                ZIP_ER_INTERNAL);
    }
    if (zip_close(zip) != 0)
        return fail(QStringLiteral("Die Sicherung kann nicht angelegt werden: ") + archive
                + QStringLiteral(" (") + zipReason(zip) + QLatin1Char(')'),
            ZIP_ER_INTERNAL);
    const std::optional<QByteArray> bytes = bytesOf(source);
    zip_source_free(source);
    if (!bytes) {
        ZipMessages = QStringLiteral("Die Sicherung kann nicht angelegt werden: ") + archive
            + QStringLiteral(" (") + zipErrorText(ZIP_ER_MEMORY) + QLatin1Char(')');
        return ZIP_ER_MEMORY;
    }
    QString reason;
    if (!platform::writeFileSafely(archive, *bytes, platform::WriteFor::Program, &reason)) {
        ZipMessages = QStringLiteral("Die Sicherung kann nicht geschrieben werden: ") + archive
            + QStringLiteral(" (") + reason + QStringLiteral(").\n") + otherPlaceAdvice();
        return ZIP_ER_WRITE;
    }
    return 0;
}

} // namespace

void CGZipFiles::AddFile(const QString &name)
{
    if (!m_files.contains(name))
        m_files.append(name);
}

qint32 CGZipFiles::MakeZipFile()
{
    ZipMessages.clear();
    if (m_files.size() > MostFiles) {
        ZipMessages = QStringLiteral("Zu viele Dateien für eine Sicherung.");
        return -99;
    }
    const qint32 result = writeArchive(ZipFileName, m_files);
    if (result != 0 && ZipMessages.trimmed().isEmpty())
        ZipMessages = QStringLiteral("Backup nicht erfolgreich");
    return result;
}

QString backupArchiveName(const QString &folder, const QString &baseName, platform::OleDate day)
{
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + baseName.trimmed() + QLatin1Char('-') + platform::isoDate(day)
        + QStringLiteral(".zip");
}

QStringList archiveEntryNames(const QStringList &files)
{
    QStringList names;
    for (const QString &file : files) {
        const QFileInfo info(file);
        QString name = info.fileName();
        for (int n = 2; names.contains(name); ++n) {
            const QString suffix = info.completeSuffix();
            name = (suffix.isEmpty() ? info.fileName() : info.baseName())
                + QStringLiteral(" (%1)").arg(n)
                + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
        }
        names.append(name);
    }
    return names;
}

QString backupFolderFor(const QString &folder)
{
    return QDir::isAbsolutePath(folder) ? folder : platform::userDataFolder();
}

QString backupFolderProblem(const QString &folder)
{
    const QString path = QDir::cleanPath(backupFolderFor(folder));
    for (QFileInfo at(path);; at = QFileInfo(at.absolutePath())) {
        if (at.exists() && !at.isDir()) {
            return at.absoluteFilePath() == path
                ? QStringLiteral("Der Sicherungsordner %1 ist eine Datei, kein Ordner.").arg(path)
                : QStringLiteral("Der Sicherungsordner existiert nicht: %1\n%2 ist eine "
                                 "Datei, kein Ordner.")
                      .arg(path, at.absoluteFilePath());
        }
        if (at.exists() || at.absolutePath() == at.absoluteFilePath())
            return QString();
    }
}

QString backupNameProblem(const QString &baseName)
{
    if (!baseName.contains(QLatin1Char('/')))
        return QString();
    return QStringLiteral("Der Dateiname der Sicherung darf kein \"/\" enthalten: ")
        + baseName.trimmed();
}

qint32 makeBackup(const QString &folder, const QString &baseName, const QStringList &files,
    platform::OleDate day, QString *message)
{
    if (const QString problem = backupNameProblem(baseName); !problem.isEmpty()) {
        if (message)
            *message = problem;
        return -99;
    }
    CGZipFiles builder;
    builder.ZipFileName = backupArchiveName(backupFolderFor(folder), baseName, day);
    for (const QString &file : files)
        builder.AddFile(file);
    const qint32 result = builder.MakeZipFile();
    if (message) {
        *message = result == 0
            ? QStringLiteral("Dateien in ") + builder.ZipFileName + QStringLiteral(" gesichert")
            : builder.GetLastMessage();
    }
    return result;
}

qint32 backupDaysFromText(const QString &text)
{
    const double days = std::floor(platform::Val(text));
    if (!(days >= 1))
        return 1;
    return qint32(std::min(days, 2147483647.0));
}

void backupNow(const QString &folder, const QString &baseName, const QStringList &files)
{
    QString message;
    const platform::OleDate today = platform::Date();
    if (makeBackup(folder, baseName, files, today, &message) != 0) {
        ui::MsgBox(
            message.trimmed().isEmpty() ? QStringLiteral("Backup nicht erfolgreich") : message);
        return;
    }
    SettingBackupLast = platform::isoDate(today);
    WriteSetting(QStringLiteral("BackupLast"), SettingBackupLast);
    ui::MsgBox(message);
}

BackupField storeBackupSettings(
    const QString &folder, const QString &baseName, const QString &daysText, bool automatic)
{
    // Stored, a file as the folder would make every backup to come fail.
    const std::pair<BackupField, QString> problems[] = {
        { BackupField::Folder, backupFolderProblem(folder) },
        { BackupField::Name, backupNameProblem(baseName) },
    };
    for (const auto &[field, problem] : problems) {
        if (!problem.isEmpty()) {
            ui::MsgBox(problem, ui::Buttons::Ok, ui::Icon::Exclamation);
            return field;
        }
    }
    SettingBackupDays = backupDaysFromText(daysText);
    SettingBackupFile = baseName;
    SettingBackupPath = backupFolderFor(folder);
    SettingDoAutoBackup = automatic ? 1 : 0;
    SaveSettings();
    return BackupField::None;
}

void runAutoBackup(const QStringList &files, const std::function<void(const QString &)> &report)
{
    if (SettingDoAutoBackup != 1 || autoBackupRunning)
        return;
    const platform::OleDate today = platform::Date();
    platform::OleDate last = 0;
    const qint32 days = std::max<qint32>(1, SettingBackupDays);
    if (platform::parseIsoDate(SettingBackupLast.trimmed(), &last)
        && today < std::floor(last) + days)
        return;
    if (autoBackupFailedOn == today)
        return;
    autoBackupRunning = true;
    QString message;
    qint32 result = makeBackup(SettingBackupPath, SettingBackupFile, files, today, &message);
    if (result != 0)
        result = makeBackup(SettingBackupPath, SettingBackupFile, files, today, &message);
    autoBackupRunning = false;
    if (result == 0) {
        autoBackupFailedOn = 0;
        SettingBackupLast = platform::isoDate(today);
        WriteSetting(QStringLiteral("BackupLast"), SettingBackupLast);
        return;
    }
    autoBackupFailedOn = today;
    if (report)
        report(QStringLiteral("Das automatische Backup war nicht erfolgreich:\n") + message
            + QStringLiteral("\n\nEs wird morgen wieder versucht."));
}

void resetAutoBackup()
{
    autoBackupRunning = false;
    autoBackupFailedOn = 0;
}

} // namespace settings
