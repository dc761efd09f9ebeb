#include "platform/safefile.h"

#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/messages.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

bool failingWrites = false;
bool refusingRights = false;

// Our temporary files: hidden, named after the file they become, so that a crash leaves
// nothing that looks like data and the next start knows exactly what to remove.
const QLatin1String TemporaryMark(".corvessa-tmp-");

// What went wrong, in words that serve a failed write and a failed read alike (lower case,
// to follow a colon); empty for an error that means one thing to a write and another to a
// read.
QString accessReasonOf(int error)
{
    switch (error) {
    case EISDIR:
        return QStringLiteral("unter diesem Namen steht ein Ordner");
    case EIO:
        return QStringLiteral("Fehler beim Zugriff auf den Datenträger");
    case ELOOP:
        return QStringLiteral("die symbolischen Verknüpfungen führen im Kreis");
    case ENAMETOOLONG:
        return QStringLiteral("der Dateiname oder der Pfad ist zu lang");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("es sind zu viele Dateien geöffnet");
    case ENOMEM:
        return QStringLiteral("nicht genügend Arbeitsspeicher");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("die Datei wird gerade verwendet");
    case ESTALE:
    case ENOTCONN:
    case ENODEV:
    case ENXIO:
    case ETIMEDOUT:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
        return QStringLiteral("der Datenträger ist nicht mehr erreichbar");
    default:
        return QString();
    }
}

QString reasonOf(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("Der Datenträger ist voll");
    case EACCES:
        return QStringLiteral("Keine Berechtigung zum Schreiben in diesem Ordner");
    case EPERM:
        // Not a want of rights: the system refuses the operation itself (a file system that
        // keeps no rights, a file or folder made unchangeable, another's file in a shared
        // folder).
        return QStringLiteral("Das System lässt diese Änderung an der Datei nicht zu");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("Der Ordner fehlt");
    case EROFS:
        return QStringLiteral("Der Datenträger ist schreibgeschützt");
    case EEXIST:
        return QStringLiteral("Im Ordner ließ sich keine Zwischendatei anlegen");
    case EINVAL:
        return QStringLiteral("Der Datenträger lässt diesen Dateinamen oder Vorgang nicht zu");
    case EMLINK:
        return QStringLiteral("Der Ordner nimmt keine weiteren Einträge auf");
    case EXDEV:
        return QStringLiteral("Die Datei liegt auf einem anderen Datenträger");
    case ENOTSUP:
        return QStringLiteral("Der Datenträger unterstützt diesen Vorgang nicht");
    }
    QString reason = accessReasonOf(error);
    if (!reason.isEmpty()) {
        // A reason of its own here, not after a colon.
        reason[0] = reason.at(0).toUpper();
        return reason;
    }
    // The system's own text is English: its number, for whoever looks it up.
    return QStringLiteral("Schreibfehler (Systemfehler %1)").arg(error);
}

QString readReasonOf(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("die Datei fehlt");
    case EACCES:
    case EPERM:
        return QStringLiteral("keine Berechtigung zum Lesen");
    case EAGAIN:
        return QStringLiteral("die Datei ist gerade gesperrt");
    }
    const QString reason = accessReasonOf(error);
    return reason.isEmpty() ? QStringLiteral("Lesefehler (Systemfehler %1)").arg(error) : reason;
}

QString notRegularReason()
{
    return QStringLiteral("sie ist keine gewöhnliche Datei (Gerät oder Pipe)");
}

QString readFailedText(const QString &path, const QString &reason)
{
    return QStringLiteral("Die Datei %1 konnte nicht gelesen werden: %2.").arg(path, reason);
}

// The length of the random tail of a temporary name.
constexpr int RandomTailSize = 6;

QString randomTail()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString tail;
    for (int i = 0; i < RandomTailSize; ++i)
        tail += QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
    return tail;
}

bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(std::min<qint64>(size, 1 << 30)));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

QString stampKey(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QHash<QString, FileStamp> &stamps()
{
    static QHash<QString, FileStamp> all;
    return all;
}

WriteGate &writeGate()
{
    static WriteGate gate;
    return gate;
}

ProgramWriteGate &programWriteGate()
{
    static ProgramWriteGate gate;
    return gate;
}

QStringList &keptFiles()
{
    static QStringList files;
    return files;
}

// The name pattern of our temporary files, as temporaryFileNameFor makes them.
const QRegularExpression &temporaryNamePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\..+\\.corvessa-tmp-[A-Za-z0-9]{6}$"));
    return pattern;
}

QString &temporaryNotes()
{
    static QString folder;
    return folder;
}

const QByteArray NoteMark("corvessa-temporary\n");

// The identity of a file: the device and the file number.
QByteArray identityOf(const struct stat &info)
{
    return QByteArray::number(quint64(info.st_dev)) + ' '
        + QByteArray::number(quint64(info.st_ino));
}

// The identity noted for a temporary file not made yet.
const QByteArray PendingIdentity("pending");

// Writes the note of a temporary file whole or not at all: beside it first, then in its place,
// so that a program killed meanwhile leaves the note as it was.
QByteArray writeNote(const QByteArray &temporary, const QByteArray &fileIdentity)
{
    const QString folder = temporaryNotes();
    if (folder.isEmpty())
        return QByteArray();
    struct stat notes
    {
    };
    const QByteArray folderName = QFile::encodeName(folder);
    if (::stat(folderName.constData(), &notes) != 0)
        return QByteArray();
    const QByteArray note = folderName + '/'
        + QCryptographicHash::hash(temporary, QCryptographicHash::Sha256).toHex().left(32);
    const QByteArray part = note + ".part";
    const QByteArray content
        = NoteMark + identityOf(notes) + '\n' + fileIdentity + '\n' + temporary;
    const int out
        = ::open(part.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0)
        return QByteArray();
    const bool written = writeAll(out, content.constData(), content.size());
    ::close(out);
    if (!written || ::rename(part.constData(), note.constData()) != 0) {
        ::unlink(part.constData());
        return QByteArray();
    }
    return note;
}

// Notes the temporary file about to be made at the path, before it is made: a program killed
// at any moment from then on leaves no temporary file that the start does not know of. Returns
// the note's path, empty when nothing was noted.
QByteArray noteTemporaryAhead(const QByteArray &temporary)
{
    return writeNote(temporary, PendingIdentity);
}

// Notes the temporary file just made at the path (fd open on it, or -1 to look it up by its
// name), with the file it is and the notes folder it was noted in: what the start may remove
// when the save did not end. Returns the note's path, empty when nothing was noted.
QByteArray noteTemporary(const QByteArray &temporary, int fd)
{
    struct stat file
    {
    };
    if ((fd >= 0 ? ::fstat(fd, &file) : ::lstat(temporary.constData(), &file)) != 0)
        return QByteArray();
    return writeNote(temporary, identityOf(file));
}

// The temporary file is gone (renamed into place or removed): its note goes too.
void forgetTemporary(QByteArray &note)
{
    if (!note.isEmpty())
        ::unlink(note.constData());
    note.clear();
}

} // namespace

void setTemporaryNotesFolder(const QString &folder)
{
    temporaryNotes() = !folder.isEmpty() && makeOwnedPrivateFolder(folder) ? folder : QString();
}

QString temporaryNotesFolder()
{
    return temporaryNotes();
}

void setWriteGate(WriteGate gate)
{
    writeGate() = std::move(gate);
}

void setProgramWriteGate(ProgramWriteGate gate)
{
    programWriteGate() = std::move(gate);
}

void keepProgramFile(const QString &path)
{
    if (!path.isEmpty())
        keptFiles().append(path);
}

void releaseProgramFile(const QString &path)
{
    keptFiles().removeOne(path);
}

QString keptFileClause()
{
    return QStringLiteral("ist Corvessa ZT selbst vorbehalten");
}

QString keptFileRefusalText(const QString &path)
{
    return QStringLiteral("Die Datei ") + QDir::cleanPath(path) + u' ' + keptFileClause()
        + QStringLiteral(" und kann hier nicht überschrieben werden.\r\n")
        + chooseAnotherFileAdvice();
}

QString keptFileCopyReason()
{
    return QStringLiteral("Diese Datei verwendet Corvessa ZT selbst");
}

QString writtenFileOf(const QString &path, WriteFor owner)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (owner != WriteFor::Copy) {
        QString target;
        return resolveWriteTarget(path, &target) ? target : absolute;
    }
    const QFileInfo info(absolute);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        return absolute;
    return (folder == QLatin1String("/") ? QString() : folder) + QLatin1Char('/') + info.fileName();
}

bool writeReaches(const QString &path, WriteFor owner, const QString &file)
{
    if (path.trimmed().isEmpty() || file.trimmed().isEmpty())
        return false;
    // The place compared too: a name that is not there yet, or a link to one, is no file
    // that sameFile could find.
    return sameFile(path, file)
        || writtenFileOf(programPath(path), owner)
        == writtenFileOf(programPath(file), WriteFor::Program);
}

namespace {

bool isKeptFile(const QString &path, WriteFor owner)
{
    for (const QString &kept : std::as_const(keptFiles())) {
        if (writeReaches(path, owner, kept))
            return true;
    }
    return false;
}

} // namespace

bool isKeptName(const QString &path)
{
    if (path.trimmed().isEmpty())
        return false;
    // A save's temporary files are made and renamed under names of this pattern: a file of
    // the user's under one would be taken for one of them.
    const QString written = writtenFileOf(programPath(path), WriteFor::User);
    return temporaryNamePattern().match(QFileInfo(path).fileName()).hasMatch()
        || temporaryNamePattern().match(QFileInfo(written).fileName()).hasMatch()
        || isKeptFile(path, WriteFor::User);
}

QString keptNameRefusal(const QString &path)
{
    return isKeptName(path) ? keptFileRefusalText(path) : QString();
}

QString writeRefusal(const QString &path, WriteFor owner)
{
    switch (owner) {
    case WriteFor::Program:
        // The very files the gate keeps, unless one has come to be another of them too.
        return programWriteGate() ? programWriteGate()(path) : QString();
    case WriteFor::Copy:
        if (isKeptFile(path, owner))
            return keptFileCopyReason();
        break;
    case WriteFor::User:
        if (const QString refusal = keptNameRefusal(path); !refusal.isEmpty())
            return refusal;
        break;
    }
    return writeGate() ? writeGate()(path, owner) : QString();
}

QString userFileRefusal(const QString &path)
{
    return writeRefusal(path, WriteFor::User);
}

QString chooseAnotherFileAdvice()
{
    return QStringLiteral("Bitte wählen Sie eine andere Datei.");
}

QString userFileRefusal(const QString &path, const QString &advice)
{
    QString refusal = userFileRefusal(path);
    if (refusal.endsWith(chooseAnotherFileAdvice())) {
        refusal.chop(chooseAnotherFileAdvice().size());
        refusal += advice;
    }
    return refusal;
}

QString writeFailureReason(int error)
{
    return reasonOf(error);
}

void setFailingWritesForTest(bool fail)
{
    failingWrites = fail;
}

void setRightsRefusedForTest(bool refused)
{
    refusingRights = refused;
}

QString saveFailedText(const QString &path, const QString &reason)
{
    QString text = QStringLiteral("Datei konnte nicht gespeichert werden: ") + path;
    // A reason of a few words in brackets; one that is a sentence of its own (it names
    // another file, or says what to do) on a line of its own.
    if (reason.endsWith(QLatin1Char('.')))
        text += QStringLiteral("\r\n") + reason;
    else if (!reason.isEmpty())
        text += QStringLiteral(" (") + reason + QLatin1Char(')');
    return text;
}

namespace {

// The longest file name, in bytes, that the file system of the folder takes, as it says.
long nameLimitOf(const QString &folder)
{
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return limit > 0 ? limit : LongestFileName;
}

int nameRoomIn(const QString &folder)
{
    // Never more than the system's own limit: a FAT file system counts its 255 in UTF-16
    // units and says six times as many bytes; 255 bytes are never more units than that.
    return int(std::min<long>(nameLimitOf(folder), LongestFileName));
}

// name + ending, where that is at most room bytes long; otherwise a shorter name that still
// says which file it belongs to.
QString fittedFileName(const QString &name, const QString &ending, int room)
{
    const QByteArray whole = QFile::encodeName(name);
    const QByteArray tail = QFile::encodeName(ending);
    if (whole.size() + tail.size() <= room)
        return name + ending;
    // The name's start and its extension stay, so that the file is still known by its name;
    // a mark of the whole name between them keeps two long names that begin alike apart.
    const QByteArray mark
        = '~' + QCryptographicHash::hash(whole, QCryptographicHash::Sha256).toHex().left(8);
    const qsizetype dot = whole.lastIndexOf('.');
    QByteArray extension = dot > 0 && whole.size() - dot <= 16 ? whole.mid(dot) : QByteArray();
    QByteArray start = whole.left(whole.size() - extension.size());
    qsizetype keep = room - mark.size() - extension.size() - tail.size();
    if (keep < 0) {
        start = whole;
        extension.clear();
        keep = room - mark.size() - tail.size();
    }
    keep = std::max<qsizetype>(keep, 0);
    if (start.size() > keep) {
        // Cut between two characters, never inside one.
        while (keep > 0 && (uchar(start.at(keep)) & 0xC0) == 0x80)
            --keep;
        start.truncate(keep);
    }
    return QFile::decodeName(start + mark + extension + tail);
}

} // namespace

QString temporaryFileNameFor(const QString &fileName, int room)
{
    // Hidden, and room left for the random tail that makes it unique.
    return QLatin1Char('.') + fittedFileName(fileName, TemporaryMark, room - 1 - RandomTailSize);
}

namespace {

// As many links as the system itself follows before it gives up.
constexpr int MostLinks = 40;

} // namespace

bool resolveWriteTarget(const QString &path, QString *target, QString *error)
{
    auto refuse = [&](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    // Each step takes the folder without links, so that a relative link and ".." are read
    // from the folder the link really lies in, as the system reads them.
    QString current = QFileInfo(path).absoluteFilePath();
    for (int links = 0;; ++links) {
        const qsizetype slash = current.lastIndexOf(QLatin1Char('/'));
        const QString folder = slash <= 0 ? QStringLiteral("/") : current.left(slash);
        const QString name = current.mid(slash + 1);
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            return refuse(reasonOf(EISDIR));
        char *real = ::realpath(QFile::encodeName(folder).constData(), nullptr);
        if (!real) {
            const int code = errno;
            if (links > 0 && (code == ENOENT || code == ENOTDIR))
                return refuse(QStringLiteral(
                    "Die Verknüpfung %1 zeigt in einen Ordner, den es nicht gibt: %2")
                                  .arg(path, folder));
            return refuse(reasonOf(code));
        }
        const QString realFolder = QFile::decodeName(real);
        std::free(real);
        current
            = (realFolder == QLatin1String("/") ? QString() : realFolder) + QLatin1Char('/') + name;
        const QByteArray encoded = QFile::encodeName(current);
        struct stat info
        {
        };
        if (::lstat(encoded.constData(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            *target = current;
            return true;
        }
        if (links == MostLinks)
            return refuse(reasonOf(ELOOP));
        QByteArray linked(PATH_MAX, Qt::Uninitialized);
        const ssize_t length
            = ::readlink(encoded.constData(), linked.data(), size_t(linked.size()));
        if (length < 0)
            return refuse(reasonOf(errno));
        linked.truncate(qsizetype(length));
        const QString next = QFile::decodeName(linked);
        current = next.startsWith(QLatin1Char('/')) ? next : realFolder + QLatin1Char('/') + next;
    }
}

namespace {

QString writeProtectedReason()
{
    return QStringLiteral("Die Datei ist schreibgeschützt");
}

// Whether the file's rights keep this program from writing it, judged with the rights its
// writes are made with (the effective ones).
bool isWriteProtected(const QByteArray &name)
{
    return ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// Sets the permission bits of a file the program made, through fd, or by name where fd is
// negative: 0, or the system's error number.
int setRights(int fd, const QByteArray &name, mode_t mode)
{
    if (refusingRights)
        return EPERM;
    const int result = fd >= 0 ? ::fchmod(fd, mode) : ::chmod(name.constData(), mode);
    return result == 0 ? 0 : errno;
}

// The answer of a file system whose files have the rights it gives them, which no change of
// rights alters.
bool rightsAreFixed(int code)
{
    return code == EPERM || code == ENOTSUP;
}

// Whether this program may put another file in the place of the file in the folder, or remove
// it: in a folder with the sticky bit (a shared folder such as /tmp, mode 1777) only the
// file's owner and the folder's may.
bool mayReplaceIn(const struct stat &folder, const struct stat &file)
{
    const uid_t self = ::geteuid();
    return !(folder.st_mode & S_ISVTX) || self == 0 || file.st_uid == self || folder.st_uid == self;
}

bool mayReplaceIn(const QString &folder, const struct stat &file)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(folder).constData(), &info) != 0 || mayReplaceIn(info, file);
}

QString othersFileReason()
{
    return QStringLiteral(
        "Die Datei gehört einem anderen Benutzer; in diesem Ordner darf nur ihr Besitzer sie "
        "ersetzen");
}

// The user's entry in the system's user database, held in buffer; null where it has none.
const struct passwd *userEntry(uid_t user, struct passwd *entry, std::vector<char> &buffer)
{
    buffer.resize(16384);
    struct passwd *found = nullptr;
    return ::getpwuid_r(user, entry, buffer.data(), buffer.size(), &found) == 0 ? found : nullptr;
}

// The names the user database gives; the number where it has none.
QString userName(uid_t user)
{
    std::vector<char> buffer;
    struct passwd entry
    {
    };
    const struct passwd *found = userEntry(user, &entry, buffer);
    return found ? QString::fromLocal8Bit(found->pw_name) : QString::number(user);
}

QString groupName(gid_t group)
{
    std::vector<char> buffer(16384);
    struct group entry
    {
    };
    struct group *found = nullptr;
    if (::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(group);
}

// Whether the user belongs to the group, as the user database says; a user it does not know
// belongs to none.
bool isMemberOf(uid_t user, gid_t group)
{
    std::vector<char> buffer;
    struct passwd entry
    {
    };
    const struct passwd *found = userEntry(user, &entry, buffer);
    if (!found)
        return false;
    std::vector<gid_t> groups(64);
    int count = int(groups.size());
    if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
        groups.resize(size_t(count));
        if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0)
            return false;
    }
    return std::find(groups.cbegin(), groups.cbegin() + count, group) != groups.cbegin() + count;
}

// The read and write bits of the mode for its owner (shift 6), its group (3) or everyone (0).
unsigned readWriteOf(mode_t mode, int shift)
{
    return (unsigned(mode) >> shift) & 06u;
}

// Why the new file, made with the rights of the one it replaces as far as the system let the
// program give them, takes reading or writing from someone who has it now; empty when nobody
// loses either. Where the program cannot give the file away (a file of another user's, which
// only the administrator can), it becomes the writer's, and its former owner keeps what the
// group's or everyone's bits give him; a group it cannot give (one the writer is not in)
// leaves the group's members with everyone's bits.
QString rightsLostReason(const struct stat &before, const struct stat &after)
{
    const mode_t mode = before.st_mode;
    if (after.st_gid != before.st_gid && readWriteOf(mode, 3) != readWriteOf(mode, 0))
        return QStringLiteral("Die Datei gehört der Gruppe „%1“. Corvessa ZT kann ihrer neuen "
                              "Fassung diese Gruppe nicht geben, und die Mitglieder der Gruppe "
                              "dürften sie danach nicht mehr wie bisher lesen und ändern; die "
                              "Datei bleibt daher unverändert.")
            .arg(groupName(before.st_gid));
    if (after.st_uid != before.st_uid) {
        const unsigned kept = readWriteOf(mode, isMemberOf(before.st_uid, after.st_gid) ? 3 : 0);
        if (readWriteOf(mode, 6) & ~kept)
            return QStringLiteral("Die Datei gehört dem Benutzer „%1“. Corvessa ZT kann ihm ihre "
                                  "neue Fassung nicht übergeben, und er dürfte sie danach nicht "
                                  "mehr wie bisher lesen und ändern; die Datei bleibt daher "
                                  "unverändert.")
                .arg(userName(before.st_uid));
    }
    return QString();
}

} // namespace

SafeFileWriter::SafeFileWriter(const QString &path, WriteFor owner)
    : m_path(path)
    , m_owner(owner)
{
}

SafeFileWriter::~SafeFileWriter()
{
    abandon();
}

bool SafeFileWriter::fail(int code)
{
    if (!m_failed)
        m_error = reasonOf(code);
    m_failed = true;
    abandon();
    return false;
}

void SafeFileWriter::abandon()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        ::unlink(m_temporaryName.constData());
    }
    forgetTemporary(m_note);
}

bool SafeFileWriter::open(QString *error)
{
    auto refuse = [&](const QString &reason) {
        m_failed = true;
        m_error = reason;
        if (error)
            *error = reason;
        return false;
    };
    // Renaming onto a link would put a new file in its place and leave the file it names
    // with the old bytes: the new file is made beside the file the link names. A copy is
    // the program's own: a link at its name is replaced, and what it names left alone.
    QString reason;
    if (m_owner == WriteFor::Copy) {
        const QFileInfo name(QFileInfo(m_path).absoluteFilePath());
        if (name.fileName().isEmpty())
            return refuse(reasonOf(EISDIR));
        if (!QFileInfo(name.absolutePath()).isDir())
            return refuse(reasonOf(ENOENT));
        m_target = writtenFileOf(m_path, m_owner);
    } else if (!resolveWriteTarget(m_path, &m_target, &reason)) {
        return refuse(reason);
    }
    const QFileInfo target(m_target);
    m_folder = target.absolutePath();
    m_targetName = QFile::encodeName(target.absoluteFilePath());
    struct stat present
    {
    };
    const bool there = ::lstat(m_targetName.constData(), &present) == 0;
    const bool link = there && S_ISLNK(present.st_mode);
    if (!QFileInfo(m_folder).isDir())
        return refuse(reasonOf(ENOENT));
    if (there && S_ISDIR(present.st_mode))
        return refuse(reasonOf(EISDIR));
    if (const QString refusal = writeRefusal(m_path, m_owner); !refusal.isEmpty())
        return refuse(refusal);
    const QString fileName = target.fileName();
    if (QFile::encodeName(fileName).size() > nameLimitOf(m_folder))
        return refuse(QStringLiteral("Der Dateiname ist zu lang für diesen Datenträger"));
    // Nothing is made where the new file could not take the old one's place in the end: what
    // a save made there could not be removed either. Said first: the file's rights are not
    // what stands in the way, nor the user's to change.
    if (there && !mayReplaceIn(m_folder, present))
        return refuse(othersFileReason());
    // A file the user made read-only stays as it is; renaming over it would ignore that.
    if (there && !link && isWriteProtected(m_targetName))
        return refuse(writeProtectedReason());
    // The new file takes the place of the old one and keeps who may read and write it: its
    // permission bits, its group and, where the system lets the program give it, its owner. A
    // copy takes them from the file it copies. A file made new is private.
    struct stat model
    {
    };
    bool keepRights = false;
    if (!m_rightsSource.isEmpty()) {
        keepRights = ::stat(QFile::encodeName(m_rightsSource).constData(), &model) == 0
            && S_ISREG(model.st_mode);
    } else if (there && S_ISREG(present.st_mode)) {
        model = present;
        keepRights = true;
    }
    // Only the permission bits are carried; a write clears the others anyway.
    const mode_t mode = keepRights ? model.st_mode & 0777 : S_IRUSR | S_IWUSR;

    const QString temporaryStart
        = m_folder + QLatin1Char('/') + temporaryFileNameFor(fileName, nameRoomIn(m_folder));
    for (int attempt = 0; attempt < 20 && m_fd < 0; ++attempt) {
        const QString temporary = temporaryStart + randomTail();
        m_temporaryName = QFile::encodeName(temporary);
        forgetTemporary(m_note);
        m_note = noteTemporaryAhead(m_temporaryName);
        m_fd = ::open(m_temporaryName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
            S_IRUSR | S_IWUSR);
        if (m_fd < 0 && errno != EEXIST) {
            const int code = errno;
            forgetTemporary(m_note);
            return refuse(reasonOf(code));
        }
    }
    if (m_fd < 0) {
        forgetTemporary(m_note);
        return refuse(reasonOf(EEXIST));
    }
    if (!m_note.isEmpty())
        m_note = noteTemporary(m_temporaryName, m_fd);
    auto failed = [&](int code) {
        fail(code);
        if (error)
            *error = m_error;
        return false;
    };
    // Owner and group as before where the system lets the program give them (the group of a
    // shared folder, say). Before the mode, which a change of owner may clear.
    struct stat made
    {
    };
    if (keepRights) {
        if (::fstat(m_fd, &made) != 0)
            return failed(errno);
        if ((made.st_uid != model.st_uid || made.st_gid != model.st_gid)
            && ::fchown(m_fd, model.st_uid, model.st_gid) != 0) {
            [[maybe_unused]] const int groupOnly = ::fchown(m_fd, uid_t(-1), model.st_gid);
        }
    }
    // The umask may have taken bits away, never added any; the mode is set exactly. A file
    // system that keeps no rights of its own files (FAT, many network and FUSE file systems)
    // gives every file the same ones and refuses a change: the file is written with those.
    if (const int code = setRights(m_fd, QByteArray(), mode); code != 0 && !rightsAreFixed(code))
        return failed(code);
    if (keepRights) {
        if (::fstat(m_fd, &made) != 0)
            return failed(errno);
        // Where the new file would take from another user what he may do with the file now, the
        // save stops and says why: saved, the file would stay out of his reach for good, for the
        // writer could not give the rights back. The file keeps its bytes and the program what
        // it holds, to be saved under another name.
        if (const QString lost = rightsLostReason(model, made); !lost.isEmpty()) {
            abandon();
            return refuse(lost);
        }
    }
    return true;
}

bool SafeFileWriter::write(const char *data, qint64 size)
{
    if (m_failed || m_fd < 0)
        return false;
    if (failingWrites) {
        // As a full disk would: part of the data went out, then the write failed.
        writeAll(m_fd, data, size / 2);
        return fail(ENOSPC);
    }
    if (!writeAll(m_fd, data, size))
        return fail(errno);
    return true;
}

bool SafeFileWriter::writeAt(qint64 offset, const char *data, qint64 size)
{
    if (m_failed || m_fd < 0)
        return false;
    while (size > 0) {
        const ssize_t written = ::pwrite(m_fd, data, size_t(size), off_t(offset));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        data += written;
        size -= written;
        offset += written;
    }
    return true;
}

namespace {

// The backup copy as a second name of the file's present bytes, made just before the new
// file takes the name: the bytes are on the disk already, so nothing is copied or flushed
// again, and the old inode is left to the copy alone. False where that cannot be done (no
// hard links on the file system, a read-only copy): the bytes are then copied. The caller
// has asked the gate; the rename replaces a link at the copy's name.
bool linkAsBackup(const QString &path, const QString &backupPath)
{
    const QByteArray source = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    struct stat info
    {
    };
    if (::lstat(source.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const QFileInfo backup(backupPath);
    const QByteArray backupName = QFile::encodeName(backup.absoluteFilePath());
    if (backup.exists() && isWriteProtected(backupName))
        return false;
    // The second name is removed again where it cannot take the copy's place: in a shared folder
    // only a file's owner may remove a name of it, and a copy of another user's is only his to
    // replace. The copy made instead is the program's own, and says what stands in the way.
    struct stat present
    {
    };
    if (!mayReplaceIn(backup.absolutePath(), info)
        || (::lstat(backupName.constData(), &present) == 0
            && !mayReplaceIn(backup.absolutePath(), present)))
        return false;
    const QString temporaryStart = backup.absolutePath() + QLatin1Char('/')
        + temporaryFileNameFor(backup.fileName(), nameRoomIn(backup.absolutePath()));
    QByteArray temporary;
    QByteArray note;
    const auto noted = qScopeGuard([&note] { forgetTemporary(note); });
    bool linked = false;
    for (int attempt = 0; attempt < 20 && !linked; ++attempt) {
        temporary = QFile::encodeName(temporaryStart + randomTail());
        forgetTemporary(note);
        note = noteTemporaryAhead(temporary);
        linked = ::link(source.constData(), temporary.constData()) == 0;
        if (!linked && errno != EEXIST)
            return false;
    }
    // A second name of the file has the file's own rights: the copy keeps who may read it.
    if (!linked || ::rename(temporary.constData(), backupName.constData()) != 0) {
        if (linked)
            ::unlink(temporary.constData());
        return false;
    }
    // The folder is flushed with the rename of the new file that follows.
    return true;
}

// The report of a ".bak" copy that cannot be made, which stops the save: the copy's name,
// its reason, and what the user can do where something stands in its way.
QString backupFailedText(const QString &backup, const QString &reason)
{
    const QString text = QStringLiteral("Die Sicherungskopie ") + backup
        + QStringLiteral(" kann nicht angelegt werden: ");
    const QString then = QStringLiteral("; danach kann wieder gespeichert werden.");
    if (reason == writeProtectedReason())
        return text
            + QStringLiteral("Die vorhandene Datei ist schreibgeschützt.\r\nBitte heben Sie "
                             "ihren Schreibschutz auf oder benennen Sie sie um")
            + then;
    if (reason == othersFileReason())
        return text
            + QStringLiteral("Die vorhandene Datei gehört einem anderen Benutzer; in diesem "
                             "Ordner darf nur ihr Besitzer sie ersetzen oder löschen.\r\nBitte "
                             "lassen Sie sie von ihm löschen oder umbenennen")
            + then;
    if (reason == reasonOf(EISDIR))
        return text + reason
            + QStringLiteral(".\r\nBitte benennen Sie den Ordner um oder verschieben Sie ihn")
            + then;
    return text + reason + (reason.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral("."));
}

} // namespace

bool SafeFileWriter::commit(QString *error)
{
    auto failed = [&](int code) {
        fail(code);
        if (error)
            *error = m_error;
        return false;
    };
    if (m_failed || m_fd < 0) {
        if (error)
            *error = m_error;
        return false;
    }
    if (::fsync(m_fd) != 0)
        return failed(errno);
    // Renamed into place or removed below: no longer a temporary file to remove at the start.
    const auto noted = qScopeGuard([this] { forgetTemporary(m_note); });
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(m_temporaryName.constData());
        return failed(code);
    }
    // A copy that would take the place of a file the gate keeps (another open data file under
    // the copy's name) is not made: that file stays as it is, and the save goes on without it.
    // One that cannot be made stops the save: the file keeps its bytes, and the report names
    // the copy, whose trouble it is.
    const QString backup = m_backup ? backupCopyPathOf(m_target) : QString();
    const QByteArray backupName = QFile::encodeName(backup);
    // The copy made for this save, while the save has not gone through.
    QByteArray backupMade;
    if (m_backup && writeRefusal(backup, WriteFor::Copy).isEmpty()) {
        QString reason;
        if (!linkAsBackup(m_target, backup) && !makeBackupCopy(m_target, &reason)) {
            ::unlink(m_temporaryName.constData());
            m_failed = true;
            m_error = backupFailedText(backup, reason);
            if (error)
                *error = m_error;
            return false;
        }
        struct stat info
        {
        };
        if (::lstat(backupName.constData(), &info) == 0)
            backupMade = identityOf(info);
    }
    if (::rename(m_temporaryName.constData(), m_targetName.constData()) != 0) {
        const int code = errno;
        ::unlink(m_temporaryName.constData());
        // A failed save leaves nothing it made: its copy, too, would stand in the way of the
        // next save, of another user's in a shared folder. The file holds those bytes still.
        struct stat info
        {
        };
        if (!backupMade.isEmpty() && ::lstat(backupName.constData(), &info) == 0
            && identityOf(info) == backupMade)
            ::unlink(backupName.constData());
        return failed(code);
    }
    // The rename itself reaches the disk with the folder.
    const int dir
        = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool writeFileSafely(const QString &path, const QByteArray &bytes, WriteFor owner, QString *error)
{
    SafeFileWriter writer(path, owner);
    if (!writer.open(error))
        return false;
    if (!writer.write(bytes.constData(), bytes.size())) {
        if (error)
            *error = writer.error();
        return false;
    }
    return writer.commit(error);
}

namespace {

// The pieces in which large files are read, copied and compared: small enough to stay in
// the processor's cache while they are worked on.
constexpr qsizetype ChunkSize = qsizetype(1) << 18;

// Opens a regular file for reading; false, with the reason, otherwise.
bool openRegularFile(const QString &path, int *fd, qint64 *size, QString *error)
{
    auto fail = [&](const QString &reason) {
        if (error)
            *error = readFailedText(path, reason);
        return false;
    };
    // A pipe or a device is told by its kind before it is opened: opened, a pipe would let a
    // writer waiting at its other end go on. Opened without waiting all the same, so that one
    // put in the file's place meanwhile cannot hang the program.
    const QByteArray name = QFile::encodeName(path);
    struct stat kind
    {
    };
    if (::stat(name.constData(), &kind) == 0 && !S_ISREG(kind.st_mode) && !S_ISDIR(kind.st_mode))
        return fail(notRegularReason());
    *fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (*fd < 0)
        return fail(readReasonOf(errno));
    struct stat info
    {
    };
    auto close = [&]() {
        ::close(*fd);
        *fd = -1;
    };
    if (::fstat(*fd, &info) != 0) {
        const int code = errno;
        close();
        return fail(readReasonOf(code));
    }
    if (S_ISDIR(info.st_mode)) {
        close();
        return fail(readReasonOf(EISDIR));
    }
    if (!S_ISREG(info.st_mode)) {
        close();
        return fail(notRegularReason());
    }
    if (info.st_size > MaxReadSize) {
        close();
        return fail(QStringLiteral("sie ist größer als 1 GiB"));
    }
    *size = qint64(info.st_size);
    return true;
}

// Reads the file piece by piece into one buffer that is used again, handing every piece to
// take (which may stop the reading by returning false). False, with the reason, when the
// file cannot be read.
template <typename Take> bool readInPieces(const QString &path, Take take, QString *error)
{
    int fd = -1;
    qint64 size = 0;
    if (!openRegularFile(path, &fd, &size, error))
        return false;
    QByteArray buffer(
        qsizetype(std::min<qint64>(std::max<qint64>(size, 1), ChunkSize)), Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), size_t(buffer.size()));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int code = errno;
            ::close(fd);
            if (error)
                *error = readFailedText(path, readReasonOf(code));
            return false;
        }
        if (got == 0)
            break;
        total += got;
        if (total > MaxReadSize) {
            ::close(fd);
            if (error)
                *error = readFailedText(path, QStringLiteral("sie ist größer als 1 GiB"));
            return false;
        }
        if (!take(buffer.constData(), qsizetype(got)))
            break;
        if (buffer.size() < ChunkSize)
            buffer.resize(ChunkSize);
    }
    ::close(fd);
    return true;
}

// Copies the file to the writer; the digest, when given, receives the bytes copied.
bool copyInto(const QString &path, SafeFileWriter &writer, ContentDigest *digest, QString *error)
{
    bool written = true;
    const bool read = readInPieces(
        path,
        [&](const char *data, qsizetype size) {
            if (digest)
                digest->add(data, size);
            written = writer.write(data, size);
            return written;
        },
        error);
    if (read && !written && error)
        *error = writer.error();
    return read && written;
}

} // namespace

bool makeBackupCopy(const QString &path, QString *error)
{
    QString target;
    if (!resolveWriteTarget(path, &target, error))
        return false;
    if (!QFileInfo::exists(target))
        return true;
    SafeFileWriter writer(backupCopyPathOf(target), WriteFor::Copy);
    writer.takeRightsOf(target);
    if (!writer.open(error) || !copyInto(target, writer, nullptr, error))
        return false;
    return writer.commit(error);
}

QString backupCopyPathOf(const QString &path)
{
    const QFileInfo file(writtenFileOf(path, WriteFor::Program));
    const QString folder = file.absolutePath();
    return (folder == QLatin1String("/") ? QString() : folder) + QLatin1Char('/')
        + fittedFileName(file.fileName(), QStringLiteral(".bak"), nameRoomIn(folder));
}

bool readFileInPieces(
    const QString &path, const std::function<bool(const char *, qsizetype)> &take, QString *error)
{
    return readInPieces(path, take, error);
}

bool isRegularFile(const QString &path)
{
    struct stat info
    {
    };
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0
        && S_ISREG(info.st_mode);
}

bool isReadDenied(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info
    {
    };
    if (path.isEmpty())
        return false;
    if (::stat(name.constData(), &info) != 0)
        return errno == EACCES;
    if (!S_ISREG(info.st_mode))
        return false;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EACCES || errno == EPERM;
}

QString readProblem(const QString &path)
{
    int fd = -1;
    qint64 size = 0;
    QString error;
    if (!openRegularFile(path, &fd, &size, &error))
        return error;
    ::close(fd);
    return QString();
}

QString openProblem(const QString &path)
{
    struct stat info
    {
    };
    if (path.isEmpty()
        || (::stat(QFile::encodeName(path).constData(), &info) != 0
            && (errno == ENOENT || errno == ENOTDIR)))
        return QStringLiteral("Datei existiert nicht: ") + path;
    return readProblem(path);
}

bool refuseUnreadableFile(const QString &path, const QString &title)
{
    const QString problem = openProblem(path);
    if (problem.isEmpty())
        return false;
    ui::MsgBox(problem, ui::Buttons::Ok, ui::Icon::Critical, title);
    return true;
}

bool readWholeFile(const QString &path, QByteArray *bytes, QString *error)
{
    bytes->clear();
    auto fail = [&](const QString &reason) {
        if (error)
            *error = readFailedText(path, reason);
        return false;
    };
    int fd = -1;
    qint64 size = 0;
    if (!openRegularFile(path, &fd, &size, error))
        return false;
    QByteArray data;
    data.resize(qsizetype(size));
    qsizetype filled = 0;
    for (;;) {
        if (filled == data.size()) {
            // The file may have grown since it was measured.
            if (data.size() >= MaxReadSize) {
                ::close(fd);
                return fail(QStringLiteral("sie ist größer als 1 GiB"));
            }
            data.resize(data.size() + 65536);
        }
        const ssize_t got = ::read(fd, data.data() + filled, size_t(data.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int code = errno;
            ::close(fd);
            return fail(readReasonOf(code));
        }
        if (got == 0)
            break;
        filled += got;
    }
    ::close(fd);
    data.truncate(filled);
    *bytes = std::move(data);
    return true;
}

QStringList removeLeftTemporaryFiles(const QStringList &spared)
{
    QStringList removed;
    const QString folder = temporaryNotes();
    if (folder.isEmpty())
        return removed;
    const QByteArray folderName = QFile::encodeName(folder);
    struct stat notes
    {
    };
    if (::stat(folderName.constData(), &notes) != 0)
        return removed;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QByteArray note = folderName + '/' + QFile::encodeName(name);
        QByteArray content;
        struct stat info
        {
        };
        // A note is small; anything else is no note of ours and is only removed.
        if (::lstat(note.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size < 65536)
            readWholeFile(QFile::decodeName(note), &content);
        ::unlink(note.constData());
        const QList<QByteArray> lines = content.split('\n');
        // Noted in this very folder: a copy of the folder (a copied home) names the temporary
        // files of the program of the original, which are none of this one's.
        if (lines.size() < 4 || !content.startsWith(NoteMark) || lines.at(1) != identityOf(notes))
            continue;
        const QByteArray temporary
            = content.mid(NoteMark.size() + lines.at(1).size() + 1 + lines.at(2).size() + 1);
        // Still the file the save made: a file put under its name since is someone else's. One
        // noted before it was made (the save ended before it noted what it made) is known by
        // its name, which no file but a save's has.
        if (::lstat(temporary.constData(), &info) != 0 || !S_ISREG(info.st_mode)
            || info.st_uid != ::geteuid())
            continue;
        if (lines.at(2) == PendingIdentity
                ? !temporaryNamePattern()
                       .match(QFileInfo(QFile::decodeName(temporary)).fileName())
                       .hasMatch()
                : identityOf(info) != lines.at(2))
            continue;
        const QString file = QFile::decodeName(temporary);
        if (std::any_of(spared.cbegin(), spared.cend(),
                [&file](const QString &named) { return sameFile(named, file); }))
            continue;
        if (::unlink(temporary.constData()) == 0)
            removed.append(file);
    }
    return removed;
}

namespace {

// Makes one folder with mode 0700 whatever the umask. False when the path was there already
// or cannot be made. The mode is set through the folder opened, not by its name again, so
// that nothing put in its place meanwhile is changed.
bool makeOneFolder(const QByteArray &path)
{
    if (::mkdir(path.constData(), S_IRWXU) != 0)
        return false;
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return true;
    struct stat info
    {
    };
    if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid())
        ::fchmod(fd, S_IRWXU);
    ::close(fd);
    return true;
}

} // namespace

bool makePrivateFolder(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList missing;
    QString at = clean;
    while (!QFileInfo(at).exists()) {
        missing.prepend(at);
        const QString parent = QFileInfo(at).absolutePath();
        if (parent == at)
            break;
        at = parent;
    }
    for (const QString &step : missing) {
        // A folder that appeared meanwhile is someone's own: its mode is not ours to change.
        if (!makeOneFolder(QFile::encodeName(step)) && errno != EEXIST)
            return false;
    }
    return QFileInfo(clean).isDir();
}

int openOwnedPrivateFolder(const QString &folder)
{
    if (folder.isEmpty())
        return -1;
    // O_PATH needs no right on the folder itself: a folder of another user's is opened to be
    // looked at, and refused.
    const int fd = ::open(
        QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info
    {
    };
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
        && (info.st_mode & 0777) == 0700)
        return fd;
    ::close(fd);
    return -1;
}

bool isOwnedPrivateFolder(const QString &folder)
{
    const int fd = openOwnedPrivateFolder(folder);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
}

bool makeOwnedPrivateFolder(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString parent = QFileInfo(clean).absolutePath();
    if (parent != clean && !makePrivateFolder(parent))
        return false;
    if (!makeOneFolder(QFile::encodeName(clean)) && errno != EEXIST)
        return false;
    return isOwnedPrivateFolder(clean);
}

// --- Stamps ----------------------------------------------------------------------------

namespace {

struct DiskState
{
    bool found = false;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    quint64 inode = 0;
    quint64 device = 0;
};

DiskState diskState(const QString &path)
{
    DiskState state;
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return state;
    state.found = true;
    state.size = qint64(info.st_size);
    state.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    state.changedNs = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    state.inode = quint64(info.st_ino);
    state.device = quint64(info.st_dev);
    return state;
}

// The real time, not the program's clock: file times are real.
qint64 realNowNs()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Longer than the coarsest file time step of the usual file systems.
constexpr qint64 SettledNs = qint64(3) * 1000000000;

constexpr qsizetype DigestBlock = ContentDigest::ReplaceableSize;
constexpr size_t DigestSeeds[2] = { 0x5a17c0de, 0x2b9e4f31 };

quint64 mixed(quint64 state, quint64 value)
{
    state ^= value;
    state *= 0x9e3779b97f4a7c15ull;
    return state ^ (state >> 29);
}

} // namespace

// The guard tells another program's change from the bytes the program read or wrote; it
// needs no protection against a deliberate collision, so a fast hash serves. The bytes are
// hashed in blocks at fixed offsets, so that a file read or written in pieces of any size
// gives the digest of the same bytes held whole.
void ContentDigest::addBlock(const char *data)
{
    const QByteArrayView block(data, DigestBlock);
    for (int k = 0; k < 2; ++k)
        m_parts[k] = mixed(m_parts[k], quint64(qHash(block, DigestSeeds[k])));
}

void ContentDigest::add(const char *data, qsizetype size)
{
    m_size += size;
    // The first block is hashed last, in result().
    if (m_first.size() < DigestBlock) {
        const qsizetype taken = std::min(size, DigestBlock - m_first.size());
        m_first.append(data, taken);
        data += taken;
        size -= taken;
    }
    if (!m_pending.isEmpty()) {
        const qsizetype taken = std::min(size, DigestBlock - m_pending.size());
        m_pending.append(data, taken);
        data += taken;
        size -= taken;
        if (m_pending.size() < DigestBlock)
            return;
        addBlock(m_pending.constData());
        m_pending.resize(0);
    }
    for (; size >= DigestBlock; data += DigestBlock, size -= DigestBlock)
        addBlock(data);
    if (size > 0) {
        m_pending.reserve(DigestBlock);
        m_pending.append(data, size);
    }
}

void ContentDigest::replace(qint64 offset, QByteArrayView bytes)
{
    Q_ASSERT(offset >= 0 && offset + bytes.size() <= m_first.size());
    if (offset >= 0 && offset + bytes.size() <= m_first.size())
        std::memcpy(m_first.data() + offset, bytes.data(), size_t(bytes.size()));
}

QByteArray ContentDigest::result() const
{
    quint64 parts[2];
    const QByteArrayView first(m_first);
    const QByteArrayView tail(m_pending);
    for (int k = 0; k < 2; ++k) {
        parts[k] = mixed(mixed(mixed(m_parts[k], quint64(qHash(first, DigestSeeds[k]))),
                             quint64(qHash(tail, DigestSeeds[k]))),
            quint64(m_size));
    }
    return QByteArray(reinterpret_cast<const char *>(parts), sizeof parts);
}

QByteArray digestOfBytes(const QByteArray &bytes)
{
    ContentDigest digest;
    digest.add(bytes.constData(), bytes.size());
    return digest.result();
}

namespace {

bool sameDiskState(const FileStamp &stamp, const DiskState &state)
{
    return state.found && state.size == stamp.size && state.modifiedNs == stamp.modifiedNs
        && state.changedNs == stamp.changedNs && state.inode == stamp.inode
        && state.device == stamp.device;
}

} // namespace

namespace {

FileStamp stampOf(const QString &path, qint64 size, const QByteArray &digest)
{
    FileStamp stamp;
    const QFileInfo info(path);
    stamp.exists = info.exists();
    stamp.size = size;
    stamp.modified = info.lastModified().toMSecsSinceEpoch();
    stamp.digest = digest;
    const DiskState state = diskState(path);
    if (state.found && state.size == stamp.size) {
        stamp.modifiedNs = state.modifiedNs;
        stamp.changedNs = state.changedNs;
        stamp.inode = state.inode;
        stamp.device = state.device;
        const qint64 age = realNowNs() - state.changedNs;
        stamp.settled = age > SettledNs;
    }
    return stamp;
}

} // namespace

FileStamp stampOfBytes(const QString &path, const QByteArray &bytes)
{
    return stampOf(path, bytes.size(), digestOfBytes(bytes));
}

void rememberFileStamp(const QString &path, const QByteArray &bytes)
{
    stamps().insert(stampKey(path), stampOfBytes(path, bytes));
}

void rememberFileStamp(const QString &path, qint64 size, const QByteArray &digest)
{
    stamps().insert(stampKey(path), stampOf(path, size, digest));
}

void forgetFileStamp(const QString &path)
{
    stamps().remove(stampKey(path));
}

namespace {

// The file holds the same bytes as when its stamp was taken: from now on the file
// system's word is enough once it settled. Only when nothing changed while it was read.
void confirmStamp(FileStamp &known, const QString &path, const DiskState &before)
{
    const DiskState after = diskState(path);
    if (after.found && after.size == known.size && after.modifiedNs == before.modifiedNs
        && after.changedNs == before.changedNs && after.inode == before.inode
        && after.device == before.device) {
        known.modifiedNs = after.modifiedNs;
        known.changedNs = after.changedNs;
        known.inode = after.inode;
        known.device = after.device;
        known.settled = realNowNs() - after.changedNs > SettledNs;
    }
}

enum class Verdict { Unchanged, Changed, CompareBytes };

// What the stamp and the file system tell without reading the file.
Verdict quickVerdict(const QString &path, FileStamp **known, DiskState *state)
{
    const auto found = stamps().find(stampKey(path));
    if (found == stamps().end())
        return Verdict::Unchanged;
    if (!QFileInfo::exists(path))
        // Removed meanwhile: writing it again loses nothing.
        return Verdict::Unchanged;
    if (!found->exists)
        return Verdict::Changed;
    // A settled file that the file system shows unchanged holds the same bytes; otherwise
    // the bytes decide, so that a file touched but not changed is no conflict.
    *state = diskState(path);
    if (found->settled && sameDiskState(*found, *state))
        return Verdict::Unchanged;
    if (state->found && state->size != found->size)
        return Verdict::Changed;
    *known = &*found;
    return Verdict::CompareBytes;
}

} // namespace

bool changedSinceRead(const QString &path)
{
    FileStamp *known = nullptr;
    DiskState state;
    const Verdict verdict = quickVerdict(path, &known, &state);
    if (verdict != Verdict::CompareBytes)
        return verdict == Verdict::Changed;
    ContentDigest digest;
    const bool read = readInPieces(
        path,
        [&digest](const char *data, qsizetype size) {
            digest.add(data, size);
            return true;
        },
        nullptr);
    if (!read)
        return false;
    const bool changed = digest.size() != known->size || digest.result() != known->digest;
    if (!changed)
        confirmStamp(*known, path, state);
    return changed;
}

QString conflictPath(const QString &path)
{
    // Beside the file a link names, where the save would have gone.
    QString target;
    const QFileInfo info(resolveWriteTarget(path, &target) ? target : path);
    const QString stem
        = info.completeBaseName().isEmpty() ? info.fileName() : info.completeBaseName();
    const QString extension = info.suffix().isEmpty() || info.completeBaseName().isEmpty()
        ? QString()
        : QLatin1Char('.') + info.suffix();
    const QString moment = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH-mm"));
    const QDir dir = info.absoluteDir();
    const int room = nameRoomIn(dir.absolutePath());
    QString candidate = dir.filePath(fittedFileName(
        stem, QStringLiteral(" (Konflikt ") + moment + QLatin1Char(')') + extension, room));
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = dir.filePath(fittedFileName(stem,
            QStringLiteral(" (Konflikt ") + moment + QLatin1Char(' ') + QString::number(n)
                + QLatin1Char(')') + extension,
            room));
    return candidate;
}

} // namespace platform
