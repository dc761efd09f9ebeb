#include "platform/htmltextfilter.h"

#include <gtest/gtest.h>

namespace {

struct FilterCase
{
    const char *input;
    const char *expected;
};

// Every case is what a text could carry to choose an action or cover the page.
const FilterCase Cases[] = {
    { "plain text with \" and id=x", "plain text with \" and id=x" },
    { "<b>fett</b> und <i>kursiv</i>", "<b>fett</b> und <i>kursiv</i>" },
    { "<span id=\"file:///etc/passwd\">x</span>", "<span>x</span>" },
    { "<SPAN ID='https://example.test' Name=mailto:a@b>x</SPAN>", "<SPAN>x</SPAN>" },
    { "<img src=\"a.png\" id=file:x name=\"y\">", "<img src=\"a.png\">" },
    { "<span title=\"id=ok > still title\" id=x>t</span>",
        "<span title=\"id=ok &gt; still title\">t</span>" },
    // A tag inside a value can no longer be taken for one by a later look for tags.
    { "<span title=\"x> <b id=y>\">t</span>", "<span title=\"x&gt; &lt;b id=y&gt;\">t</span>" },
    { "<span style=\"color:red; position: fixed; top:0\">x</span>",
        "<span style=\"color:red; position:static; top:0\">x</span>" },
    { "<span style='POSITION:Absolute;width:100%'>x</span>",
        "<span style=\"position:static;width:100%\">x</span>" },
    { "<span style=\"position:sticky\">x</span>", "<span style=\"position:static\">x</span>" },
    { "<span style=\"position:relative;left:2px\">x</span>",
        "<span style=\"position:relative;left:2px\">x</span>" },
    { "<span style=\"posi\\74ion:fixed\">x</span>", "<span>x</span>" },
    { "<span style=\"position/**/:fixed\">x</span>", "<span>x</span>" },
    { "<span style=\"position&colon;fixed\">x</span>", "<span>x</span>" },
    { "<style>span{position:fixed;top:0}</style>x", "<style>span{position:static;top:0}</style>x" },
    { "<style>span{posi\\tion:fixed}</style>x", "<style></style>x" },
    // A box scaled, shifted or pulled over the page by a negative margin.
    { "<span style=\"display:inline-block;transform:scale(200)\">x</span>",
        "<span style=\"display:inline-block;\">x</span>" },
    { "<span style=\"zoom:50;-webkit-transform:none;rotate:1deg\">x</span>",
        "<span style=\";;\">x</span>" },
    { "<span style=\"margin-top:-2000px;margin:0 -5em;margin-left:4px\">x</span>",
        "<span style=\";;margin-left:4px\">x</span>" },
    { "<span style=\"text-transform:uppercase\">x</span>",
        "<span style=\"text-transform:uppercase\">x</span>" },
    { "<style>a{transform:scale(9)}</style>", "<style>a{}</style>" },
    // A tag or quote left open would swallow the page's markup after the text.
    { "<span title=\"open", "&lt;span title=\"open" },
    { "a <span id=x", "a &lt;span id=x" },
    { "<start_date format=\"dd.mm.yyyy\"> <a href=\"http://x.test\">l</a>",
        "<start_date format=\"dd.mm.yyyy\"> <a href=\"http://x.test\">l</a>" },
    { "3 < 4 and <br/>", "3 &lt; 4 and <br/>" },
};

} // namespace

TEST(HtmlTextFilter, LeavesOutIdsNamesAndLiftingPositions)
{
    for (const FilterCase &c : Cases) {
        EXPECT_EQ(
            platform::withoutActionAttributes(QString::fromUtf8(c.input)).toStdString(), c.expected)
            << c.input;
    }
}
