#pragma once
// The boolean operations between the collected objects: weld (union), intersect, exclude, front
// minus back, back minus front and subtract one cutter from many, all through the polygon
// clipping bridge. Front and back follow the drawing-order numbers of CZR_NuboPage::NumberObjects
// (larger is further in front; a caller gives an object 9999999 to make it the front one).
//
// Operation flags: 1 put the result in the inputs' place and delete the inputs; 2 refit the
// result as curves (tolerance 0.1); 8 the objects that are cut are taken as lines (back minus
// front, subtract from each); 0x10 gather pieces in a group instead of a layer folder
// (intersection, back minus front); 0x20 the union keeps the first input's name. Other bits are
// ignored.

#include "operations/NuboObjectUtilsBase.h"

#include <cstdint>
#include <memory>

class CZR_NuboObjectShape;

class CZR_NuboObjectUtilsBoolOp : public CZR_NuboObjectUtilsBase {
public:
    static constexpr uint32_t kReplaceInputs = 0x1;
    static constexpr uint32_t kRefit = 0x2;
    static constexpr uint32_t kCutAsLines = 0x8;
    static constexpr uint32_t kPiecesInGroup = 0x10;
    static constexpr uint32_t kKeepFirstName = 0x20;

    ~CZR_NuboObjectUtilsBoolOp() override = default;

    // The object at whose place the result is inserted.
    CZR_NuboObject* GetResult() override;

    // Each returns the new object for the caller to own; with flag 1 the object goes into the
    // document instead (GetPlaced) and the answer is empty. Null on failure: a wrong number of
    // objects sets status 3, a union without any path status 2.
    //
    // One shape named "<Union>" (the first input's name with 0x20), styled like the backmost path.
    std::unique_ptr<CZR_NuboObject> Union(uint32_t flags);
    // Needs two objects: "<Intersection>", one piece per path-bearing object of the back object.
    std::unique_ptr<CZR_NuboObject> Intersection(uint32_t flags);
    // Needs two objects: one shape "<Exclude>".
    std::unique_ptr<CZR_NuboObject> Exclude(uint32_t flags);
    // Needs two objects: a layer folder "<F-B>", one piece per path-bearing object of the front.
    std::unique_ptr<CZR_NuboObject> FrontMinusBack(uint32_t flags);
    // Needs two objects: "<B-F>", one piece per path-bearing object of the back object.
    std::unique_ptr<CZR_NuboObject> BackMinusFront(uint32_t flags);
    // Needs at least two objects, the cutter first: the cutter is subtracted from every other
    // object. Without flag 1 a layer folder of the results; with it each result replaces its
    // object (an object cut away entirely is deleted) and the answer is empty.
    std::unique_ptr<CZR_NuboObject> SubtractFrontFromEach(uint32_t flags);
    // The union of the path-bearing objects below object; null with fewer than two.
    std::unique_ptr<CZR_NuboObjectShape> UnionPathObjects(CZR_NuboObject* object);

private:
    // The front (larger drawing-order number, the first when equal) and back of the two collected
    // objects; false unless exactly two were collected (status 3).
    bool PickFrontAndBack(CZR_NuboObject*& front, CZR_NuboObject*& back);
    // A merged copy standing for a compound object (one outline for the whole subtree), or none
    // when the object needs none or none can be made. With mergeOnly the merge operation is used
    // directly.
    std::unique_ptr<CZR_NuboObject> MergedCopy(CZR_NuboObject* object, bool mergeOnly);
    // Cuts each path-bearing piece of kept with cutter (a merged copy of it when compound), the
    // piece first when piecesFirst; kept anchors the result. The pieces go into a group or a layer
    // folder of that name.
    std::unique_ptr<CZR_NuboObject> CutPiecesOf(CZR_NuboObject* kept, CZR_NuboObject* cutter, int32_t code,
                                                bool piecesFirst, bool group, const char16_t* name, uint32_t flags);
    // Puts the result into the document with flag 1 (answer empty), else hands it back.
    std::unique_ptr<CZR_NuboObject> Deliver(std::unique_ptr<CZR_NuboObject> result, uint32_t flags);

    CZR_NuboObject* m_anchor = nullptr;
};

// Refits the shapes of a result as curves at tolerance 0.1.
void RefitResult(CZR_NuboObject& result);
