#include "geometry/path/NuboSubPath.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace unity_PathNodePoolTest {

namespace {

constexpr int kThreads = 4;
constexpr int kPathsPerThread = 40;
constexpr int kAnchors = 600;

// A sub-path of kAnchors anchors at (i, tag), bases alike.
std::unique_ptr<CZR_NuboSubPath> Build(double tag)
{
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    subPath->MoveTo(0.0, tag);
    for (int i = 1; i < kAnchors; ++i)
        subPath->LineTo(i, tag);
    return subPath;
}

// Whether every node still holds what Build gave it: a slot handed out twice would be
// overwritten by the other path's nodes.
bool Intact(const CZR_NuboSubPath& subPath, double tag)
{
    if (subPath.NodeCount() != static_cast<size_t>(kAnchors))
        return false;
    for (int i = 0; i < kAnchors; ++i) {
        const CZR_NuboPathNode* node = subPath.NodeAt(i);
        if (node->x != i || node->y != tag || node->baseX != i || node->baseY != tag || node->owner != &subPath)
            return false;
    }
    return true;
}

// Runs work(t) for t in [0, kThreads) on threads of their own, which end before it returns.
template <class Work> void OnWorkers(Work work)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(work, t);
    for (std::thread& thread : threads)
        thread.join();
}

// Paths are made on workers (tracing and effects do) and deleted on other threads, and the workers
// end while their nodes live on: nodes freed on one thread, handed on by threads that end and
// reused by others must keep their values, as no slot may ever be given out twice.
TEST(PathNodePool, NodesMadeAndDeletedOnDifferentThreadsStayIntact)
{
    std::vector<std::unique_ptr<CZR_NuboSubPath>> paths(kThreads * kPathsPerThread);
    std::vector<double> tags(paths.size());
    auto remake = [&](size_t index, double tag) {
        paths[index] = Build(tag);
        tags[index] = tag;
    };
    OnWorkers([&](int t) {
        for (int i = 0; i < kPathsPerThread; ++i)
            remake(t * kPathsPerThread + i, t * 1000 + i);
    });
    for (int round = 1; round <= 3; ++round) {
        // Here: every other path goes and comes back while the rest lives on.
        for (size_t i = round % 2; i < paths.size(); i += 2)
            paths[i].reset();
        for (size_t i = round % 2; i < paths.size(); i += 2)
            remake(i, -round * 10000.0 - i);
        // On new workers: each deletes the paths another worker made and makes new ones.
        OnWorkers([&](int t) {
            const int from = ((t + 1) % kThreads) * kPathsPerThread;
            for (int i = 0; i < kPathsPerThread; ++i)
                paths[from + i].reset();
            for (int i = 0; i < kPathsPerThread; ++i)
                remake(from + i, round * 10000.0 + from + i);
        });
        for (size_t i = 0; i < paths.size(); ++i)
            ASSERT_TRUE(Intact(*paths[i], tags[i])) << "round " << round << ", path " << i;
    }
}

} // namespace

} // namespace unity_PathNodePoolTest
