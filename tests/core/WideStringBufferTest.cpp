#include "core/TextConversion.h"
#include "core/WideStringBuffer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace unity_WideStringBufferTest {

TEST(WideStringBuffer, NullAndEmptySemantics)
{
    WideStringBuffer fromNull(static_cast<const char16_t*>(nullptr));
    EXPECT_EQ(fromNull.GetCapacity(), 1u);
    EXPECT_EQ(fromNull.ToWString(), u"");

    WideStringBuffer b(u"abc");
    EXPECT_FALSE(b.Assign(nullptr));
    EXPECT_EQ(b.ToWString(), u"abc");
    EXPECT_EQ(b.GetCapacity(), 4u);
}

TEST(WideStringBuffer, ReserveGrowthDiscardsAndNeverShrinks)
{
    WideStringBuffer b(u"abc");
    b.Reserve(2);
    EXPECT_EQ(b.ToWString(), u"abc");
    b.Reserve(100);
    EXPECT_EQ(b.ToWString(), u"");
    EXPECT_EQ(b.GetCapacity(), 100u);

    WideStringBuffer c;
    c.Reserve(50);
    c.Assign(u"x");
    EXPECT_EQ(c.GetCapacity(), 50u);
}

TEST(WideStringBuffer, FormatTakesWideStringsAndLongOutput)
{
    WideStringBuffer b;
    EXPECT_TRUE(b.Format(u"%s=%d;%.2f;%hs;%04X", u"name", -42, 2.5, "n\xC3\xA4", 0xBEEFu));
    EXPECT_EQ(b.ToWString(), u"name=-42;2.50;n\u00E4;BEEF");

    std::u16string six(600, u'q');
    EXPECT_TRUE(b.Format(u"%s", six.c_str()));
    EXPECT_EQ(b.Length(), 600u);
    EXPECT_TRUE(b.Format(u"[%-5s|%5s]", u"ab", u"cd"));
    EXPECT_EQ(b.ToWString(), u"[ab   |   cd]");
}

TEST(WideStringBuffer, EditingInPlace)
{
    WideStringBuffer a(u"a b~c}");
    a.ReplaceNonPrintable();
    EXPECT_EQ(a.ToWString(), u"a_b_c}");
    WideStringBuffer t(u"T\u00FCr");
    t.ReplaceNonPrintable();
    EXPECT_EQ(t.ToWString(), u"T_r");

    WideStringBuffer l(u"ABC \u00C4");
    l.MakeLower();
    EXPECT_EQ(l.ToWString(), u"abc \u00C4");

    WideStringBuffer e(u"abc");
    EXPECT_TRUE(e.Equals(u"ABC", false));
    EXPECT_FALSE(e.Equals(u"ABC", true));
    WideStringBuffer empty;
    EXPECT_TRUE(empty.Equals(nullptr, true));

    // Exact comparisons, with the ANSI text both ASCII and outside it: a prefix, a longer text and
    // a difference in the last unit are all unequal.
    struct Case {
        const char16_t* mine;
        const char* ansi;
        bool equal;
    };
    const Case cases[] = {
        {u"group", "group", true},        {u"group", "grou", false},       {u"grou", "group", false},
        {u"group", "groUp", false},       {u"", "", true},                 {u"", nullptr, true},
        {u"a", nullptr, false},           {u"T\u00FCr", "T\xFCr", true},   {u"T\u00FCr", "T\xFCx", false},
        {u"\u20AC", "\x80", true},        {u"x\u20AC", "y\x80", false},
    };
    for (const Case& c : cases) {
        const WideStringBuffer buffer(c.mine);
        SCOPED_TRACE(buffer.ToUtf8String());
        EXPECT_EQ(buffer.EqualsAnsi(c.ansi), c.equal);
        const std::u16string wide = c.ansi ? AnsiToUtf16(c.ansi) : std::u16string();
        EXPECT_EQ(buffer.Equals(wide.c_str(), true), c.equal);
    }
}

TEST(WideStringBuffer, AppendRawBuildsMultiStrings)
{
    WideStringBuffer b;
    const char16_t text[] = {u'T', u'e', u'x', u't', 0};
    const char16_t pattern[] = {u'*', u'.', u'x', 0};
    EXPECT_TRUE(b.AppendRaw(text, 5));
    EXPECT_TRUE(b.AppendRaw(pattern, 4));
    EXPECT_EQ(b.GetCapacity(), 10u);
    const char16_t expected[] = {u'T', u'e', u'x', u't', 0, u'*', u'.', u'x', 0, 0};
    EXPECT_EQ(std::u16string_view(b.GetText(), 10), std::u16string_view(expected, 10));
    EXPECT_FALSE(b.AppendRaw(nullptr, 3));
}

TEST(TextConversion, RoundTripsOutsideAscii)
{
    const std::u16string text = u"Gr\u00FC\u00DFe \u20AC \u4E2D \U0001F600";
    const std::string utf8 = Utf16ToUtf8(text);
    EXPECT_EQ(utf8, "Gr\xC3\xBC\xC3\x9F"
                    "e \xE2\x82\xAC \xE4\xB8\xAD \xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8ToUtf16(utf8), text);

    WideStringBuffer b;
    EXPECT_TRUE(b.AssignUtf8(utf8.c_str()));
    char* back = b.ToUtf8();
    EXPECT_STREQ(back, utf8.c_str());
    delete[] back;

    // Windows-1252: the euro sign lives at 0x80, the umlauts at their Latin-1 places.
    const std::string ansi = "\x80 Gr\xFC\xDF"
                             "e \x9C";
    const std::u16string wide = AnsiToUtf16(ansi);
    EXPECT_EQ(wide, u"\u20AC Gr\u00FC\u00DFe \u0153");
    EXPECT_EQ(Utf16ToAnsi(wide), ansi);
    EXPECT_EQ(Utf16ToAnsi(u"\u4E2D"), "?");
    WideStringBuffer fromAnsi(ansi.c_str());
    EXPECT_TRUE(fromAnsi.EqualsAnsi(ansi.c_str()));

    // Broken UTF-8 is replaced, never read past.
    EXPECT_EQ(Utf8ToUtf16("a\xC3"), u"a\uFFFD");
    EXPECT_EQ(Utf8ToUtf16("\xE2\x82"), u"\uFFFD");

    std::ostringstream out;
    WideToUtf8(out, u"");
    EXPECT_TRUE(out.str().empty());
}

TEST(WideStringList, CopiesAndFinds)
{
    WideStringList a;
    a.Add(u"one");
    a.Add(u"two");
    WideStringList b;
    EXPECT_EQ(b.IndexOf(u"one"), -1);
    b.AppendCopies(a);
    EXPECT_EQ(b.IndexOf(u"two"), 1);
    EXPECT_EQ(b.IndexOf(u"TWO"), -1);
    EXPECT_EQ(b.Get(0)->GetCapacity(), 4u);
}

} // namespace unity_WideStringBufferTest
