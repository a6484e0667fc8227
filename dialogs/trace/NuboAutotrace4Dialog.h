#pragma once
// "Trace Image" (template 748): the user chooses a picture (or starts with the picture selected on
// the page), picks Monochrome, Color layers or Single color, sets the level, Smooth, Detail and
// the output options, watches the trace over the picture, and saves it as an SVG file or places it
// on the page as one undoable step. The settings live in the main window's trace record, which
// outlives the dialog. User-interface thread only.

#include "core/FilePath.h"
#include "dialogs/trace/NuboControlAutotrace4Palette.h"
#include "dialogs/trace/NuboControlAutotrace4Preview.h"
#include "imaging/Image.h"
#include "operations/trace/TraceParams.h"
#include "ui/controls/ControlImage.h"
#include "ui/framework/AnchorLayout.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/ControlScrollBar.h"
#include "ui/framework/ControlScrollView.h"
#include "ui/framework/Dialog.h"
#include "ui/framework/TooltipWindow.h"

#include <cstdint>
#include <memory>

class CZR_NuboObject;
class CZR_NuboObjectImage;
class CZR_NuboWorkspaceUI;

inline constexpr unsigned kTraceDialogTemplate = 748;

class CZR_NuboAutotrace4Dialog : public CZR_Dialog {
public:
    // Control ids of template 748.
    enum : int {
        kPreviewItem = 1153,
        kChooseImageItem = 1143,
        kImageNameItem = 1144,
        kThumbnailItem = 1145,
        kModeItem = 1260,
        kShowNodesItem = 1431,
        kNodeCountItem = 1256,
        kLevelLabelItem = 1261,
        kLevelSliderItem = 1805,
        kLevelEditItem = 1146,
        kSmoothItem = 1147,
        kDetailItem = 1148,
        kOpacityItem = 1994,
        kUseAlphaItem = 1996,
        kColourButtonItem = 1999,
        kColourSwatchItem = 1412,
        kColourValueItem = 1997,
        kPickHintItem = 2000,
        kPaletteItem = 2001,
        kImageSizeItem = 1992,
        kDoubleLineItem = 1993,
        kSelectItem = 2080,
        kBreakApartItem = 1169,
        kImageLayerItem = 1171,
        kBlackoutItem = 1173,
        kOutputGroupItem = 1257,
        kOutputSettingsItem = 1259,
        kPreviewInfoItem = 1998,
        kPreviewVScrollItem = 1059,
        kPreviewHScrollItem = 1995,
        kPaletteScrollItem = 2003,
        kZoomInItem = 1409,
        kZoomOutItem = 1410,
        kZoomFitItem = 1411,
        kRestoreItem = 1155,
        kUpdateItem = 1151,
        kSaveSvgItem = 1152,
        kUnusedListItem = 1807,
    };

    explicit CZR_NuboAutotrace4Dialog(CZR_NuboWorkspaceUI* mainWindow);
    ~CZR_NuboAutotrace4Dialog() override;

    bool AttachControls() override;
    bool InitControls() override;
    void LoadSettings() override;
    bool SaveSettings() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnSize(int clientWidth, int clientHeight) override;
    bool OnHScroll(WPARAM wParam, HWND control) override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;

    virtual CZR_NuboControlAutotrace4Preview& GetPreview() { return preview; }
    virtual CZR_ControlImage& GetThumbnail() { return thumbnail; }
    // Reads the picture at 32 bits; false (loadFailed 1, the previous picture kept) when it cannot.
    virtual bool LoadImage(const FilePath& path, bool fromSelection);
    virtual void ShowThumbnail(const CZR_Image& image);

    void AfterImageLoaded();
    void LoadSelectedImage();
    void ChooseImage();
    void PrepareTraceImage(bool showPreview);
    void ApplyLevel();
    void ChangeMode();
    void ToggleUseAlpha();
    void StartColourPick();
    // The colour (0x00BBGGRR) under the pointer (hovering) or clicked.
    void SetPickedColour(uint32_t colour, bool hovering);
    void EnableLevelControls(bool enable);
    void EnableImageControls(bool enable);
    void ToggleSelection();
    void InvalidatePreview();
    void ZoomIn();
    void ZoomOut();
    void ZoomToFit();
    void UpdatePreview();
    void SaveSvgAs();
    // False when nothing could be written (mode 3 writes nothing).
    bool SaveSvg(const FilePath& path);
    // Builds the result and hands it to the main window; false keeps the dialog open.
    bool Finish();
    void UpdateModeControls(int mode);
    void RestoreSettings();

    CZR_TraceParams& Params();
    CZR_NuboWorkspaceUI* GetMainWindow() const { return mainWindow; }
    const FilePath& GetTraceSvgPath() const { return traceSvgPath; }
    const FilePath& GetTraceBmpPath() const { return traceBmpPath; }
    CZR_NuboControlAutotrace4Palette& GetPalette() { return palette; }

    uint8_t selectionActive = 0;
    PixelRect selection;
    uint8_t requantise = 0;
    CZR_Image sourceImage;
    CZR_Image traceImage;
    int32_t sourceKind = 0;
    int32_t sourceDpiX = 72;
    int32_t sourceDpiY = 72;
    int32_t sourceWidth = 0;
    int32_t sourceHeight = 0;
    double sourceScaleX = 1.0;
    double sourceScaleY = 1.0;
    int32_t initialLevel = 0;
    int32_t initialColours = 0;
    int32_t currentLevel = 0;
    int32_t currentColours = 0;
    int32_t loadFailed = 0;
    CZR_NuboObjectImage* sourceObject = nullptr;
    FilePath imagePath;

private:
    // The edit's value as an integer; false when it holds no number.
    static bool ReadInteger(CZR_ControlEditBox& edit, int& value);
    int ModeSelection();
    int LevelSliderPosition();
    void SetLevelSlider(int position);
    void SetLevelValue(int value, int minimum, int maximum);
    void ShowControl(int id, bool show);
    void EnableControl(int id, bool enable);
    // The selected area as a rectangle, or null for the whole picture.
    const PixelRect* ActiveArea() const;
    void ShowNodeCount(long count);
    // The traced file name without folder, with its extension.
    std::u16string SourceFileName() const;
    void RemoveTemporaryFiles();

    CZR_NuboControlAutotrace4Preview preview;
    CZR_ControlButton chooseImageButton;
    CZR_ControlStaticText imageNameText;
    CZR_ControlImage thumbnail;
    CZR_ControlDropList modeList;
    CZR_ControlCheckBox showNodesCheck;
    CZR_ControlStaticText nodeCountText;
    CZR_ControlStaticText levelLabel;
    CZR_ControlSlider levelSlider;
    CZR_ControlEditBox levelEdit;
    CZR_ControlEditBox smoothEdit;
    CZR_ControlEditBox detailEdit;
    CZR_ControlSlider sourceOpacitySlider;
    CZR_ControlCheckBox useAlphaCheck;
    CZR_ControlColorButton colourButton;
    CZR_ControlImage colourSwatch;
    CZR_ControlStaticText colourValueText;
    CZR_ControlStaticText pickHintText;
    CZR_NuboControlAutotrace4Palette palette;
    CZR_ControlStaticText imageSizeText;
    CZR_ControlEditBox doubleLineEdit;
    CZR_ControlButtonSticky selectButton;
    CZR_ControlCheckBox breakApartCheck;
    CZR_ControlCheckBox imageLayerCheck;
    CZR_ControlCheckBox blackoutCheck;
    CZR_ControlGroupBox outputGroup;
    CZR_ControlGroupBox outputSettingsGroup;
    CZR_ControlStaticText previewInfoText;
    CZR_ControlScrollView previewView;
    CZR_ControlScrollView paletteView;
    CZR_ControlScrollBar previewVScroll;
    CZR_ControlScrollBar previewHScroll;
    CZR_ControlScrollBar paletteScroll;
    CZR_ControlButton zoomInButton;
    CZR_ControlButton zoomOutButton;
    CZR_ControlButton zoomFitButton;
    CZR_ControlButton restoreButton;
    CZR_ControlButton updateButton;
    CZR_ControlButton saveSvgButton;
    CZR_ControlButton okButton;
    CZR_ControlButton cancelButton;
    AnchorLayout layout;
    CZR_Rect initialClientRect;
    bool layoutRegistered = false;
    TooltipWindow tooltips;
    FilePath traceBmpPath;
    FilePath traceSvgPath;
    std::unique_ptr<CZR_NuboObject> finalResult;
    CZR_NuboWorkspaceUI* mainWindow = nullptr;
    // The settings edited without a main window.
    CZR_TraceParams ownParams;
    // Set while the dialog writes its own controls, whose change notices then mean nothing.
    bool m_loading = false;
};
