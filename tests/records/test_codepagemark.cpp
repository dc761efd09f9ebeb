// The code page mark: its numbers are those of the bytes however they come, and only the
// mark's exact form in the head counts.

#include "records/codepagemark.h"

#include <QByteArray>
#include <gtest/gtest.h>

using namespace records;

namespace {

// Checks the mark that carries a length and a CRC32 of the file's bytes. A file is built with the
// unfilled CodePageMark and sealed in one go by sealCodePageMark; CodePageSeal must then reach the
// same numbers from pieces, both when writing and when reading. The second test alters the sealed
// mark or its place to see which forms still count. Results are read from a CodePageSeal after add
// for the bytes in order and then finish.
const QByteArray Head
    = "<?xml version=\"1.0\"?>\r\n<!DOCTYPE corvessa SYSTEM \"corvessa.dtd\">\r\n";

QByteArray fileWith(const QByteArray &mark)
{
    QByteArray body;
    for (int i = 0; i < 300; ++i)
        body += "  <record>\r\n    <text>Gr\xFC\xDF"
                "e "
            + QByteArray::number(i) + "</text>\r\n  </record>\r\n";
    return Head + mark + "\r\n\r\n<corvessa>\r\n\r\n" + body + "</corvessa>\r\n";
}

TEST(CodePageSeal, PiecesOfAnySizeGiveTheNumbersOfTheWhole)
{
    QByteArray sealed = fileWith(CodePageMark);
    sealCodePageMark(sealed);
    // Guards the rest of the test: if sealing changed nothing, the comparisons below would prove
    // little.
    ASSERT_NE(sealed, fileWith(CodePageMark));
    EXPECT_TRUE(codePageMarkHolds(sealed));
    // Pieces of one byte split the mark across many calls; the sizes around HeadWindow put a
    // piece's end just before, at and just after the window's edge.
    for (const qsizetype piece : std::initializer_list<qsizetype> {
             1, 7, 64, 100, HeadWindow - 1, HeadWindow, HeadWindow + 1 }) {
        SCOPED_TRACE(piece);
        // As the writer sees the bytes: the zeros, in pieces.
        const QByteArray unsealed = fileWith(CodePageMark);
        CodePageSeal writing;
        // The last piece is cut to what is left, since sliced must not reach past the end.
        for (qsizetype at = 0; at < unsealed.size(); at += piece)
            writing.add(QByteArrayView(unsealed).sliced(at, std::min(piece, unsealed.size() - at)));
        writing.finish();
        ASSERT_TRUE(writing.found());
        EXPECT_EQ(writing.markAt(), Head.size());
        // The finished mark replaces as many bytes as it has itself, so the file keeps its length
        // and nothing after the mark moves.
        EXPECT_EQ(
            QByteArray(unsealed).replace(writing.markAt(), writing.mark().size(), writing.mark()),
            sealed);
        // As a reader sees the sealed bytes.
        CodePageSeal reading;
        for (qsizetype at = 0; at < sealed.size(); at += piece)
            reading.add(QByteArrayView(sealed).sliced(at, std::min(piece, sealed.size() - at)));
        reading.finish();
        EXPECT_TRUE(reading.holds());
    }
}

TEST(CodePageSeal, OnlyTheMarksExactFormInTheHeadCounts)
{
    QByteArray sealed = fileWith(CodePageMark);
    sealCodePageMark(sealed);
    const qsizetype at = Head.size();
    // Taking the mark by the length of CodePageMark relies on sealing not changing that length.
    const QByteArray mark = sealed.mid(at, qsizetype(std::char_traits<char>::length(CodePageMark)));
    // Swaps the first zero of the length for a sign; the mark stays as long as before, so only its
    // form is wrong.
    const QByteArray signedLength = QByteArray(mark).replace(" length=\"0", " length=\"+");
    const QByteArray spaced = QByteArray(mark).replace("\" -->", "\"  -->");
    // Capitals are wanted in the hexadecimal digits alone, so the fixed words are turned back to
    // their written form.
    const QByteArray upper = mark.toUpper()
                                 .replace("<!-- ENCODING=\"WINDOWS-1252\" LENGTH",
                                     "<!-- encoding=\"windows-1252\" length")
                                 .replace("CRC32", "crc32");
    const struct
    {
        const char *name;
        QByteArray bytes;
        // Whether a mark of the exact form stands in the head; holds also asks that its numbers
        // fit the bytes.
        bool found;
        bool holds;
    } cases[] = {
        { "as written", sealed, true, true },
        { "hexadecimal digits in capitals", QByteArray(sealed).replace(at, mark.size(), upper),
            true, true },
        { "a sign in the length", QByteArray(sealed).replace(at, mark.size(), signedLength), false,
            false },
        { "another form", QByteArray(sealed).replace(at, mark.size(), spaced), false, false },
        { "without numbers", fileWith("<!-- encoding=\"windows-1252\" -->"), false, false },
        { "after the head", Head + "\r\n<corvessa>\r\n" + mark + "\r\n</corvessa>\r\n", false,
            false },
        { "no head at all", mark + "\r\n", false, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CodePageSeal seal;
        seal.add(c.bytes);
        seal.finish();
        EXPECT_EQ(seal.found(), c.found);
        EXPECT_EQ(seal.holds(), c.holds);
        // The function for whole files must agree with the seal fed in one piece.
        EXPECT_EQ(codePageMarkHolds(c.bytes), c.holds);
    }
}

} // namespace
