/*
 * Builds six of the panel's sections up front, takes the Text section later, and links each one to
 * its tab entry in the side bar. AttachSections stores the side bar and sends its sections through
 * CreateSection, which makes the window and fills the entry; AttachTextSection does the same for
 * Text alone. Call AttachSections first, because CreateSection fills no entry while m_sideBar is
 * null and AttachSections does not revisit Text. After that, notices from the main window go
 * through ForEachFormSection to the form sections. The side bar is not owned and must still be
 * alive when this object is destroyed.
 */
#include "workspace/panels/NuboPropertiesUI4.h"

#include "platform/window/Window.h"
#include "workspace/NuboWorkspaceUI.h"
#include "workspace/panels/NuboPropSideBarUI.h"
#include "workspace/panels/NuboPropertiesSectionUI4.h"
#include "workspace/panels/NuboPropertiesSectionUI4Appearance.h"
#include "workspace/panels/NuboPropertiesSectionUI4Document.h"
#include "workspace/panels/NuboPropertiesSectionUI4Hints.h"
#include "workspace/panels/NuboPropertiesSectionUI4Layers.h"
#include "workspace/panels/NuboPropertiesSectionUI4PosSize.h"
#include "workspace/panels/NuboPropertiesSectionUI4Style.h"

namespace {

// Must stay equal to kTextSectionTemplate in the Text section's header, which is not included
// here.
constexpr unsigned kTextTemplate = 773;
constexpr long kTextUserValue = 5004;

} // namespace

// No windows are made yet. m_workspace and m_sideBar are declared before the sections, so both are
// already set when a section's constructor receives this, while the sections declared after it are
// not.
CZR_NuboPropertiesUI4::CZR_NuboPropertiesUI4(CZR_NuboWorkspaceUI* workspace)
    : m_workspace(workspace),
      m_document(std::make_unique<CZR_NuboPropertiesSectionUI4Document>(this)),
      m_appearance(std::make_unique<CZR_NuboPropertiesSectionUI4Appearance>(this)),
      m_style(std::make_unique<CZR_NuboPropertiesSectionUI4Style>(this)),
      m_posSize(std::make_unique<CZR_NuboPropertiesSectionUI4PosSize>(this)),
      m_layers(std::make_unique<CZR_NuboPropertiesSectionUI4Layers>(this)),
      m_hints(std::make_unique<CZR_NuboPropertiesSectionUI4Hints>(this))
{
}

CZR_NuboPropertiesUI4::~CZR_NuboPropertiesUI4()
{
    // The tabs must not point at sections that are gone.
    if (m_sideBar)
        for (int type = CZR_NuboPropSideBarUI::kFirstType; type <= CZR_NuboPropSideBarUI::kLastType; ++type) {
            CZR_NuboPropSideBarUI_Entry* entry = m_sideBar->GetEntry(type);
            // The section in front is parked while the entry still points at it, so this has to
            // come before the pointer is cleared.
            if (entry->container && entry->container->active == entry)
                entry->ParkSection();
            entry->section = nullptr;
        }
    // Explicit resets destroy the sections in this order, while the panel they were given is still
    // whole; left to the members, destruction would run in reverse order after this body.
    m_document.reset();
    m_text.reset();
    m_appearance.reset();
    m_style.reset();
    m_posSize.reset();
    m_layers.reset();
    m_hints.reset();
}

// Returns true only when the section has a window. An existing window is reused, so a second call
// only links the tab again.
bool CZR_NuboPropertiesUI4::CreateSection(CZR_NuboPropertiesSectionUI4* section, unsigned templateId, long userValue,
                                          int type)
{
    if (!section)
        return false;
    // A section whose window cannot be made keeps its tab, which then shows an empty container.
    if (!section->GetWindow() && m_workspace)
        section->CreateChild(templateId, nullptr, m_workspace, userValue, false);
    if (!m_sideBar)
        return section->GetWindow() != nullptr;
    CZR_NuboPropSideBarUI_Entry* entry = m_sideBar->GetEntry(type);
    entry->section = section->GetWindow() ? section : nullptr;
    // The tab is already in front, so active is cleared first and Activate starts as if no entry
    // were shown.
    if (entry->container && entry->container->active == entry) {
        entry->container->active = nullptr;
        entry->container->Activate(entry);
    } else {
        // Also reached with a null section when the window could not be made.
        entry->ParkSection();
    }
    return entry->section != nullptr;
}

void CZR_NuboPropertiesUI4::AttachSections(CZR_NuboPropSideBarUI* sideBar)
{
    // Set before the calls below, since CreateSection reads it. Their results are ignored, so one
    // failed window does not stop the remaining sections.
    m_sideBar = sideBar;
    CreateSection(m_document.get(), CZR_NuboPropertiesSectionUI4Document::kTemplate,
                  CZR_NuboPropertiesSectionUI4Document::kUserValue, CZR_NuboPropSideBarUI::kDocument);
    CreateSection(m_appearance.get(), CZR_NuboPropertiesSectionUI4Appearance::kTemplate,
                  CZR_NuboPropertiesSectionUI4Appearance::kUserValue, CZR_NuboPropSideBarUI::kAppearance);
    CreateSection(m_style.get(), CZR_NuboPropertiesSectionUI4Style::kTemplate,
                  CZR_NuboPropertiesSectionUI4Style::kUserValue, CZR_NuboPropSideBarUI::kStyle);
    CreateSection(m_posSize.get(), CZR_NuboPropertiesSectionUI4PosSize::kTemplate,
                  CZR_NuboPropertiesSectionUI4PosSize::kUserValue, CZR_NuboPropSideBarUI::kPosSize);
    CreateSection(m_layers.get(), CZR_NuboPropertiesSectionUI4Layers::kTemplate,
                  CZR_NuboPropertiesSectionUI4Layers::kUserValue, CZR_NuboPropSideBarUI::kLayers);
    CreateSection(m_hints.get(), CZR_NuboPropertiesSectionUI4Hints::kTemplate,
                  CZR_NuboPropertiesSectionUI4Hints::kUserValue, CZR_NuboPropSideBarUI::kHints);
    if (m_sideBar) {
        // Layers and Hints fill their container rather than scroll in it.
        m_sideBar->GetEntry(CZR_NuboPropSideBarUI::kLayers)->scrolls = false;
        m_sideBar->GetEntry(CZR_NuboPropSideBarUI::kHints)->scrolls = false;
    }
}

bool CZR_NuboPropertiesUI4::AttachTextSection(std::unique_ptr<CZR_NuboPropertiesSectionUI4> section)
{
    if (!section)
        return false;
    // Ownership is taken even if the call below returns false; the section then still receives
    // refreshes and notices.
    m_text = std::move(section);
    return CreateSection(m_text.get(), kTextTemplate, kTextUserValue, CZR_NuboPropSideBarUI::kText);
}

// A non-null result does not prove that the section has a window. Text is null until
// AttachTextSection.
CZR_NuboPropertiesSectionUI4* CZR_NuboPropertiesUI4::GetSection(int type) const
{
    switch (type) {
    case CZR_NuboPropSideBarUI::kDocument: return m_document.get();
    case CZR_NuboPropSideBarUI::kPosSize: return m_posSize.get();
    case CZR_NuboPropSideBarUI::kAppearance: return m_appearance.get();
    case CZR_NuboPropSideBarUI::kStyle: return m_style.get();
    case CZR_NuboPropSideBarUI::kText: return m_text.get();
    case CZR_NuboPropSideBarUI::kLayers: return m_layers.get();
    case CZR_NuboPropSideBarUI::kHints: return m_hints.get();
    default: return nullptr;
    }
}

// The array is rebuilt on each call, so Text takes its second place as soon as it is attached.
// Layers and Hints are left out and get none of these notices.
template <class Call> void CZR_NuboPropertiesUI4::ForEachFormSection(Call call)
{
    CZR_NuboPropertiesSectionUI4* sections[] = {m_document.get(), m_text.get(), m_appearance.get(), m_style.get(),
                                                m_posSize.get()};
    for (CZR_NuboPropertiesSectionUI4* section : sections)
        if (section)
            call(*section);
}

void CZR_NuboPropertiesUI4::RefreshSections()
{
    ForEachFormSection([](CZR_NuboPropertiesSectionUI4& section) { section.Refresh(); });
}

void CZR_NuboPropertiesUI4::OnUnitsChanged()
{
    ForEachFormSection([](CZR_NuboPropertiesSectionUI4& section) { section.OnUnitsChanged(); });
}

void CZR_NuboPropertiesUI4::OnCutterChanged()
{
    ForEachFormSection([](CZR_NuboPropertiesSectionUI4& section) { section.OnCutterChanged(); });
}

void CZR_NuboPropertiesUI4::ShowTextSection(bool show)
{
    // False does nothing; it does not hide the tab.
    if (show && m_sideBar)
        m_sideBar->ShowTextSection();
}
