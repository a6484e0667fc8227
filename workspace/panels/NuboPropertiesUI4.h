#pragma once
// The properties panel's controller: owns the sections, creates their windows, places them in the
// side bar's tabs and passes the main window's notices (selection, units, cutter changed) on to
// them. User-interface thread only.

#include <memory>

class CZR_NuboPropSideBarUI;
class CZR_NuboPropertiesSectionUI4;
class CZR_NuboPropertiesSectionUI4Hints;
class CZR_NuboPropertiesSectionUI4Layers;
class CZR_NuboPropertiesSectionUI4PosSize;
class CZR_NuboWorkspaceUI;

class CZR_NuboPropertiesUI4 {
public:
    explicit CZR_NuboPropertiesUI4(CZR_NuboWorkspaceUI* workspace);
    CZR_NuboPropertiesUI4(const CZR_NuboPropertiesUI4&) = delete;
    CZR_NuboPropertiesUI4& operator=(const CZR_NuboPropertiesUI4&) = delete;
    virtual ~CZR_NuboPropertiesUI4();

    // Creates the sections' windows (parked until shown) and hands them to the side bar's tabs.
    void AttachSections(CZR_NuboPropSideBarUI* sideBar);
    // Takes the Text section once it exists: its window is made from its template, it joins the
    // refreshes and notices, and its tab shows it. False when its window cannot be made.
    bool AttachTextSection(std::unique_ptr<CZR_NuboPropertiesSectionUI4> section);

    virtual void OnUnitsChanged();
    virtual void OnCutterChanged();
    // Document, Text, Fill and stroke, Style, Position and size, in that order.
    virtual void RefreshSections();
    // With show, the Text tab comes to the front of its container unless Layers shares it.
    virtual void ShowTextSection(bool show);

    CZR_NuboWorkspaceUI* GetWorkspace() const { return m_workspace; }
    CZR_NuboPropSideBarUI* GetSideBar() const { return m_sideBar; }
    // The section of an entry type (2 to 8); null for one not built.
    CZR_NuboPropertiesSectionUI4* GetSection(int type) const;
    CZR_NuboPropertiesSectionUI4PosSize* GetPosSize() const { return m_posSize.get(); }
    CZR_NuboPropertiesSectionUI4Layers* GetLayers() const { return m_layers.get(); }
    CZR_NuboPropertiesSectionUI4Hints* GetHints() const { return m_hints.get(); }

private:
    bool CreateSection(CZR_NuboPropertiesSectionUI4* section, unsigned templateId, long userValue, int type);
    // The five form sections in refresh order (those that exist).
    template <class Call> void ForEachFormSection(Call call);

    CZR_NuboWorkspaceUI* m_workspace = nullptr;
    CZR_NuboPropSideBarUI* m_sideBar = nullptr;
    std::unique_ptr<CZR_NuboPropertiesSectionUI4> m_document;
    std::unique_ptr<CZR_NuboPropertiesSectionUI4> m_text;
    std::unique_ptr<CZR_NuboPropertiesSectionUI4> m_appearance;
    std::unique_ptr<CZR_NuboPropertiesSectionUI4> m_style;
    std::unique_ptr<CZR_NuboPropertiesSectionUI4PosSize> m_posSize;
    std::unique_ptr<CZR_NuboPropertiesSectionUI4Layers> m_layers;
    std::unique_ptr<CZR_NuboPropertiesSectionUI4Hints> m_hints;
};
