/*
 * Tests merging one address book into another, first through mergeAddresses on plain lists and
 * then through the ImportZTAddresses dialog on real files. The list tests build both books by hand
 * and check the counts, ids and uids of the returned book under the different policies. The dialog
 * tests put a book in place with storeAddresses, run the import, and read the outcome from the
 * global AddressRecords, the stored file and the captured messages. Those messages pile up in the
 * fixture, so they are cleared just before the import whose report is checked.
 */
#include "exchange/addressmerge.h"
#include "exchange/addressmerge_ui.h"
#include "importtesting.h"
#include "platform/oledate.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

using namespace exchange;
using records::AddressRecord;
using records::AddressRecords;

namespace {

// The birthday is set to NoDate explicitly because it takes part in matching: two records built
// here differ in it only when a test changes it.
AddressRecord person(const char *first, const char *last, const char *category, qint32 id,
    const char *uid = "", double lastUpdate = 0)
{
    AddressRecord a;
    a.FirstName = QString::fromUtf8(first);
    a.LastName = QString::fromUtf8(last);
    a.Category = QString::fromUtf8(category);
    a.Id = id;
    a.Uid = QString::fromLatin1(uid);
    a.Birthday = platform::NoDate;
    a.LastUpdate = lastUpdate;
    return a;
}

QList<AddressRecord> book(std::initializer_list<AddressRecord> list)
{
    // Books count from 1: element 0 is a default record that fills the unused place, so a book of
    // three addresses has four elements and an upper bound of 3.
    QList<AddressRecord> all(1);
    all.append(list);
    return all;
}

const char *const uidA = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
const char *const uidB = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb";

} // namespace

TEST(MergeAddresses, PoliciesWithUidFirstMatching)
{
    // Present: Ida's private and business address, and Kai.
    const QList<AddressRecord> present = book({ person("Ida", "Berg", "Privat", 1, uidA, 100),
        person("Ida", "Berg", "Firma", 2, uidB, 100),
        person("Kai", "Rust", "Privat", 3, "", 100) });
    // Imported: Ida's business address under its uid but with a new name, Ida's private one
    // without uid (matched by name and category), a newcomer.
    AddressRecord renamed = person("Ida", "Berg-Hahn", "Firma", 50, uidB, 200);
    renamed.Street = QStringLiteral("Hafenweg 1");
    // Two collisions are built in. Lea brings id 3, which Kai already has, and uidA, which belongs
    // to Ida's private address, so copying her over unchanged would break the uniqueness checked
    // below.
    const QList<AddressRecord> imported
        = book({ renamed, person(" ida ", "BERG", "privat", 51, "", 50),
            person("Lea", "Nord", "Privat", 3, uidA, 1) });

    struct Case
    {
        MergePolicy policy;
        int updated;
        int appended;
    };
    // With UpdateOlder the renamed address (200 against 100) replaces the present one, the private
    // one (50 against 100) is matched but left alone, and Lea is appended: 1 and 1. UpdateAlways
    // also takes the private one, giving 2 and 1. Duplicates matches nothing and appends all 3.
    for (const Case &c : { Case { MergePolicy::Duplicates, 0, 3 },
             Case { MergePolicy::UpdateOlder, 1, 1 }, Case { MergePolicy::UpdateAlways, 2, 1 } }) {
        SCOPED_TRACE(int(c.policy));
        const MergeResult r = mergeAddresses(present, imported, c.policy);
        EXPECT_EQ(r.inFile, 3);
        EXPECT_EQ(r.updated, c.updated);
        EXPECT_EQ(r.appended, c.appended);
        // Updates replace in place, so only appended records lengthen the book. This has to be an
        // ASSERT, since the loop below indexes up to the upper bound.
        ASSERT_EQ(records::upperBound(r.merged), 3 + c.appended);
        // Ids stay unique, uids too (an appended copy under a taken uid gets a new one).
        QSet<qint32> ids;
        QSet<QString> uids;
        for (int i = 1; i <= records::upperBound(r.merged); ++i) {
            EXPECT_FALSE(ids.contains(r.merged.at(i).Id));
            ids.insert(r.merged.at(i).Id);
            const QString uid = r.merged.at(i).Uid;
            // An empty uid may occur more than once, because Kai and the imported private Ida both
            // come without one; only filled uids must differ.
            EXPECT_TRUE(uid.isEmpty() || !uids.contains(uid)) << qPrintable(uid);
            uids.insert(uid);
        }
        if (c.policy != MergePolicy::Duplicates) {
            // The business address was replaced in place, keeping its id and uid.
            EXPECT_EQ(r.merged.at(2).LastName, QStringLiteral("Berg-Hahn"));
            // The imported record carried id 50, so finding 2 here proves that the present id
            // survived the replacement.
            EXPECT_EQ(r.merged.at(2).Id, 2);
            EXPECT_EQ(r.merged.at(2).Uid, QLatin1String(uidB));
            // The private address is never overwritten by the business one.
            EXPECT_EQ(r.merged.at(1).Category,
                c.policy == MergePolicy::UpdateAlways ? QStringLiteral("privat")
                                                      : QStringLiteral("Privat"));
            EXPECT_EQ(r.merged.at(1).Id, 1);
            // Lea carries Ida's uid but is somebody else: appended as new.
            EXPECT_EQ(r.merged.constLast().FirstName, QStringLiteral("Lea"));
        }
    }
}

// Both imported records match the single present one by name and category. The first in file order
// takes it, even though the second has the later update (20 against 10), and the second is then
// appended instead of overwriting Trier. Its id 5 follows the greatest present id, 4.
TEST(MergeAddresses, OnePresentAddressTakesOneImportedAddress)
{
    const QList<AddressRecord> present = book({ person("Max", "Ott", "Privat", 4) });
    AddressRecord first = person("Max", "Ott", "Privat", 1, "", 10);
    first.City = QStringLiteral("Trier");
    AddressRecord second = person("Max", "Ott", "Privat", 2, "", 20);
    second.City = QStringLiteral("Mainz");
    const MergeResult r
        = mergeAddresses(present, book({ first, second }), MergePolicy::UpdateAlways);
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(r.appended, 1);
    EXPECT_EQ(r.merged.at(1).City, QStringLiteral("Trier"));
    EXPECT_EQ(r.merged.at(2).City, QStringLiteral("Mainz"));
    EXPECT_EQ(r.merged.at(2).Id, 5);

    // Same last update: nothing changes and nothing is appended.
    const MergeResult same = mergeAddresses(book({ person("Max", "Ott", "Privat", 4, "", 10) }),
        book({ first }), MergePolicy::UpdateOlder);
    EXPECT_EQ(same.updated, 0);
    EXPECT_EQ(same.appended, 0);

    // A different birthday is another person.
    AddressRecord born = first;
    // Name and category still match the present Max, whose birthday is NoDate, so the date alone
    // keeps the two apart.
    born.Birthday = platform::DateSerial(1990, 1, 2);
    EXPECT_EQ(mergeAddresses(present, book({ born }), MergePolicy::UpdateAlways).appended, 1);
}

using AddressMergeDialog = importtesting::ImportFixture;

TEST_F(AddressMergeDialog, MergesAnotherFileAndReportsTheCounts)
{
    storeAddresses({ person("Ida", "Berg", "Privat", 1, uidA, 100) });
    const QString other = folder + QStringLiteral("/andere.cva");
    // Both records in the file have id 9. Ida is found by her uid and is newer (300 against 100),
    // so she keeps her place, while Lea gets the next free id, 2.
    QList<AddressRecord> otherBook = book({ person("Ida", "Berg", "Privat", 9, uidA, 300),
        person("Lea", "Nord", "Privat", 9, uidB, 1) });
    ASSERT_TRUE(records::Write_addressXMLData(other, otherBook, 2));

    ImportZTAddresses dialog;
    dialog.setFileName(other);
    dialog.setPolicy(MergePolicy::UpdateOlder);
    dialogs.clear();
    ASSERT_TRUE(dialog.ButtonImport_Click());
    EXPECT_EQ(dialogs.texts().constLast(),
        QStringLiteral(
            " 2 Adressen in Import Datei\r\n 1 Adressen aktualisiert\r\n 1 Adressen angefügt"));
    ASSERT_EQ(records::upperBound(AddressRecords), 2);
    EXPECT_EQ(AddressRecords.at(1).Uid, QLatin1String(uidA));
    EXPECT_EQ(AddressRecords.at(2).FirstName, QStringLiteral("Lea"));
    EXPECT_EQ(AddressRecords.at(2).Id, 2);
    EXPECT_EQ(birthdayRuns, 1);
}

TEST_F(AddressMergeDialog, ForeignOrCutOffFileMergesNothing)
{
    storeAddresses({ person("Ida", "Berg", "Privat", 1, uidA, 100) });
    const QByteArray before = testsupport::readBytes(records::CurrentAddressFile);
    for (const QString &fixture :
        { testsupport::dataPath(QStringLiteral("calendar/every-kind.cvk")),
            testsupport::dataPath(QStringLiteral("address/truncated.cva")) }) {
        SCOPED_TRACE(qPrintable(fixture));
        const QString copy = folder + QStringLiteral("/fremd.cva");
        // QFile::copy refuses to overwrite an existing target, so the copy left by the previous
        // pass has to go first.
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(fixture, copy));
        ImportZTAddresses dialog;
        dialog.setFileName(copy);
        dialog.setPolicy(MergePolicy::Duplicates);
        dialogs.clear();
        EXPECT_FALSE(dialog.ButtonImport_Click());
        // The word looked for is part of the success report, so this holds whatever error text the
        // dialog chooses to show.
        EXPECT_FALSE(dialogs.texts().join(u'|').contains(QStringLiteral("angefügt")));
        EXPECT_EQ(testsupport::readBytes(records::CurrentAddressFile), before);
        EXPECT_EQ(records::upperBound(AddressRecords), 1);
    }
}

// An import of an address file in the older format only reads its source: nothing is written
// beside it (no ".old" copy, also in a folder without write rights), nothing is said of
// converting or overwriting it, and its addresses, converted in memory, are merged.
TEST_F(AddressMergeDialog, AnImportOfAnOlderFileOnlyReadsIt)
{
    for (const bool writable : { true, false }) {
        SCOPED_TRACE(writable ? "a folder that may be written" : "a folder without write rights");
        const QString source = testsupport::freshFolder(
            writable ? QStringLiteral("older-rw") : QStringLiteral("older-ro"));
        const QString path = source + QStringLiteral("/alt.cva");
        ASSERT_TRUE(QFile::copy(testsupport::dataPath(QStringLiteral("address/older.cva")), path));
        const QByteArray bytes = testsupport::readBytes(path);
        // Without the write right on the folder no file can be created in it, so an import that
        // tried to leave a copy there would run into an error.
        if (!writable) {
            ASSERT_TRUE(QFile::setPermissions(source,
                QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
                    | QFileDevice::ExeUser));
        }
        // Stored anew in each pass, since the previous one left five addresses behind and the
        // count below starts from one.
        storeAddresses({ person("Ida", "Berg", "Privat", 1, uidA, 100) });

        ImportZTAddresses dialog;
        dialog.setFileName(path);
        dialog.setPolicy(MergePolicy::Duplicates);
        dialog.show();
        QPushButton *import = nullptr;
        for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("Importieren"))
                import = button;
        }
        ASSERT_NE(import, nullptr);
        dialogs.clear();
        QTest::mouseClick(import, Qt::LeftButton);
        // The rights come back before the first check that can leave the function, so a failure
        // doesn't leave a folder that can't be cleared.
        QFile::setPermissions(source,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);

        // The whole list is compared rather than its last entry, so an extra message about
        // converting would fail the test.
        EXPECT_EQ(dialogs.texts(),
            QStringList { QStringLiteral(" 4 Adressen in Import Datei\r\n 0 Adressen "
                                         "aktualisiert\r\n 4 Adressen angefügt") });
        EXPECT_EQ(QDir(source).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList { QStringLiteral("alt.cva") });
        EXPECT_EQ(testsupport::readBytes(path), bytes);
        // One address was present and the file brings four, all appended under Duplicates: 1 + 4 =
        // 5.
        ASSERT_EQ(records::upperBound(AddressRecords), 5);
        EXPECT_EQ(AddressRecords.at(5).LastName, QStringLiteral("Hoffmann"));
        EXPECT_TRUE(QDir(folder).entryList({ QStringLiteral("*.old") }).isEmpty());
    }
}

// Beside an address with the greatest id, appended addresses get the smallest free ids.
TEST(MergeAddresses, AppendedBesideTheGreatestIdGetFreeIds)
{
    // 2147483647 is the largest qint32, so counting on from the greatest id would overflow. With 1
    // and the maximum taken, the two newcomers get 2 and 3, and their own colliding ids are
    // dropped.
    const QList<AddressRecord> present
        = book({ person("Ida", "Berg", "Privat", 2147483647), person("Kai", "Rust", "Privat", 1) });
    const MergeResult r = mergeAddresses(present,
        book({ person("Lea", "Nord", "Privat", 2147483647), person("Max", "Ott", "Privat", 1) }),
        MergePolicy::Duplicates);
    ASSERT_EQ(r.appended, 2);
    ASSERT_EQ(records::upperBound(r.merged), 4);
    EXPECT_EQ(r.merged.at(3).Id, 2);
    EXPECT_EQ(r.merged.at(4).Id, 3);
}
