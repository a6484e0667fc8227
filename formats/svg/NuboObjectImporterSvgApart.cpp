// The SVG importer: the top-level elements of a large document drawn apart on worker threads and
// joined in order.

#include "formats/svg/NuboObjectImporterSvg.h"
#include "formats/svg/NuboObjectImporterSvgShared.h"

using namespace zrsvgparser;
using namespace svgimport;

// ---- Drawing the top-level elements apart ---------------------------------------------------------------

namespace {

// The processors this process may run on (its affinity), at least 1.
size_t UsableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<size_t>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Adds offset to the ids of object and of everything below it.
void ShiftObjectIds(CZR_NuboObject& object, int32_t offset)
{
    std::vector<CZR_NuboObject*> pending{&object};
    while (!pending.empty()) {
        CZR_NuboObject* next = pending.back();
        pending.pop_back();
        next->SetObjectId(next->GetObjectId() + offset);
        for (size_t i = 0; i < next->GetChildCount(); ++i)
            pending.push_back(next->GetChild(i));
    }
}

// Runs work(worker, run) once for every run below runs, on up to threads threads (the calling one
// among them, as worker 0); a thread that is free takes the next run. Each thread counts ids and
// changes on counters[worker]. An exception of a run stops the others at their next run and is
// thrown again here once all have stopped.
template <class Work>
void RunOnThreads(size_t threads, size_t runs, std::vector<NuboThreadObjectCounters>& counters, const Work& work)
{
    std::atomic<size_t> next{0};
    std::vector<std::exception_ptr> failures(threads);
    const auto loop = [&](size_t worker) {
        NuboThreadObjectCounters* before = SetThreadObjectCounters(&counters[worker]);
        try {
            for (size_t run = next++; run < runs; run = next++)
                work(worker, run);
        } catch (...) {
            failures[worker] = std::current_exception();
            next = runs;
        }
        SetThreadObjectCounters(before);
    };
    std::vector<std::thread> started;
    for (size_t i = 1; i < threads; ++i) {
        try {
            started.emplace_back(loop, i);
        } catch (const std::system_error&) {
            break; // the threads started, this one among them, do all the runs
        }
    }
    loop(0);
    for (std::thread& thread : started)
        thread.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

} // namespace

size_t CZR_NuboObjectImporterSvg::ThreadsFor(size_t items) const
{
    const size_t threads = m_drawThreads ? m_drawThreads : std::max<size_t>(2, UsableProcessors());
    return std::min({threads, items, size_t(16)});
}

void CZR_NuboObjectImporterSvg::ApplyMatrixApart(CZR_NuboObject& folder, const CZR_Matrix2D& matrix)
{
    // What the folder's own ApplyMatrix does, its children on several threads. The first goes on
    // this thread, so that the folder is marked as changed before the others only read the mark.
    const size_t count = folder.GetChildCount();
    const uint32_t flags = kMatrixCommit | kMatrixNoAncestors;
    folder.GetChild(0)->ApplyMatrix(matrix, flags);
    const size_t threads = ThreadsFor(count - 1);
    const size_t perRun = std::max<size_t>(1, (count - 1) / (std::max<size_t>(threads, 1) * 8));
    std::vector<NuboThreadObjectCounters> counters(std::max<size_t>(threads, 1));
    RunOnThreads(threads, (count - 1 + perRun - 1) / perRun, counters, [&](size_t, size_t run) {
        const size_t first = 1 + run * perRun;
        for (size_t i = first; i < std::min(count, first + perRun); ++i)
            folder.GetChild(i)->ApplyMatrix(matrix, flags);
    });
    uint32_t changes = GetObjectChangeCounter();
    for (const NuboThreadObjectCounters& counted : counters)
        changes += counted.changes;
    RestoreObjectChangeCounter(changes);
    folder.UpdateBoundsFromChildren();
}

void CZR_NuboObjectImporterSvg::TakeRootState(const CZR_NuboObjectImporterSvg& main,
                                              std::unique_ptr<CZR_NuboObjectGroupFolder> standIn)
{
    m_flags = main.m_flags;
    m_paints = main.m_paints;
    m_matrices = main.m_matrices;
    m_transformPending = main.m_transformPending;
    m_resolutionX = main.m_resolutionX;
    m_resolutionY = main.m_resolutionY;
    m_contentResolution = main.m_contentResolution;
    m_viewBoxSeen = main.m_viewBoxSeen;
    std::copy(main.m_rootViewBox, main.m_rootViewBox + 4, m_rootViewBox);
    std::copy(main.m_viewport, main.m_viewport + 4, m_viewport);
    m_collapseGroups = main.m_collapseGroups;
    m_documentFolder = main.m_documentFolder;
    // What the parser would be asked for (patterns, the file's own resolution) is not drawn apart.
    m_parser = nullptr;
    const GroupFrame& root = main.m_groups[0].back();
    GroupFrame frame;
    frame.group = standIn.get();
    frame.paintDepth = root.paintDepth;
    frame.matrixDepth = root.matrixDepth;
    frame.broken = root.broken;
    frame.shown = root.shown;
    m_root = std::move(standIn);
    m_groups[0].push_back(std::move(frame));
}

bool CZR_NuboObjectImporterSvg::RootHandsOver() const
{
    // Only the open root layer folder may be handed over: no clip, mask, pattern or element open.
    if (m_drawThreads == 1 || !m_root || m_modes.size() != 1 || Mode() != 0 || m_groups[0].size() != 1 ||
        !m_groups[1].empty() || !m_elements[0].empty() || !m_elements[1].empty() || !m_clips.empty() ||
        !m_maskErasers.empty() || !m_patternsDrawing.empty() || m_regMarks || m_closedPatternGroup)
        return false;
    const GroupFrame& root = m_groups[0].back();
    return root.group == m_root.get() && !root.clip && !root.clipContent && !root.maskContent && !root.viewportClip;
}

std::vector<CZR_NuboObjectImporterSvg::ApartWorker>
CZR_NuboObjectImporterSvg::MakeApartWorkers(const CZR_NuboObjectImporterSvg& state, size_t threads)
{
    std::vector<ApartWorker> workers(threads);
    // The stand-ins are no objects of the result: they take no id and count no change.
    NuboThreadObjectCounters scratch;
    NuboThreadObjectCounters* before = SetThreadObjectCounters(&scratch);
    for (ApartWorker& worker : workers) {
        auto standIn = std::make_unique<CZR_NuboObjectGroupFolder>();
        standIn->SetVisible(state.m_root->IsVisible());
        worker.standIn = standIn.get();
        worker.importer = std::make_unique<CZR_NuboObjectImporterSvg>();
        worker.importer->TakeRootState(state, std::move(standIn));
        worker.importer->FillCallbacks(worker.callbacks);
        worker.callbacks.user = worker.importer.get();
        worker.callbacks.DrawChildren = nullptr;
    }
    SetThreadObjectCounters(before);
    return workers;
}

void CZR_NuboObjectImporterSvg::DrawApartRun(ApartWorker& worker, ApartRun& run,
                                             const NuboThreadObjectCounters& counters, CZR_SvgElement* parent,
                                             bool releasing)
{
    run.idBegin = counters.ids;
    run.outputBegin = worker.standIn->GetChildCount();
    run.status = parent ? DrawSvgChildren(*parent, run.first, run.last, worker.callbacks, releasing)
                        : DrawSvgElements(run.elements.data(), run.elements.size(), worker.callbacks, releasing);
    run.idEnd = counters.ids;
    run.outputEnd = worker.standIn->GetChildCount();
}

void CZR_NuboObjectImporterSvg::JoinApartRuns(std::deque<ApartRun>& runs, std::vector<ApartWorker>& workers,
                                              std::vector<NuboThreadObjectCounters>& counters, int32_t& status)
{
    const size_t threads = workers.size();
    // The ids in file order, as one thread would have given them.
    int32_t total = 0;
    for (const ApartRun& run : runs)
        total += run.idEnd - run.idBegin;
    int32_t next = TakeObjectIds(total);
    status = kSvgOk;
    std::vector<NuboOwnedObjectList> outputs(threads);
    // The changes the children counted joining their stand-ins, as they would have joining the
    // root; joining the root now counts none.
    uint32_t changes = GetObjectChangeCounter();
    for (const NuboThreadObjectCounters& counted : counters)
        changes += counted.changes;
    for (size_t i = 0; i < threads; ++i)
        outputs[i] = workers[i].standIn->ReleaseChildren();
    std::vector<int32_t> offsets(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        offsets[i] = next - runs[i].idBegin;
        next += runs[i].idEnd - runs[i].idBegin;
    }
    // Every object of a run is visited: the runs share that out too.
    RunOnThreads(threads, runs.size(), counters, [&](size_t, size_t i) {
        const ApartRun& run = runs[i];
        if (offsets[i] != 0)
            for (size_t k = run.outputBegin; k < run.outputEnd; ++k)
                ShiftObjectIds(*outputs[run.worker][k], offsets[i]);
    });
    for (const ApartRun& run : runs) {
        if (status == kSvgOk)
            status = run.status;
        NuboOwnedObjectList& output = outputs[run.worker];
        for (size_t k = run.outputBegin; k < run.outputEnd; ++k)
            m_root->AddChild(std::move(output[k]));
    }
    RestoreObjectChangeCounter(changes);
    if (!runs.empty())
        m_transformPending = workers[runs.back().worker].importer->m_transformPending;
    m_drewApart = true;
}

bool CZR_NuboObjectImporterSvg::EarlyDrawing::Begin(CZR_SvgElement& root)
{
    if (m_began || m_importer.m_drawThreads == 1 || m_importer.ThreadsFor(SIZE_MAX) < 2)
        return false;
    // The walk of the root's opening on a scratch importer prepared as the import's own: the
    // state it reaches at the children is the one the import's walk will reach.
    NuboThreadObjectCounters scratchCounters;
    NuboThreadObjectCounters* before = SetThreadObjectCounters(&scratchCounters);
    {
        CZR_NuboObjectImporterSvg scratch;
        scratch.m_flags = m_importer.m_flags;
        scratch.m_documentFolder = m_importer.m_documentFolder;
        scratch.m_drawThreads = m_importer.m_drawThreads;
        scratch.m_collapseGroups = m_importer.m_collapseGroups;
        scratch.Reset();
        scratch.m_parser = m_importer.m_parser;
        scratch.m_capturing = this;
        CZR_SvgDrawCallbacks callbacks;
        scratch.FillCallbacks(callbacks);
        m_rootElement = &root;
        root.Draw(callbacks, false);
        scratch.m_parser = nullptr;
    }
    SetThreadObjectCounters(before);
    return m_began;
}

void CZR_NuboObjectImporterSvg::EarlyDrawing::Capture(const CZR_NuboObjectImporterSvg& scratch)
{
    const size_t threads = m_importer.ThreadsFor(SIZE_MAX);
    m_workers = MakeApartWorkers(scratch, threads);
    m_counters.assign(threads, NuboThreadObjectCounters{});
    // Worker 0 is the walk's thread, which joins in at the end; the others start now.
    for (size_t i = 1; i < threads; ++i) {
        try {
            m_threads.emplace_back(&EarlyDrawing::Work, this, i);
        } catch (const std::system_error&) {
            break;
        }
    }
    m_began = !m_threads.empty();
    if (!m_began)
        Abandon();
}

void CZR_NuboObjectImporterSvg::EarlyDrawing::Take(std::vector<std::unique_ptr<CZR_SvgElement>> elements,
                                                   std::unique_ptr<CZR_SvgPathArena> arena)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ApartRun& run = m_runs.emplace_back();
        run.elements = std::move(elements);
        run.arena = std::move(arena);
    }
    m_wake.notify_one();
}

void CZR_NuboObjectImporterSvg::EarlyDrawing::Work(size_t worker)
{
    NuboThreadObjectCounters* before = SetThreadObjectCounters(&m_counters[worker]);
    for (;;) {
        ApartRun* run = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stopping || m_closed || m_nextRun < m_runs.size(); });
            if (m_stopping || m_nextRun >= m_runs.size())
                break;
            run = &m_runs[m_nextRun++];
        }
        run->worker = worker;
        try {
            DrawApartRun(m_workers[worker], *run, m_counters[worker], nullptr, true);
            // Nothing refers to what is left of the run: it goes here, on the thread that drew it.
            run->elements.clear();
            run->arena.reset();
        } catch (...) {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_failure)
                m_failure = std::current_exception();
            m_stopping = true;
            m_wake.notify_all();
            break;
        }
    }
    SetThreadObjectCounters(before);
}

void CZR_NuboObjectImporterSvg::EarlyDrawing::StopThreads()
{
    for (std::thread& thread : m_threads)
        thread.join();
    m_threads.clear();
}

void CZR_NuboObjectImporterSvg::EarlyDrawing::Abandon()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    StopThreads();
    // What was drawn goes without counting: none of it is part of the result.
    NuboThreadObjectCounters scratch;
    NuboThreadObjectCounters* before = SetThreadObjectCounters(&scratch);
    m_runs.clear();
    m_workers.clear();
    SetThreadObjectCounters(before);
    m_failure = nullptr;
    m_began = false;
}

void CZR_NuboObjectImporterSvg::EarlyDrawing::Finish(CZR_SvgElement& parent, int32_t& status)
{
    std::vector<std::unique_ptr<CZR_SvgElement>> rest;
    for (std::unique_ptr<CZR_SvgElement>& child : parent.children)
        if (child)
            rest.push_back(std::move(child));
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!rest.empty())
            m_runs.emplace_back().elements = std::move(rest);
        m_closed = true;
    }
    m_wake.notify_all();
    Work(0);
    StopThreads();
    if (m_failure)
        std::rethrow_exception(m_failure);
    m_importer.JoinApartRuns(m_runs, m_workers, m_counters, status);
    m_importer.m_drewWhileReading = true;
    // The workers go as those of DrawChildrenApart do.
    m_workers.clear();
    m_runs.clear();
    m_began = false;
}

bool CZR_NuboObjectImporterSvg::DrawChildrenApart(CZR_SvgElement& parent, bool releasing, int32_t& status)
{
    // A scratch importer only finds the state at the root's children: it draws none of them.
    if (m_capturing) {
        if (RootHandsOver())
            m_capturing->Capture(*this);
        return true;
    }
    if (!RootHandsOver())
        return false;
    if (m_early && m_early->Holds(parent)) {
        m_early->Finish(parent, status);
        return true;
    }
    const size_t count = parent.children.size();
    const size_t threads = ThreadsFor(count);
    if (threads < 2)
        return false;

    // The children go in runs, taken by whichever thread is free; each run's objects and the ids
    // they took are put in file order afterwards.
    const size_t perRun = std::max<size_t>(1, count / (threads * 8));
    std::deque<ApartRun> runs((count + perRun - 1) / perRun);
    for (size_t i = 0; i < runs.size(); ++i) {
        runs[i].first = i * perRun;
        runs[i].last = std::min(count, runs[i].first + perRun);
    }
    std::vector<ApartWorker> workers = MakeApartWorkers(*this, threads);
    std::vector<NuboThreadObjectCounters> counters(threads);
    RunOnThreads(threads, runs.size(), counters, [&](size_t index, size_t i) {
        runs[i].worker = index;
        DrawApartRun(workers[index], runs[i], counters[index], &parent, releasing);
    });
    JoinApartRuns(runs, workers, counters, status);
    return true;
}
