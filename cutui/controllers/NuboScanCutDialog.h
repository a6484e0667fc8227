#pragma once
// "Reru2Ziv" (scan-and-cut): a photo or scan of a sheet becomes a picture on the page at the
// sheet's real size. On the image page the user loads the picture (or scans it), drags four
// handles onto the sheet's corners and gives the real size; the picture is then straightened to
// that size at 72 dots per inch into "scancut.jpg" of the private temporary folder. With "Use
// custom marks" a marks page follows where four handles mark points of the straightened picture.
// OK places the straightened picture on the current page and makes the four points (or the sheet's
// corners) the page's absolute registration marks. Ends with 1 (placed) or 2.
//
// Scans come from the scanner (SANE) on its worker thread, which posts the frame back to this
// window; the frame is saved as "scan.jpg" in the private temporary folder.

#include "core/FilePath.h"
#include "ui/controls/NuboControlScanCutPreview.h"
#include "ui/controls/ControlImage.h"
#include "ui/controls/WebBrowserControl.h"
#include "ui/framework/AnchorLayout.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/ControlScrollBar.h"
#include "ui/framework/Dialog.h"

#include <memory>

class CZR_Image;
class CZR_NuboDocument;
class CZR_NuboObject;
class CZR_ScannerTwain;

// What the dialog asks of the main window.
class CZR_NuboScanCutDialogHost {
public:
    virtual ~CZR_NuboScanCutDialogHost() = default;
    virtual CZR_NuboDocument* GetScanCutDocument() = 0;
    // Finishes any tool operation in progress on the canvas.
    virtual void FinishToolOperations() = 0;
    // Adds the picture to the current page; false when it was not added.
    virtual bool AddScanCutImage(std::unique_ptr<CZR_NuboObject> image) = 0;
};

class CZR_NuboScanCutDialog : public CZR_Dialog, public ScanCutHost {
public:
    static constexpr unsigned kTemplateId = 869;
    static constexpr int kHelpContext = 2998;
    static constexpr int kOkItem = 1;
    static constexpr int kCancelItem = 2;
    static constexpr int kLoadItem = 2071;
    static constexpr int kPreviewItem = 2072;
    static constexpr int kHintPaneItem = 2083;
    static constexpr int kStatusItem = 2073;
    static constexpr int kZoomInItem = 2074;
    static constexpr int kZoomOutItem = 1791;
    static constexpr int kFitItem = 1792;
    static constexpr int kPreviousItem = 2077;
    static constexpr int kVerticalBarItem = 2081;
    static constexpr int kHorizontalBarItem = 2082;
    static constexpr int kLoupeItem = 2084;
    static constexpr int kScanItem = 2094;
    static constexpr int kSizeListItem = 1807;
    static constexpr int kWidthItem = 1599;
    static constexpr int kHeightItem = 2017;
    static constexpr int kCustomMarksItem = 1169;
    static constexpr int kSwatchItems[4] = {2079, 1079, 1080, 1081};
    // Dots per inch of the straightened picture.
    static constexpr double kResolution = 72.0;
    // The size list: entries 0 to 4 are sheets, 5 takes the boxes.
    static constexpr int kCustomSize = 5;

    explicit CZR_NuboScanCutDialog(CZR_NuboScanCutDialogHost& host);
    ~CZR_NuboScanCutDialog() override;

    bool AttachControls() override;
    bool InitControls() override;
    // Values to controls: the unit of the document, "Custom", the mat size, the image page.
    void LoadSettings() override;
    // Controls to values: the real size in inches; false when a size is not above 0.
    bool SaveSettings() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnSize(int clientWidth, int clientHeight) override;
    bool PreTranslateMessage(const DialogMessage& message) override;

    // ---- The preview's view of the dialog
    int GetStep() override { return page; }
    ScanCutPoint* GetHandlePoints(int step) override;
    void SetScrollRanges(int horizontalMaximum, int verticalMaximum) override;
    CZR_NuboControlScanCutZoomPreview* GetLoupe() override { return &loupe; }

    // ---- Own operations
    // Loads a picture file into the preview and resets the page's four points to a quarter of the
    // shorter side in from the corners; false (black preview) for a missing or unreadable file.
    virtual bool LoadPicture(const FilePath& path);
    // Shows page 0 (image) or 1 (marks).
    virtual void ShowPage(int number);
    // Shows the hint page of that name (in the user's language when there is one).
    void ShowHintPage(const char16_t* name);
    CZR_WebBrowserControl& GetHintPane() { return hintPane; }
    // Straightens the picture by the four corners to the real size; true when written.
    virtual bool Straighten();
    // OK or Next: the next page, or the picture placed and the dialog ended.
    virtual void Finish();
    virtual void Scan();
    // A frame from the scanner: saved as "scan.jpg", loaded, and made the picture; false when it
    // could not be saved or loaded.
    virtual bool TakeScannedImage(std::unique_ptr<CZR_Image> image);
    virtual void OnSizeSelected();

    int GetPage() const { return page; }
    const ScanCutPoint* GetCorners() const { return corners; }
    const ScanCutPoint* GetMarks() const { return marks; }
    double GetRealWidth() const { return realWidth; }
    double GetRealHeight() const { return realHeight; }
    const FilePath& GetPicturePath() const { return picturePath; }
    const FilePath& GetStraightenedPath() const { return straightenedPath; }
    CZR_NuboControlScanCutPreview& GetPreview() { return preview; }
    // Sets the points of a page (for the owner's scripts).
    void SetHandlePoints(int step, const ScanCutPoint points[4]);

private:
    void EnableItem(int id, bool enable);
    void SetOkCaption();
    bool IsCustomMarks();
    void ReshowBox(CZR_ControlEditBoxMeasure& box);
    void OnScrolled();

    CZR_NuboScanCutDialogHost& host;
    int page = 0;
    ScanCutPoint corners[4];
    ScanCutPoint marks[4];
    CZR_NuboControlScanCutPreview preview;
    CZR_NuboControlScanCutZoomPreview loupe;
    CZR_ControlScrollBar verticalBar, horizontalBar;
    CZR_ControlStaticText statusText;
    CZR_ControlDropList sizeList;
    CZR_ControlEditBoxMeasure widthBox, heightBox;
    CZR_ControlCheckBox customMarks;
    double unitFactor = 1.0;
    std::unique_ptr<CZR_Image> picture;
    double realWidth = 0.0;
    double realHeight = 0.0;
    std::unique_ptr<CZR_ScannerTwain> scanner;
    FilePath picturePath;
    FilePath straightenedPath;
    // The buttons: OK, Cancel, Previous, Load, zoom in, zoom out, fit, Scan.
    CZR_ControlButton buttons[8];
    CZR_ControlStaticText hintText;
    // The page that says what to do at each step, in the group box at the left.
    CZR_WebBrowserControl hintPane;
    FilePath hintFolder;
    // The marks' colours: top left, top right, bottom left, bottom right.
    CZR_ControlImage swatches[4];
    // The client size at creation; the layout moves the controls by the change since.
    int createdWidth = 0;
    int createdHeight = 0;
    AnchorLayout layout;
};
