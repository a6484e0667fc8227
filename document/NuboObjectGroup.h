#pragma once
// The ordinary group (kind 1): a container with a transform matrix of its own, whose products are
// passed to the children. A child of kind 19 clips the children drawn after it. The canvas and
// the text classes build on it.

#include "document/NuboObjectGroup_Base.h"

class CZR_NuboObjectGroupFolder;

class CZR_NuboObjectGroup : public CZR_NuboObjectGroup_Base {
public:
    CZR_NuboObjectGroup();
    ~CZR_NuboObjectGroup() override;

    // Projects and imports hold groups by the ten thousand: a plain group takes a slot of a pool
    // of its own (safe on any thread); the larger kinds built on it take the general heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* pointer, std::size_t size) noexcept;

    // Overrides of the object's operations ----------------------------------------------------------
    std::unique_ptr<CZR_NuboObject> ConvertToShape(uint32_t flags) const override;
    void CollectCuttable(NuboObjectList& out) override;
    void CollectPrintable(NuboObjectList& out) override;
    void CollectStroked(NuboObjectList& out) override;
    void CollectFilled(NuboObjectList& out) override;
    void CollectImages(NuboObjectList& out) override;
    std::unique_ptr<CZR_NuboObject> CloneBasic(bool withMatrix) const override;
    std::unique_ptr<CZR_NuboObject> Clone(uint32_t flags, uint32_t appearanceFlags) const override;
    std::unique_ptr<CZR_NuboObject> CreateSameKind() const override;
    [[nodiscard]] bool ReadRecordV1(CZR_BitReader& reader, uint32_t flags) override;
    [[nodiscard]] bool ReadRecord(CZR_BitReader& reader, uint32_t flags) override;
    void Transform(const CZR_Matrix2D& matrix, uint32_t flags) override;
    void SetMatrix(const CZR_Matrix2D& matrix, uint32_t flags) override;
    void RotateAbout(double degreesA, double degreesB, uint32_t flags) override;
    void ApplyPerspective(const CZR_Matrix2D& projective, uint32_t flags) override;
    void ApplyMatrix(const CZR_Matrix2D& matrix, uint32_t flags) override;
    bool TestOffMedia(double left, double right, double top, double bottom, NuboObjectList& out) override;
    void Draw(CZR_NuboGraphicsContext& context, uint32_t flags, COLORREF firstColor, COLORREF secondColor) override;
    void DrawFitted(CZR_NuboGraphicsContext& context, const RECT& rect, uint32_t flags, COLORREF firstColor,
                    COLORREF secondColor) override;
    bool HitTestOutline(double x, double y, uint32_t flags) override;
    long CountDisplayAnchors() const override;
    [[nodiscard]] bool ExportSvg(CZR_SvgDocument* document, SvgExportItemList* out, uint32_t options) override;
    std::unique_ptr<CZR_NuboObject> CollectOutlines(uint32_t flags) const override;
    bool GetVisualBounds(PathBox& box) override;
    void ComputeFrameBounds(double a, double b) override;
    void DrawFrame(CZR_NuboGraphicsContext& context, uint32_t flags) override;
    void ComputeChildFrameBounds(const CZR_Matrix2D& matrix) override;
    void DrawThumbnail(CZR_NuboGraphicsContext& context, const RECT& rect, COLORREF firstColor, COLORREF secondColor,
                       uint32_t flags) override;
    void CollectVisible(NuboObjectList& out, uint32_t flags) override;
    void CollectVisibleAll(NuboObjectList& out) override;

    // Operations of the group ----------------------------------------------------------------------
    // A new layer folder holding all the children, moved in order; the group is left empty.
    virtual std::unique_ptr<CZR_NuboObject> ConvertToFolder();
    virtual bool ReservedGroupQueryA(int32_t a, int32_t b);
    // Takes child out of the group, keeping its place on the page (the ancestors' transform goes
    // into its own geometry); the caller owns it. None when it is not a child.
    virtual std::unique_ptr<CZR_NuboObject> DetachKeepingPlace(CZR_NuboObject* child);
    virtual bool ReservedGroupQueryB(int32_t a);
    // Every child takes the group's own matrix (flags: the low byte).
    virtual void ApplyOwnMatrixToChildren(uint32_t flags);
    virtual void PassRecordScaleToChildren();
    virtual bool ReservedGroupQueryC();

    // The ids of the objects that a group of the older project file forms names as its members;
    // the readers of those forms empty the list before they read a group and then fill it.
    std::vector<int32_t>& GetMemberIds() { return m_memberIds; }
    const std::vector<int32_t>& GetMemberIds() const { return m_memberIds; }

protected:
    // The frame matrix composed by ComputeFrameBounds, passed on by DrawFrame.
    void ResetFrameBox();
    void CollectFrameFromChildren(const CZR_Matrix2D& frame);
    // Fits the group into rect (pixels, 96 per inch), centred, and leaves the scale in context.
    bool FitInto(CZR_NuboGraphicsContext& context, const RECT& rect, double& scale);

private:
    std::vector<int32_t> m_memberIds;
};

// The new group (no parent) holding objects, which are detached from their parents and appended
// from the last to the first, so the group's children stand in the reverse of the given order. It
// is named "<group>" and it and its children take the last object's layer colour. None for an
// empty list (or one holding none).
std::unique_ptr<CZR_NuboObjectGroup> GroupObjects(const NuboObjectList& objects);
