#pragma once
// The root of a page's object tree (kind 18, object id 0): its children are the page's layers. It
// is always visible, unlocked and unselected; showing, hiding, locking and unlocking it act on
// every layer at once.

#include "document/NuboObject.h"

class CZR_NuboObjectRoot : public CZR_NuboObject {
public:
    CZR_NuboObjectRoot();
    // Detaches every layer (its parent cleared) before deleting it.
    ~CZR_NuboObjectRoot() override;

    void CollectCuttable(NuboObjectList& out) override;
    void CollectPrintable(NuboObjectList& out) override;
    void CollectStroked(NuboObjectList& out) override;
    void CollectFilled(NuboObjectList& out) override;
    void CollectImages(NuboObjectList& out) override;
    bool IsContainer() const override;
    std::unique_ptr<CZR_NuboObject> CreateSameKind() const override;
    void Transform(const CZR_Matrix2D& matrix, uint32_t flags) override;
    void ApplyMatrix(const CZR_Matrix2D& matrix, uint32_t flags) override;
    void Draw(CZR_NuboGraphicsContext& context, uint32_t flags, COLORREF firstColor, COLORREF secondColor) override;
    bool IsSelected() const override;
    void SetVisible(bool visible) override;
    void ToggleVisible() override;
    void SetLocked(bool locked) override;
    void ToggleLocked() override;
    void CollectVisible(NuboObjectList& out, uint32_t flags) override;
    void CollectVisibleAll(NuboObjectList& out) override;
};
