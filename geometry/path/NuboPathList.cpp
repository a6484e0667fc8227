#include "geometry/path/NuboPathList.h"

#include "geometry/path/PathListOwner.h"

#include <algorithm>

namespace {

bool AllFinite(const CZR_NuboSubPath& subPath)
{
    for (const auto& node : subPath.Nodes())
        if (!node->IsFinite())
            return false;
    return true;
}

} // namespace

CZR_NuboPathList::CZR_NuboPathList(PathListOwner* owner) : m_owner(owner) {}

CZR_NuboPathList::CZR_NuboPathList(PathListOwner* owner, bool refersOnly)
    : m_refersOnly(refersOnly ? 1 : 0), m_owner(owner)
{
}

CZR_NuboPathList::~CZR_NuboPathList()
{
    CZR_NuboPathList::Clear();
}

void CZR_NuboPathList::NotifyOwner()
{
    if (m_owner && !m_refersOnly)
        m_owner->SetBoundsFromPath();
}

bool CZR_NuboPathList::IsInVector(const CZR_NuboSubPath* subPath) const
{
    return std::find(m_subPaths.begin(), m_subPaths.end(), subPath) != m_subPaths.end();
}

bool CZR_NuboPathList::IsCurrentInVector() const
{
    // Only Append puts a sub-path into the vector, and it records this list in it: a sub-path
    // under construction that does not name this list was never added, which spares a search
    // through hundreds of thousands for every sub-path a file builds. One being drawn is added
    // at once and is the last, so the search starts there.
    if (!m_current || (m_refersOnly ? m_current->referencingList : m_current->ownerList) != this)
        return false;
    return std::find(m_subPaths.rbegin(), m_subPaths.rend(), m_current) != m_subPaths.rend();
}

void CZR_NuboPathList::DeleteCurrent()
{
    if (m_current && !IsInVector(m_current))
        delete m_current;
    m_current = nullptr;
}

void CZR_NuboPathList::RebuildBoxesFromSubPaths()
{
    if (m_subPaths.empty())
        return;
    m_controlBox = m_subPaths.front()->controlBox;
    m_outlineBox = m_subPaths.front()->outlineBox;
    for (size_t i = 1; i < m_subPaths.size(); ++i) {
        m_controlBox.Merge(m_subPaths[i]->controlBox);
        m_outlineBox.Merge(m_subPaths[i]->outlineBox);
    }
}

// Content ------------------------------------------------------------------------------------------

void CZR_NuboPathList::Clear()
{
    if (!m_refersOnly) {
        for (CZR_NuboSubPath* subPath : m_subPaths) {
            if (subPath == m_current)
                m_current = nullptr;
            delete subPath;
        }
    }
    m_subPaths.clear();
    m_nestingStale = 1;
    DeleteCurrent();
    m_controlBox = {};
    m_outlineBox = {};
}

int CZR_NuboPathList::AddSubPath(CZR_NuboSubPath* subPath)
{
    if (!subPath || !AllFinite(*subPath))
        return 0;
    // A sub-path handed in from outside is measured first: one built node by node, or edited
    // since it last was, would bring stale boxes into the list and the owner.
    subPath->RecomputeBounds();
    const PathBox control = m_controlBox;
    const PathBox outline = m_outlineBox;
    const bool first = m_subPaths.empty();
    if (!Append(subPath))
        return 0;
    // The owning object takes the new boxes, as it does when a sub-path is removed; a sub-path
    // inside the boxes (a dash along an outline, one of many) changes nothing it has to take.
    if (first || !(m_controlBox == control) || !(m_outlineBox == outline))
        NotifyOwner();
    return 1;
}

int CZR_NuboPathList::Append(CZR_NuboSubPath* subPath)
{
    if (!subPath)
        return 0;
    const CZR_NuboPathList* recorded = m_refersOnly ? subPath->referencingList : subPath->ownerList;
    if (recorded == this && IsInVector(subPath))
        return 0;
    if (!AllFinite(*subPath))
        return 0;
    subPath->DropLeadingControls();
    if (m_refersOnly)
        subPath->referencingList = this;
    else
        subPath->ownerList = this;
    // The heap's smallest block holds three pointers anyway: a shape of two or three sub-paths (a
    // letter, a ring) then needs no second one.
    if (m_subPaths.capacity() == 0)
        m_subPaths.reserve(3);
    m_subPaths.push_back(subPath);
    if (m_subPaths.size() == 1) {
        m_controlBox = subPath->controlBox;
        m_outlineBox = subPath->outlineBox;
    } else if (!subPath->controlBox.IsZero()) {
        // An empty sub-path must not pull the boxes to the origin.
        m_controlBox.Merge(subPath->controlBox);
        m_outlineBox.Merge(subPath->outlineBox);
    }
    m_nestingStale = 1;
    return 1;
}

void CZR_NuboPathList::RemoveAt(size_t index)
{
    if (m_subPaths[index] == m_current)
        m_current = nullptr;
    m_subPaths.erase(m_subPaths.begin() + static_cast<long>(index));
    if (m_subPaths.empty())
        m_controlBox = {};
    else
        RebuildBoxesFromSubPaths();
    m_nestingStale = 1;
}

bool CZR_NuboPathList::RemoveSubPath(CZR_NuboSubPath* subPath)
{
    const auto it = std::find(m_subPaths.begin(), m_subPaths.end(), subPath);
    if (!subPath || it == m_subPaths.end())
        return false;
    RemoveAt(static_cast<size_t>(it - m_subPaths.begin()));
    delete subPath;
    NotifyOwner();
    return true;
}

bool CZR_NuboPathList::RemoveMarkedSubPaths(const std::vector<char>& marked)
{
    // A fill of hundreds of thousands of sub-paths drops most of them at once: one by one, each
    // removal moved the rest and measured them all again.
    size_t kept = 0;
    bool removed = false;
    for (size_t i = 0; i < m_subPaths.size(); ++i) {
        CZR_NuboSubPath* subPath = m_subPaths[i];
        if (i < marked.size() && marked[i]) {
            if (subPath == m_current)
                m_current = nullptr;
            if (!m_refersOnly)
                delete subPath;
            removed = true;
            continue;
        }
        m_subPaths[kept++] = subPath;
    }
    if (!removed)
        return false;
    m_subPaths.resize(kept);
    if (m_subPaths.empty())
        m_controlBox = {};
    else
        RebuildBoxesFromSubPaths();
    m_nestingStale = 1;
    if (!m_refersOnly)
        NotifyOwner();
    return true;
}

bool CZR_NuboPathList::RemoveSubPathAt(long index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_subPaths.size())
        return false;
    return RemoveSubPath(m_subPaths[static_cast<size_t>(index)]);
}

void CZR_NuboPathList::ClassifyNesting()
{
    m_nestingStale = 0;
    for (CZR_NuboSubPath* subPath : m_subPaths)
        subPath->role = CZR_NuboSubPath::kRoleOuter;
    if (m_subPaths.size() == 1) {
        m_subPaths.front()->role = CZR_NuboSubPath::kRoleOnly;
        return;
    }
    // Anything inside a closed sibling is a hole, however deep; a hole still encloses later ones.
    for (CZR_NuboSubPath* outer : m_subPaths)
        for (CZR_NuboSubPath* inner : m_subPaths)
            if (inner != outer && inner->role != CZR_NuboSubPath::kRoleHole)
                outer->Encloses(*inner);
}

void CZR_NuboPathList::RemoveHoles()
{
    if (m_nestingStale)
        ClassifyNesting();
    std::vector<CZR_NuboSubPath*> kept;
    kept.reserve(m_subPaths.size());
    for (CZR_NuboSubPath* subPath : m_subPaths) {
        if (subPath->role == CZR_NuboSubPath::kRoleHole) {
            if (subPath == m_current)
                m_current = nullptr;
            delete subPath;
        } else {
            kept.push_back(subPath);
        }
    }
    if (kept.size() != m_subPaths.size())
        m_nestingStale = 1;
    m_subPaths = std::move(kept);
}

// Copying and collecting ---------------------------------------------------------------------------

int CZR_NuboPathList::AppendCopies(const CZR_NuboPathList* source, int flags)
{
    if (!source)
        return 0;
    // Copy first: the source may be this list.
    std::vector<std::unique_ptr<CZR_NuboSubPath>> copies;
    copies.reserve(source->m_subPaths.size());
    const int count = static_cast<int>(source->m_subPaths.size());
    for (const CZR_NuboSubPath* subPath : source->m_subPaths)
        copies.push_back(subPath->Copy(flags));
    for (auto& copy : copies)
        if (copy && Append(copy.get()))
            copy.release();
    m_nestingStale = 1;
    if (flags & kSkipHoles)
        RemoveHoles();
    NotifyOwner();
    return count;
}

int CZR_NuboPathList::TakeSubPathsOf(CZR_NuboPathList& source, int flags)
{
    if (&source == this || source.m_refersOnly || m_refersOnly)
        return AppendCopies(&source, flags);
    std::vector<CZR_NuboSubPath*> taken;
    taken.swap(source.m_subPaths);
    if (source.m_current && std::find(taken.begin(), taken.end(), source.m_current) != taken.end())
        source.m_current = nullptr;
    source.Clear();
    source.NotifyOwner();
    const int count = static_cast<int>(taken.size());
    const bool baseFromCurrent = (flags & kBaseFromCurrent) != 0;
    for (CZR_NuboSubPath* subPath : taken) {
        std::unique_ptr<CZR_NuboSubPath> held(subPath);
        if ((flags & kSkipHoles) && subPath->role == CZR_NuboSubPath::kRoleHole)
            continue;
        // Left as a copy leaves it: only the outline, its role, its boxes and the node kinds go over.
        subPath->colour = 0xFFFFFF;
        subPath->reserved = 0;
        subPath->scale = 1.0;
        subPath->ownerList = nullptr;
        subPath->referencingList = nullptr;
        subPath->editAnchor = nullptr;
        for (const auto& node : subPath->m_nodes) {
            if (baseFromCurrent) {
                node->baseX = node->x;
                node->baseY = node->y;
            }
            node->firstFlag = 0;
            node->selected = 0;
            node->handleDrawn = 0;
            node->shown = 1;
        }
        if (Append(subPath))
            held.release();
    }
    m_nestingStale = 1;
    if (flags & kSkipHoles)
        RemoveHoles();
    NotifyOwner();
    return count;
}

bool CZR_NuboPathList::AppendCopyOf(const CZR_NuboPathList* source, long index, int flags)
{
    if (!source || index < 0 || static_cast<size_t>(index) >= source->m_subPaths.size())
        return false;
    std::unique_ptr<CZR_NuboSubPath> copy = source->m_subPaths[static_cast<size_t>(index)]->Copy(flags);
    bool added = false;
    if (copy && Append(copy.get())) {
        copy.release();
        added = true;
    }
    m_nestingStale = 1;
    if (flags & kSkipHoles)
        RemoveHoles();
    NotifyOwner();
    return added;
}

void CZR_NuboPathList::CollectSubPaths(CZR_NuboPathListReference& target, int flags)
{
    if (&target == this)
        return;
    const bool skipHoles = (flags & kSkipHoles) != 0;
    if (skipHoles && m_nestingStale)
        ClassifyNesting();
    uint32_t colour = 0xFFFFFF;
    if (m_owner && !m_refersOnly)
        m_owner->GetStrokeColor(colour);
    for (CZR_NuboSubPath* subPath : m_subPaths) {
        if (skipHoles && subPath->role == CZR_NuboSubPath::kRoleHole)
            continue;
        subPath->colour = colour;
        target.Append(subPath);
    }
}

// Counting and node state ----------------------------------------------------------------------------

size_t CZR_NuboPathList::CountNodes() const
{
    size_t count = 0;
    for (const CZR_NuboSubPath* subPath : m_subPaths)
        count += subPath->NodeCount();
    return count;
}

size_t CZR_NuboPathList::CountAnchors() const
{
    size_t count = 0;
    for (const CZR_NuboSubPath* subPath : m_subPaths) {
        size_t anchors = 0;
        for (const auto& node : subPath->Nodes())
            if (node->IsAnchor())
                ++anchors;
        if (subPath->closed && anchors > 0)
            --anchors;
        count += anchors;
    }
    return count;
}

void CZR_NuboPathList::StoreBasePoints()
{
    for (CZR_NuboSubPath* subPath : m_subPaths)
        for (const auto& node : subPath->Nodes()) {
            node->baseX = node->x;
            node->baseY = node->y;
        }
}

void CZR_NuboPathList::ClearHandleMarks()
{
    for (CZR_NuboSubPath* subPath : m_subPaths)
        for (const auto& node : subPath->Nodes())
            node->handleDrawn = 0;
}

// Bounds -----------------------------------------------------------------------------------------------

void CZR_NuboPathList::UpdateBounds()
{
    if (m_subPaths.empty()) {
        m_controlBox = {};
        m_outlineBox = {};
    } else {
        RebuildBoxesFromSubPaths();
    }
    if (m_owner && !m_refersOnly) {
        m_owner->SetBoundsFromPath();
        m_owner->RefreshTextOnPath();
    }
}

CZR_NuboSubPath* CZR_NuboPathList::RecomputeAllBounds()
{
    for (CZR_NuboSubPath* subPath : m_subPaths)
        subPath->RecomputeBounds();
    if (m_subPaths.empty()) {
        m_controlBox = {};
        m_outlineBox = {};
        return nullptr;
    }
    RebuildBoxesFromSubPaths();
    return m_subPaths.back();
}

// Building through the current sub-path --------------------------------------------------------------

void CZR_NuboPathList::EndBeforeBegin(int flags)
{
    // A sub-path detached here would reach no one: it is dropped instead of leaked.
    CZR_NuboSubPath* ended = EndSubPath(flags);
    if (ended && !(flags & (kEndClose | kEndCloseIfEndsMeet)) && (flags & kEndDetach))
        delete ended;
}

CZR_NuboSubPath* CZR_NuboPathList::BeginSubPath(double x, double y, int flags, size_t expectedNodes)
{
    if (!IsFinitePoint(x, y))
        return nullptr;
    EndBeforeBegin(flags);
    m_current = new CZR_NuboSubPath();
    if (expectedNodes > 0)
        m_current->ReserveNodes(expectedNodes);
    m_current->MoveTo(x, y);
    return m_current;
}

bool CZR_NuboPathList::LineTo(double x, double y)
{
    if (!IsFinitePoint(x, y))
        return false;
    if (!m_current) {
        m_current = new CZR_NuboSubPath();
        return m_current->MoveTo(x, y);
    }
    if (m_current->IsEmpty())
        return false;
    return m_current->LineTo(x, y);
}

bool CZR_NuboPathList::AddPoint(std::unique_ptr<CZR_NuboPathNode> node)
{
    if (!node || !node->IsFinite())
        return false;
    if (m_current && !m_current->IsEmpty())
        return m_current->AppendLineNode(std::move(node));
    if (m_current) {
        // An empty sub-path under construction is finished as it is.
        CZR_NuboSubPath* finished = m_current;
        m_current = nullptr;
        finished->CloseIfEndsMeet();
        if (!IsInVector(finished) && !Append(finished))
            delete finished;
        NotifyOwner();
    }
    const double x = node->x;
    const double y = node->y;
    m_current = new CZR_NuboSubPath();
    m_current->AppendNode(std::move(node));
    m_current->controlBox.Set(x, y);
    m_current->outlineBox.Set(x, y);
    return true;
}

CZR_NuboSubPath* CZR_NuboPathList::BeginSubPathAtNode(std::unique_ptr<CZR_NuboPathNode> node, int flags)
{
    if (!node || !node->IsFinite())
        return nullptr;
    EndBeforeBegin(flags);
    AddPoint(std::move(node));
    return m_current;
}

CZR_NuboSubPath* CZR_NuboPathList::EndSubPath(int flags)
{
    if (!m_current)
        return nullptr;
    CZR_NuboSubPath* finished = m_current;
    if (flags & kEndClose) {
        finished->Close();
    } else if (flags & kEndCloseIfEndsMeet) {
        finished->CloseIfEndsMeet();
    } else if (flags & kEndDetach) {
        m_current = nullptr;
        return finished;
    }
    const bool drawnInPlace = IsCurrentInVector();
    m_current = nullptr;
    // Built point by point, the node list may have up to twice the room it needs: large files
    // hold hundreds of thousands of these, so the rest goes back.
    NodeVector& nodes = finished->m_nodes;
    if (nodes.capacity() - nodes.size() >= 4)
        nodes.shrink_to_fit();
    if (drawnInPlace) {
        // Drawn in place: its nodes changed under boxes that the list and the owner still hold.
        NotifyOwner();
        return finished;
    }
    const PathBox control = m_controlBox;
    const PathBox outline = m_outlineBox;
    const bool first = m_subPaths.empty();
    if (!Append(finished)) {
        delete finished;
        return nullptr;
    }
    // As for AddSubPath: the owner takes the boxes only when they changed, so a path of many
    // sub-paths does not walk up the object tree once per sub-path.
    if (first || !(m_controlBox == control) || !(m_outlineBox == outline))
        NotifyOwner();
    return finished;
}

// Reference list -----------------------------------------------------------------------------------------

CZR_NuboPathListReference::CZR_NuboPathListReference(PathListOwner* owner) : CZR_NuboPathList(owner, true) {}

void CZR_NuboPathListReference::Clear()
{
    m_subPaths.clear();
    m_nestingStale = 1;
}

bool CZR_NuboPathListReference::RemoveSubPath(CZR_NuboSubPath* subPath)
{
    const auto it = std::find(m_subPaths.begin(), m_subPaths.end(), subPath);
    if (!subPath || it == m_subPaths.end())
        return false;
    RemoveAt(static_cast<size_t>(it - m_subPaths.begin()));
    return true;
}

void CZR_NuboPathListReference::RemoveHoles()
{
    ClassifyNesting();
    const size_t before = m_subPaths.size();
    std::erase_if(m_subPaths, [](const CZR_NuboSubPath* s) { return s->role == CZR_NuboSubPath::kRoleHole; });
    if (m_subPaths.size() != before)
        m_nestingStale = 1;
}
