#pragma once
// While one of these lives (user-interface thread only), a change of an object's box leaves its
// ancestors' boxes to the end of the outermost one, which unites each ancestor's children once,
// deepest first: replaying a step over thousands of siblings otherwise united every sibling's box
// again after each of them. Nothing inside the scope may read an ancestor's box it changed.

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
