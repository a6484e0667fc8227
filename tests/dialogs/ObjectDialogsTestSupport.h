#pragma once
// A stand-in for the main window behind the object operation dialogs: a document with one page,
// a canvas whose preview lists the tests read, and undo steps that are either the real file-backed
// ones (undo and redo work) or recorders that list their items.

#include "canvas/NuboControlMatUI.h"
#include "dialogs/objects/NuboObjectsHost.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "project/undo/NuboUndo.h"
#include "tests/canvas/RecordingCanvasHost.h"
#include "tests/document/PageTestSupport.h"

#include <memory>
#include <vector>

class ObjectDialogsHost : public CZR_NuboObjectsHost {
public:
    explicit ObjectDialogsHost(bool realUndo = false) : canvas(&canvasHost), realUndo(realUndo)
    {
        document.AddPage(true);
        manager = std::make_unique<CZR_UndoManager_Nubo>(&document);
        manager->Clear();
    }
    HWND GetWindow() override { return nullptr; }
    // The page is looked up each time: undoing a step with snapshots puts a new page in its place.
    CZR_NuboPage* GetCurrentPage() override { return document.GetPage(0); }
    int GetDocumentUnit() override { return unit; }
    std::unique_ptr<NuboUndoRecorder> NewUndoAction(unsigned labelId, int flags) override
    {
        labels.push_back(labelId);
        if (realUndo)
            return std::make_unique<CZR_UndoAction_Nubo>(&document, WideStringBuffer(labelId), manager->GetFolder(),
                                                         flags);
        return std::make_unique<RecordingUndo>();
    }
    void PushUndoAction(std::unique_ptr<NuboUndoRecorder> action) override { pushed.push_back(std::move(action)); }
    void OnSelectionChanged(CZR_NuboSelection*, int) override {}
    void RedrawCanvas(int) override { ++redraws; }
    void UpdatePropertySections() override { ++sections; }
    CZR_NuboControlMatUI* GetCanvas() override { return &canvas; }

    CZR_NuboSelection& Selection() { return GetCurrentPage()->GetSelection(); }
    CZR_NuboObjectRoot& Root() { return *GetCurrentPage()->GetRoot(); }
    size_t Previews() const { return canvas.GetOverlayCount(0) + canvas.GetOverlayCount(1) + canvas.GetOverlayCount(2); }
    RecordingUndo& Recorded(size_t index) { return static_cast<RecordingUndo&>(*pushed.at(index)); }
    CZR_UndoAction_Nubo& Step(size_t index) { return dynamic_cast<CZR_UndoAction_Nubo&>(*pushed.at(index)); }
    // Adds the object as a layer and selects it; its raw pointer.
    template <class T> T* AddSelected(std::unique_ptr<T> object)
    {
        T* raw = object.get();
        std::unique_ptr<CZR_NuboObject> base = std::move(object);
        EXPECT_TRUE(GetCurrentPage()->AddObject(base, 0, nullptr));
        Selection().Select(raw, false, true);
        return raw;
    }

    CZR_NuboDocument document;
    std::unique_ptr<CZR_UndoManager_Nubo> manager;
    canvastest::RecordingCanvasHost canvasHost;
    CZR_NuboControlMatUI canvas;
    bool realUndo;
    int unit = 0;
    std::vector<unsigned> labels;
    std::vector<std::unique_ptr<NuboUndoRecorder>> pushed;
    int redraws = 0;
    int sections = 0;
};
