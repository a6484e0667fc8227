#pragma once
// Scopes for work over many objects of one tree at once (the replay of an undo step).
//
// While one of these lives (user-interface thread only), a change of an object's box leaves its
// ancestors' boxes to the end of the outermost one, which unites each ancestor's children once,
// deepest first: replaying a step over thousands of siblings otherwise united every sibling's box
// again after each of them. Nothing inside the scope may read an ancestor's box it changed.

#include <cstdint>

class CZR_NuboObject;

class NuboDeferredAncestorBounds {
public:
    NuboDeferredAncestorBounds();
    ~NuboDeferredAncestorBounds();
    NuboDeferredAncestorBounds(const NuboDeferredAncestorBounds&) = delete;
    NuboDeferredAncestorBounds& operator=(const NuboDeferredAncestorBounds&) = delete;
};

// Inside a scope: parent (when there is one) is marked for the end and true is returned.
bool DeferAncestorBoundsOf(CZR_NuboObject* parent);
// An object that goes is no longer marked.
void ForgetDeferredBounds(CZR_NuboObject* object);

// While one of these lives (user-interface thread only), CZR_NuboObject::FindById answers from an
// index of the tree's ids, built at the first search and checked on every answer (the object
// still has the id and still lies below the tree searched), so a step that names every object of
// a big page is no longer a search of the whole tree per object.
class NuboObjectIdIndexScope {
public:
    NuboObjectIdIndexScope();
    ~NuboObjectIdIndexScope();
    NuboObjectIdIndexScope(const NuboObjectIdIndexScope&) = delete;
    NuboObjectIdIndexScope& operator=(const NuboObjectIdIndexScope&) = delete;
};

// Inside a scope: the object below root with the id, or nullptr when the index does not know it
// (the caller searches then, and tells the index what it found).
CZR_NuboObject* FindIndexedObject(const CZR_NuboObject* root, int32_t id);
void NoteIndexedObject(const CZR_NuboObject* root, CZR_NuboObject* object);
// An object that goes is no longer answered.
void ForgetIndexedObject(CZR_NuboObject* object);
