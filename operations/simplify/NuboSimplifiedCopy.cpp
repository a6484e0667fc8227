/*
 * Switches a fresh shape to base coordinates before simplifying the object into it, then adds the
 * fonts and an identity matrix; a null object yields null.
 */
#include "operations/simplify/NuboSimplifiedCopy.h"

#include "document/NuboObjectLivarot.h"

std::unique_ptr<CZR_NuboObjectLivarot> MakeSimplifiedCopy(CZR_NuboObject* object, double tolerance)
{
    if (!object)
        return nullptr;
    auto copy = std::make_unique<CZR_NuboObjectLivarot>();
    copy->SetUseBaseCoordinates(true);
    copy->Simplify(tolerance, object);
    copy->AddFonts(object->GetFonts());
    copy->SetMatrix(CZR_Matrix2D(), kMatrixCommit);
    return copy;
}
