#pragma once
// What the main window's panel controls (the page bar, the layer list) ask of the main window.
// The controls live below the main window, so they reach it through this interface; the main
// window implements it and tests give the controls a fake. User-interface thread only.

class CZR_NuboDocument;
class CZR_NuboPage;

class PanelControlsHost {
public:
    virtual ~PanelControlsHost() = default;

    // ---- Pages
    // The document whose pages the bar shows; null when there is none.
    virtual CZR_NuboDocument* GetDocument() const = 0;
    // The current page of that document; null when there is no document.
    virtual CZR_NuboPage* GetCurrentPage() = 0;
    // Makes the page at the index current (an index outside the page list keeps the current page).
    virtual void SelectPage(int index) = 0;
    // Adds a page (through the page dialog once there is one).
    virtual void AddPage() = 0;
    // Asks before deleting the current page, and deletes it on Yes.
    virtual void AskDeletePage() = 0;
    // Opens the page dialog for the current page.
    virtual void EditPage() = 0;
    // Moves the page at from to the insertion index to (0 to the page count, among the pages as they
    // stand before the move); false when nothing moved.
    virtual bool MovePage(long from, long to) = 0;
};
