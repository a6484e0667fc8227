#pragma once
// The registration-mark set of one cutter model: the marks printed around a design for
// print-and-cut, the values that shape them (thickness, size, margin, page margins, sensor
// options), where they were last built and how they are stored. Each mark design is a subclass;
// the settings object of the model owns its set.

#include "core/WideStringBuffer.h"
#include "geometry/math/Point.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_NuboCutter;
class CZR_NuboDocument;
class CZR_NuboGraphicsContext;
class CZR_NuboObject;
class CZR_NuboObjectShape;
class CZR_NuboPage;
class CZR_RegistryKey;
class CZR_XmlWriter;
class XmlElement;

// Layout codes.
constexpr int32_t kRegLayoutTwo = 0;
constexpr int32_t kRegLayoutThreeTop = 1;
constexpr int32_t kRegLayoutThreeBottom = 2;
constexpr int32_t kRegLayoutFour = 3;
constexpr int32_t kRegLayoutOneTopLeft = 4;
constexpr int32_t kRegLayoutOneTopRight = 5;
constexpr int32_t kRegLayoutOneBottomLeft = 6;
constexpr int32_t kRegLayoutOneBottomRight = 7;
constexpr int32_t kRegLayoutPaper = 8;
constexpr int32_t kRegLayoutEdge = 10;
constexpr int32_t kRegLayoutThreeTopAlt = 11;
constexpr int32_t kRegLayoutOposXY = 12;

// Receives a line for the driver log (the mark corrections report what they measured).
using RegMarksLogSink = void (*)(void* context, const char* line);

class CZR_NuboRegMarksBase {
public:
    explicit CZR_NuboRegMarksBase(CZR_NuboCutter* owner);
    CZR_NuboRegMarksBase(const CZR_NuboRegMarksBase&) = delete;
    CZR_NuboRegMarksBase& operator=(const CZR_NuboRegMarksBase&) = delete;
    virtual ~CZR_NuboRegMarksBase();

    virtual void ResetDefaults();
    // Lays out the marks around the page's objects; false (no marks) when there is nothing to surround.
    virtual bool Build(CZR_NuboDocument& document, CZR_NuboPage& page);
    virtual void DrawPreview(CZR_NuboGraphicsContext& context);
    virtual void DrawOutlines(CZR_NuboGraphicsContext& context);
    virtual void DrawForPrint(CZR_NuboGraphicsContext& context);
    // Turns the measured marks into the cut correction; false when the measurement cannot give one
    // (the correction is then left at its reset values).
    virtual bool ComputeCorrection(CZR_NuboDocument& document);
    // Whether the built marks lie inside the rectangle (inches).
    virtual bool FitsInside(double left, double top, double right, double bottom);
    virtual bool SetMargin(double inches);
    virtual bool SetSize(double mm);
    virtual bool SetThickness(double mm);
    virtual bool SetPageMarginLeft(double inches);
    virtual bool SetPageMarginRight(double inches);
    virtual bool SetPageMarginTop(double inches);
    virtual bool SetPageMarginBottom(double inches);
    virtual void SaveToRegistry(const char16_t* prefix, CZR_RegistryKey& key);
    virtual void LoadFromRegistry(const char16_t* prefix, CZR_RegistryKey& key);
    virtual void ClearMarks();
    // The element of the Silhouette-style designs; the other designs read nothing and answer true.
    virtual bool ReadXml(const XmlElement& element);

    // The "regmarks" element of the cutter settings, shared by every design.
    bool WriteRegMarksElement(CZR_XmlWriter& writer);
    bool ReadRegMarksElement(const XmlElement& element);

    void SetLogSink(RegMarksLogSink sink, void* context)
    {
        log_sink = sink;
        log_context = context;
    }

    CZR_NuboCutter* cutter; // not owned
    std::unique_ptr<CZR_NuboObjectShape> mark_tl;
    std::unique_ptr<CZR_NuboObjectShape> mark_tr;
    std::unique_ptr<CZR_NuboObjectShape> mark_bl;
    std::unique_ptr<CZR_NuboObjectShape> mark_br;
    std::unique_ptr<CZR_NuboObject> indicator;
    std::vector<std::unique_ptr<CZR_NuboObject>> mark_lists[4];
    int32_t layout = kRegLayoutFour;
    double thickness = 0.25;
    double size = 20.0;
    double margin = 0.25;
    double thickness_min = 0.1;
    double thickness_max = 5.0;
    double size_min = 2.0;
    double size_max = 100.0;
    double margin_min = 0.01;
    double margin_max = 10.0;
    double default_thickness = 0.25;
    double default_size = 20.0;
    double default_margin = 0.25;
    double margin_l = 0.625;
    double margin_r = 0.625;
    double margin_t = 0.625;
    double margin_b = 0.625;
    bool seg_marks = false;
    double seg_x = 500.0;
    double seg_y = 500.0;
    bool extra_flag = false;
    int32_t extra_a = 1;
    int32_t extra_b = 1;
    int32_t sens = 19;
    double bounds_left = 0.0;
    double bounds_top = 0.0;
    double bounds_right = 0.0;
    double bounds_bottom = 0.0;
    bool show = false;
    // The corner the cutter's sensor measures from (inches), set by the designs whose drivers
    // take the job origin from it; and a second origin the cutter moves to after reading the
    // marks, as distances from the first (millimetres).
    double ref_x = 0.0;
    double ref_y = 0.0;
    bool second_origin = false;
    double second_origin_x = 0.0;
    double second_origin_y = 0.0;
    // The automatic print-and-cut: the head is placed with the jog pad before the scan; and where
    // the dialog finishes (0 after its own scan, 1 on leaving the introduction, 2 on leaving the
    // scan step without scanning).
    bool ScanStepWithJog = true;
    int32_t ScanMode = 0;
    int32_t mark_style = 0;
    bool option_first = true;
    bool labels = true;
    bool arrow = true;
    bool option_fourth = false;
    int32_t build_failed = 0;

protected:
    // Setter rules shared by the designs.
    static bool StoreWithin(double& field, double value, double minimum, double maximum);
    static bool StoreClamped(double& field, double value, double minimum, double maximum);
    bool SetPageMargin(double& field, double inches);
    // The corner marks in the order top-left, top-right, bottom-right, bottom-left.
    CZR_NuboObjectShape* Corner(int index) const;
    void Log(const char* line);
    // The Silhouette-style element.
    bool WriteSilhouetteElement(CZR_XmlWriter& writer);
    bool ReadSilhouetteElement(const XmlElement& element);
    // Draws each existing corner mark with fill and outline, no labels (the screen drawing of the
    // Silhouette-style designs), or only its outline with the thickness (their outlines).
    void DrawCornersFilled(CZR_NuboGraphicsContext& context);
    void DrawCornerOutlines(CZR_NuboGraphicsContext& context);

    RegMarksLogSink log_sink = nullptr;
    void* log_context = nullptr;
};
