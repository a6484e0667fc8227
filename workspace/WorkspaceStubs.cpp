// Operations of the main window whose work belongs to parts of the program still to come. Each is
// reached by its command already; until its part lands it does nothing, or answers failure so no
// caller takes an unfinished command for a done one.

#include "workspace/NuboWorkspaceUI.h"

// Stub: the transform, align and arrange commands of the main window; nothing happens until they land.
void CZR_NuboWorkspaceUI::ShowDuplicateDialog() {}
void CZR_NuboWorkspaceUI::ShowRotatedDuplicateDialog() {}
void CZR_NuboWorkspaceUI::ShowMoveDialog() {}
void CZR_NuboWorkspaceUI::ShowRotateDialog() {}
void CZR_NuboWorkspaceUI::ShowScaleDialog() {}
void CZR_NuboWorkspaceUI::FlipHorizontal() {}
void CZR_NuboWorkspaceUI::FlipVertical() {}
void CZR_NuboWorkspaceUI::AutoFit() {}
void CZR_NuboWorkspaceUI::PasteAutoFill() {}
void CZR_NuboWorkspaceUI::BringToFront() {}
void CZR_NuboWorkspaceUI::BringForward() {}
void CZR_NuboWorkspaceUI::SendBackward() {}
void CZR_NuboWorkspaceUI::SendToBack() {}
void CZR_NuboWorkspaceUI::SetAlignToPage() {}
void CZR_NuboWorkspaceUI::SetAlignToSelection() {}
void CZR_NuboWorkspaceUI::AlignLeft() {}
void CZR_NuboWorkspaceUI::AlignRight() {}
void CZR_NuboWorkspaceUI::AlignTop() {}
void CZR_NuboWorkspaceUI::AlignBottom() {}
void CZR_NuboWorkspaceUI::AlignCenters() {}
void CZR_NuboWorkspaceUI::AlignHorizontalCenter() {}
void CZR_NuboWorkspaceUI::AlignVerticalCenter() {}
void CZR_NuboWorkspaceUI::SetDistributeToPage() {}
void CZR_NuboWorkspaceUI::SetDistributeToSelection() {}
void CZR_NuboWorkspaceUI::SetDistributeToSelectionBelow() {}
void CZR_NuboWorkspaceUI::DistributeLeft() {}
void CZR_NuboWorkspaceUI::DistributeRight() {}
void CZR_NuboWorkspaceUI::DistributeCenterHorizontally() {}
void CZR_NuboWorkspaceUI::DistributeSpaceHorizontally() {}
void CZR_NuboWorkspaceUI::DistributeTop() {}
void CZR_NuboWorkspaceUI::DistributeBottom() {}
void CZR_NuboWorkspaceUI::DistributeCenterVertically() {}
void CZR_NuboWorkspaceUI::DistributeSpaceVertically() {}

// Stub: the path and boolean commands of the main window; nothing happens until they land.
void CZR_NuboWorkspaceUI::ConvertToPath() {}
void CZR_NuboWorkspaceUI::BreakApart() {}
void CZR_NuboWorkspaceUI::Merge() {}
void CZR_NuboWorkspaceUI::ShowSimplifyDialog() {}
void CZR_NuboWorkspaceUI::Union() {}
void CZR_NuboWorkspaceUI::Intersection() {}
void CZR_NuboWorkspaceUI::Exclude() {}
void CZR_NuboWorkspaceUI::FrontMinusBack() {}
void CZR_NuboWorkspaceUI::BackMinusFront() {}
void CZR_NuboWorkspaceUI::ReversePath() {}
void CZR_NuboWorkspaceUI::SplitPath() {}
void CZR_NuboWorkspaceUI::ClosePath() {}
void CZR_NuboWorkspaceUI::JoinPaths() {}
void CZR_NuboWorkspaceUI::ShowPathOffsetDialog() {}
void CZR_NuboWorkspaceUI::ConvertNodesToCorner() {}
void CZR_NuboWorkspaceUI::ConvertNodesToCusp() {}
void CZR_NuboWorkspaceUI::ConvertNodesToSmooth() {}
void CZR_NuboWorkspaceUI::ConvertNodesToSymmetric() {}

// Stub: the effect commands of the main window open the effect and filter dialogs; nothing until they land.
void CZR_NuboWorkspaceUI::Show3dRotate() {}
void CZR_NuboWorkspaceUI::ShowArch() {}
void CZR_NuboWorkspaceUI::ShowBarrelDistortion() {}
void CZR_NuboWorkspaceUI::ShowBulge() {}
void CZR_NuboWorkspaceUI::ShowPerspective() {}
void CZR_NuboWorkspaceUI::ShowRandomEdge() {}
void CZR_NuboWorkspaceUI::ShowSphericalMap() {}
void CZR_NuboWorkspaceUI::ShowTitleCrawl() {}
void CZR_NuboWorkspaceUI::ShowCanned() {}
void CZR_NuboWorkspaceUI::ShowWave() {}
void CZR_NuboWorkspaceUI::ShowWrapper() {}
void CZR_NuboWorkspaceUI::ShowLatticeDialog() {}
void CZR_NuboWorkspaceUI::ShowShadowLayerDialog() {}
void CZR_NuboWorkspaceUI::ShowRhinestoneDialog() {}
void CZR_NuboWorkspaceUI::ShowLineFillDialog() {}
void CZR_NuboWorkspaceUI::ShowPierceDialog() {}
void CZR_NuboWorkspaceUI::ShowKnockoutDialog() {}
void CZR_NuboWorkspaceUI::ShowObjectOnPathDialog() {}
void CZR_NuboWorkspaceUI::ShowTilingDialog() {}
void CZR_NuboWorkspaceUI::ShowPuzzleGenerator() {}
void CZR_NuboWorkspaceUI::RemoveEffects() {}
void CZR_NuboWorkspaceUI::ShowBlackWhiteFilter() {}
void CZR_NuboWorkspaceUI::ShowGrayscaleFilter() {}
void CZR_NuboWorkspaceUI::ShowHalftoneFilter() {}
void CZR_NuboWorkspaceUI::ShowBrightnessFilter() {}

// Stub: the dialog commands of the main window (weeding, extrusion, path details, scan and cut); nothing until they land.
void CZR_NuboWorkspaceUI::ShowWeeding() {}
void CZR_NuboWorkspaceUI::ShowExtrude() {}
void CZR_NuboWorkspaceUI::ShowPathDetails() {}
void CZR_NuboWorkspaceUI::ShowScanCut() {}

// Stub: the group, visibility, layer and snap commands of the main window; nothing happens until they land.
void CZR_NuboWorkspaceUI::Group() {}
void CZR_NuboWorkspaceUI::Ungroup() {}
void CZR_NuboWorkspaceUI::HideSelection() {}
void CZR_NuboWorkspaceUI::HideAll() {}
void CZR_NuboWorkspaceUI::ShowAll() {}
void CZR_NuboWorkspaceUI::LockSelection() {}
void CZR_NuboWorkspaceUI::LockAll() {}
void CZR_NuboWorkspaceUI::UnlockAll() {}
void CZR_NuboWorkspaceUI::ShowSendLayerDialog() {}
void CZR_NuboWorkspaceUI::ToggleSnapToGrid() {}
void CZR_NuboWorkspaceUI::ToggleSnapToObjects() {}
void CZR_NuboWorkspaceUI::ToggleSnapToCenters() {}
void CZR_NuboWorkspaceUI::ToggleSnapToSubLayers() {}

// Stub: the layers section of the properties panel (CZR_NuboLayersUI) takes these ids; nothing until it lands.
void CZR_NuboWorkspaceUI::ForwardToLayersSection(int) {}

// Stub: the tablet connection of the main window (the tablet server dialog of the print-and-cut
// and scan-and-cut part); nothing until it lands.
void CZR_NuboWorkspaceUI::OpenTabletConnection() {}
