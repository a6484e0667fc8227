// The SVG document reader: which elements it builds from the XML, its id index, CSS stores, use
// copies and the forward-reference pass, and how it treats files.

#include "formats/svg/SvgDocument.h"
#include "formats/svg/SvgParser.h"
#include "tests/formats/FormatsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace unity_SvgReaderTest {

using namespace zrsvgparser;

namespace {

// The tree as text: kind names with their ids, children in parentheses.
std::string TreeText(const CZR_SvgElement* element)
{
    // A name's position is the numeric value of its kind, so the table has to follow the order of
    // the kind constants. A kind outside 0 to 18 prints as "?", so a further kind needs both a
    // name here and a higher bound in the test below.
    static const char* kNames[] = {"svg",     "g",    "defs", "use",    "symbol",   "path", "circle",
                                   "ellipse", "line", "rect", "text",   "gradient", "switch", "pattern",
                                   "image",   "clip", "mask", "marker", "style"};
    std::string out = element->kind >= 0 && element->kind <= 18 ? kNames[element->kind] : "?";
    if (element->hasId)
        out += "#" + element->id;
    // The children's texts are collected apart from the element's own, so that the parentheses can
    // be left out when there are none: a lone rect prints as "rect", not "rect()".
    std::string inner;
    for (const auto& child : element->children)
        inner += (inner.empty() ? "" : ",") + TreeText(child.get());
    // A pattern keeps what it draws outside its children list, so it is added by hand under the
    // prefix "content:". For a pattern p around one rect this gives "pattern#p(content:g(rect))".
    if (element->pattern && element->pattern->content)
        inner += (inner.empty() ? "" : ",") + std::string("content:") + TreeText(element->pattern->content.get());
    if (!inner.empty())
        out += "(" + inner + ")";
    return out;
}

// Reads from memory and returns the tree as text, which is built before the local document and its
// elements go away. An empty result means that no root was made, since a root prints at least its
// kind. The status is stored if the caller passes a place for it.
std::string ReadTree(const std::string& svg, int32_t* status = nullptr)
{
    zrsvgparser::CZR_SvgDocument document;
    const int32_t read = document.ReadMemory(svg.data(), svg.size());
    if (status)
        *status = read;
    return document.root ? TreeText(document.root.get()) : "";
}

// The file counterpart of ReadTree. The caller of ReadFile closes the file itself, after
// DropSources; the text is made after that, so the tree has to stand without its source.
std::string ReadFileTree(const std::filesystem::path& path, int32_t* status = nullptr)
{
    FILE* file = std::fopen(path.c_str(), "r");
    EXPECT_NE(file, nullptr);
    zrsvgparser::CZR_SvgDocument document;
    const int32_t read = document.ReadFile(file);
    document.DropSources();
    std::fclose(file);
    if (status)
        *status = read;
    return document.root ? TreeText(document.root.get()) : "";
}

TEST(SvgReader, ElementsAndWhatIsSkipped)
{
    // Each row pairs a document with the tree text expected for it; an empty text expects no root
    // at all.
    const struct {
        const char* svg;
        const char* tree;
    } cases[] = {
        {"<svg><g id='a'><rect/><circle r='1'/></g></svg>", "svg(g#a(rect,circle))"},
        // a creates nothing: its children join the enclosing element; a switch holds its alternatives.
        {"<svg><switch><rect id='r'/><circle id='c'/></switch><a><line/></a></svg>", "svg(switch(rect#r,circle#c),line)"},
        // Unknown elements go with everything inside them; a clip path holds its outline.
        {"<svg><clipPath id='cp'><rect/></clipPath><title><rect/></title><foo:bar><rect/></foo:bar></svg>",
         "svg(clip#cp(rect))"},
        {"<svg><defs><linearGradient id='g'><stop/></linearGradient></defs></svg>", "svg(defs(gradient#g))"},
        {"<svg><pattern id='p'><rect/></pattern></svg>", "svg(pattern#p(content:g(rect)))"},
        // A marker holds what it draws.
        {"<svg><g><marker id='m'><rect id='r'/></marker></g></svg>", "svg(g(marker#m(rect#r)))"},
        {"<svg><polygon points='0 0 1 1'/><polyline points='0 0'/><ellipse/><image/><text>x</text></svg>",
         "svg(path,path,ellipse,image,text)"},
        // Nothing before the first svg element is read; the reading starts at the svg inside it.
        {"<g><rect/><svg><rect/></svg></g>", ""},
        {"<rect/>", ""},
        {"<svg><svg id='inner'><rect/></svg></svg>", "svg(svg#inner(rect))"},
    };
    // The document is printed with a failure, because the rows share one line and could not be
    // told apart otherwise.
    for (const auto& c : cases)
        EXPECT_EQ(ReadTree(c.svg), c.tree) << c.svg;
}

TEST(SvgReader, ElementNamesOfAnyLengthAndDeepNesting)
{
    // The unknown element contains a rect that must vanish with it, while the one behind it must
    // be read. That shows the skipping stops at the matching end tag, however long the name is.
    const std::string longName(300, 'q');
    EXPECT_EQ(ReadTree("<svg><" + longName + "><rect/></" + longName + "><rect id='after'/></svg>"), "svg(rect#after)");

    // Beyond the depth limit a subtree is skipped; what comes after it is read again.
    std::string deep = "<svg>";
    // Ten groups more than the limit, so the innermost rect is certain to lie in the skipped part.
    for (size_t i = 0; i < kMaxElementDepth + 10; ++i)
        deep += "<g>";
    deep += "<rect id='deep'/>";
    // The end tags balance the start tags, those of skipped groups included. If the reader did not
    // count the skipped ones, their end tags would close groups it had kept.
    for (size_t i = 0; i < kMaxElementDepth + 10; ++i)
        deep += "</g>";
    deep += "<rect id='shallow'/></svg>";
    zrsvgparser::CZR_SvgDocument document;
    document.ReadMemory(deep.data(), deep.size());
    EXPECT_EQ(document.FindById("deep"), nullptr);
    ASSERT_NE(document.FindById("shallow"), nullptr);
    size_t depth = 0;
    // Following the first child leads down the chain of groups, because "shallow" was added to the
    // root after them. The root itself is not counted, so kMaxElementDepth - 1 steps mean
    // kMaxElementDepth elements from the root to the deepest group.
    for (const CZR_SvgElement* e = document.root.get(); !e->children.empty(); e = e->children.front().get())
        ++depth;
    EXPECT_EQ(depth, kMaxElementDepth - 1);
}

TEST(SvgReader, FirstIdWinsAndTheIndexGrows)
{
    zrsvgparser::CZR_SvgDocument document;
    // Two rects share an id and differ in x, so the value of x tells which of them the index
    // returns.
    std::string svg = "<svg><rect id='same' x='1'/><rect id='same' x='2'/>";
    // With "same" this makes 1001 different ids, far above the 193 buckets an index starts with.
    // Looking all of them up afterwards shows that growing loses no entry.
    for (int i = 0; i < 1000; ++i)
        svg += "<rect id='r" + std::to_string(i) + "'/>";
    svg += "</svg>";
    document.ReadMemory(svg.data(), svg.size());
    ASSERT_NE(document.FindById("same"), nullptr);
    EXPECT_DOUBLE_EQ(document.FindById("same")->lengths[0].value, 1.0);
    for (int i = 0; i < 1000; ++i)
        ASSERT_NE(document.FindById("r" + std::to_string(i)), nullptr) << i;
    // The ids end at r999, so this one must not be found.
    EXPECT_EQ(document.FindById("r1000"), nullptr);

    SvgIdIndex index;
    EXPECT_EQ(index.BucketCount(), 193u);
    // One element on the stack serves for all the ids. The index is handed its plain address and
    // must not delete it.
    CZR_SvgElement element(nullptr, kElementRect);
    // One entry more than the 193 buckets, which is enough to make the index grow to 389.
    for (int i = 0; i < 194; ++i)
        index.Add("id" + std::to_string(i), &element);
    EXPECT_EQ(index.BucketCount(), 389u);
}

TEST(SvgReader, CssStores)
{
    zrsvgparser::CZR_SvgDocument a;
    // Style text written as plain characters goes to store B, where the comment and the blanks are
    // gone: " fill : red " becomes "fill:red". The second sheet has another type, and its class c
    // must not turn up.
    const std::string styled = "<svg><style>/* c */ .a { fill : red } .b{stroke:blue}</style>"
                               "<style type='text/xsl'>.c{fill:red}</style></svg>";
    a.ReadMemory(styled.data(), styled.size());
    ASSERT_EQ(a.CssStoreB().count("a"), 1u);
    EXPECT_EQ(a.CssStoreB().at("a"), "fill:red");
    EXPECT_EQ(a.CssStoreB().at("b"), "stroke:blue");
    EXPECT_EQ(a.CssStoreB().count("c"), 0u);
    EXPECT_TRUE(a.CssStoreA().empty());

    zrsvgparser::CZR_SvgDocument b;
    // The same kind of rules inside CDATA go to store A, which keeps the text between the braces
    // as written, blanks included. A selector of several words is split: "rect .b" enters "x"
    // under both "rect" and "b", without the dot.
    const std::string cdata = "<svg><style><![CDATA[ .a { fill : red } rect .b{x} ]]></style></svg>";
    b.ReadMemory(cdata.data(), cdata.size());
    ASSERT_EQ(b.CssStoreA().count("a"), 1u);
    EXPECT_EQ(b.CssStoreA().at("a"), " fill : red ");
    EXPECT_EQ(b.CssStoreA().at("rect"), "x");
    EXPECT_EQ(b.CssStoreA().at("b"), "x");
    EXPECT_TRUE(b.CssStoreB().empty());

    // Store A serves the class attribute while reading.
    zrsvgparser::CZR_SvgDocument c;
    const std::string classes = "<svg><style><![CDATA[.red{fill:red}.thick{stroke-width:5}]]></style>"
                                "<rect class='red thick'/></svg>";
    c.ReadMemory(classes.data(), classes.size());
    // The rect comes last in the file, so back() finds it whether or not the style element is a
    // child of the root too.
    const CZR_SvgStyleProperties& style = c.root->children.back()->style;
    // The class attribute names two classes, and both take effect: the fill comes from "red", the
    // stroke width from "thick".
    EXPECT_EQ(style.fill.color.rgb, 0xFF0000u);
    EXPECT_DOUBLE_EQ(style.strokeWidth.value, 5.0);
}

TEST(SvgReader, CharactersOfTextAndRectangleRadii)
{
    zrsvgparser::CZR_SvgDocument document;
    const std::string svg = "<svg><text>a\n  b<tspan>\tc</tspan></text><rect rx='5'/><rect ry='3'/></svg>";
    document.ReadMemory(svg.data(), svg.size());
    ASSERT_EQ(document.root->children.size(), 3u);
    // The line break with its two blanks becomes one blank, the tab becomes another, and the
    // characters of the tspan join those of the text element around it.
    EXPECT_EQ(document.root->children[0]->text, "a b c");
    EXPECT_DOUBLE_EQ(document.root->children[1]->lengths[5].value, 5.0);
    EXPECT_DOUBLE_EQ(document.root->children[2]->lengths[4].value, 3.0);
}

TEST(SvgReader, GradientsStopsAndReferences)
{
    zrsvgparser::CZR_SvgDocument document;
    const std::string svg =
        "<svg><radialGradient id='base' cx='10' r='20' gradientUnits='userSpaceOnUse'>"
        "<stop offset='0.5'/><stop offset='50%' stop-color='currentColor'/></radialGradient>"
        "<radialGradient id='copy' xlink:href='#base' cy='7'/>"
        "<linearGradient id='other' xlink:href='#base' color='lime'>"
        "<stop offset='1' style='stop-color:#00f' stop-opacity='0.25'/><stop stop-color='currentColor'/>"
        "</linearGradient><linearGradient id='bad' spreadMethod='mirror'/></svg>";
    document.ReadMemory(svg.data(), svg.size());
    const CZR_SvgGradient& base = *document.FindById("base")->gradient;
    ASSERT_EQ(base.stops.size(), 2u);
    // The plain number 0.5 and the 50% of the next stop must come out as the same offset. This
    // first stop names no colour or opacity, so it also shows the defaults, black and 1.
    EXPECT_DOUBLE_EQ(base.stops[0].offset, 0.5);
    EXPECT_EQ(base.stops[0].color.rgb, 0u);
    EXPECT_DOUBLE_EQ(base.stops[0].opacity, 1.0);
    EXPECT_DOUBLE_EQ(base.stops[1].offset, 0.5); // a percentage of the gradient's length
    EXPECT_EQ(base.units, kUnitsUserSpace);
    // This gradient has no stops and gives just cy, so the stops, the units and the other lengths
    // must come from "base". For a radial gradient the slots used here are cx, cy, r and fx, in
    // that order.
    const CZR_SvgGradient& copy = *document.FindById("copy")->gradient;
    EXPECT_EQ(copy.stops.size(), 2u);
    EXPECT_DOUBLE_EQ(copy.lengths[0].value, 10.0); // cx from the reference
    EXPECT_DOUBLE_EQ(copy.lengths[1].value, 7.0);
    EXPECT_DOUBLE_EQ(copy.lengths[2].value, 20.0);
    EXPECT_DOUBLE_EQ(copy.lengths[3].value, 10.0); // fx follows cx
    EXPECT_EQ(copy.units, kUnitsUserSpace);
    // A linear gradient that refers to a radial one. Copying lengths across the types would put
    // the radius of 20 into slot 2, where a linear gradient keeps x2; it must hold the default of
    // 100% instead.
    const CZR_SvgGradient& other = *document.FindById("other")->gradient;
    EXPECT_EQ(other.type, zrsvgparser::kGradientLinear);
    EXPECT_EQ(other.lengths[2].unit, kUnitPercent); // its own lengths, not the radial's
    EXPECT_DOUBLE_EQ(other.lengths[2].value, 100.0);
    // Stops of its own replace the referenced ones.
    ASSERT_EQ(other.stops.size(), 2u);
    // The colour comes from the style attribute and the opacity from an attribute of its own, so
    // both ways of giving a stop property are covered.
    EXPECT_EQ(other.stops[0].color.rgb, 0x0000FFu);
    EXPECT_DOUBLE_EQ(other.stops[0].opacity, 0.25);
    EXPECT_EQ(other.stops[1].color.rgb, 0x00FF00u); // the gradient element's own colour
    EXPECT_EQ(document.FindById("bad")->gradient->spread, 0);
    // An unknown keyword leaves the rest of the gradient read.
    const std::string later = "<svg><linearGradient id='odd' spreadMethod='mirror' gradientUnits='nowhere' "
                              "x1='3' y2='4'><stop offset='1'/></linearGradient></svg>";
    zrsvgparser::CZR_SvgDocument second;
    second.ReadMemory(later.data(), later.size());
    const CZR_SvgGradient& odd = *second.FindById("odd")->gradient;
    // The unknown unit name leaves the default. The attributes written after the unknown words, x1
    // and y2, are checked next, in slots 0 and 3.
    EXPECT_EQ(odd.units, kUnitsBoundingBox);
    EXPECT_DOUBLE_EQ(odd.lengths[0].value, 3.0);
    EXPECT_DOUBLE_EQ(odd.lengths[3].value, 4.0);
    EXPECT_EQ(odd.stops.size(), 1u);
}

TEST(SvgReader, UseCopiesTheReferencedElement)
{
    zrsvgparser::CZR_SvgDocument document;
    // "early" stands before its target, so it can be filled only after "later" has been read.
    // "self" names itself and "loop" names the group around it; copying either would never end, so
    // both must stay empty.
    const std::string svg = "<svg><use id='early' xlink:href='#later' x='5'/>"
                            "<g id='later'><rect/></g>"
                            "<g id='outer'><use id='self' xlink:href='#self'/><use id='loop' xlink:href='#outer'/></g>"
                            "<symbol id='s' viewBox='0 0 10 10'><rect/></symbol><symbol id='plain'><rect/></symbol>"
                            "<use id='us' xlink:href='#s' width='20'/><use id='up' xlink:href='#plain'/></svg>";
    document.ReadMemory(svg.data(), svg.size());
    const CZR_SvgElement* early = document.FindById("early");
    ASSERT_EQ(early->children.size(), 1u);
    // The copy keeps the id of its original, so two elements in this tree are called "later".
    EXPECT_EQ(TreeText(early), "use#early(g#later(rect))");
    EXPECT_DOUBLE_EQ(early->viewport.x.value, 5.0);
    EXPECT_TRUE(document.FindById("self")->children.empty());
    EXPECT_TRUE(document.FindById("loop")->children.empty());
    const CZR_SvgElement* symbolUse = document.FindById("us");
    ASSERT_EQ(symbolUse->children.size(), 1u);
    EXPECT_EQ(symbolUse->children[0]->kind, kElementGroup);
    // The width belongs to the use, not to the symbol, and is handed to the group that takes the
    // symbol's place.
    EXPECT_DOUBLE_EQ(symbolUse->children[0]->viewport.width.value, 20.0);
    // A symbol without a viewBox is used as a plain group.
    EXPECT_EQ(document.FindById("up")->children[0]->kind, kElementGroup);
    // A chain of uses down the file: the forward-reference document starts no pass of its own
    // but takes up, once it has read the file, the use inside "b", so the copy of "b" holds it
    // with what it uses.
    zrsvgparser::CZR_SvgDocument forward;
    const std::string chain = "<svg><use id='first' xlink:href='#b'/><g id='b'><use id='inner' xlink:href='#c'/></g>"
                              "<rect id='c'/></svg>";
    forward.ReadMemory(chain.data(), chain.size());
    EXPECT_EQ(TreeText(forward.FindById("first")), "use#first(g#b(use#inner(rect#c)))");
    EXPECT_EQ(TreeText(forward.FindById("inner")), "use#inner(rect#c)");
    // Copies are not entered in the index.
    EXPECT_EQ(document.FindById("later"), document.root->children[1].get());
}

TEST(SvgReader, UseCopiesAreBounded)
{
    // Each level refers to the one before twice: without a bound the last level would hold 2^40
    // copies.
    std::string svg = "<svg><defs><g id='l0'><rect width='1' height='1'/></g>";
    for (int i = 1; i <= 40; ++i)
        svg += "<g id='l" + std::to_string(i) + "'><use xlink:href='#l" + std::to_string(i - 1) +
               "'/><use xlink:href='#l" + std::to_string(i - 1) + "'/></g>";
    svg += "</defs><use xlink:href='#l40'/></svg>";
    zrsvgparser::CZR_SvgDocument document;
    document.ReadMemory(svg.data(), svg.size());
    // The file itself holds 125 elements: svg, defs, 41 groups, one rect and 81 uses. They count
    // along with the copies, so the bound is a multiple of the copy limit and not an exact number.
    EXPECT_LE(document.root->CountElements(), 3 * kMaxCopiedElements);

    // Copies never nest deeper than the depth limit.
    std::string chain = "<svg><g id='c0'><rect/></g>";
    // Without a limit each step would add two levels, a group and its use. "c0" has two levels,
    // "c1" four, and "c600" would have 1202.
    for (int i = 1; i <= 600; ++i)
        chain += "<g id='c" + std::to_string(i) + "'><use xlink:href='#c" + std::to_string(i - 1) + "'/></g>";
    chain += "</svg>";
    zrsvgparser::CZR_SvgDocument deep;
    deep.ReadMemory(chain.data(), chain.size());
    EXPECT_LE(deep.root->Height(), kMaxElementDepth + 1);
}

TEST(SvgReader, FilesCompressedOrNotGiveTheSameTree)
{
    // The use names a circle further down, so reading from a file goes through the forward
    // references as well.
    const std::string svg = "<svg><g id='a'><rect/><path d='M0 0L1 1'/></g><use xlink:href='#b'/>"
                            "<circle id='b' r='2'/></svg>";
    const std::filesystem::path folder = TestFolder();
    WriteFileText(folder / "plain.svg", svg);
    WriteGzipFile(folder / "packed.svgz", svg);
    int32_t plainStatus = -1;
    int32_t packedStatus = -1;
    const std::string plain = ReadFileTree(folder / "plain.svg", &plainStatus);
    EXPECT_EQ(plain, "svg(g#a(rect,path),use(circle#b),circle#b)");
    // ReadFile receives an open file and no name, so compression has to be recognised from the
    // content, not from the ending "svgz".
    EXPECT_EQ(ReadFileTree(folder / "packed.svgz", &packedStatus), plain);
    EXPECT_EQ(plainStatus, kSvgOk);
    EXPECT_EQ(packedStatus, kSvgOk);
}

TEST(SvgReader, AFileReadingGoesOnPastABlockThatEndsInAFailedElement)
{
    // The group's fill names nothing (status 6), and the first 8192-byte block ends in the blanks
    // after its start tag, before any other element starts or ends: what that element held wrong
    // is its own, and the file is read to its end, as from memory in one block.
    std::string svg = "<svg><g id='bad' fill='url(#nothing)'>" + std::string(10000, ' ') +
                      "<rect id='after'/></g><rect id='last'/></svg>";
    const std::filesystem::path path = TestFolder() / "goes-on.svg";
    WriteFileText(path, svg);
    FILE* file = std::fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr);
    zrsvgparser::CZR_SvgDocument fromFile;
    // There are 38 characters before the 10000 blanks, so the first block of 8192 ends among the
    // blanks, and "after" starts in the second one.
    EXPECT_EQ(fromFile.ReadFile(file), kSvgOk);
    fromFile.DropSources();
    std::fclose(file);
    EXPECT_NE(fromFile.FindById("bad"), nullptr);
    EXPECT_NE(fromFile.FindById("after"), nullptr);
    EXPECT_NE(fromFile.FindById("last"), nullptr);
    // The same text from memory is the measure for the file reading: same status, same elements.
    zrsvgparser::CZR_SvgDocument fromMemory;
    EXPECT_EQ(fromMemory.ReadMemory(svg.data(), svg.size()), kSvgOk);
    EXPECT_NE(fromMemory.FindById("after"), nullptr);
    EXPECT_NE(fromMemory.FindById("last"), nullptr);
    // A block that ends in broken XML still ends the reading, with what was read before it.
    const std::string broken = "<svg><rect id='first'/>" + std::string(10000, ' ') + "<rect id='x' <</svg>";
    WriteFileText(path, broken);
    file = std::fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr);
    zrsvgparser::CZR_SvgDocument brokenFile;
    // The broken tag also lies beyond the first block. The reading must report the error and still
    // keep "first", which was complete before it.
    EXPECT_EQ(brokenFile.ReadFile(file), kSvgParseError);
    brokenFile.DropSources();
    std::fclose(file);
    EXPECT_NE(brokenFile.FindById("first"), nullptr);
}

TEST(SvgReader, NotXmlLeavesAnEmptyDocumentAndTheCheckStillSucceeds)
{
    // The status starts as success, so the error seen below must have been written by the reading.
    int32_t status = kSvgOk;
    EXPECT_EQ(ReadTree("this is not XML", &status), "");
    EXPECT_EQ(status, kSvgParseError);
    const std::filesystem::path path = TestFolder() / "text.svg";
    WriteFileText(path, "this is not XML");
    CZR_SvgParser parser;
    // The check succeeds for a file that could be opened, even though its content is no XML; that
    // failure shows in GetReadStatus alone. A null file or null memory, in contrast, makes the
    // calls below return false.
    EXPECT_TRUE(parser.CheckFile(std::fopen(path.c_str(), "r")));
    EXPECT_EQ(parser.GetReadStatus(), kSvgParseError);
    EXPECT_FALSE(parser.CheckFile(nullptr));
    EXPECT_FALSE(parser.ReadFile(nullptr));
    EXPECT_FALSE(parser.ReadMemory(nullptr, 0));
    double box[4];
    uint32_t aspect = 0;
    // With no root there is no view box to give, so the call reports false.
    EXPECT_FALSE(parser.GetRootViewBox(box, aspect));
}

TEST(SvgReader, ViewBoxesAndAspect)
{
    // The expected aspect is an alignment number combined with a flag for slice, meet or none. A
    // view box with no alignment, or with an unknown word, gives 1; "none" gives 1 with its flag.
    // Without a view box of four numbers the result is 0, even if preserveAspectRatio is present.
    // Two blanks before "meet" are accepted.
    const struct {
        const char* attributes;
        uint32_t aspect;
        bool disabled;
    } cases[] = {
        {"", 0, false},
        {"viewBox='0 0 10 20'", 1, false},
        {"viewBox='0,0,10,20' preserveAspectRatio='xMaxYMax slice'", 10 | kAspectSlice, false},
        {"viewBox='0 0 10 20' preserveAspectRatio='xMidYMid  meet'", 6 | kAspectMeet, false},
        {"viewBox='0 0 10 20' preserveAspectRatio='none'", 1 | kAspectNone, false},
        {"viewBox='0 0 10 20' preserveAspectRatio='abcdefgh'", 1, false},
        {"preserveAspectRatio='xMidYMid'", 0, false},
        {"viewBox='0 0 0 20'", 1, true},
        {"viewBox='0 0 10 -1'", 1, true},
        {"viewBox='0 0 10'", 0, false},
    };
    for (const auto& c : cases) {
        // A new parser for each row, so that no view box or aspect is left over from the row
        // before.
        CZR_SvgParser parser;
        const std::string svg = std::string("<svg ") + c.attributes + "/>";
        parser.ReadMemory(svg.data(), svg.size());
        double box[4];
        // Starting from a value other than 0 shows, in the rows that expect 0, that the call
        // really wrote it.
        uint32_t aspect = 99;
        // A root is enough for success: the rows without a usable view box must return true as
        // well.
        ASSERT_TRUE(parser.GetRootViewBox(box, aspect));
        EXPECT_EQ(aspect, c.aspect) << c.attributes;
    }
}

} // namespace

} // namespace unity_SvgReaderTest
