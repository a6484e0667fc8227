#pragma once
// The group of a text laid on a path and the object it runs along (kind 17). Well formed it holds
// exactly two children: the text (kind 8) and the followed object, whose outline replacement (a
// CZR_NuboObjectPath) is the guide the text is laid along; the text and the guide refer to each
// other. The text's layout is reached through the document's text path layout handler, so this
// model class needs no text code of its own.

#include "document/NuboObjectGroup.h"

class CZR_NuboObjectGroupPath : public CZR_NuboObjectGroup {
public:
    CZR_NuboObjectGroupPath();
    ~CZR_NuboObjectGroupPath() override;

    std::unique_ptr<CZR_NuboObject> CreateSameKind() const override;
    // The text and the path cloned, the path's guide made again with the source guide's offset and
    // linked to the cloned text, which is laid out along it; none without a text and a path.
    std::unique_ptr<CZR_NuboObject> Clone(uint32_t flags, uint32_t appearanceFlags) const override;
    void PushDownMatrixLeaf() override;
    // The followed object takes the product of the own matrix and matrix; the text takes it too, or
    // with flag 4 only has its matrix reset; the group's own matrices become the identity.
    void Transform(const CZR_Matrix2D& matrix, uint32_t flags) override;
    // The text with the flags given, the followed object with flag 2 cleared and flag 1 set.
    void Draw(CZR_NuboGraphicsContext& context, uint32_t flags, COLORREF firstColor, COLORREF secondColor) override;

    // Makes the followed object's guide (keeping one it has), links it with the text, sets the
    // text's start length to offset and lays the text out along it. False unless the group holds
    // exactly a text and one other object and the guide can be made.
    virtual bool ReattachTextToPath(double offset);

    // The child of kind 8 of a group of exactly two children (the first tried first), or none.
    CZR_NuboObject* GetText() const;
    // The child that is not of kind 8 of a group of exactly two children, or none.
    CZR_NuboObject* GetPathObject() const;
};
