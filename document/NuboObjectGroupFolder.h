#pragma once
// The layer folder (kind 16): a layer that holds layers. It keeps no transform of its own: matrix
// operations go to the children unchanged, and it draws, collects and hit-tests its children
// without the group's checks. Setting its layer colour leaves the layers inside alone.

#include "document/NuboObjectGroup_Base.h"

class CZR_NuboObjectGroupFolder : public CZR_NuboObjectGroup_Base {
public:
    CZR_NuboObjectGroupFolder();
    ~CZR_NuboObjectGroupFolder() override;

    void CollectCuttable(NuboObjectList& out) override;
    void CollectPrintable(NuboObjectList& out) override;
    void CollectStroked(NuboObjectList& out) override;
    void CollectFilled(NuboObjectList& out) override;
    void CollectImages(NuboObjectList& out) override;
    std::unique_ptr<CZR_NuboObject> Clone(uint32_t flags, uint32_t appearanceFlags) const override;
    std::unique_ptr<CZR_NuboObject> CreateSameKind() const override;
    [[nodiscard]] bool ReadRecord(CZR_BitReader& reader, uint32_t flags) override;
    void Transform(const CZR_Matrix2D& matrix, uint32_t flags) override;
    void SetMatrix(const CZR_Matrix2D& matrix, uint32_t flags) override;
    void ApplyPerspective(const CZR_Matrix2D& projective, uint32_t flags) override;
    void ApplyMatrix(const CZR_Matrix2D& matrix, uint32_t flags) override;
    void Draw(CZR_NuboGraphicsContext& context, uint32_t flags, COLORREF firstColor, COLORREF secondColor) override;
    bool HitTestOutline(double x, double y, uint32_t flags) override;
    void SaveMatrix() override;
    void RestoreMatrix() override;
    // An empty folder has nothing to move, turn, scale or flip: these leave it, and the change
    // counter, alone.
    void FlipHorizontal(bool aboutLine, double x) override;
    void FlipVertical(bool aboutLine, double y) override;
    void Move(double dx, double dy, uint32_t flags) override;
    void MoveFull(double dx, double dy, uint32_t flags) override;
    void RotateAbout(double degreesA, double degreesB, uint32_t flags) override;
    void Scale(double sx, double sy, uint32_t flags) override;
    void ScaleFull(double sx, double sy, uint32_t flags) override;
    bool SetPosition(double left, double top) override;
    bool SetSize(double width, double height) override;
    // A folder's weld is told by its members: an empty one has none to set, and the change counter
    // is left alone.
    void SetWeld(bool weld) override;
    void CollectVisible(NuboObjectList& out, uint32_t flags) override;
    void CollectVisibleAll(NuboObjectList& out) override;

    // A new group holding all the children, moved in order; the folder is left empty.
    virtual std::unique_ptr<CZR_NuboObject> ConvertToGroup();
};
