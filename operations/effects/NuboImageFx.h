#pragma once
// Image effects: one raster filter (black and white, brightness and contrast, grayscale or
// halftone) run over the pictures of the selected image objects. Update keeps each filtered
// picture with a preview object at the source's place; applying stores the pictures into the
// sources.

#include "operations/effects/NuboFx.h"

#include <memory>
#include <utility>
#include <vector>

class CZR_Image;
class CZR_NuboGraphicsContext;
class CZR_NuboObjectImage;

class CZR_NuboImageFxSettings {
public:
    virtual ~CZR_NuboImageFxSettings() = default;
};

struct CZR_NuboImageFxRecord {
    CZR_NuboImageFxRecord();
    ~CZR_NuboImageFxRecord();
    std::unique_ptr<CZR_Image> filteredImage;
    std::unique_ptr<CZR_NuboObjectImage> previewObject;
    std::unique_ptr<CZR_NuboObject> spareObject; // always none
    std::unique_ptr<CZR_NuboPathList> result; // always none
};

class CZR_NuboImageFx {
public:
    CZR_NuboImageFx() = default;
    virtual ~CZR_NuboImageFx();
    CZR_NuboImageFx(const CZR_NuboImageFx&) = delete;
    CZR_NuboImageFx& operator=(const CZR_NuboImageFx&) = delete;

    virtual bool AddObjects(const CZR_NuboSelection& selection, int flags);
    // Filters every image again; the previous pictures and previews are freed first.
    virtual bool Update();
    virtual bool RefitResults();
    // One empty shape per image object: images have no outline results.
    virtual std::unique_ptr<CZR_NuboObjectGroup> MakeResultGroup();
    // Each source takes its filtered picture; nothing moves, nothing is added or removed.
    virtual bool ApplyToDocument(void* workingObject);
    virtual CZR_NuboImageFxSettings& GetSettings() = 0;
    virtual void RemoveEmptyParents(CZR_NuboObject* container);
    // The filtered picture of one image into the record; false (record unchanged) when the
    // picture cannot be read or the filter fails.
    virtual bool ApplyFilter(CZR_NuboObjectImage& object, CZR_NuboImageFxRecord& record) = 0;

    void AddObject(CZR_NuboObject* object);
    // Draws each preview, or the source where there is none.
    void DrawResults(CZR_NuboGraphicsContext& context);
    void ClearResults();
    void ClearSources();

    const std::vector<std::pair<CZR_NuboObject*, std::unique_ptr<CZR_NuboImageFxRecord>>>& Sources() const
    {
        return m_sources;
    }
    const FxBox& Bounds() const { return m_bounds; }

protected:
    // Steps shared by the filters: the source picture read, a copy of it to filter into, and the
    // preview made on success. filter(source, target) runs the filter.
    template <class Filter> bool RunFilter(CZR_NuboObjectImage& object, CZR_NuboImageFxRecord& record, Filter&& filter);
    bool Finish(CZR_NuboObjectImage& object, CZR_NuboImageFxRecord& record, std::unique_ptr<CZR_Image> image);

    std::vector<std::pair<CZR_NuboObject*, std::unique_ptr<CZR_NuboImageFxRecord>>> m_sources;
    FxBox m_bounds;
};

class CZR_NuboImageFxBlackWhiteSettings : public CZR_NuboImageFxSettings {
public:
    int ditherMethod = 0;
    int matrixSize = 8;
    int pattern = 1;
    int threshold = 128;
};

class CZR_NuboImageFxBrightnessSettings : public CZR_NuboImageFxSettings {
public:
    int brightness = 0;
    int contrast = 0;
};

class CZR_NuboImageFxGrayscaleSettings : public CZR_NuboImageFxSettings {
public:
    int ditherMethod = 0;
    int matrixSize = 8;
    int pattern = 1;
    int grayscaleMethod = 0;
    int grayLevels = 255;
};

class CZR_NuboImageFxHalftoneSettings : public CZR_NuboImageFxSettings {
public:
    int halftoneMode = 0; // 0 ordered dithering, 1 error diffusion
    // The diffusion kernel (0 Floyd-Steinberg, 1 Stucki, 2 Jarvis) for kind 1; the matrix size
    // and pattern for kind 0.
    int ditherMethod = 0;
    int matrixSize = 8;
    int pattern = 1;
};

class CZR_NuboImageFxBlackWhite : public CZR_NuboImageFx {
public:
    ~CZR_NuboImageFxBlackWhite() override;
    CZR_NuboImageFxSettings& GetSettings() override { return settings; }
    bool ApplyFilter(CZR_NuboObjectImage& object, CZR_NuboImageFxRecord& record) override;
    CZR_NuboImageFxBlackWhiteSettings settings;
};

class CZR_NuboImageFxBrightness : public CZR_NuboImageFx {
public:
    ~CZR_NuboImageFxBrightness() override;
    CZR_NuboImageFxSettings& GetSettings() override { return settings; }
    bool ApplyFilter(CZR_NuboObjectImage& object, CZR_NuboImageFxRecord& record) override;
    CZR_NuboImageFxBrightnessSettings settings;
};

class CZR_NuboImageFxGrayscale : public CZR_NuboImageFx {
public:
    ~CZR_NuboImageFxGrayscale() override;
    CZR_NuboImageFxSettings& GetSettings() override { return settings; }
    bool ApplyFilter(CZR_NuboObjectImage& object, CZR_NuboImageFxRecord& record) override;
    CZR_NuboImageFxGrayscaleSettings settings;
};

class CZR_NuboImageFxHalftone : public CZR_NuboImageFx {
public:
    ~CZR_NuboImageFxHalftone() override;
    CZR_NuboImageFxSettings& GetSettings() override { return settings; }
    bool ApplyFilter(CZR_NuboObjectImage& object, CZR_NuboImageFxRecord& record) override;
    CZR_NuboImageFxHalftoneSettings settings;
};
