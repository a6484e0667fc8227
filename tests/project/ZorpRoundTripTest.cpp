// Generated documents through a save, an open and a second save, in every version that writes
// objects: every object comes back with the same nodes, kinds and geometry to the precision the
// file stores, and the second save writes the bytes of the first.

#include "core/Gradient.h"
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
    DocumentMaker(uint32_t seed, const fs::path& picture) : m_random(seed), m_picture(picture) {}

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
        shape->SetFillColor(static_cast<COLORREF>(m_random() & 0xFFFFFF));
        shape->SetStrokeColor(static_cast<COLORREF>(m_random() & 0xFFFFFF));
        shape->SetStrokeWidth(Real(0.1, 8.0));
        if (Count(0, 3) == 0) {
            CZR_NuboGradient gradient;
            gradient.SetLinear(Real(0, 50), Real(0, 50), Real(50, 100), Real(50, 100));
            for (int stops = Count(0, 3); stops > 0; --stops)
                gradient.SetStop(static_cast<COLORREF>(m_random() & 0xFFFFFF), static_cast<float>(Real(0.05, 0.95)),
                                 static_cast<float>(Real(0.0, 1.0)));
            shape->SetGradient(&gradient, nullptr);
            shape->SetFillType(kFillGradient);
        }
        Transform(*shape);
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
            object = std::move(container);
        } else if (what == 9 && !m_picture.empty()) {
            auto image = std::make_unique<CZR_NuboObjectImage>();
            EXPECT_TRUE(image->LoadFromFile(PathOf(m_picture), nullptr));
            Identify(*image);
            CZR_Matrix2D matrix;
            matrix.Translate(Real(-500.0, 500.0), Real(-500.0, 500.0));
            image->SetMatrix(matrix, 0);
            object = std::move(image);
        } else {
            object = MakeShape();
        }
        made.push_back(object.get());
        return object;
    }

    std::mt19937 m_random;
    fs::path m_picture;
    int32_t m_nextId = 100;
};

// What a version keeps: version 3 stores no stroke widths.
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
    COLORREF colourA = 0, colourB = 0;
    a.GetFillColor(colourA);
    b.GetFillColor(colourB);
    EXPECT_EQ(colourA, colourB);
    a.GetStrokeColor(colourA);
    b.GetStrokeColor(colourB);
    EXPECT_EQ(colourA, colourB);
    int32_t typeA = 0, typeB = 0;
    a.GetFillType(typeA);
    b.GetFillType(typeB);
    EXPECT_EQ(typeA, typeB);
    if (version >= 4 && a.GetKind() == kObjectKindShape) {
        double widthA = 0, widthB = 0;
        a.GetStrokeWidth(widthA);
        b.GetStrokeWidth(widthB);
        EXPECT_NEAR(widthA, widthB, widthA * 1e-5);
    }
    CZR_NuboGradient* gradientA = nullptr;
    CZR_NuboGradient* gradientB = nullptr;
    if (a.GetKind() == kObjectKindShape && a.GetGradient(gradientA) == 0 && gradientA) {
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

// The file with the names of picture files blanked: a picture read from its embedded bytes gets
// working files (and an import copy as its source) named afresh by each read.
std::string WithoutPictureFileNames(std::string text)
{
    static const std::regex names(" (img_src2|thumb_src|img_src_tmp)=\"[^\"]*\"");
    return std::regex_replace(text, names, " $1=\"\"");
}

} // namespace

TEST(ZorpRoundTrip, GeneratedDocumentsComeBackAndSaveTheSameBytes)
{
    const fs::path picture = ProjectFolder() / "picture.png";
    ASSERT_EQ(RunProgram({"convert", "-size", "5x3", "gradient:red-blue", picture.string()}), 0) << "ImageMagick";
    std::vector<std::string> lint{"xmllint", "--noout", "--nonet"};
    constexpr uint32_t kCases = 100; // three hundred files, one per case and version
    for (uint32_t seed = 1; seed <= kCases; ++seed) {
        // Pictures in one case of eight keep the count of working files down.
        DocumentMaker maker(seed, seed % 8 == 0 ? picture : fs::path());
        auto document = maker.Make();
        for (int version : {3, 4, 5}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", version " + std::to_string(version));
            const std::string stem = "case" + std::to_string(seed) + ".zorp" + std::to_string(version);
            const fs::path first = ProjectFolder() / ("a-" + stem);
            const fs::path second = ProjectFolder() / ("b-" + stem);
            const std::string written = Save(*document, version, first);
            auto opened = Open(version, first);
            ExpectSameDocument(*document, *opened, version);
            EXPECT_EQ(WithoutPictureFileNames(written), WithoutPictureFileNames(Save(*opened, version, second)))
                << "the second save differs";
            // One xmllint run over a batch keeps the test quick.
            lint.push_back(first.string());
            if (seed % 25 == 0 && version == 5) {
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

} // namespace unity_ZorpRoundTripTest
