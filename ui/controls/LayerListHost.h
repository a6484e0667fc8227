#pragma once
// What the layer list asks of the main window. The list lives below the main window, so it reaches
// it through this interface; the main window implements it and tests give the list a fake.
// User-interface thread only.

class CZR_NuboDocument;
class CZR_NuboObject;
class CZR_NuboPage;

class LayerListHost {
public:
    virtual ~LayerListHost() = default;

    // The open document and its current page; null when there is none.
    virtual CZR_NuboDocument* GetDocument() const = 0;
    virtual CZR_NuboPage* GetCurrentPage() = 0;
    // Redraws the mat after the list changed what it shows.
    virtual void RedrawCanvas() = 0;
    // The current page's selection changed (notify: the properties panel follows it).
    virtual void OnSelectionChanged(bool notify) = 0;
    // Opens the layer properties dialog for the object.
    virtual void ShowLayerProperties(CZR_NuboObject* object) = 0;
    // A layer was shown, hidden, locked, unlocked or recoloured from the list. These changes have no
    // undo step, so the main window marks the document modified: closing must still ask.
    virtual void OnLayerAttributesChanged() = 0;
    // The first visible row, as the Layers section's scroll bar holds it, and setting it.
    virtual int GetLayersScrollRow() = 0;
    virtual void SetLayersScrollRow(int row) = 0;
    // The rows changed in number: the Layers section sets its scroll bar's range again.
    virtual void UpdateLayersScrollRange() = 0;
    // Moves the selected objects into container after reference (at the start of its children
    // without one) as one undoable step "Move layer", then redraws the mat and refreshes the list.
    // The list has already refused a target inside the selection.
    virtual void MoveSelectedLayers(CZR_NuboObject* container, CZR_NuboObject* reference) = 0;
};
