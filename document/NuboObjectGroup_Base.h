#pragma once
// The base of the containers that pass appearance settings down to their children and fold the
// children's settings into one answer: the ordinary group and the layer folder.
//
// A summarising query answers kResultNothing without children. Otherwise the first child answers
// into the caller's out-parameter and its value is the reference; each further child answers into
// one local value, preset once (a child with nothing to report leaves it as it was), which must
// equal the reference. Any child answering kResultMixed, or a difference, makes the container
// answer kResultMixed; the out-parameter then holds what the first child wrote. When the first
// child has nothing to report the caller's value going in is the reference, so callers pass an
// initialised value; when no child has anything to report the answer is kResultNothing.

#include "document/NuboObject.h"

class CZR_NuboFillPattern;


// The preset local values of the summarising queries. The line cap, join and miter limit count as
// a new object's values, so an empty container never compares an undetermined value.
constexpr COLORREF kGroupPresetFillColor = 0;
constexpr int32_t kGroupPresetFillType = kFillColor;
constexpr COLORREF kGroupPresetStrokeColor = 0;
constexpr int32_t kGroupPresetStrokeType = kStrokeColor;
constexpr double kGroupPresetStrokeWidth = 1.0;
constexpr double kGroupPresetAlpha = 1.0;
constexpr int32_t kGroupPresetLineCap = 0;
constexpr int32_t kGroupPresetLineJoin = 0;
constexpr double kGroupPresetMiterLimit = 10.0;
constexpr int32_t kGroupPresetCutDrawType = kCutDrawCut;
constexpr int32_t kGroupPresetStyle = kStyleNormal;
constexpr double kGroupPresetShadowSize = 1.0;
constexpr double kGroupPresetShadowMiter = 1.0;
constexpr int32_t kGroupPresetShadowType = kShadowPointed;
constexpr bool kGroupPresetWeld = false;
constexpr int32_t kGroupPresetTool = 0;

class CZR_NuboObjectGroup_Base : public CZR_NuboObject {
public:
    // Detaches every child (its parent cleared) before deleting it.
    ~CZR_NuboObjectGroup_Base() override;

    void AddFont(uint32_t resourceId, bool skipIfPresent) override;
    bool IsContainer() const override;
    void ReverseSubPaths() override;
    void CloseSubPaths() override;
    int32_t GetFillColor(COLORREF& out) const override;
    void SetFillColor(COLORREF color) override;
    int32_t GetFillType(int32_t& out) const override;
    void SetFillType(int32_t type) override;
    int32_t GetStrokeColor(COLORREF& out) const override;
    void SetStrokeColor(COLORREF color) override;
    int32_t GetStrokeType(int32_t& out) const override;
    void SetStrokeType(int32_t type) override;
    int32_t GetGradient(CZR_NuboGradient*& out) const override;
    bool SetGradient(const CZR_NuboGradient* gradient, const PathBox* box) override;
    void SetGradientPoints(double x1, double y1, double x2, double y2) override;
    int32_t GetPen(CZR_NuboPen*& out) const override;
    void SetPen(const CZR_NuboPen* pen) override;
    int32_t GetStrokeWidth(double& out) const override;
    bool SetStrokeWidth(double width) override;
    int32_t GetFillAlpha(double& out) const override;
    bool SetFillAlpha(double alpha) override;
    int32_t GetStrokeAlpha(double& out) const override;
    bool SetStrokeAlpha(double alpha) override;
    int32_t GetLineCap(int32_t& out) const override;
    void SetLineCap(int32_t cap) override;
    int32_t GetLineJoin(int32_t& out) const override;
    void SetLineJoin(int32_t join) override;
    int32_t GetMiterLimit(double& out) const override;
    bool SetMiterLimit(double limit) override;
    int32_t GetCutDrawType(int32_t& out) const override;
    void SetCutDrawType(int32_t type) override;
    // A text laid on a path, alone with its path in this container, takes the style by itself.
    void SetStyle(int32_t style, bool rebuild) override;
    int32_t GetStyle(int32_t& out) const override;
    bool SetShadowSize(double inches) override;
    int32_t GetShadowSize(double& out) const override;
    int32_t GetShadowMiter(double& out) const override;
    bool SetShadowMiter(double miter) override;
    int32_t GetShadowType(int32_t& out) const override;
    void SetShadowType(int32_t type, bool rebuild) override;
    void RemoveHoles() override;
    int32_t GetWeld(bool& out) const override;
    void SetWeld(bool weld) override;
    int32_t GetTool(int32_t& out) const override;
    void SetTool(int32_t tool) override;
    void SetLineStyle(CZR_NuboLineStyle* style, bool build) override;
    bool RebuildDash(NuboOwnedObjectList* list) override;
    bool HasRhinestones() const override;
    bool SetRhinestoneSettings(const CZR_NuboRhinestoneSettings* settings, bool build) override;
    bool RebuildRhinestones() override;
    bool SetLatticeSettings(const CZR_NuboLatticeSettings* settings, bool build) override;
    CZR_NuboLatticeSettings* GetLatticeSettings() const override;
    bool RebuildLattice() override;
    bool SetLineFillSettings(const CZR_NuboLineFillSettings* settings, bool build) override;
    CZR_NuboLineFillSettings* GetLineFillSettings() const override;
    bool RebuildLineFill() override;
    bool SetPierceSettings(const CZR_NuboPierceSettings* settings, bool build) override;
    CZR_NuboPierceSettings* GetPierceSettings() const override;
    bool RebuildPierce() override;
    bool SetFillPattern(const CZR_NuboFillPattern* pattern) override;
    int32_t GetFillPattern(CZR_NuboFillPattern*& out) const override;

    // The records of a design file nest at most this deep; deeper records are refused.
    static constexpr int kMaxRecordDepth = 64;
    // The smallest number of bytes one child record takes, kind byte included; a child count that
    // the rest of the data cannot hold is refused.
    static constexpr uint32_t kMinChildRecordBytes = 13;
    // Whether count child records can still follow in reader's data.
    static bool ChildCountFits(const CZR_BitReader& reader, uint32_t count);

protected:
    CZR_NuboObjectGroup_Base() = default;

    // A copy of the same class with the id (flag 2), the names (appearance flag 0x10), the layer
    // attributes (0x100) and clones of the children; the container's own appearance stays behind.
    std::unique_ptr<CZR_NuboObject> CloneContainer(uint32_t flags, uint32_t appearanceFlags) const;
    // Own matrix again with flags 0, so the children recompute their outlines.
    void ReapplyOwnMatrix();
    // After a matrix went to every child with the ancestors' boxes left alone: the container's
    // own boxes from the children's, then (unless flags hold kMatrixNoAncestors) its ancestors'.
    // Once per container rather than once per child, which made moving a large layer quadratic.
    void UpdateBoxesAfterChildren(uint32_t flags);
    // Deletes the children after clearing their parent (the destructors of the containers).
    void DeleteChildren();
    // The record of a group or folder: the object's own fields, then the child records, each
    // preceded by its kind (1 group, 16 layer folder, 13 image, any other a shape).
    [[nodiscard]] bool ReadContainerRecord(CZR_BitReader& reader, uint32_t flags);
    [[nodiscard]] bool ReadChildRecords(CZR_BitReader& reader, uint32_t flags, uint32_t count);
    void KeepStoredPlaceOfChildren();
    // Counts one level of nested record reading on this thread while it lives.
    class RecordNesting {
    public:
        RecordNesting();
        ~RecordNesting();
        RecordNesting(const RecordNesting&) = delete;
        RecordNesting& operator=(const RecordNesting&) = delete;
        bool TooDeep() const;
    };
};

// The number of objects in container, counting the contents of layer folders (recursively)
// instead of the folders themselves; last (may be null) receives the last direct child that is
// not a folder.
long CountThroughFolders(const CZR_NuboObject* container, CZR_NuboObject** last);
