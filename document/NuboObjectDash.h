#pragma once
// The dashed rendering of an object whose line style has a dash pattern (kind 21): its own outline
// holds the dash pieces of the source's displayed outline. It is owned by the source, refers back
// to it without owning it, follows its selection, and is rebuilt rather than edited.

#include "document/DashGenerator.h"
#include "document/NuboObjectShape.h"

class CZR_NuboObjectDash : public CZR_NuboObjectShape {
public:
    CZR_NuboObjectDash();
    ~CZR_NuboObjectDash() override;

    std::unique_ptr<CZR_NuboObject> CreateSameKind() const override;
    // The source's selection when there is a source.
    bool IsSelected() const override;

    // Makes this object the dashed rendering of source: the pattern from its line style, the
    // pieces of its displayed outline, its cut/draw type, style, tool and fonts. False, nothing
    // changed, for no source, no line style or a pattern that cannot be dashed; false with an
    // empty outline when the outline would need more pieces than a dash object may hold.
    bool SetFromObject(CZR_NuboObject* source);
    // Cuts the whole displayed outline of the source anew; false when the piece budget ran out
    // (the outline is then left empty).
    bool DashSubPaths();
    // Appends the pieces of one sub-path; the last piece stays under construction.
    bool DashSubPath(const CZR_NuboSubPath& subPath);

    CZR_NuboObject* GetSource() const { return m_source; }
    const DashGenerator& GetPattern() const { return m_dash; }

private:
    CZR_NuboObject* m_source = nullptr; // not owned
    // The dash index, count, lengths, remaining length and pen state.
    DashGenerator m_dash;
};
