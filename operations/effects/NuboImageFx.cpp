#include "operations/effects/NuboImageFx.h"

#include "core/GraphicsContext.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectImage.h"
#include "document/NuboObjectShape.h"
#include "document/NuboSelection.h"
#include "imaging/Image.h"
#include "imaging/filters/ImageFilterBlackWhite.h"
#include "imaging/filters/ImageFilterBrightness.h"
#include "imaging/filters/ImageFilterGrayscale.h"
#include "imaging/filters/ImageFilterHalftone.h"

#include <algorithm>

namespace {

constexpr double kUnits = 96.0;

bool IsImageContainer(int32_t kind)
{
    return kind == kObjectKindGroup || kind == kObjectKindLayerFolder || kind == kObjectKindClipChild || kind == 23 ||
           kind == 24;
}

} // namespace

CZR_NuboImageFxRecord::CZR_NuboImageFxRecord() = default;
CZR_NuboImageFxRecord::~CZR_NuboImageFxRecord() = default;

CZR_NuboImageFx::~CZR_NuboImageFx()
{
    ClearSources();
}

bool CZR_NuboImageFx::AddObjects(const CZR_NuboSelection& selection, int)
{
    for (CZR_NuboObject* object : selection.GetObjects())
        AddObject(object);
    return true;
}

void CZR_NuboImageFx::AddObject(CZR_NuboObject* object)
{
    if (!object)
        return;
    if (object->GetKind() != kObjectKindImage) {
        for (const auto& child : object->GetChildren())
            AddObject(child.get());
        return;
    }
    const PathBox& box = object->GetCurveBox();
    const FxBox inches{box.minX / kUnits, box.minY / kUnits, box.maxX / kUnits, box.maxY / kUnits};
    if (m_sources.empty()) {
        m_bounds = inches;
    } else {
        m_bounds.x1 = std::min(m_bounds.x1, inches.x1);
        m_bounds.y1 = std::min(m_bounds.y1, inches.y1);
        m_bounds.x2 = std::max(m_bounds.x2, inches.x2);
        m_bounds.y2 = std::max(m_bounds.y2, inches.y2);
    }
    for (auto& entry : m_sources) {
        if (entry.first == object) {
            entry.second = std::make_unique<CZR_NuboImageFxRecord>();
            return;
        }
    }
    m_sources.emplace_back(object, std::make_unique<CZR_NuboImageFxRecord>());
}

bool CZR_NuboImageFx::Update()
{
    ClearResults();
    for (auto& entry : m_sources)
        if (entry.first && entry.first->GetKind() == kObjectKindImage)
            ApplyFilter(static_cast<CZR_NuboObjectImage&>(*entry.first), *entry.second);
    return true;
}

bool CZR_NuboImageFx::RefitResults()
{
    for (auto& entry : m_sources)
        if (entry.second->result)
            entry.second->result->RefitCurves();
    return true;
}

std::unique_ptr<CZR_NuboObjectGroup> CZR_NuboImageFx::MakeResultGroup()
{
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    for (auto& entry : m_sources) {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        if (entry.second->result)
            shape->OwnPathList().AppendCopies(entry.second->result.get(), 0);
        group->AddChild(std::move(shape));
    }
    return group;
}

bool CZR_NuboImageFx::ApplyToDocument(void*)
{
    for (auto& entry : m_sources)
        if (entry.first && entry.second->filteredImage && entry.first->GetKind() == kObjectKindImage) {
            // A new picture rebuilds the frame untransformed: the object's transform goes back on.
            auto* image = static_cast<CZR_NuboObjectImage*>(entry.first);
            const CZR_Matrix2D matrix = image->GetImageMatrix();
            image->SetImage(*entry.second->filteredImage, 1);
            image->SetMatrices(matrix);
            image->Refresh(0);
        }
    return true;
}

void CZR_NuboImageFx::RemoveEmptyParents(CZR_NuboObject* container)
{
    while (container && IsImageContainer(container->GetKind()) && container->GetChildCount() == 0) {
        CZR_NuboObject* parent = container->GetParent();
        if (!parent)
            return;
        std::unique_ptr<CZR_NuboObject> detached = container->Detach();
        container = parent;
    }
}

void CZR_NuboImageFx::DrawResults(CZR_NuboGraphicsContext& context)
{
    for (auto& entry : m_sources) {
        if (entry.second->previewObject)
            entry.second->previewObject->Draw(context, 0, 0, 0);
        else if (entry.first)
            entry.first->Draw(context, 0, 0, 0);
    }
}

void CZR_NuboImageFx::ClearResults()
{
    for (auto& entry : m_sources) {
        entry.second->previewObject.reset();
        entry.second->filteredImage.reset();
        entry.second->result.reset();
    }
}

void CZR_NuboImageFx::ClearSources()
{
    m_sources.clear();
}

template <class Filter>
bool CZR_NuboImageFx::RunFilter(CZR_NuboObjectImage& object, CZR_NuboImageFxRecord& record, Filter&& filter)
{
    CZR_Image source;
    if (!object.ReadImage(source) || !source.GetPixels())
        return false;
    // The target starts as a copy of the source: a filter that writes nothing leaves the picture.
    auto target = std::make_unique<CZR_Image>();
    const size_t bytes = static_cast<size_t>(source.GetWidth()) * source.GetHeight() * (source.GetBitsPerPixel() / 8);
    if (!target->Create(source.GetWidth(), source.GetHeight(), source.GetBitsPerPixel()) || !target->GetPixels())
        return false;
    std::copy(source.GetPixels(), source.GetPixels() + bytes, target->GetPixels());
    target->SetDpi(source.GetDpiX(), source.GetDpiY());
    if (!filter(source, *target))
        return false;
    return Finish(object, record, std::move(target));
}

bool CZR_NuboImageFx::Finish(CZR_NuboObjectImage& object, CZR_NuboImageFxRecord& record,
                             std::unique_ptr<CZR_Image> image)
{
    auto preview = std::make_unique<CZR_NuboObjectImage>();
    CZR_Image shown;
    const size_t bytes = static_cast<size_t>(image->GetWidth()) * image->GetHeight() * (image->GetBitsPerPixel() / 8);
    if (!shown.Create(image->GetWidth(), image->GetHeight(), image->GetBitsPerPixel()) || !shown.GetPixels())
        return false;
    std::copy(image->GetPixels(), image->GetPixels() + bytes, shown.GetPixels());
    shown.SetDpi(image->GetDpiX(), image->GetDpiY());
    if (!preview->SetImage(shown, 2))
        return false;
    preview->ApplyMatrix(object.GetMatrix(), 0);
    record.filteredImage = std::move(image);
    record.previewObject = std::move(preview);
    return true;
}

CZR_NuboImageFxBlackWhite::~CZR_NuboImageFxBlackWhite() = default;
CZR_NuboImageFxBrightness::~CZR_NuboImageFxBrightness() = default;
CZR_NuboImageFxGrayscale::~CZR_NuboImageFxGrayscale() = default;
CZR_NuboImageFxHalftone::~CZR_NuboImageFxHalftone() = default;

bool CZR_NuboImageFxBlackWhite::ApplyFilter(CZR_NuboObjectImage& object, CZR_NuboImageFxRecord& record)
{
    return RunFilter(object, record, [&](CZR_Image& source, CZR_Image& target) {
        CZR_ImageFilterBlackWhite filter;
        if (filter.threshold != settings.threshold)
            filter.SetThreshold(settings.threshold);
        filter.SetMethod(settings.ditherMethod);
        filter.SetMatrixSize(settings.matrixSize);
        filter.SetPattern(settings.pattern);
        return filter.ApplyTo(source, target, nullptr);
    });
}

bool CZR_NuboImageFxBrightness::ApplyFilter(CZR_NuboObjectImage& object, CZR_NuboImageFxRecord& record)
{
    return RunFilter(object, record, [&](CZR_Image& source, CZR_Image& target) {
        CZR_ImageFilterBrightness filter;
        if (filter.brightness != settings.brightness)
            filter.SetBrightness(settings.brightness);
        if (filter.contrast != settings.contrast)
            filter.SetContrast(settings.contrast);
        return filter.ApplyTo(source, target, nullptr);
    });
}

bool CZR_NuboImageFxGrayscale::ApplyFilter(CZR_NuboObjectImage& object, CZR_NuboImageFxRecord& record)
{
    return RunFilter(object, record, [&](CZR_Image& source, CZR_Image& target) {
        CZR_ImageFilterGrayscale filter;
        filter.grayMethod = settings.grayscaleMethod;
        filter.grayLevelCount = settings.grayLevels;
        filter.SetMethod(settings.ditherMethod);
        filter.SetMatrixSize(settings.matrixSize);
        filter.SetPattern(settings.pattern);
        return filter.ApplyTo(source, target, nullptr);
    });
}

bool CZR_NuboImageFxHalftone::ApplyFilter(CZR_NuboObjectImage& object, CZR_NuboImageFxRecord& record)
{
    return RunFilter(object, record, [&](CZR_Image& source, CZR_Image& target) {
        // Kind 0 is the dialog's "Dithering": an ordered pattern of the chosen matrix and pattern
        // (the halftone filter itself writes nothing in that mode, so the choices would do
        // nothing). Kind 1 diffuses the error with the chosen kernel: the halftone filter's own
        // colour diffusion for a 24-bit picture; any other picture would only be thresholded
        // there, so it is diffused to black and white with the same kernel and threshold.
        CZR_ImageFilterHalftone halftone;
        halftone.mode = settings.halftoneMode;
        halftone.kernel = settings.ditherMethod;
        if (settings.halftoneMode == 1 && source.GetBitsPerPixel() == 24 && target.GetBitsPerPixel() == 24)
            return halftone.ApplyTo(source, target, nullptr);
        if (settings.halftoneMode != 0 && settings.halftoneMode != 1)
            return false;
        CZR_ImageFilterBlackWhite filter;
        if (settings.halftoneMode == 0) {
            filter.SetMethod(kDitherOrdered);
            filter.SetMatrixSize(settings.matrixSize);
            filter.SetPattern(settings.pattern);
        } else {
            filter.SetThreshold(halftone.threshold);
            filter.SetMethod(settings.ditherMethod == 1   ? kDitherStucki
                             : settings.ditherMethod == 2 ? kDitherJarvis
                                                          : kDitherFloydSteinberg);
        }
        return filter.ApplyTo(source, target, nullptr);
    });
}
