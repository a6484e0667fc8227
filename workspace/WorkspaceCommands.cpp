// The fixed command ids of the main window and the operation each reaches. The base switch is
// asked first, so an id in both tables is always the base's.

#include "workspace/NuboWorkspaceUI.h"

#include "core/Printer.h"

#include <algorithm>

const std::vector<WorkspaceCommandEntry>& GetBaseCommandTable()
{
    static const std::vector<WorkspaceCommandEntry> table = [] {
        std::vector<WorkspaceCommandEntry> t = {
            {32780, WorkspaceOp::CutWith, 0},
            {32784, WorkspaceOp::SaveProjectAs, 0},
            {32789, WorkspaceOp::Preferences, 0},
            {32825, WorkspaceOp::ShapesLibrary, 0},
            {32828, WorkspaceOp::EditCommand, 32828},
            {32831, WorkspaceOp::Import, 0},
            {32838, WorkspaceOp::Preview, 0},
            {32860, WorkspaceOp::LayerCommand, 32860},
            {32861, WorkspaceOp::LayerCommand, 32861},
            {32863, WorkspaceOp::AddPage, 0},
            {32864, WorkspaceOp::DeletePage, 0},
            {32865, WorkspaceOp::PageProperties, 0},
            {32872, WorkspaceOp::ViewCommand, 32872},
            {32875, WorkspaceOp::ZoomIn, 0},
            {32876, WorkspaceOp::ZoomOut, 0},
            {32879, WorkspaceOp::FitToWindow, 0},
            {32880, WorkspaceOp::ActualSize, 0},
            {32884, WorkspaceOp::TraceImage, 0},
            {32885, WorkspaceOp::ObjectCommand, 32885},
            {32886, WorkspaceOp::ObjectCommand, 32886},
            {32888, WorkspaceOp::ObjectCommand, 32888},
            {32891, WorkspaceOp::ObjectCommand, 32891},
            {32893, WorkspaceOp::ObjectCommand, 32893},
            {32894, WorkspaceOp::ObjectCommand, 32894},
            {32940, WorkspaceOp::LayerCommand, 32940},
            {32945, WorkspaceOp::EditCommand, 32945},
            {32949, WorkspaceOp::ObjectCommand, 32949},
            {32964, WorkspaceOp::TransformCommand, 32964},
            {32965, WorkspaceOp::TransformCommand, 32965},
            {32966, WorkspaceOp::TransformCommand, 32966},
            {32967, WorkspaceOp::PathCommand, 32967},
            {32969, WorkspaceOp::TransformCommand, 32969},
            {32971, WorkspaceOp::TransformCommand, 32971},
            {32972, WorkspaceOp::TransformCommand, 32972},
            {32973, WorkspaceOp::TransformCommand, 32973},
            {32981, WorkspaceOp::ViewCommand, 32981},
            {32985, WorkspaceOp::PathCommand, 32985},
            {32986, WorkspaceOp::PathCommand, 32986},
            {32990, WorkspaceOp::PathCommand, 32990},
            {32992, WorkspaceOp::PathCommand, 32992},
            {32993, WorkspaceOp::PathCommand, 32993},
            {32994, WorkspaceOp::PathCommand, 32994},
            {32996, WorkspaceOp::PathCommand, 32996},
            {33014, WorkspaceOp::PathCommand, 33014},
            {33055, WorkspaceOp::PathCommand, 33055},
            {33059, WorkspaceOp::LayerCommand, 33059},
            {33064, WorkspaceOp::Nothing, 0},
            {33065, WorkspaceOp::Nothing, 0},
            {33102, WorkspaceOp::Nothing, 0},
            {33106, WorkspaceOp::TransformCommand, 33106},
            {33107, WorkspaceOp::TransformCommand, 33107},
            {33108, WorkspaceOp::TransformCommand, 33108},
            {33109, WorkspaceOp::TransformCommand, 33109},
            {33110, WorkspaceOp::LayerCommand, 33110},
            {33111, WorkspaceOp::LayerCommand, 33111},
            {33112, WorkspaceOp::LayerCommand, 33112},
            {33113, WorkspaceOp::LayerCommand, 33113},
            {33114, WorkspaceOp::LayerCommand, 33114},
            {33115, WorkspaceOp::LayerCommand, 33115},
            {33117, WorkspaceOp::Nothing, 0},
            {33124, WorkspaceOp::ViewCommand, 33124},
            {33126, WorkspaceOp::Export, 0},
            {33130, WorkspaceOp::TransformCommand, 33130},
            {33131, WorkspaceOp::EffectCommand, 33131},
            {33142, WorkspaceOp::LaserCalibration, 0},
            {33148, WorkspaceOp::PlaceImage, 0},
            {33150, WorkspaceOp::ViewCommand, 33150},
            {33152, WorkspaceOp::EffectCommand, 33152},
            {33209, WorkspaceOp::EffectCommand, 33209},
            {33218, WorkspaceOp::TransformCommand, 33218},
            {33219, WorkspaceOp::TransformCommand, 33219},
            {33244, WorkspaceOp::ViewCommand, 33244},
            {33245, WorkspaceOp::ViewCommand, 33245},
            {33246, WorkspaceOp::ViewCommand, 33246},
            {33287, WorkspaceOp::PrintAndCut, 0},
            {33290, WorkspaceOp::LaserCutPreview, 0},
            {33292, WorkspaceOp::LayerCommand, 33292},
            {33296, WorkspaceOp::TransformCommand, 33296},
            {33309, WorkspaceOp::Nothing, 0},
            {33322, WorkspaceOp::PathCommand, 33322},
            {33325, WorkspaceOp::PathCommand, 33325},
            {33328, WorkspaceOp::DialogCommand, 33328},
            {33343, WorkspaceOp::DialogCommand, 33343},
            {33365, WorkspaceOp::PathCommand, 33365},
            {33382, WorkspaceOp::ManageCutters, 0},
            {33403, WorkspaceOp::SendToOlderProduct, 0},
            {33405, WorkspaceOp::TabletConnection, 0},
            {33407, WorkspaceOp::ZoomSelection, 0},
            {33410, WorkspaceOp::SyncLibrary, 15},
            {33412, WorkspaceOp::OriginCalibration, 0},
            {33417, WorkspaceOp::LoadMat, 1},
            {33418, WorkspaceOp::LoadMat, 0},
            {33419, WorkspaceOp::EffectCommand, 33419},
            {33420, WorkspaceOp::ToggleLoadMat, 0},
            {33423, WorkspaceOp::Nothing, 0},
            {33427, WorkspaceOp::CutterSettings, 0},
            {33429, WorkspaceOp::EffectCommand, 33429},
            {33430, WorkspaceOp::EffectCommand, 33430},
            {33431, WorkspaceOp::EffectCommand, 33431},
            {33436, WorkspaceOp::EffectCommand, 33436},
            {33437, WorkspaceOp::EffectCommand, 33437},
            {33438, WorkspaceOp::EffectCommand, 33438},
            {33439, WorkspaceOp::EffectCommand, 33439},
            {33441, WorkspaceOp::EffectCommand, 33441},
            {33446, WorkspaceOp::EffectCommand, 33446},
            {33447, WorkspaceOp::EffectCommand, 33447},
            {33448, WorkspaceOp::EffectCommand, 33448},
            {33453, WorkspaceOp::SnapCommand, 33453},
            {33454, WorkspaceOp::SnapCommand, 33454},
            {33455, WorkspaceOp::SnapCommand, 33455},
            {33456, WorkspaceOp::SnapCommand, 33456},
            {33458, WorkspaceOp::TransformCommand, 33458},
            {33467, WorkspaceOp::TransformCommand, 33467},
            {33468, WorkspaceOp::TransformCommand, 33468},
            {33469, WorkspaceOp::TransformCommand, 33469},
            {33470, WorkspaceOp::TransformCommand, 33470},
            {33471, WorkspaceOp::TransformCommand, 33471},
            {33472, WorkspaceOp::TransformCommand, 33472},
            {33473, WorkspaceOp::TransformCommand, 33473},
            {33475, WorkspaceOp::PathCommand, 33475},
            {33477, WorkspaceOp::EffectCommand, 33477},
            {33482, WorkspaceOp::EffectCommand, 33482},
            {33483, WorkspaceOp::EffectCommand, 33483},
            {33485, WorkspaceOp::BatchConvert, 0},
            {33488, WorkspaceOp::TextCommand, 33488},
            {33502, WorkspaceOp::TransformCommand, 33502},
            {33503, WorkspaceOp::TransformCommand, 33503},
            {33504, WorkspaceOp::TransformCommand, 33504},
            {33505, WorkspaceOp::TransformCommand, 33505},
            {33506, WorkspaceOp::TransformCommand, 33506},
            {33507, WorkspaceOp::TransformCommand, 33507},
            {33508, WorkspaceOp::TransformCommand, 33508},
            {33509, WorkspaceOp::TransformCommand, 33509},
            {33510, WorkspaceOp::TransformCommand, 33510},
            {33511, WorkspaceOp::TransformCommand, 33511},
            {33513, WorkspaceOp::EffectCommand, 33513},
            {33515, WorkspaceOp::EffectCommand, 33515},
            {33517, WorkspaceOp::DialogCommand, 33517},
            {33519, WorkspaceOp::PathCommand, 33519},
            {33535, WorkspaceOp::EffectCommand, 33535},
            {33536, WorkspaceOp::EffectCommand, 33536},
            {33537, WorkspaceOp::EffectCommand, 33537},
            {33538, WorkspaceOp::Nothing, 0},
            {33540, WorkspaceOp::EffectCommand, 33540},
            {33542, WorkspaceOp::TransformCommand, 33542},
            {33546, WorkspaceOp::TransformCommand, 33546},
            {33547, WorkspaceOp::TransformCommand, 33547},
            {33548, WorkspaceOp::EffectCommand, 33548},
            {33558, WorkspaceOp::StoreLogin, 0},
            {33564, WorkspaceOp::ObjectCommand, 33564},
            {33565, WorkspaceOp::ObjectCommand, 33565},
            {57600, WorkspaceOp::NewProject, 0},
            {57601, WorkspaceOp::OpenProject, 0},
            {57603, WorkspaceOp::SaveProject, 0},
            {57634, WorkspaceOp::EditCommand, 57634},
            {57635, WorkspaceOp::EditCommand, 57635},
            {57637, WorkspaceOp::EditCommand, 57637},
            {57643, WorkspaceOp::EditCommand, 57643},
            {57644, WorkspaceOp::EditCommand, 57644},
        };
        return t;
    }();
    return table;
}

const std::vector<WorkspaceCommandEntry>& GetDialogCommandTable()
{
    static const std::vector<WorkspaceCommandEntry> table = [] {
        std::vector<WorkspaceCommandEntry> t = {
            {1131, WorkspaceOp::PageMenu, 0},
            {32778, WorkspaceOp::Exit, 0},
            {32783, WorkspaceOp::Help, 0},
            {32790, WorkspaceOp::About, 0},
            {32795, WorkspaceOp::ChooseMatSize, 32795},
            {32796, WorkspaceOp::ChooseMatSize, 32796},
            {32797, WorkspaceOp::ChooseMatSize, 32797},
            {32896, WorkspaceOp::ChooseWorkspace, 0},
            {32897, WorkspaceOp::ChooseWorkspace, 1},
            {32937, WorkspaceOp::SaveWorkspace, 0},
            {32938, WorkspaceOp::ManageWorkspaces, 0},
            {32942, WorkspaceOp::Nothing, 0},
            {32946, WorkspaceOp::PasteInPlace, 0},
            {32983, WorkspaceOp::PasteAutoFill, 0},
            {32991, WorkspaceOp::Nothing, 0},
            {33009, WorkspaceOp::WebPage, 33009},
            {33019, WorkspaceOp::ChooseTextSize, 33019},
            {33030, WorkspaceOp::ChooseTextSize, 33030},
            {33031, WorkspaceOp::ChooseTextSize, 33031},
            {33032, WorkspaceOp::ChooseTextSize, 33032},
            {33033, WorkspaceOp::ChooseTextSize, 33033},
            {33034, WorkspaceOp::ChooseTextSize, 33034},
            {33035, WorkspaceOp::ChooseTextSize, 33035},
            {33036, WorkspaceOp::ChooseTextSize, 33036},
            {33037, WorkspaceOp::ChooseTextSize, 33037},
            {33038, WorkspaceOp::ChooseTextSize, 33038},
            {33039, WorkspaceOp::ChooseTextSize, 33039},
            {33050, WorkspaceOp::Nothing, 0},
            {33053, WorkspaceOp::InstallLibraryFile, 0},
            {33054, WorkspaceOp::LoadFontFile, 0},
            {33141, WorkspaceOp::FlipPrintOutlines, 0},
            {33144, WorkspaceOp::DialogCommand, 33144},
            {33146, WorkspaceOp::SystemInformation, 0},
            {33147, WorkspaceOp::Nothing, 0},
            {33151, WorkspaceOp::WebPage, 33151},
            {33176, WorkspaceOp::RedrawCanvas, 1},
            {33177, WorkspaceOp::RedrawCanvas, 1},
            {33178, WorkspaceOp::RedrawCanvas, 1},
            {33180, WorkspaceOp::RedrawCanvas, 1},
            {33181, WorkspaceOp::RedrawCanvas, 1},
            {33183, WorkspaceOp::RedrawCanvas, 1},
            {33186, WorkspaceOp::RedrawCanvas, 1},
            {33187, WorkspaceOp::RedrawCanvas, 1},
            {33191, WorkspaceOp::RedrawCanvas, 1},
            {33195, WorkspaceOp::ChooseMatOrientation, 33195},
            {33196, WorkspaceOp::ChooseMatOrientation, 33196},
            {33199, WorkspaceOp::ChooseMatSize, 33199},
            {33200, WorkspaceOp::ChooseMatSize, 33200},
            {33206, WorkspaceOp::RedrawCanvas, 1},
            {33231, WorkspaceOp::ChooseMaterialSize, 33231},
            {33232, WorkspaceOp::ChooseMaterialSize, 33232},
            {33233, WorkspaceOp::ChooseMaterialSize, 33233},
            {33234, WorkspaceOp::ChooseMaterialSize, 33234},
            {33235, WorkspaceOp::ChooseMaterialSize, 33235},
            {33236, WorkspaceOp::ChooseMaterialSize, 33236},
            {33237, WorkspaceOp::ChooseMaterialSize, 33237},
            {33247, WorkspaceOp::Nothing, 0},
            {33294, WorkspaceOp::CheckForUpdates, 0},
            {33298, WorkspaceOp::WebPage, 33298},
            {33301, WorkspaceOp::RedrawCanvas, 1},
            {33303, WorkspaceOp::RedrawCanvas, 1},
            {33318, WorkspaceOp::Nothing, 0},
            {33326, WorkspaceOp::InstallDriver, 0},
            {33335, WorkspaceOp::RedrawCanvas, 1},
            {33337, WorkspaceOp::PrintSetup, 0},
            {33342, WorkspaceOp::RedrawCanvas, 1},
            {33369, WorkspaceOp::RedrawCanvas, 1},
            {33371, WorkspaceOp::RedrawCanvas, 1},
            {33373, WorkspaceOp::DialogCommand, 33373},
            {33379, WorkspaceOp::DeleteSelection, 0},
            {33387, WorkspaceOp::NodeCommand, 33387},
            {33388, WorkspaceOp::NodeCommand, 33388},
            {33389, WorkspaceOp::NodeCommand, 33389},
            {33390, WorkspaceOp::NodeCommand, 33390},
            {33394, WorkspaceOp::LibraryWindow, 0},
            {33397, WorkspaceOp::SetLanguage, 33397},
            {33398, WorkspaceOp::SetLanguage, 33398},
            {33399, WorkspaceOp::SetLanguage, 33399},
            {33400, WorkspaceOp::SetLanguage, 33400},
            {33424, WorkspaceOp::SetLanguage, 33424},
            {33425, WorkspaceOp::SetLanguage, 33425},
            {33444, WorkspaceOp::ChooseMatSize, 33444},
            {33445, WorkspaceOp::ChooseMatSize, 33445},
            {33529, WorkspaceOp::SetLanguage, 33529},
            {33549, WorkspaceOp::SetLanguage, 33549},
            {33557, WorkspaceOp::SetLanguage, 33557},
            {33561, WorkspaceOp::Nothing, 0},
            {33562, WorkspaceOp::Nothing, 0},
            {57607, WorkspaceOp::Print, 0},
        };
        return t;
    }();
    return table;
}

const WorkspaceCommandEntry* FindCommandEntry(const std::vector<WorkspaceCommandEntry>& table, int id)
{
    auto it = std::lower_bound(table.begin(), table.end(), id,
                               [](const WorkspaceCommandEntry& e, int wanted) { return e.id < wanted; });
    return it != table.end() && it->id == id ? &*it : nullptr;
}

namespace {

using Operation = void (CZR_NuboWorkspaceUI::*)();

struct NamedOperation {
    int id;
    Operation operation;
};

// The ids of the grouped entries and the operation each reaches.
const NamedOperation kNamedOperations[] = {
    // Transform, align, arrange; the layer order items move the selection as their object twins do.
    {32964, &CZR_NuboWorkspaceUI::ShowMoveDialog},
    {32965, &CZR_NuboWorkspaceUI::ShowRotateDialog},
    {32966, &CZR_NuboWorkspaceUI::ShowScaleDialog},
    {32969, &CZR_NuboWorkspaceUI::BringToFront},
    {32971, &CZR_NuboWorkspaceUI::SendBackward},
    {32972, &CZR_NuboWorkspaceUI::SendToBack},
    {32973, &CZR_NuboWorkspaceUI::BringForward},
    {33106, &CZR_NuboWorkspaceUI::BringForward},
    {33107, &CZR_NuboWorkspaceUI::SendBackward},
    {33108, &CZR_NuboWorkspaceUI::BringToFront},
    {33109, &CZR_NuboWorkspaceUI::SendToBack},
    {33130, &CZR_NuboWorkspaceUI::ShowDuplicateDialog},
    {33218, &CZR_NuboWorkspaceUI::FlipHorizontal},
    {33219, &CZR_NuboWorkspaceUI::FlipVertical},
    {33296, &CZR_NuboWorkspaceUI::AutoFit},
    {33458, &CZR_NuboWorkspaceUI::ShowRotatedDuplicateDialog},
    {33467, &CZR_NuboWorkspaceUI::AlignLeft},
    {33468, &CZR_NuboWorkspaceUI::AlignRight},
    {33469, &CZR_NuboWorkspaceUI::AlignTop},
    {33470, &CZR_NuboWorkspaceUI::AlignBottom},
    {33471, &CZR_NuboWorkspaceUI::AlignCenters},
    {33472, &CZR_NuboWorkspaceUI::AlignHorizontalCenter},
    {33473, &CZR_NuboWorkspaceUI::AlignVerticalCenter},
    {33502, &CZR_NuboWorkspaceUI::SetDistributeToPage},
    {33503, &CZR_NuboWorkspaceUI::SetDistributeToSelection},
    {33504, &CZR_NuboWorkspaceUI::DistributeLeft},
    {33505, &CZR_NuboWorkspaceUI::DistributeRight},
    {33506, &CZR_NuboWorkspaceUI::DistributeCenterHorizontally},
    {33507, &CZR_NuboWorkspaceUI::DistributeSpaceHorizontally},
    {33508, &CZR_NuboWorkspaceUI::DistributeTop},
    {33509, &CZR_NuboWorkspaceUI::DistributeCenterVertically},
    {33510, &CZR_NuboWorkspaceUI::DistributeBottom},
    {33511, &CZR_NuboWorkspaceUI::DistributeSpaceVertically},
    {33542, &CZR_NuboWorkspaceUI::SetDistributeToSelectionBelow},
    {33546, &CZR_NuboWorkspaceUI::SetAlignToPage},
    {33547, &CZR_NuboWorkspaceUI::SetAlignToSelection},
    // Paths and nodes.
    {32967, &CZR_NuboWorkspaceUI::BreakApart},
    {32985, &CZR_NuboWorkspaceUI::Union},
    {32986, &CZR_NuboWorkspaceUI::Intersection},
    {32990, &CZR_NuboWorkspaceUI::ShowSimplifyDialog},
    {32992, &CZR_NuboWorkspaceUI::FrontMinusBack},
    {32993, &CZR_NuboWorkspaceUI::BackMinusFront},
    {32994, &CZR_NuboWorkspaceUI::Exclude},
    {32996, &CZR_NuboWorkspaceUI::ConvertToPath},
    {33014, &CZR_NuboWorkspaceUI::ReversePath},
    {33055, &CZR_NuboWorkspaceUI::Merge},
    {33322, &CZR_NuboWorkspaceUI::SplitPath},
    {33325, &CZR_NuboWorkspaceUI::ConvertToPath},
    {33365, &CZR_NuboWorkspaceUI::ClosePath},
    {33387, &CZR_NuboWorkspaceUI::ConvertNodesToCorner},
    {33388, &CZR_NuboWorkspaceUI::ConvertNodesToCusp},
    {33389, &CZR_NuboWorkspaceUI::ConvertNodesToSmooth},
    {33390, &CZR_NuboWorkspaceUI::ConvertNodesToSymmetric},
    {33475, &CZR_NuboWorkspaceUI::JoinPaths},
    {33519, &CZR_NuboWorkspaceUI::ShowPathOffsetDialog},
    // Effects and image filters (Lattice and Rhinestones ask for a selection first).
    {33152, &CZR_NuboWorkspaceUI::ShowLatticeDialog},
    {33131, &CZR_NuboWorkspaceUI::ShowRhinestoneDialog},
    {33209, &CZR_NuboWorkspaceUI::ShowShadowLayerDialog},
    {33419, &CZR_NuboWorkspaceUI::ShowTilingDialog},
    {33429, &CZR_NuboWorkspaceUI::ShowPuzzleGenerator},
    {33430, &CZR_NuboWorkspaceUI::ShowPerspective},
    {33431, &CZR_NuboWorkspaceUI::ShowWave},
    {33436, &CZR_NuboWorkspaceUI::ShowSphericalMap},
    {33437, &CZR_NuboWorkspaceUI::ShowCanned},
    {33438, &CZR_NuboWorkspaceUI::ShowTitleCrawl},
    {33439, &CZR_NuboWorkspaceUI::ShowWrapper},
    {33441, &CZR_NuboWorkspaceUI::ShowRandomEdge},
    {33446, &CZR_NuboWorkspaceUI::Show3dRotate},
    {33447, &CZR_NuboWorkspaceUI::ShowBulge},
    {33448, &CZR_NuboWorkspaceUI::ShowArch},
    {33477, &CZR_NuboWorkspaceUI::ShowBarrelDistortion},
    {33482, &CZR_NuboWorkspaceUI::ShowLineFillDialog},
    {33483, &CZR_NuboWorkspaceUI::ShowPierceDialog},
    {33513, &CZR_NuboWorkspaceUI::ShowKnockoutDialog},
    {33515, &CZR_NuboWorkspaceUI::ShowObjectOnPathDialog},
    {33535, &CZR_NuboWorkspaceUI::ShowBlackWhiteFilter},
    {33536, &CZR_NuboWorkspaceUI::ShowBrightnessFilter},
    {33537, &CZR_NuboWorkspaceUI::ShowGrayscaleFilter},
    {33540, &CZR_NuboWorkspaceUI::ShowHalftoneFilter},
    {33548, &CZR_NuboWorkspaceUI::RemoveEffects},
    // Dialogs of the main window.
    {33144, &CZR_NuboWorkspaceUI::ShowProjectInfo},
    {33328, &CZR_NuboWorkspaceUI::ShowWeeding},
    {33343, &CZR_NuboWorkspaceUI::ShowExtrude},
    {33373, &CZR_NuboWorkspaceUI::ShowPathDetails},
    {33517, &CZR_NuboWorkspaceUI::ShowScanCut},
    // Groups, visibility, snapping.
    {32885, &CZR_NuboWorkspaceUI::Group},
    {32886, &CZR_NuboWorkspaceUI::Ungroup},
    {32888, &CZR_NuboWorkspaceUI::HideSelection},
    {32891, &CZR_NuboWorkspaceUI::LockSelection},
    {32893, &CZR_NuboWorkspaceUI::ShowAll},
    {32894, &CZR_NuboWorkspaceUI::UnlockAll},
    {32949, &CZR_NuboWorkspaceUI::ShowSendLayerDialog},
    {33453, &CZR_NuboWorkspaceUI::ToggleSnapToObjects},
    {33454, &CZR_NuboWorkspaceUI::ToggleSnapToCenters},
    {33455, &CZR_NuboWorkspaceUI::ToggleSnapToSubLayers},
    {33456, &CZR_NuboWorkspaceUI::ToggleSnapToGrid},
    {33564, &CZR_NuboWorkspaceUI::HideAll},
    {33565, &CZR_NuboWorkspaceUI::LockAll},
    // View.
    {32872, &CZR_NuboWorkspaceUI::ToggleRulers},
    {32981, &CZR_NuboWorkspaceUI::ToggleOutlinesOnly},
    {33124, &CZR_NuboWorkspaceUI::ToggleGrid},
    {33150, &CZR_NuboWorkspaceUI::ToggleMatCakeCircles},
    // The Text menu.
    {33488, &CZR_NuboWorkspaceUI::ShowFontPreviewDialog},
};

Operation FindNamedOperation(int id)
{
    for (const NamedOperation& named : kNamedOperations)
        if (named.id == id)
            return named.operation;
    return nullptr;
}

} // namespace

bool CZR_NuboWorkspaceUI::RunCommandOperation(const WorkspaceCommandEntry& entry)
{
    switch (entry.op) {
    case WorkspaceOp::NewProject:
        NewProject();
        return true;
    case WorkspaceOp::OpenProject:
        OpenProject();
        return true;
    case WorkspaceOp::SaveProject:
        SaveProject();
        return true;
    case WorkspaceOp::SaveProjectAs:
        SaveProjectAs();
        return true;
    case WorkspaceOp::Import:
        ShowHintsPage(kImportHintsPage);
        Import(nullptr);
        return true;
    case WorkspaceOp::PlaceImage:
        PlaceImage();
        return true;
    case WorkspaceOp::TraceImage:
        ShowTraceDialog();
        return true;
    case WorkspaceOp::Export:
        ShowExportDialog(0);
        return true;
    case WorkspaceOp::SendToOlderProduct:
        SendToOlderProduct();
        return true;
    case WorkspaceOp::BatchConvert:
        BatchConvertFcm();
        return true;
    case WorkspaceOp::StoreLogin:
        // The online account is not part of this program: nobody is signed in.
        ShowPublishSignIn(0);
        return true;
    case WorkspaceOp::AddPage:
        AddPage();
        return true;
    case WorkspaceOp::DeletePage:
        DeletePage();
        return true;
    case WorkspaceOp::PageProperties:
        ShowPageProperties();
        return true;
    case WorkspaceOp::EditCommand:
        switch (entry.argument) {
        case 57634:
            Copy();
            return true;
        case 57635:
            Cut();
            return true;
        case 57637:
            Paste();
            return true;
        case 57643:
            Undo();
            return true;
        case 57644:
            Redo();
            return true;
        case 32828:
            SelectAll();
            return true;
        case 32945:
            DeselectAll();
            return true;
        default:
            return false;
        }
    case WorkspaceOp::TransformCommand:
    case WorkspaceOp::PathCommand:
    case WorkspaceOp::NodeCommand:
    case WorkspaceOp::TextCommand:
    case WorkspaceOp::EffectCommand:
    case WorkspaceOp::DialogCommand:
    case WorkspaceOp::ObjectCommand:
    case WorkspaceOp::SnapCommand: {
        const Operation operation = FindNamedOperation(entry.argument);
        if (!operation)
            return false;
        if ((entry.argument == 33152 || entry.argument == 33131) && GetSelectionSize() == 0)
            return true;
        (this->*operation)();
        return true;
    }
    case WorkspaceOp::LayerCommand:
        ForwardToLayersSection(entry.argument);
        return true;
    case WorkspaceOp::ViewCommand:
        if (entry.argument >= 33244 && entry.argument <= 33246) {
            ChooseRulerUnits(entry.argument);
            return true;
        }
        if (const Operation operation = FindNamedOperation(entry.argument)) {
            (this->*operation)();
            return true;
        }
        return false;
    case WorkspaceOp::ZoomIn:
        ZoomIn();
        return true;
    case WorkspaceOp::ZoomOut:
        ZoomOut();
        return true;
    case WorkspaceOp::ZoomSelection:
        ZoomSelection();
        return true;
    case WorkspaceOp::ActualSize:
        ActualSize();
        return true;
    case WorkspaceOp::ShapesLibrary:
    case WorkspaceOp::LibraryWindow:
        ToggleLibraryWindow();
        return true;
    case WorkspaceOp::TabletConnection:
        OpenTabletConnection();
        return true;
    case WorkspaceOp::SyncLibrary:
        SyncMyLibrary(entry.argument);
        return true;
    case WorkspaceOp::Preferences:
        ShowPreferences(0);
        return true;
    case WorkspaceOp::Help:
        OpenHelpPage();
        return true;
    case WorkspaceOp::About:
        ShowAbout();
        return true;
    case WorkspaceOp::WebPage:
        if (entry.argument == 33009)
            OpenForumPage();
        else if (entry.argument == 33151)
            OpenTutorialsPage();
        else
            OpenSupportPage();
        return true;
    case WorkspaceOp::SystemInformation:
        WriteSystemInfo();
        return true;
    case WorkspaceOp::InstallDriver:
        InstallDriver();
        return true;
    case WorkspaceOp::CheckForUpdates:
        CheckForUpdates();
        return true;
    case WorkspaceOp::PasteInPlace:
        PasteInPlace();
        return true;
    case WorkspaceOp::PasteAutoFill:
        PasteAutoFill();
        return true;
    case WorkspaceOp::ChooseMatOrientation:
        ChooseMatOrientation(entry.argument);
        return true;
    case WorkspaceOp::ChooseWorkspace:
        ChooseWorkspace(entry.argument == 0 ? 32896 : 32897);
        return true;
    case WorkspaceOp::SaveWorkspace:
        SaveWorkspace();
        return true;
    case WorkspaceOp::ManageWorkspaces:
        ManageWorkspaces();
        return true;
    case WorkspaceOp::ChooseTextSize:
        ChooseTextSize(entry.argument);
        return true;
    case WorkspaceOp::LoadFontFile:
        LoadFontFile();
        return true;
    case WorkspaceOp::InstallLibraryFile:
        AddLibraryFile();
        return true;
    case WorkspaceOp::Print:
        Print(GetDocument());
        return true;
    case WorkspaceOp::PrintSetup:
        GetPrinter().Setup(GetWindow());
        return true;
    case WorkspaceOp::DeleteSelection:
        DeleteSelection();
        return true;
    default:
        return false;
    }
}
