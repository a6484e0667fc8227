// Outside input that must end in a clear result (null, or what was drawn before the trouble),
// without a crash, a hang, a read of anything the file names, or a network connection.

#include "core/FilePath.h"
#include "cutjob/NuboOutputObjects.h"
#include "formats/svg/SvgDocument.h"
#include "tests/formats/FormatsTestSupport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <random>
#include <string>

namespace unity_SvgHostileInputTest {

namespace {

std::unique_ptr<CZR_NuboObject> ImportFile(const std::filesystem::path& path)
{
    CZR_NuboObjectImporterSvg importer;
    return importer.Import(PathOf(path), kImportUserUnits96);
}

// Whether any object of the result is named name.
bool HasObjectNamed(CZR_NuboObject* object, const std::string& name)
{
    if (!object)
        return false;
    if (NameOf(*object) == name)
        return true;
    for (const auto& child : object->GetChildren())
        if (HasObjectNamed(child.get(), name))
            return true;
    return false;
}

const char kRect[] = "<rect id='first' width='5' height='5'/>";

TEST(SvgHostileInput, BrokenAndTruncatedFiles)
{
    const std::filesystem::path folder = TestFolder();
    EXPECT_EQ(ImportSvgText("\x89PNG\r\n\x1a\n not an svg"), nullptr);
    EXPECT_EQ(ImportSvgText(std::string("<svg>\0<rect width='5' height='5'/></svg>", 40)), nullptr);

    // A compressed file cut in half: what was read before the cut is kept.
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg'>" + std::string(kRect) + "<g>";
    for (int i = 0; i < 3000; ++i)
        svg += "<rect x='" + std::to_string(i * 7 % 500) + "' width='3' height='3'/>";
    svg += "</g></svg>";
    WriteGzipFile(folder / "whole.svgz", svg);
    const std::string packed = ReadFileText(folder / "whole.svgz");
    WriteFileText(folder / "cut.svgz", packed.substr(0, packed.size() / 2));
    std::unique_ptr<CZR_NuboObject> cut = ImportFile(folder / "cut.svgz");
    ASSERT_NE(cut, nullptr);
    EXPECT_TRUE(HasObjectNamed(cut.get(), "first"));
    // A file of gzip's signature and nothing else.
    WriteFileText(folder / "stub.svgz", std::string("\x1f\x8b\x08\x00", 4));
    EXPECT_EQ(ImportFile(folder / "stub.svgz"), nullptr);
}

// One gzip member holding bytes; a file of several members reads as their bytes one after the other.
std::string GzipMember(const std::string& bytes)
{
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

TEST(SvgHostileInput, ACompressionBombStopsAtTheLimit)
{
    // A small file that would inflate far past the limit: a rectangle, then endless blanks.
    const std::filesystem::path path = TestFolder() / "bomb.svgz";
    std::string bytes = GzipMember("<svg xmlns='http://www.w3.org/2000/svg'>" + std::string(kRect));
    const std::string blanks = GzipMember(std::string(1 << 20, ' '));
    const uint64_t blocks = (zrsvgparser::kMaxInflatedBytes >> 20) + 8;
    for (uint64_t i = 0; i < blocks; ++i)
        bytes += blanks;
    bytes += GzipMember("<rect id='late' width='5' height='5'/></svg>");
    ASSERT_LT(bytes.size(), 2u << 20);
    WriteFileText(path, bytes);

    FILE* file = std::fopen(path.c_str(), "r");
    zrsvgparser::CZR_SvgDocument document;
    EXPECT_EQ(document.ReadFile(file), zrsvgparser::kSvgReadError);
    document.DropSources();
    std::fclose(file);
    EXPECT_NE(document.FindById("first"), nullptr);
    EXPECT_EQ(document.FindById("late"), nullptr);
}

TEST(SvgHostileInput, AnEntityBombStopsAndDeclaredEntitiesStillExpand)
{
    std::string laughs = "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY l0 'lol'>";
    for (int i = 1; i <= 12; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " '";
        for (int j = 0; j < 10; ++j)
            laughs += "&l" + std::to_string(i - 1) + ";";
        laughs += "'>";
    }
    laughs += "]><svg xmlns='http://www.w3.org/2000/svg'><rect id='r' width='5' height='5'/><text>&l12;</text></svg>";
    zrsvgparser::CZR_SvgDocument document;
    EXPECT_EQ(document.ReadMemory(laughs.data(), laughs.size()), zrsvgparser::kSvgParseError);
    EXPECT_NE(document.FindById("r"), nullptr);

    // The entities drawing programs declare in their DOCTYPE are used as usual.
    const std::string declared = "<!DOCTYPE svg [<!ENTITY width '72'><!ENTITY ns 'http://www.w3.org/2000/svg'>]>"
                                 "<svg xmlns='&ns;'><rect width='&width;' height='&width;'/></svg>";
    std::unique_ptr<CZR_NuboObject> result = ImportSvgText(declared, kImportUserUnits72);
    ASSERT_NE(result, nullptr);
    EXPECT_DOUBLE_EQ(BoxWidth(*result), 96.0);
}

TEST(SvgHostileInput, ExternalEntitiesAndDtdsAreNeverRead)
{
    const std::filesystem::path folder = TestFolder();
    WriteFileText(folder / "secret.xml", "<rect id='leak' width='5' height='5'/>");
    WriteFileText(folder / "evil.dtd", "<!ENTITY inner \"<rect id='leak' width='5' height='5'/>\">");

    // A listening socket shows whether anything tried to fetch from it.
    const int server = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(server, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(server, 4), 0);
    socklen_t length = sizeof address;
    getsockname(server, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string web = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/x";

    const std::string secret = "file://" + (folder / "secret.xml").string();
    const std::string documents[] = {
        "<!DOCTYPE svg [<!ENTITY ext SYSTEM '" + secret + "'>]><svg>" + kRect + "&ext;</svg>",
        "<!DOCTYPE svg [<!ENTITY ext SYSTEM '" + (folder / "secret.xml").string() + "'>]><svg>" + kRect + "&ext;</svg>",
        "<!DOCTYPE svg SYSTEM '" + (folder / "evil.dtd").string() + "'><svg>" + kRect + "&inner;</svg>",
        "<!DOCTYPE svg [<!ENTITY % p SYSTEM '" + (folder / "evil.dtd").string() + "'>%p;]><svg>" + kRect +
            "&inner;</svg>",
        "<!DOCTYPE svg [<!ENTITY w SYSTEM '" + web + "'>]><svg>" + kRect + "&w;</svg>",
        "<!DOCTYPE svg SYSTEM '" + web + "'><svg>" + kRect + "</svg>",
        "<svg>" + std::string(kRect) + "<image width='5' height='5' xlink:href='" + web + "'/></svg>",
    };
    for (const std::string& svg : documents) {
        std::unique_ptr<CZR_NuboObject> result = ImportSvgText(svg);
        EXPECT_FALSE(HasObjectNamed(result.get(), "leak")) << svg;
        const std::filesystem::path file = folder / "doc.svg";
        WriteFileText(file, svg);
        EXPECT_FALSE(HasObjectNamed(ImportFile(file).get(), "leak")) << svg;
    }
    EXPECT_LT(accept(server, nullptr, nullptr), 0) << "something connected to " << web;
    close(server);
}

TEST(SvgHostileInput, UseBombsAndLoops)
{
    std::string bomb = "<defs><g id='l0'><rect width='1' height='1'/></g>";
    for (int i = 1; i <= 30; ++i)
        bomb += "<g id='l" + std::to_string(i) + "'>" + std::string(4, ' ') + "<use xlink:href='#l" +
                std::to_string(i - 1) + "'/><use xlink:href='#l" + std::to_string(i - 1) + "' x='1'/></g>";
    bomb += "</defs><use xlink:href='#l30'/><use xlink:href='#l30'/>" + std::string(kRect);
    std::unique_ptr<CZR_NuboObject> result = ImportSvgText(SvgDocumentText(bomb));
    ASSERT_NE(result, nullptr);
    EXPECT_LE(Leaves(result.get()).size(), zrsvgparser::kMaxCopiedElements);
    zrsvgparser::CZR_SvgDocument document;
    const std::string text = SvgDocumentText(bomb);
    document.ReadMemory(text.data(), text.size());
    EXPECT_LE(document.root->CountElements(), 2 * zrsvgparser::kMaxCopiedElements);

    for (const char* loop : {"<use id='u' xlink:href='#u'/>", "<g id='g'><use xlink:href='#g'/></g>",
                             "<use id='a' xlink:href='#b'/><use id='b' xlink:href='#a'/>",
                             "<g id='a'><use xlink:href='#b'/></g><g id='b'><use xlink:href='#a'/></g>"})
        EXPECT_EQ(ImportSvgText(SvgDocumentText(loop)), nullptr) << loop;
}

// Clip paths whose content is clipped by themselves, by each other, or by a clip path that uses the
// one before it twice at every level: each imports, drawing what it can, without running away.
TEST(SvgHostileInput, ClipPathLoopsChainsAndBombs)
{
    std::string bomb = "<clipPath id='c0'><rect width='1' height='1'/></clipPath>";
    for (int i = 1; i <= 18; ++i)
        bomb += "<clipPath id='c" + std::to_string(i) + "'><rect width='9' height='9' clip-path='url(#c" +
                std::to_string(i - 1) + ")'/><rect x='1' width='9' height='9' clip-path='url(#c" +
                std::to_string(i - 1) + ")'/></clipPath>";
    bomb += "<rect width='20' height='20' clip-path='url(#c18)'/>";
    std::string chain;
    for (int i = 0; i < 2000; ++i)
        chain += "<clipPath id='k" + std::to_string(i) + "'><rect width='50' height='50'" +
                 (i > 0 ? " clip-path='url(#k" + std::to_string(i - 1) + ")'" : std::string()) + "/></clipPath>";
    chain += "<rect width='20' height='20' clip-path='url(#k1999)'/>";
    const std::string cases[] = {
        "<clipPath id='c'><rect width='50' height='50' clip-path='url(#c)'/></clipPath>"
        "<rect width='100' height='100' clip-path='url(#c)'/>",
        "<clipPath id='a'><rect width='50' height='50' clip-path='url(#b)'/></clipPath>"
        "<clipPath id='b'><rect width='40' height='40' clip-path='url(#a)'/></clipPath>"
        "<g clip-path='url(#a)'><rect width='100' height='100'/></g>",
        bomb,
        chain,
    };
    // The same with masks, whose content's own masks cut it as well (the bomb aside: its copies
    // end at the same bound, which masks take seconds to reach).
    auto asMasks = [](std::string text) {
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"<clipPath id=", "<mask id="},
                                       {"</clipPath>", "</mask>"}, {"clip-path=", "mask="},
                                       {"<rect ", "<rect fill='white' "}})
            for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
                text.replace(at, from.size(), to);
        return text;
    };
    for (const std::string& clips : cases)
        for (const std::string& content : {clips, &clips == &cases[2] ? clips : asMasks(clips)}) {
            SCOPED_TRACE(content.substr(0, 80));
            std::unique_ptr<CZR_NuboObject> result = ImportSvgText(SvgDocumentText(content));
            ASSERT_NE(result, nullptr);
            // What the references drew, and the shape that refers to them.
            EXPECT_LE(Leaves(result.get()).size(), zrsvgparser::kMaxCopiedElements + 1);
        }
}

TEST(SvgHostileInput, AMillionNestedGroupsAndLongNames)
{
    std::string nested;
    nested.reserve(8u << 20);
    nested += "<svg xmlns='http://www.w3.org/2000/svg'>";
    for (int i = 0; i < 1000000; ++i)
        nested += "<g>";
    nested += "<rect width='5' height='5'/>";
    for (int i = 0; i < 1000000; ++i)
        nested += "</g>";
    nested += kRect;
    nested += "</svg>";
    std::unique_ptr<CZR_NuboObject> result = ImportSvgText(nested, kImportUserUnits96);
    // The groups within the depth limit are empty and go; the rectangle after them stays.
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetKind(), kObjectKindShape);
    EXPECT_DOUBLE_EQ(BoxWidth(*result), 5.0);

    const std::string name(300, 'n');
    std::unique_ptr<CZR_NuboObject> named = ImportSvgText(SvgDocumentText(
        "<" + name + " " + name + "='1'/>" + kRect + "<rect id='" + name + "' x='9' width='1' height='1'/>"));
    ASSERT_NE(named, nullptr);
    EXPECT_TRUE(HasObjectNamed(named.get(), name));
}

TEST(SvgHostileInput, HugeAndNonFiniteSizes)
{
    const std::string contents[] = {
        "<svg width='1e308' height='1e308' viewBox='0 0 1e-308 1e-308'><rect width='5' height='5'/></svg>",
        "<svg width='1e999in' viewBox='0 0 1 1'><rect width='5' height='5'/></svg>",
        "<svg width='0mm' viewBox='0 0 10 10'><rect width='5' height='5'/></svg>",
        "<rect width='1e308' height='1e308' transform='scale(1e308)'/>",
        "<circle r='1e999'/>",
        "<ellipse rx='-5' ry='5'/>",
        "<path d='M1e308 1e308 C-1e308 -1e308 1e308 1e308 -1e308 -1e308'/>",
        "<path d='M0 0 A1 1 1e999 1 1 5 5'/>",
        "<line x2='nan' y2='inf'/>",
        "<polygon points='0 0 1e999 0 5 5'/>",
        "<rect width='5' height='5' stroke-dasharray='1e999 1'/>",
        "<linearGradient id='g' x2='1e999'/><rect width='5' height='5' fill='url(#g)'/>",
        "<image width='1e999' height='5' xlink:href='file:///dev/zero'/>",
        "<image width='5' height='5' xlink:href='file:///dev/zero'/>",
        "<image width='5' height='5' xlink:href='file:///proc/self/mem'/>",
    };
    for (const std::string& content : contents) {
        std::unique_ptr<CZR_NuboObject> result = ImportSvgText(
            SvgDocumentText(std::string(kRect) + "<rect id='second' x='9' width='1' height='1'/>" + content));
        // The rectangles before the trouble are there, beside whatever could be drawn.
        ASSERT_NE(result, nullptr) << content;
        EXPECT_TRUE(HasObjectNamed(result.get(), "first") && HasObjectNamed(result.get(), "second")) << content;
        for (CZR_NuboObject* leaf : Leaves(result.get())) {
            const PathBox& box = leaf->GetCurveBox();
            EXPECT_TRUE(std::isfinite(box.minX) && std::isfinite(box.maxX) && std::isfinite(box.minY) &&
                        std::isfinite(box.maxY))
                << content;
        }
    }
}

// Mutations of small documents: flipped and dropped bytes, cuts, and inserted fragments that reach
// the parsers' edges.
TEST(SvgHostileInput, MutatedDocuments)
{
    const std::string fixtures[] = {
        SvgDocumentText("<g transform='rotate(30) translate(4,5)' fill='red'><path d='M0 0 C10 0 10 10 0 10 "
                        "S-10 20 0 20 Q5 25 10 20 T20 20 A5 7 30 1 0 30 30 Z m5 5 h10 v10 H5 z'/>"
                        "<circle cx='5' cy='5' r='3' stroke='blue' stroke-dasharray='1 2 3'/></g>",
                        "width='100mm' height='50mm' viewBox='0 0 100 50'"),
        SvgDocumentText("<defs><linearGradient id='g'><stop offset='0' stop-color='red'/></linearGradient>"
                        "<pattern id='p'><rect width='2' height='2'/></pattern><symbol id='s' viewBox='0 0 5 5'>"
                        "<polygon points='0,0 5,0 5,5'/></symbol></defs><use xlink:href='#s' x='3'/>"
                        "<rect id='a.PERF.3.6' width='9' height='9' fill='url(#g)'/>"
                        "<ellipse cx='3' cy='3' rx='2' ry='1' fill='url(#p)'/><line x2='9' y2='9'/>"),
        SvgDocumentText("<style><![CDATA[.a{fill:#0f0} rect .b{stroke:red}]]></style><style>.c{opacity:.5}</style>"
                        "<switch><a><rect class='a b c' width='4' height='4' rx='1'/></a></switch>"
                        "<text>t<tspan>u</tspan></text><polyline points='1 1 2 2 3 1'/>"),
    };
    const std::string fragments[] = {"<",
                                     ">",
                                     "&",
                                     "'",
                                     "\"",
                                     "url(#",
                                     "#p",
                                     "1e999",
                                     "-0",
                                     "nan",
                                     "<use xlink:href='#g'/>",
                                     "<g>",
                                     "</g>",
                                     "<![CDATA[",
                                     "]]>",
                                     "<!--",
                                     "\xff\xfe",
                                     "viewBox='0 0 0 0'",
                                     "transform='x'",
                                     "d='M",
                                     "A",
                                     "%"};
    std::mt19937 random(12345);
    int cases = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = fixtures[round % 3];
        const int edits = 1 + int(random() % 6);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const size_t at = random() % text.size();
            switch (random() % 5) {
            case 0:
                text[at] = static_cast<char>(text[at] ^ (1 << (random() % 8)));
                break;
            case 1:
                text.erase(at, 1 + random() % 8);
                break;
            case 2:
                text.insert(at, fragments[random() % std::size(fragments)]);
                break;
            case 3:
                text.resize(at);
                break;
            default:
                text.insert(at, text.substr(random() % text.size(), random() % 40));
                break;
            }
        }
        std::unique_ptr<CZR_NuboObject> result = ImportSvgText(text, uint32_t(random() % 2) * kImportKeepPosition);
        if (result) {
            for (CZR_NuboObject* leaf : Leaves(result.get()))
                ASSERT_TRUE(std::isfinite(leaf->GetCurveBox().minX) && std::isfinite(leaf->GetCurveBox().maxY)) << text;
        }
        ++cases;
    }
    EXPECT_EQ(cases, 3000);
}

} // namespace

TEST(SvgHostileInput, TooManyElementsAreRefusedWholeAndQuickly)
{
    // Two million empty groups: far beyond what one import takes; the import stops at the limit
    // and gives nothing rather than a part.
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg'>" + std::string(kRect);
    svg.reserve(svg.size() + 2000000 * 4 + 16);
    for (int i = 0; i < 2000000; ++i)
        svg += "<g/>";
    svg += "</svg>";
    CZR_NuboObjectImporterSvg importer;
    EXPECT_EQ(importer.ImportMemory(svg.data(), svg.size(), 0), nullptr);
    EXPECT_EQ(importer.GetReadStatus(), zrsvgparser::kSvgTooLarge);
    // Within the limit the same elements import.
    const std::string small = SvgDocumentText(std::string(kRect) + "<g/><g/><g/>");
    EXPECT_NE(importer.ImportMemory(small.data(), small.size(), 0), nullptr);
    EXPECT_EQ(importer.GetReadStatus(), zrsvgparser::kSvgOk);
}

// Reading ends at the element past the limit: what follows it is never parsed, so a file broken
// after that point is refused as too large, not as unreadable, from memory and from a file alike.
TEST(SvgHostileInput, ReadingStopsAtTheElementLimit)
{
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg'>";
    svg.reserve(svg.size() + (zrsvgparser::kMaxElements + 8) * 4 + 64);
    for (size_t i = 0; i < zrsvgparser::kMaxElements + 8; ++i)
        svg += "<g/>";
    svg += "<<< not XML at all </svg>";
    CZR_NuboObjectImporterSvg importer;
    EXPECT_EQ(importer.ImportMemory(svg.data(), svg.size(), 0), nullptr);
    EXPECT_EQ(importer.GetReadStatus(), zrsvgparser::kSvgTooLarge);
    const std::filesystem::path path = TestFolder() / "many.svg";
    WriteFileText(path, svg);
    EXPECT_EQ(importer.Import(FilePath(std::u16string(path.u16string())), 0), nullptr);
    EXPECT_EQ(importer.GetReadStatus(), zrsvgparser::kSvgTooLarge);
}

TEST(SvgHostileInput, DeepSwitchesUsesAndSelfReferencingSymbols)
{
    std::string nested;
    for (int i = 0; i < 5000; ++i)
        nested += "<switch><use xlink:href='#r'/>";
    for (int i = 0; i < 5000; ++i)
        nested += "</switch>";
    std::unique_ptr<CZR_NuboObject> deep = ImportSvgText(SvgDocumentText(std::string(kRect) + nested));
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(Leaves(deep.get()).size(), 1u);
    // A symbol that uses itself, directly and through a second symbol, and a use of each.
    const std::string loops = "<defs><symbol id='s'><rect width='4' height='4'/><use xlink:href='#s'/></symbol>"
                              "<symbol id='a' viewBox='0 0 9 9'><use xlink:href='#b'/><rect width='3' height='3'/>"
                              "</symbol><symbol id='b'><use xlink:href='#a' width='9' height='9'/></symbol></defs>"
                              "<use id='u1' xlink:href='#s'/><use xlink:href='#a' width='9' height='9'/>"
                              "<switch><use xlink:href='#b'/></switch>";
    EXPECT_NE(ImportSvgText(SvgDocumentText(std::string(kRect) + loops)), nullptr);
}

// Markers whose content draws the same markers again, on shapes of many vertices: the nesting and
// the copies stop at their limits, and what is drawn stays finite.
TEST(SvgHostileInput, MarkersThatDrawThemselves)
{
    std::string points;
    for (int i = 0; i < 60; ++i)
        points += std::to_string(i) + "," + std::to_string(i % 2) + " ";
    const std::string svg = "<defs><marker id='m' orient='auto' markerWidth='1e308' markerHeight='1e308' "
                            "viewBox='0 0 1e-300 1e-300'><polyline points='" +
                            points +
                            "' marker-mid='url(#m)'/>"
                            "</marker><marker id='n' refX='1e308' orient='auto'><line x2='1' marker-end='url(#n)' "
                            "marker-start='url(#m)'/></marker><marker id='k' orient='auto' "
                            "markerUnits='userSpaceOnUse'><polyline points='" +
                            points + "' marker-mid='url(#k)'/></marker></defs><polyline points='" + points +
                            "' marker-mid='url(#k)'/><polyline points='" + points +
                            "' style='marker: url(#m)' stroke-width='1e308'/><line x2='5' style='marker:url(#n)'/>"
                            "<path d='M0 0 A0 0 0 0 0 0 0 Z z' style='marker: url(#m)'/>" +
                            std::string(kRect);
    std::unique_ptr<CZR_NuboObject> result = ImportSvgText(SvgDocumentText(svg));
    ASSERT_NE(result, nullptr);
    std::vector<CZR_NuboObject*> leaves = Leaves(result.get());
    // The rectangles that clip markers to their viewports are not drawn shapes.
    std::erase_if(leaves, [](CZR_NuboObject* leaf) { return NameOf(*leaf) == "<Viewport>"; });
    // A marker met again within its own content is left out there, as librsvg draws it: the 58
    // mid vertices of the outer polyline draw the marker's polyline once each, and no deeper.
    EXPECT_GE(leaves.size(), 59u);
    EXPECT_LE(leaves.size(), 100u) << "a marker drawn within itself";
    EXPECT_FALSE(HasNonFiniteNode(*result));
}

TEST(SvgHostileInput, DataUrlsThatLieAboutTheirContent)
{
    // A PNG whose header claims a huge picture, one cut short, a JPEG signature and nothing else,
    // base64 that is not, and an empty URL: each image is left out, the rest imports.
    const char* urls[] = {
        "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAP////AP////8IBgAAAA==",
        "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAACgAAAAeCAIAAAA",
        "data:image/jpeg;base64,/9j/4AAQSkZJRgABAQ==",
        "data:image/gif;base64,R0lGODlh////////",
        "data:image/png;base64,!!!!not base64 at all!!!!",
        "data:image/png;base64,",
    };
    for (const char* url : urls) {
        SCOPED_TRACE(url);
        std::unique_ptr<CZR_NuboObject> result = ImportSvgText(
            SvgDocumentText(std::string(kRect) + "<image width='10' height='10' xlink:href='" + url + "'/>"));
        ASSERT_NE(result, nullptr);
        const std::vector<CZR_NuboObject*> leaves = Leaves(result.get());
        ASSERT_EQ(leaves.size(), 1u);
        EXPECT_EQ(leaves[0]->GetKind(), kObjectKindShape);
    }
}

} // namespace unity_SvgHostileInputTest
