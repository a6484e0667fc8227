#include "operations/clusters/NuboOverlapClusterList.h"
#include "tests/document/NuboObjectTestSupport.h"

#include <gtest/gtest.h>

#include <array>

namespace unity_OverlapClusterTest {

namespace {

using Rect = std::array<double, 4>; // left, top, right, bottom in inches

struct Scene {
    std::vector<std::unique_ptr<TestShape>> shapes;
    NuboObjectList list;

    explicit Scene(std::initializer_list<Rect> rects)
    {
        for (const Rect& r : rects) {
            shapes.push_back(MakeRectangle(r[0], r[1], r[2], r[3]));
            list.push_back(shapes.back().get());
        }
    }
    CZR_NuboObject* operator[](size_t i) const { return shapes[i].get(); }
};

// The clusters as lists of indices into the scene.
std::vector<std::vector<size_t>> Clusters(const Scene& scene, const CZR_NuboOverlapClusterList& list)
{
    std::vector<std::vector<size_t>> result;
    for (const auto& cluster : list.clusters) {
        std::vector<size_t> indices;
        for (CZR_NuboObject* object : cluster->objects) {
            for (size_t i = 0; i < scene.shapes.size(); ++i) {
                if (scene[i] == object)
                    indices.push_back(i);
            }
        }
        result.push_back(indices);
    }
    return result;
}

using Expected = std::vector<std::vector<size_t>>;

TEST(OverlapClusterTest, ObjectsClusterByTheirBoxes)
{
    struct Case {
        const char* name;
        Scene scene;
        Expected clusters;
    };
    const Case cases[] = {
        // A meets B, B meets C, A does not meet C: one cluster through the chain.
        {"chain", Scene{{0, 0, 1, 1}, {0.9, 0, 2, 1}, {1.9, 0, 3, 1}}, {{2, 1, 0}}},
        {"touching edges", Scene{{0, 0, 1, 1}, {1, 0, 2, 1}}, {{1, 0}}},
        {"one object", Scene{{0, 0, 1, 1}}, {{0}}},
        {"nothing", Scene{}, {}},
        // Far apart, in list order O1, O2, O3.
        {"far apart", Scene{{0, 0, 1, 1}, {5, 0, 6, 1}, {10, 0, 11, 1}}, {{2}, {0}, {1}}},
        // Two pairs and a loner.
        {"pairs",
         Scene{{0, 0, 1, 1}, {20, 0, 21, 1}, {0.5, 0.5, 2, 2}, {10, 0, 11, 1}, {20.5, 0, 22, 1}},
         {{4, 1}, {2, 0}, {3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_NuboOverlapClusterList list;
        list.Build(c.scene.list);
        EXPECT_EQ(Clusters(c.scene, list), c.clusters);
    }
}

TEST(OverlapClusterTest, ClusterBoxesGrowAndMerge)
{
    Scene scene{{0, 0, 1, 1}, {3, 2, 4, 5}, {0.5, 0.5, 3.5, 2.5}};
    CZR_NuboOverlapCluster first;
    EXPECT_FALSE(first.Meets(scene[0]->GetCurveBox())); // an empty cluster meets nothing
    first.Add(scene[0]);
    first.Add(nullptr);
    EXPECT_EQ(first.box, scene[0]->GetCurveBox());
    auto second = std::make_unique<CZR_NuboOverlapCluster>();
    second->Add(scene[1]);
    EXPECT_FALSE(first.Meets(second->box));

    CZR_NuboOverlapClusterList list;
    list.clusters.push_back(std::make_unique<CZR_NuboOverlapCluster>());
    list.clusters.back()->Add(scene[0]);
    list.AddCluster(std::move(second));
    ASSERT_EQ(list.clusters.size(), 2u);
    // A cluster that meets the first is merged into it; the union box then reaches the second.
    auto bridge = std::make_unique<CZR_NuboOverlapCluster>();
    bridge->Add(scene[2]);
    list.AddCluster(std::move(bridge));
    ASSERT_EQ(list.clusters.size(), 2u);
    EXPECT_EQ(list.clusters[0]->objects.size(), 2u);
    EXPECT_EQ(list.clusters[0]->box.maxX, 3.5 * 96);
    list.Consolidate();
    ASSERT_EQ(list.clusters.size(), 1u);
    EXPECT_EQ(list.clusters[0]->objects.size(), 3u);
    EXPECT_EQ(list.clusters[0]->box.maxY, 5 * 96);

    // Null entries are left out.
    CZR_NuboOverlapClusterList withNull;
    withNull.Build(NuboObjectList{nullptr, scene[0], nullptr});
    ASSERT_EQ(withNull.clusters.size(), 1u);
    EXPECT_EQ(withNull.clusters[0]->objects, NuboObjectList{scene[0]});
}

} // namespace

} // namespace unity_OverlapClusterTest
