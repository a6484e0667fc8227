#pragma once
// The main window as the canvas sees it: each call goes to the window's own operation.

#include "canvas/NuboCanvasHost.h"

class CZR_NuboPropertiesSectionUI4Appearance;
class CZR_NuboWorkspaceUI;

class WorkspaceCanvasHost : public NuboCanvasHost {
public:
    explicit WorkspaceCanvasHost(CZR_NuboWorkspaceUI& workspace) : m_workspace(workspace) {}

    CZR_NuboDocument* GetDocument() override;
    void SetStatusText(const char16_t* text) override;
    void SetStatusTextAt(int field, const char16_t* text) override;
    void ShowToolStatus() override;
    bool DeleteSelection() override;
    bool AddObjectToPage(std::unique_ptr<CZR_NuboObject> object, uint32_t flags, double x, double y) override;
    void ShowCursorPosition(double x, double y) override;
    void ZoomIn() override;
    void ZoomOut() override;
    void SetScrollRange(int maxX, int maxY) override;
    void SetScrollPosition(int x, int y) override;
    void GetScrollPosition(int& x, int& y) override;
    void UpdateCanvasExtent() override;
    void OnCommand(int id) override;
    bool SelectTool(int tool, bool fit) override;
    void OnSelectionChanged(CZR_NuboSelection* selection, int flag) override;
    void LeavePreviewMode(bool destroyWindow) override;
    // The properties panel's Fill and stroke section shows and applies; without one the canvas's
    // own copying applies alike.
    void ShowFillOfSource(CZR_NuboObject* source, double x, double y, int flags, NuboUndoRecorder* action) override;
    void ShowStrokeOfSource(CZR_NuboObject* source, int flags, NuboUndoRecorder* action) override;
    std::unique_ptr<NuboUndoRecorder> NewUndoAction(unsigned nameStringId, int flags) override;
    void PushUndoAction(std::unique_ptr<NuboUndoRecorder> action) override;
    void UpdateMatSizeChecks(HMENU menu) override;
    void UpdateMaterialSizeChecks(HMENU menu) override;
    void UpdateRulerUnitChecks(HMENU menu) override;
    void UpdatePathMenuItems(HMENU menu) override;
    CZR_Printer* GetPrinter() override;
    CZR_NuboControlMatUI* GetCanvas() override;
    CZR_NuboFooterUI* GetOptionsBar() override;
    void ZoomAt(double zoom, double x, double y) override;
    void ShowZoom(double zoom) override;
    void RedrawCanvas(int flags) override;
    void RefreshLayersPanel(bool top) override;
    void ConvertNodesToCorner() override;
    void ConvertNodesToCusp() override;
    void ConvertNodesToSmooth() override;
    void ConvertNodesToSymmetric() override;
    bool InsertTextCharacter(int character, int tool) override;
    bool DeleteTextCharacters(int backward) override;
    void SetCurrentTextAttributes(const CZR_NuboGlyphAttr& attributes) override;
    void TakeTextAttributesFromGlyphs(const CZR_NuboGlyphAttr& attributes) override;
    // A drag moved or scaled the selection: the position and size section shows it live.
    void UpdatePosSizeSection() override;

private:
    CZR_NuboPropertiesSectionUI4Appearance* AppearanceSection();

    CZR_NuboWorkspaceUI& m_workspace;
};
