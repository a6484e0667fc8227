#include "document/NuboObjectDash.h"

CZR_NuboObjectDash::CZR_NuboObjectDash()
{
    m_kind = kObjectKindDash;
}

CZR_NuboObjectDash::~CZR_NuboObjectDash() = default;

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectDash::CreateSameKind() const
{
    return std::make_unique<CZR_NuboObjectDash>();
}

bool CZR_NuboObjectDash::IsSelected() const
{
    return m_source ? m_source->IsSelected() : m_selected;
}

bool CZR_NuboObjectDash::SetFromObject(CZR_NuboObject* source)
{
    m_source = source;
    SetOwner(source);
    if (!source || source == this)
        return false;
    CZR_NuboLineStyle* style = source->GetLineStyle();
    if (!style)
        return false;
    // A pattern with a length that is 0, negative or not a number would never move along the
    // outline; it is refused before the geometry changes.
    DashGenerator pattern;
    if (!pattern.SetLengths(*style))
        return false;
    m_dash = pattern;
    const bool dashed = DashSubPaths();
    int32_t cutDraw = kCutDrawCut;
    if (source->GetCutDrawType(cutDraw) == kResultOne)
        m_cutDrawType = cutDraw;
    source->CopyStyleTo(*this);
    // The dashes are drawn with the ends, corners and opacity of the line they come from.
    int32_t cap = 0, join = 0;
    double miter = 0.0, alpha = 1.0;
    if (source->GetLineCap(cap) == kResultOne)
        SetLineCap(cap);
    if (source->GetLineJoin(join) == kResultOne)
        SetLineJoin(join);
    if (source->GetMiterLimit(miter) == kResultOne)
        (void)SetMiterLimit(miter);
    if (source->GetStrokeAlpha(alpha) == kResultOne)
        (void)SetStrokeAlpha(alpha);
    int32_t tool = 0;
    if (source->GetTool(tool) == kResultOne)
        m_tool = tool;
    AddFonts(source->GetFonts());
    return dashed;
}

bool CZR_NuboObjectDash::DashSubPaths()
{
    ClearDerived();
    m_dash.ResetBudget();
    bool ok = true;
    if (const CZR_NuboPathList* outline = m_source ? m_source->GetPathList(kOutlineDisplayed) : nullptr) {
        for (const CZR_NuboSubPath* subPath : outline->SubPaths()) {
            if (!DashSubPath(*subPath)) {
                ok = false;
                break;
            }
        }
    }
    // The last piece would otherwise stay under construction, where drawing and cutting miss it.
    DashGenerator::Finish(m_pathList);
    if (!ok)
        m_pathList.Clear();
    m_pathList.UpdateBounds();
    return ok;
}

bool CZR_NuboObjectDash::DashSubPath(const CZR_NuboSubPath& subPath)
{
    return m_dash.DashSubPath(m_pathList, subPath);
}
