// Generated documents through a save, an open and a second save, in every version that writes
// objects: every object comes back with the same nodes, kinds and geometry to the precision the
// file stores, with every appearance field the version stores, and the second save writes the
// bytes of the first. NUBO_ZORP_ROUND_TRIPS sets how many documents (100 unless told).

#include "core/Gradient.h"
#include "document/LineStyle.h"
#include "document/NuboFillPattern.h"
#include "document/PenLibrary.h"
#include "document/services/EffectSettings.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectImage.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboSelection.h"
#include "geometry/math/Matrix2D.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "imaging/MediaImporter.h"
#include "imaging/codecs/RasterImporters.h"
#include "project/NuboZorpV3.h"
#include "project/NuboZorpV4.h"
#include "project/NuboZorpV5.h"
#include "tests/project/ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <regex>
#include <sstream>

namespace unity_ZorpRoundTripTest {

namespace fs = std::filesystem;

namespace {

class RoundTripImporters : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!GetMediaImporterRegistry())
            RegisterRasterImporters(*CreateMediaImporterRegistry());
    }
};

const ::testing::Environment* const g_roundTripImporters =
    ::testing::AddGlobalTestEnvironment(new RoundTripImporters);

// The user's pens and line styles, which the readers look stored pens and dashes up in.
struct AppearanceLibraries {
    CZR_NuboPenLibrary* pens = nullptr;
    CZR_NuboLineStyleGroup* styles = nullptr;
};

const AppearanceLibraries& Libraries()
{
    static AppearanceLibraries libraries = [] {
        AppearanceLibraries made;
        made.pens = GetUserPenSet() ? GetUserPenSet() : CreateUserPenLibrary();
        if (made.pens && !made.pens->FindPenByName(0x2040C0, u"Ochre", u"Round trip")) {
            auto set = std::make_unique<CZR_NuboPenSet>();
            set->name = WideStringBuffer(u"Round trip");
            const std::pair<COLORREF, const char16_t*> pens[] = {
                {0x2040C0, u"Ochre"}, {0x000000, u"Black & fine"}, {0xC08000, u"Teal \"wide\""}};
            for (const auto& [color, name] : pens) {
                auto pen = std::make_unique<CZR_NuboPen>();
                pen->color = color;
                if (set->AddPen(std::move(pen))) {
                    set->pens.back()->name = WideStringBuffer(name);
                    set->pens.back()->setName = set->name;
                }
            }
            made.pens->sets.push_back(std::move(set));
        }
        made.styles = GetUserLineStyleGroup() ? GetUserLineStyleGroup() : CreateUserLineStyleGroup();
        if (made.styles && made.styles->styles.empty())
            made.styles->ResetToDefaults();
        return made;
    }();
    return libraries;
}

uint32_t CaseCount()
{
    if (const char* asked = std::getenv("NUBO_ZORP_ROUND_TRIPS")) {
        const long count = std::strtol(asked, nullptr, 10);
        if (count > 0)
            return static_cast<uint32_t>(count);
    }
    return 100;
}

std::unique_ptr<CZR_NuboZorp> MakeVersion(int version)
{
    switch (version) {
    case 3:
        return std::make_unique<CZR_NuboZorpV3>();
    case 4:
        return std::make_unique<CZR_NuboZorpV4>();
    default:
        return std::make_unique<CZR_NuboZorpV5>();
    }
}

// Saves with fixed masking keys, so that two saves of one document write the same bytes.
std::string Save(CZR_NuboDocument& document, int version, const fs::path& path)
{
    CZR_NuboZorp::SeedMaskKeys(52);
    auto zorp = MakeVersion(version);
    EXPECT_TRUE(zorp->WriteFile(PathOf(path), &document, kZorpSaveModeBare)) << path;
    return ReadFileText(path);
}

std::unique_ptr<CZR_NuboDocument> Open(int version, const fs::path& path)
{
    auto document = MakeDocument(0);
    auto zorp = MakeVersion(version);
    EXPECT_TRUE(zorp->ReadFile(PathOf(path), document.get(), 0)) << path;
    EXPECT_FALSE(zorp->IsPartlyRead()) << path;
    return document;
}

// Random documents of one seed: pages of layers, groups and layer folders holding shapes of lines
// and curves at fractional positions (some closed, some with holes), pictures, colour and
// gradient fills, strokes, transforms and a selection.
class DocumentMaker {
public:
    // The document of a seed for a file version: the same but for what only later versions store.
    DocumentMaker(uint32_t seed, const fs::path& picture, int version)
        : m_random(seed), m_picture(picture), m_version(version)
    {
    }

    std::unique_ptr<CZR_NuboDocument> Make()
    {
        auto document = MakeDocument(Count(1, 3));
        for (const auto& page : document->GetPages()) {
            std::vector<CZR_NuboObject*> made;
            for (int layers = Count(1, 3); layers > 0; --layers) {
                auto layer = std::make_unique<CZR_NuboObjectGroup>();
                Identify(*layer);
                for (int objects = Count(1, 4); objects > 0; --objects)
                    layer->AddChild(MakeObject(2, made));
                DressCommon(*layer);
                page->GetRoot()->AddChild(std::move(layer));
            }
            for (CZR_NuboObject* object : made)
                if (Count(0, 3) == 0)
                    page->GetSelection().Select(object, false, false);
        }
        return document;
    }

private:
    int Count(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    double Real(double low, double high) { return std::uniform_real_distribution<double>(low, high)(m_random); }
    // A step between two anchors: long enough that no reader takes the anchors for one.
    double Step() { return (Count(0, 1) ? 1.0 : -1.0) * Real(5.0, 300.0); }

    void Identify(CZR_NuboObject& object) { object.SetObjectId(m_nextId++); }
    // A number the file stores exactly: six significant digits at most.
    double Tidy(int low, int high, double unit) { return Count(low, high) * unit; }
    COLORREF Colour() { return static_cast<COLORREF>(m_random() & 0xFFFFFF); }

    WideStringBuffer Text()
    {
        static const char16_t* const kWords[] = {u"", u"Layer", u"Épée", u"a<b", u"R&D", u"\"quoted\"", u"日本", u"tab\tend"};
        std::u16string text;
        for (int words = Count(0, 3); words > 0; --words) {
            if (!text.empty())
                text += u' ';
            text += kWords[Count(0, 7)];
        }
        return WideStringBuffer(text.c_str());
    }

    // What every object element carries: the layer attributes and the flags.
    void DressCommon(CZR_NuboObject& object)
    {
        object.SetName(Text());
        object.SetLibrary(Text());
        object.SetLayerColor(Colour());
        object.SetVisible(Count(0, 4) != 0);
        object.SetLocked(Count(0, 4) == 0);
        object.SetExpanded(Count(0, 1) != 0);
        object.SetKeepAspectRatio(Count(0, 1) != 0);
        object.SetPermanentGroup(Count(0, 3) == 0);
        object.SetRotateType(Count(0, 2));
    }

    // The appearance of a shape or picture: fill and stroke of every type, the stroke's details,
    // pens and dashes from the user's libraries, cut types, styles with their shadows, tools and
    // clip modes. A picture element stores no gradient.
    void DressAppearance(CZR_NuboObject& object)
    {
        const bool withGradient = object.GetKind() != kObjectKindImage;
        if (m_version >= 4 && object.GetKind() == kObjectKindShape && Count(0, 7) == 0) {
            // A hatch, and then the fill and outline chosen again: building the hatch took them.
            CZR_NuboLineFillSettings hatch;
            hatch.angle = Tidy(0, 359, 1.0);
            hatch.spacing = Tidy(25, 100, 0.01);
            hatch.extraDirections = Count(0, 1);
            hatch.alternate = Count(0, 1) != 0;
            hatch.keepOutline = Count(0, 1) != 0;
            object.SetLineFillSettings(&hatch, true);
        }
        DressCommon(object);
        const int fill = Count(0, 3);
        object.SetFillColor(Colour());
        object.SetFillAlpha(Tidy(0, 100, 0.01));
        if (withGradient && (fill == kFillGradient || (fill == kFillColor && Count(0, 4) == 0))) {
            // Also a gradient kept behind a colour fill, as the fill panel leaves it.
            CZR_NuboGradient gradient;
            gradient.SetLinear(Real(0, 50), Real(0, 50), Real(50, 100), Real(50, 100));
            for (int stops = Count(0, 3); stops > 0; --stops)
                gradient.SetStop(Colour(), static_cast<float>(Real(0.05, 0.95)), static_cast<float>(Real(0.0, 1.0)));
            object.SetGradient(&gradient, nullptr);
        }
        object.SetFillType(fill);
        const int stroke = Count(0, 2);
        object.SetStrokeColor(Colour());
        const AppearanceLibraries& libraries = Libraries();
        if (stroke == kStrokePen && libraries.pens) {
            static const std::pair<COLORREF, const char16_t*> kPens[] = {
                {0x2040C0, u"Ochre"}, {0x000000, u"Black & fine"}, {0xC08000, u"Teal \"wide\""}};
            const auto& [color, name] = kPens[Count(0, 2)];
            object.SetPen(libraries.pens->FindPenByName(color, name, u"Round trip"));
        }
        object.SetStrokeType(stroke);
        object.SetStrokeAlpha(Tidy(0, 100, 0.01));
        object.SetStrokeWidth(Tidy(1, 800, 0.01));
        object.SetMiterLimit(Tidy(10, 200, 0.1));
        object.SetLineCap(Count(0, 2));
        object.SetLineJoin(Count(0, 2));
        if (libraries.styles && Count(0, 2) == 0) {
            if (Count(0, 1)) {
                object.SetLineStyle(libraries.styles->styles[Count(0, static_cast<int>(libraries.styles->styles.size()) - 1)].get(), false);
            } else {
                auto custom = std::make_unique<CZR_NuboLineStyle>();
                custom->custom = true;
                for (int i = 0, used = Count(1, 8); i < used; ++i)
                    custom->lengths[i] = Tidy(1, 400, 0.05);
                custom->Normalize();
                CZR_NuboLineStyle* equal = libraries.styles->FindEqual(*custom);
                if (!equal) {
                    equal = custom.get();
                    libraries.styles->AddStyle(std::move(custom));
                }
                object.SetLineStyle(equal, false);
            }
        }
        // Score lines come back as cuts along a dash of the user's: left to the score test.
        static constexpr int32_t kCutDraws[] = {kCutDrawCut, kCutDrawDraw, kCutDrawPrintCutCut, kCutDrawPrintCutPrint,
                                                kCutDrawColorLayerKeyCut, kCutDrawFlexCut};
        const int32_t cutDraw = kCutDraws[Count(0, 5)];
        // Version 3 has no flex cut.
        object.SetCutDrawType(m_version < 4 && cutDraw == kCutDrawFlexCut ? kCutDrawDraw : cutDraw);
        object.SetShadowType(Count(0, 2), false);
        object.SetShadowSize(Tidy(1, 200, 0.001));
        // Shadows are slow to build: a few keep the test quick.
        const int32_t style = Count(0, 31) == 0 ? Count(1, 3) : kStyleNormal;
        // A hatch or a blackout sorts the outlines into outer ones and holes, in the order the
        // two were laid; the reader lays them in its own order: sorted, as they would be anyway.
        if (style != kStyleNormal && object.GetLineFillSettings())
            object.OwnPathList().ClassifyNesting();
        object.SetStyle(style, true);
        object.SetWeld(Count(0, 3) == 0);
        object.SetTool(Count(0, 12));
        object.SetClipMode(Count(0, 5) == 0 ? Count(1, 2) : 0);
    }

    // An outline walked from a fractional start: lines and curves, each anchor away from the one
    // before it; closed ones end on their start, open ones end away from it.
    std::unique_ptr<CZR_NuboSubPath> MakeSubPath(double x, double y, bool closed)
    {
        auto subPath = std::make_unique<CZR_NuboSubPath>();
        subPath->MoveTo(x, y);
        subPath->LastNode()->nodeType = Count(0, 3);
        double atX = x;
        double atY = y;
        const int segments = Count(closed ? 2 : 1, 6);
        for (int s = 0; s < segments || std::hypot(atX - x, atY - y) < 20.0; ++s) {
            const double toX = atX + Step();
            const double toY = atY + Step();
            if (Count(0, 2) == 0)
                subPath->CubicTo(atX + Step() / 3, atY + Step() / 3, toX + Step() / 3, toY + Step() / 3, toX, toY);
            else
                subPath->LineTo(toX, toY);
            subPath->LastNode()->nodeType = Count(0, 3);
            atX = toX;
            atY = toY;
        }
        if (closed)
            subPath->Close();
        subPath->RecomputeBounds();
        return subPath;
    }

    std::unique_ptr<CZR_NuboObject> MakeShape()
    {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        Identify(*shape);
        CZR_NuboPathList& list = shape->OwnPathList();
        const double x = Real(-3000.0, 3000.0);
        const double y = Real(-3000.0, 3000.0);
        const bool closed = Count(0, 2) != 0;
        list.AddSubPath(MakeSubPath(x, y, closed).release());
        if (closed && Count(0, 1)) {
            // A hole: a small closed outline of its own.
            auto hole = MakeSubPath(x + Real(0.5, 3.0), y + Real(0.5, 3.0), true);
            hole->role = CZR_NuboSubPath::kRoleHole;
            list.AddSubPath(hole.release());
        }
        if (Count(0, 2) == 0)
            list.AddSubPath(MakeSubPath(Real(-3000.0, 3000.0), Real(-3000.0, 3000.0), Count(0, 1)).release());
        Transform(*shape);
        DressAppearance(*shape);
        return shape;
    }

    void Transform(CZR_NuboObject& object)
    {
        if (Count(0, 1))
            return;
        CZR_Matrix2D matrix;
        matrix.Rotate(Real(-180.0, 180.0));
        matrix.Scale(Real(0.25, 3.0), Real(0.25, 3.0));
        matrix.Translate(Real(-500.0, 500.0), Real(-500.0, 500.0));
        object.SetMatrix(matrix, 0);
    }

    std::unique_ptr<CZR_NuboObject> MakeObject(int depth, std::vector<CZR_NuboObject*>& made)
    {
        std::unique_ptr<CZR_NuboObject> object;
        const int what = depth > 0 ? Count(0, 9) : 0;
        if (what == 7 || what == 8) {
            auto container = what == 7 ? std::unique_ptr<CZR_NuboObject>(std::make_unique<CZR_NuboObjectGroup>())
                                       : std::make_unique<CZR_NuboObjectGroupFolder>();
            Identify(*container);
            for (int children = Count(1, 3); children > 0; --children)
                container->AddChild(MakeObject(depth - 1, made));
            DressCommon(*container);
            object = std::move(container);
        } else if (what == 9 && !m_picture.empty()) {
            auto image = std::make_unique<CZR_NuboObjectImage>();
            EXPECT_TRUE(image->LoadFromFile(PathOf(m_picture), nullptr));
            Identify(*image);
            CZR_Matrix2D matrix;
            matrix.Translate(Real(-500.0, 500.0), Real(-500.0, 500.0));
            image->SetMatrix(matrix, 0);
            DressAppearance(*image);
            object = std::move(image);
        } else {
            object = MakeShape();
        }
        made.push_back(object.get());
        return object;
    }

    std::mt19937 m_random;
    fs::path m_picture;
    int m_version;
    int32_t m_nextId = 100;
};

// The appearance fields a version stores, as text: a difference shows by name. Groups answer
// for their members.
std::string Appearance(const CZR_NuboObject& object, int version)
{
    std::ostringstream out;
    auto real = [&](const char* name, double value) {
        char text[40];
        std::snprintf(text, sizeof text, "%.9g", value);
        out << name << '=' << text << ' ';
    };
    int32_t value = -1;
    double number = -1.0;
    COLORREF colour = 0xFFFFFFFF;
    bool flag = false;
    out << "name=" << object.GetName().ToUtf8String() << " library=" << object.GetLibrary().ToUtf8String()
        << " layer_color=" << object.GetLayerColor() << " visible=" << object.IsVisible()
        << " locked=" << object.IsLocked() << " expanded=" << object.IsExpanded() << ' ';
    object.GetFillType(value);
    out << "fill_type=" << value << ' ';
    object.GetFillColor(colour);
    out << "fill_color=" << colour << ' ';
    object.GetStrokeType(value);
    out << "stroke_type=" << value << ' ';
    object.GetStrokeColor(colour);
    out << "stroke_color=" << colour << ' ';
    CZR_NuboPen* pen = nullptr;
    object.GetPen(pen);
    if (pen)
        out << "pen=" << pen->color << '/' << pen->name.ToUtf8String() << '/' << pen->setName.ToUtf8String() << ' ';
    if (version >= 4) {
        object.GetFillAlpha(number);
        real("fill_alpha", number);
        object.GetStrokeAlpha(number);
        real("stroke_alpha", number);
        object.GetStrokeWidth(number);
        real("stroke_width", number);
        object.GetMiterLimit(number);
        real("stroke_miter", number);
        object.GetLineCap(value);
        out << "stroke_cap=" << value << ' ';
        object.GetLineJoin(value);
        out << "stroke_join=" << value << ' ';
        object.GetTool(value);
        out << "tool=" << value << ' ';
    }
    object.GetCutDrawType(value);
    out << "cutdraw_type=" << value << ' ';
    object.GetStyle(value);
    out << "style=" << value << ' ';
    object.GetShadowType(value);
    out << "shadow_type=" << value << ' ';
    object.GetShadowSize(number);
    real("shadow_size", number);
    object.GetWeld(flag);
    out << "weld=" << flag << " keep_aspect_ratio=" << object.GetKeepAspectRatio()
        << " perm_group=" << object.IsPermanentGroup() << " rotate_type=" << object.GetRotateType() << ' ';
    // A solid line is stored as no dash pattern at all.
    if (const CZR_NuboLineStyle* style = object.GetLineStyle(); style && style->count > 0) {
        out << "line_style=" << style->count << (style->custom ? "c" : "");
        for (int i = 0; i < style->count; ++i)
            out << ',' << style->lengths[i];
        out << ' ';
    }
    if (version >= 5) {
        object.GetClipMode(value);
        out << "clip=" << value << ' ';
    }
    if (object.GetChildCount() == 0)
        if (const CZR_NuboLineFillSettings* hatch = object.GetLineFillSettings())
            out << "linefill=" << hatch->angle << ',' << hatch->spacing << ',' << hatch->extraDirections << ','
                << hatch->alternate << ',' << hatch->keepOutline;
    return out.str();
}

void ExpectSameObject(const CZR_NuboObject& a, const CZR_NuboObject& b, int version, const std::string& where)
{
    SCOPED_TRACE(where);
    ASSERT_EQ(a.GetKind(), b.GetKind());
    ASSERT_EQ(a.GetObjectId(), b.GetObjectId());
    // A stored number keeps six digits of itself plus a masking offset below 8192.
    auto close = [](double x, double y) { return std::fabs(x - y) <= (std::fabs(x) + 8192.0) * 6e-6; };
    const auto& before = a.OwnPathList().SubPaths();
    const auto& after = b.OwnPathList().SubPaths();
    if (a.GetKind() != kObjectKindImage) {
        ASSERT_EQ(before.size(), after.size());
        for (size_t s = 0; s < before.size(); ++s) {
            ASSERT_EQ(before[s]->NodeCount(), after[s]->NodeCount()) << "sub-path " << s;
            EXPECT_EQ(before[s]->closed, after[s]->closed) << "sub-path " << s;
            EXPECT_EQ(before[s]->role, after[s]->role) << "sub-path " << s;
            for (size_t n = 0; n < before[s]->NodeCount(); ++n) {
                const CZR_NuboPathNode& p = *before[s]->NodeAt(n);
                const CZR_NuboPathNode& q = *after[s]->NodeAt(n);
                EXPECT_EQ(p.kind, q.kind);
                EXPECT_EQ(p.nodeType, q.nodeType);
                EXPECT_TRUE(close(p.baseX, q.baseX) && close(p.baseY, q.baseY))
                    << "node " << n << ": " << p.baseX << "," << p.baseY << " came back " << q.baseX << ","
                    << q.baseY;
            }
        }
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(a.GetMatrix().m[i][j], b.GetMatrix().m[i][j], (std::fabs(a.GetMatrix().m[i][j]) + 1) * 1e-5);
    EXPECT_EQ(Appearance(a, version), Appearance(b, version));
    CZR_NuboGradient* gradientA = nullptr;
    CZR_NuboGradient* gradientB = nullptr;
    if (a.GetChildCount() == 0 && a.GetGradient(gradientA) == 0 && gradientA) {
        ASSERT_EQ(b.GetGradient(gradientB), 0);
        ASSERT_NE(gradientB, nullptr);
        ASSERT_EQ(gradientA->GetStopCount(), gradientB->GetStopCount());
        for (size_t i = 0; i < gradientA->GetStopCount(); ++i) {
            EXPECT_NEAR(gradientA->GetStop(i)->offset, gradientB->GetStop(i)->offset, 1e-5);
            EXPECT_EQ(gradientA->GetStop(i)->color, gradientB->GetStop(i)->color);
        }
    }
    ASSERT_EQ(a.GetChildCount(), b.GetChildCount());
    for (size_t i = 0; i < a.GetChildCount(); ++i)
        ExpectSameObject(*a.GetChildren()[i], *b.GetChildren()[i], version, where + "/" + std::to_string(i));
}

void ExpectSameDocument(CZR_NuboDocument& a, CZR_NuboDocument& b, int version)
{
    ASSERT_EQ(a.GetPageCount(), b.GetPageCount());
    for (size_t p = 0; p < a.GetPageCount(); ++p) {
        ExpectSameObject(*a.GetPage(p)->GetRoot(), *b.GetPage(p)->GetRoot(), version, "page " + std::to_string(p));
        std::vector<int32_t> selectedA, selectedB;
        for (const CZR_NuboObject* object : a.GetPage(p)->GetSelection().GetObjects())
            selectedA.push_back(object->GetObjectId());
        for (const CZR_NuboObject* object : b.GetPage(p)->GetSelection().GetObjects())
            selectedB.push_back(object->GetObjectId());
        EXPECT_EQ(selectedA, selectedB) << "page " << p;
    }
}

// The file with the names of picture files blanked: a picture taken from a file has working files
// of the program's numbering, one read from its embedded bytes files named after those bytes.
std::string WithoutPictureFileNames(std::string text)
{
    static const std::regex names(" (img_src2|thumb_src|img_src_tmp)=\"[^\"]*\"");
    return std::regex_replace(text, names, " $1=\"\"");
}

// Empty when the texts are the same, else the first line where they differ, from each.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    if (a == b)
        return std::string();
    std::istringstream left(a);
    std::istringstream right(b);
    std::string lineA;
    std::string lineB;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(left, lineA));
        const bool moreB = static_cast<bool>(std::getline(right, lineB));
        if (!moreA && !moreB)
            return "texts differ in their line ends";
        if (!moreA || !moreB || lineA != lineB)
            return "line " + std::to_string(line) + ":\n" + (moreA ? lineA : "(end)") + "\n" + (moreB ? lineB : "(end)");
    }
}

} // namespace

TEST(ZorpRoundTrip, GeneratedDocumentsComeBackAndSaveTheSameBytes)
{
    const fs::path picture = ProjectFolder() / "picture.png";
    ASSERT_EQ(RunProgram({"convert", "-size", "5x3", "gradient:red-blue", picture.string()}), 0) << "ImageMagick";
    std::vector<std::string> lint{"xmllint", "--noout", "--nonet"};
    const uint32_t cases = CaseCount(); // three files a case, one per version
    for (uint32_t seed = 1; seed <= cases; ++seed) {
        for (int version : {3, 4, 5}) {
            // Pictures in one case of eight keep the count of working files down.
            auto document = DocumentMaker(seed, seed % 8 == 0 ? picture : fs::path(), version).Make();
            SCOPED_TRACE("seed " + std::to_string(seed) + ", version " + std::to_string(version));
            const std::string stem = "case" + std::to_string(seed) + ".zorp" + std::to_string(version);
            const fs::path first = ProjectFolder() / ("a-" + stem);
            const fs::path second = ProjectFolder() / ("b-" + stem);
            const std::string written = Save(*document, version, first);
            auto opened = Open(version, first);
            ExpectSameDocument(*document, *opened, version);
            EXPECT_EQ(FirstDifference(WithoutPictureFileNames(written), WithoutPictureFileNames(Save(*opened, version, second))), "")
                << "the second save differs";
            // One xmllint run over a batch keeps the test quick.
            lint.push_back(first.string());
            if ((seed % 25 == 0 || seed == cases) && version == 5) {
                EXPECT_EQ(RunProgram(lint), 0) << "xmllint refuses a file of the batch ending at seed " << seed;
                for (size_t i = 3; i < lint.size(); ++i)
                    fs::remove(lint[i]);
                lint.resize(3);
            }
            fs::remove(second);
            if (HasFailure())
                return;
        }
    }
}

// A project saved twice is the same file, and so is one read and saved again, pictures and
// patterns included: the masking keys and the names of picture files follow what is stored, for
// embedded pictures and for those that version 5 links to (cropped or whole).
TEST(ZorpRoundTrip, SavingTwiceWritesTheSameBytesAlsoAfterARead)
{
    const fs::path picture = ProjectFolder() / "picture.png";
    ASSERT_EQ(RunProgram({"convert", "-size", "5x3", "gradient:red-blue", picture.string()}), 0) << "ImageMagick";
    struct Form {
        int version;
        bool linked;
    };
    const Form forms[] = {{3, false}, {4, false}, {5, false}, {5, true}};
    for (const Form& form : forms) {
        const int version = form.version;
        const uint32_t mode = kZorpSaveModeBare | (form.linked ? kZorpSaveImageVariant : 0);
        auto save = [mode](CZR_NuboDocument& document, int version, const fs::path& path) {
            auto zorp = MakeVersion(version);
            EXPECT_TRUE(zorp->WriteFile(PathOf(path), &document, mode)) << path;
            return ReadFileText(path);
        };
        for (uint32_t seed : {8u, 16u, 24u}) {
            SCOPED_TRACE("version " + std::to_string(version) + (form.linked ? " linked" : "") + ", seed " +
                         std::to_string(seed));
            auto document = DocumentMaker(seed, picture, version).Make();
            // A picture and a pattern fill on the first page, whatever the seed made.
            auto image = std::make_unique<CZR_NuboObjectImage>();
            ASSERT_TRUE(image->LoadFromFile(PathOf(picture), nullptr));
            image->SetObjectId(90);
            document->GetPage(0)->GetRoot()->AddChild(std::move(image));
            if (form.linked) {
                const PixelRect crop{1, 0, 4, 2};
                auto cropped = std::make_unique<CZR_NuboObjectImage>();
                ASSERT_TRUE(cropped->LoadFromFile(PathOf(picture), &crop));
                cropped->SetObjectId(92);
                document->GetPage(0)->GetRoot()->AddChild(std::move(cropped));
            }
            CZR_NuboObjectShape* patterned = AddRectangle(*document->GetPage(0), 10.25, 20.5, 110.75, 80.125);
            patterned->SetObjectId(91);
            CZR_NuboFillPattern pattern;
            ASSERT_TRUE(pattern.SetImage(PathOf(picture), nullptr));
            patterned->SetFillPattern(&pattern);
            patterned->SetFillType(kFillPattern);
            const fs::path path = ProjectFolder() / ("twice.zorp" + std::to_string(version));
            const std::string first = save(*document, version, path);
            EXPECT_EQ(FirstDifference(first, save(*document, version, path)), "") << "saved twice";
            auto opened = Open(version, path);
            const std::string read = save(*opened, version, path);
            EXPECT_EQ(FirstDifference(read, save(*opened, version, path)), "") << "read, then saved twice";
            auto reopened = Open(version, path);
            EXPECT_EQ(FirstDifference(read, save(*reopened, version, path)), "") << "read and saved again";
            if (HasFailure())
                return;
        }
    }
}

// Picture files named after their bytes are shared within the program, but files of those names
// that another running copy left in the shared assets folder are never taken: that copy would
// lose its picture when this one lets the file go.
TEST(ZorpRoundTrip, PictureFilesOfAnotherCopyAreLeftAlone)
{
    const fs::path picture = ProjectFolder() / "picture.png";
    ASSERT_EQ(RunProgram({"convert", "-size", "4x4", "xc:orange", picture.string()}), 0) << "ImageMagick";
    auto document = MakeDocument(1);
    auto image = std::make_unique<CZR_NuboObjectImage>();
    ASSERT_TRUE(image->LoadFromFile(PathOf(picture), nullptr));
    document->GetPage(0)->GetRoot()->AddChild(std::move(image));
    const fs::path path = ProjectFolder() / "shared.zorp5";
    Save(*document, 5, path);
    document.reset();
    auto workingFile = [](CZR_NuboDocument& opened) {
        auto* read = dynamic_cast<CZR_NuboObjectImage*>(opened.GetPage(0)->GetRoot()->GetChild(0));
        return read ? std::string(read->GetImageFile().GetNativePath()) : std::string();
    };
    auto first = Open(5, path);
    auto second = Open(5, path);
    const std::string named = workingFile(*first);
    ASSERT_FALSE(named.empty());
    EXPECT_EQ(workingFile(*second), named) << "one picture, one set of files";
    first.reset();
    second.reset();
    EXPECT_FALSE(fs::exists(named)) << "the last user lets the files go";
    // Another copy of the program holds a file of that name now.
    WriteFileText(named, "another copy's picture");
    auto third = Open(5, path);
    EXPECT_NE(workingFile(*third), named);
    EXPECT_TRUE(fs::exists(workingFile(*third)));
    third.reset();
    EXPECT_EQ(ReadFileText(named), "another copy's picture");
    fs::remove(named);
}

// Laying a hatch takes an object's fill and gives it an outline; a fill or outline chosen after the
// hatch is what the file holds, and what comes back.
TEST(ZorpRoundTrip, HatchedShapesKeepTheFillAndOutlineTheyWereSavedWith)
{
    const fs::path tile = ProjectFolder() / "tile.png";
    ASSERT_EQ(RunProgram({"convert", "-size", "6x4", "xc:green", tile.string()}), 0) << "ImageMagick";
    struct Case {
        int32_t fill;
        int32_t stroke;
    } cases[] = {
        {kFillColor, kStrokeNone},
        {kFillGradient, kStrokeColor},
        {kFillPattern, kStrokeNone},
        {kFillNone, kStrokeNone},
    };
    for (int version : {4, 5}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("version " + std::to_string(version) + ", fill " + std::to_string(c.fill) + ", stroke " +
                         std::to_string(c.stroke));
            auto document = MakeDocument(1);
            CZR_NuboObjectShape* shape = AddRectangle(*document->GetPage(0), 0, 0, 96, 48);
            shape->SetFillColor(0x3366CC);
            CZR_NuboLineFillSettings hatch;
            hatch.spacing = 0.1;
            ASSERT_TRUE(shape->SetLineFillSettings(&hatch, true));
            ASSERT_NE(shape->GetLineFillObject(), nullptr);
            if (c.fill == kFillGradient) {
                CZR_NuboGradient gradient;
                gradient.SetLinear(0, 0, 96, 48);
                gradient.SetStop(0x00FF00, 0.5f, 1.0f);
                shape->SetGradient(&gradient, nullptr);
            } else if (c.fill == kFillPattern) {
                CZR_NuboFillPattern pattern;
                ASSERT_TRUE(pattern.SetImage(PathOf(tile), nullptr));
                shape->SetFillPattern(&pattern);
            }
            shape->SetFillType(c.fill);
            shape->SetStrokeType(c.stroke);
            shape->SetStrokeColor(0x112233);
            const fs::path path = ProjectFolder() / ("hatched.zorp" + std::to_string(version));
            const std::string written = Save(*document, version, path);
            auto opened = Open(version, path);
            CZR_NuboObject* back = opened->GetPage(0)->GetRoot()->GetChild(0);
            ASSERT_NE(back, nullptr);
            EXPECT_NE(back->GetLineFillObject(), nullptr) << "the hatch is laid again";
            int32_t type = -1;
            back->GetFillType(type);
            EXPECT_EQ(type, c.fill);
            back->GetStrokeType(type);
            EXPECT_EQ(type, c.stroke);
            COLORREF colour = 0;
            back->GetStrokeColor(colour);
            EXPECT_EQ(colour, 0x112233u);
            CZR_NuboGradient* gradient = nullptr;
            back->GetGradient(gradient);
            EXPECT_EQ(gradient != nullptr, c.fill == kFillGradient);
            CZR_NuboFillPattern* pattern = nullptr;
            back->GetFillPattern(pattern);
            EXPECT_EQ(pattern != nullptr, c.fill == kFillPattern);
            EXPECT_EQ(FirstDifference(WithoutPictureFileNames(written),
                                      WithoutPictureFileNames(Save(*opened, version, path))),
                      "");
        }
    }
}

TEST(ZorpRoundTrip, FractionalRectangleKeepsItsFiveNodes)
{
    struct Case {
        double left, top, right, bottom;
    } cases[] = {
        {10.123456, 20.987654, 110.333333, 220.777777},
        {-0.3, -0.7, 0.9, 0.1},
        {12345.678, -9876.54321, 23456.789, -8765.4321},
        {123456.789, 234567.891, 345678.912, 456789.123},
        {0.000123, 0.000456, 10.000789, 20.000321},
    };
    for (int version : {3, 4, 5}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("version " + std::to_string(version) + ", left " + std::to_string(c.left));
            auto document = MakeDocument(1);
            AddRectangle(*document->GetPage(0), c.left, c.top, c.right, c.bottom);
            ASSERT_EQ(document->GetPage(0)->GetRoot()->GetChild(0)->OwnPathList().SubPaths()[0]->NodeCount(), 5u);
            std::string previous;
            for (int round = 0; round < 2; ++round) {
                const fs::path path = ProjectFolder() / ("rect" + std::to_string(round) + ".zorp" + std::to_string(version));
                const std::string text = Save(*document, version, path);
                if (round == 0)
                    ReadProjectText(path); // xmllint accepts it
                if (round > 0) {
                    EXPECT_EQ(text, previous) << "round " << round;
                }
                previous = text;
                document = Open(version, path);
                const CZR_NuboObject* shape = document->GetPage(0)->GetRoot()->GetChild(0);
                ASSERT_NE(shape, nullptr);
                ASSERT_EQ(shape->OwnPathList().SubPaths().size(), 1u);
                const CZR_NuboSubPath& outline = *shape->OwnPathList().SubPaths()[0];
                EXPECT_EQ(outline.NodeCount(), 5u) << "round " << round;
                EXPECT_TRUE(outline.closed);
            }
        }
    }
}

// A closed outline whose last node stops short of its first, as a font's letter or a traced curve
// can, comes back as it was written: closed, with its node count and the gap between its ends, at
// every read again. Closing it with a node of its own grew it by one at each read.
TEST(ZorpRoundTrip, AClosedOutlineComesBackWithTheGapBetweenItsEnds)
{
    struct Case {
        const char* name;
        double gap;
    } cases[] = {{"ends met", 0.0}, {"a thousandth apart", 0.001}, {"a third apart", 0.3}, {"two units apart", 2.0}};
    for (int version : {4, 5}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("version " + std::to_string(version) + ", " + c.name);
            auto document = MakeDocument(1);
            CZR_NuboObjectShape* shape = AddRectangle(*document->GetPage(0), 10.25, 20.5, 110.75, 70.125);
            auto outline = std::make_unique<CZR_NuboSubPath>();
            outline->MoveTo(200.5, 300.25);
            outline->CubicTo(220.0, 280.0, 260.0, 280.0, 280.75, 300.25);
            outline->LineTo(240.5, 350.5);
            outline->LineTo(200.5 + c.gap, 300.25 - c.gap);
            outline->closed = 1;
            shape->OwnPathList().AddSubPath(outline.release());
            const size_t nodes = shape->OwnPathList().SubPaths()[1]->NodeCount();
            for (int round = 0; round < 3; ++round) {
                SCOPED_TRACE("read " + std::to_string(round + 1));
                const fs::path path = ProjectFolder() / ("gap" + std::to_string(round) + ".zorp" + std::to_string(version));
                Save(*document, version, path);
                document = Open(version, path);
                const CZR_NuboObject* back = document->GetPage(0)->GetRoot()->GetChild(0);
                ASSERT_NE(back, nullptr);
                ASSERT_EQ(back->OwnPathList().SubPaths().size(), 2u);
                const CZR_NuboSubPath& read = *back->OwnPathList().SubPaths()[1];
                EXPECT_TRUE(read.closed);
                ASSERT_EQ(read.NodeCount(), nodes);
                // A project file keeps six digits of a stored number (position plus a masking
                // offset below 8192), so a gap comes back to within that.
                const CZR_NuboPathNode& last = *read.NodeAt(nodes - 1);
                EXPECT_NEAR(last.baseX - read.NodeAt(0)->baseX, c.gap, 0.02);
                EXPECT_NEAR(last.baseY - read.NodeAt(0)->baseY, -c.gap, 0.02);
                EXPECT_EQ(back->OwnPathList().SubPaths()[0]->NodeCount(), 5u) << "the rectangle";
            }
        }
    }
}

// A clip group keeps its clip path as its last child; one saved by an earlier version of the
// program with its mask folder first comes back in that same form.
TEST(ZorpRoundTrip, ClipGroupsComeBackWithTheirClipPathLast)
{
    for (const bool maskFirst : {false, true}) {
        SCOPED_TRACE(maskFirst ? "mask saved first" : "mask saved last");
        auto document = MakeDocument(1);
        auto group = std::make_unique<CZR_NuboObjectGroup>();
        auto content = std::make_unique<CZR_NuboObjectShape>();
        content->OwnPathList().AddRectangle(ShapeRect{10, 20, 110, 70});
        content->CopyBoundsFromPath();
        auto mask = std::make_unique<CZR_NuboObjectGroupFolder>();
        mask->SetName(WideStringBuffer(u"<ClipMask>"));
        auto outline = std::make_unique<CZR_NuboObjectShape>();
        outline->OwnPathList().AddRectangle(ShapeRect{40, 0, 80, 90});
        outline->CopyBoundsFromPath();
        mask->AddChild(std::move(outline));
        if (maskFirst) {
            group->AddChild(std::move(mask));
            group->AddChild(std::move(content));
        } else {
            group->AddChild(std::move(content));
            group->AddChild(std::move(mask));
        }
        group->SetClipMode(1);
        std::unique_ptr<CZR_NuboObject> object = std::move(group);
        ASSERT_TRUE(document->GetPage(0)->AddObject(object, 0, nullptr));
        const fs::path path = ProjectFolder() / (maskFirst ? "clip-old.zorp5" : "clip.zorp5");
        Save(*document, 5, path);
        auto opened = Open(5, path);
        const CZR_NuboObject* back = opened->GetPage(0)->GetRoot()->GetChild(0);
        ASSERT_NE(back, nullptr);
        int32_t mode = 0;
        back->GetClipMode(mode);
        EXPECT_EQ(mode, 1);
        ASSERT_EQ(back->GetChildCount(), 2u);
        const CZR_NuboObject* last = back->GetChild(1);
        EXPECT_EQ(last->GetKind(), kObjectKindLayerFolder);
        EXPECT_EQ(last->GetName().ToUtf8String(), "<ClipMask>");
        EXPECT_NEAR(last->GetCurveBox().minX, 40, 1e-6);
        EXPECT_NEAR(last->GetCurveBox().maxY, 90, 1e-6);
        const CZR_NuboObject* first = back->GetChild(0);
        EXPECT_EQ(first->GetKind(), kObjectKindShape);
        EXPECT_NEAR(first->GetCurveBox().minX, 10, 1e-6);
        EXPECT_NEAR(first->GetCurveBox().maxY, 70, 1e-6);
    }
}

} // namespace unity_ZorpRoundTripTest
