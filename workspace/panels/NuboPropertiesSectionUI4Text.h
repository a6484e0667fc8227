#pragma once
// The Text section of the properties panel: shows and edits the current text attributes (those
// the text tools give the next characters) and the selected texts, each change one undoable edit.
// The font list is owner-drawn with each font's sample; a selection of texts in several fonts
// shows a separator row first. The panel creates the section from template 773 as a child page
// and calls Refresh when the selection or the document changes; without a panel it is a page of
// its own. User-interface thread only.

#include "canvas/options/NuboFontMenu.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/Dialog.h"
#include "workspace/panels/NuboPropertiesSectionUI4.h"

class CZR_NuboFont;
class CZR_NuboSelection;
class CZR_NuboWorkspaceUI;
class NuboUndoRecorder;

inline constexpr unsigned kTextSectionTemplate = 773;

class CZR_NuboPropertiesSectionUI4Text : public CZR_NuboPropertiesSectionUI4 {
public:
    explicit CZR_NuboPropertiesSectionUI4Text(CZR_NuboWorkspaceUI* workspace, CZR_NuboPropertiesUI4* panel = nullptr)
        : CZR_NuboPropertiesSectionUI4(panel, kContentHeight), m_workspace(workspace)
    {
    }
    ~CZR_NuboPropertiesSectionUI4Text() override;

    static constexpr int kContentHeight = 320;
    int GetContentHeight() override { return kContentHeight; }

    // ---- CZR_Dialog
    bool OnInitDialog() override;
    bool AttachControls() override;
    bool InitControls() override;
    // Shows the current attributes (the panel calls it when the selection or document changes).
    void Refresh() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool PreTranslateMessage(const DialogMessage& message) override;
    // A number box lost the focus (or Enter): the box that owns the window is applied.
    bool OnControlCommit(HWND focus, HWND control) override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;
    void OnUnitsChanged() override;

    // Selects the font's row of the current view; null shows the separator row. With notify the
    // workspace takes the font.
    virtual void SelectFontInList(const CZR_NuboFont* font, bool notify);
    virtual void OnBoxChanged(CZR_ControlEditBox* box);
    // 0 all installed fonts, 1 favourites, 2 the project's fonts.
    virtual void SetFontView(int kind);
    // Document unit: 1 millimetres, 2 centimetres, otherwise inches.
    virtual void SetUnits(int unit);
    // A font list of the kind changed at the row (keep: the row stays in the preview list).
    virtual void OnFontListChanged(int kind, int row, bool keep);
    virtual void ApplySize();
    virtual void ApplyCharWidth();
    virtual void ApplyTracking();
    virtual void ApplyVerticalOffset();
    virtual void ApplyAngle();
    virtual void ApplyAngleY();
    virtual void ApplyLeading();
    virtual void ApplyAlignment(int alignment);
    virtual bool ReadSize(double& out);
    virtual bool ReadVerticalOffset(double& out);
    virtual bool ReadCharWidth(double& out);
    virtual bool ReadTracking(double& out);
    virtual bool ReadLeading(double& out);
    virtual void OnFontSelected();
    virtual void OnViewChanged();
    virtual void ToggleFavorite();
    virtual void ApplyBold();
    virtual void ApplyItalic();
    virtual void ReloadFonts();
    virtual void ApplyRotationType();
    virtual void LoadFontFile();

    int GetView() const { return m_view; }
    bool HasSeparatorRow() const { return m_separator; }
    double GetUnitFactor() const { return m_unitFactor; }
    CZR_ControlEditBoxMeasure& SizeBox() { return m_size; }
    CZR_ControlEditBoxMeasure& TrackingBox() { return m_tracking; }
    CZR_ControlEditBoxMeasure& LeadingBox() { return m_leading; }
    CZR_ControlEditBox& AngleBox() { return m_angle; }
    HWND FontList() const { return m_fontList.GetWindow(); }
    CZR_NuboFontPreviewList& GetPreviews() { return m_previews; }

private:
    void ShowEditResult(bool kept);
    // The common steps of a text edit: the selection operation runs inside one named action when
    // the selection holds texts; true when the edit was kept.
    template <typename Operation>
    bool EditTexts(unsigned label, bool wholeForNodeTool, Operation operation);
    CZR_NuboSelection* TextSelection() const;
    int CurrentTool() const;
    void RemoveSeparatorRow();
    void ShowMeasure(CZR_ControlEditBoxMeasure& box, double value, bool mixed);
    bool ReadMeasure(CZR_ControlEditBoxMeasure& box, double& out);

    CZR_NuboWorkspaceUI* m_workspace = nullptr;
    double m_unitFactor = 1.0;
    bool m_separator = false;
    int m_view = 0;
    bool m_committing = false;
    CZR_NuboFontPreviewList m_previews;
    CZR_ControlDropList m_viewList, m_fontList, m_rotationType;
    CZR_ControlButton m_favourite, m_bold, m_italic, m_reload, m_loadFile;
    CZR_ControlButton m_left, m_centre, m_right;
    CZR_ControlEditBoxMeasure m_size, m_width, m_tracking, m_leading, m_offset;
    CZR_ControlEditBox m_angle, m_angleY;
};
