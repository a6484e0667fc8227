#include "formats/fcm/NuboObjectImporterFcm.h"

#include "core/DocumentUnits.h"
#include "core/FilePath.h"
#include "document/NuboFillPattern.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectImage.h"
#include "document/NuboObjectShape.h"
#include "formats/fcm/FileFcm.h"
#include "geometry/math/Matrix2D.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "imaging/Image.h"
#include "imaging/codecs/ImagePng.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// FCM lengths are hundredths of a millimetre.
constexpr double kFcmUnitsPerInch = 2540.0;

// The smallest x and y of every node (anchors and control points) of the object and its
// descendants; false when there is none.
bool NodeCorner(const CZR_NuboObject& object, double& minX, double& minY)
{
    bool any = false;
    auto take = [&](double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        if (!any || x < minX)
            minX = x;
        if (!any || y < minY)
            minY = y;
        any = true;
    };
    for (const CZR_NuboSubPath* subPath : object.OwnPathList().SubPaths())
        for (const auto& node : subPath->Nodes())
            take(node->x, node->y);
    for (size_t i = 0; i < object.GetChildCount(); ++i) {
        double x = 0, y = 0;
        if (NodeCorner(*object.GetChild(static_cast<long>(i)), x, y))
            take(x, y);
    }
    return any;
}

} // namespace

CZR_NuboObjectImporterFcm::CZR_NuboObjectImporterFcm() = default;
CZR_NuboObjectImporterFcm::~CZR_NuboObjectImporterFcm() = default;

bool CZR_NuboObjectImporterFcm::Probe(const FilePath&)
{
    return false;
}

void CZR_NuboObjectImporterFcm::BeginGroup(const std::u16string& baseName, double unitScale)
{
    m_imageCounter = 0;
    m_baseName = baseName;
    m_unitScale = unitScale;
    m_group = std::make_unique<CZR_NuboObjectGroup>();
    m_currentGroup = m_group.get();
    m_currentShape = nullptr;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectImporterFcm::FinishGroup()
{
    EndSubPath();
    std::unique_ptr<CZR_NuboObject> group = std::move(m_group);
    m_currentGroup = nullptr;
    m_currentShape = nullptr;
    if (!group)
        return nullptr;
    group->RefreshBounds(true);
    const PathBox box = group->GetCurveBox();
    double wantX = 0, wantY = 0;
    const bool measured = NodeCorner(*group, wantX, wantY);
    group->Transform(CZR_Matrix2D(), kMatrixFreeze);
    group->MoveAndFlip(box.minX, box.maxX, box.minY, box.maxY, true);
    group->Scale(1.0, -1.0, kMatrixCommit);
    // Back where the file put it, measured on the nodes themselves: the boxes the object keeps
    // are not all of one kind (control points in or out), and the two turns leave the outlines
    // only moved.
    double nowX = 0, nowY = 0;
    if (measured && NodeCorner(*group, nowX, nowY)) {
        group->Move((wantX - nowX) / kUnitsPerInch, (wantY - nowY) / kUnitsPerInch, kMatrixCommit | kMatrixNoAncestors);
        group->UpdateBounds();
    } else {
        group->RefreshBounds(true);
        group->SetPosition(box.minX / kUnitsPerInch, box.minY / kUnitsPerInch);
    }
    return group;
}

void CZR_NuboObjectImporterFcm::BeginShape()
{
    if (!m_currentGroup)
        return;
    EndSubPath();
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    CZR_NuboObjectShape* raw = shape.get();
    if (m_currentGroup->AddChild(std::move(shape)))
        m_currentShape = raw;
}

void CZR_NuboObjectImporterFcm::EndSubPath()
{
    if (!m_currentShape)
        return;
    CZR_NuboPathList& list = m_currentShape->OwnPathList();
    if (!list.CurrentSubPath())
        return;
    list.EndSubPath(CZR_NuboPathList::kEndCloseIfEndsMeet);
    m_currentShape->CopyBoundsFromPath();
}

void CZR_NuboObjectImporterFcm::ClosePath()
{
    if (!m_currentShape)
        return;
    CZR_NuboPathList& list = m_currentShape->OwnPathList();
    if (!list.CurrentSubPath())
        return;
    list.EndSubPath(CZR_NuboPathList::kEndClose);
    m_currentShape->CopyBoundsFromPath();
}

void CZR_NuboObjectImporterFcm::AddCircle(double radius, double x, double y)
{
    if (!m_currentShape)
        return;
    const double s = m_unitScale;
    const ShapeRect rect{x * s - radius * s, y * s - radius * s, x * s + radius * s, y * s + radius * s};
    if (m_currentShape->OwnPathList().AddEllipse(rect))
        m_currentShape->CopyBoundsFromPath();
}

void CZR_NuboObjectImporterFcm::MoveTo(double x, double y)
{
    if (!m_currentShape)
        return;
    EndSubPath();
    m_currentShape->OwnPathList().BeginSubPath(x * m_unitScale, y * m_unitScale, 0);
}

void CZR_NuboObjectImporterFcm::LineTo(double x, double y)
{
    if (!m_currentShape)
        return;
    CZR_NuboPathList& list = m_currentShape->OwnPathList();
    if (!list.CurrentSubPath())
        list.BeginSubPath(x * m_unitScale, y * m_unitScale, 0);
    else if (list.CurrentSubPath()->NodeCount() > 0)
        list.CurrentSubPath()->LineTo(x * m_unitScale, y * m_unitScale);
}

void CZR_NuboObjectImporterFcm::CurveTo(double x1, double y1, double x2, double y2, double x, double y)
{
    if (!m_currentShape)
        return;
    CZR_NuboSubPath* subPath = m_currentShape->OwnPathList().CurrentSubPath();
    if (!subPath)
        return;
    const double s = m_unitScale;
    subPath->CubicTo(x1 * s, y1 * s, x2 * s, y2 * s, x * s, y * s);
}

bool CZR_NuboObjectImporterFcm::AddImage(const CZR_Image& picture, double left, double top, double right,
                                         double bottom)
{
    if (!m_currentGroup || !picture.GetPixels())
        return false;
    EndSubPath();
    const double s = m_unitScale;
    const double x = std::min(left, right) * s;
    const double y = std::min(top, bottom) * s;
    const double width = std::fabs(right - left) * s;
    const double height = std::fabs(top - bottom) * s;
    if (!(width > 0.0) || !(height > 0.0) || !std::isfinite(width) || !std::isfinite(height) || !std::isfinite(x) ||
        !std::isfinite(y))
        return false;
    ++m_imageCounter;
    auto image = std::make_unique<CZR_NuboObjectImage>();
    CZR_Image copy;
    if (!copy.CopyFrom(picture) || !image->SetImage(copy, 1))
        return false;
    image->SetSize(width / kUnitsPerInch, height / kUnitsPerInch);
    image->SetPosition(x / kUnitsPerInch, y / kUnitsPerInch);
    if (!m_currentGroup->AddChild(std::move(image)))
        return false;
    // The picture takes the place of the current shape: what follows starts a shape of its own.
    m_currentShape = nullptr;
    return true;
}

bool CZR_NuboObjectImporterFcm::AddGradientImage(const CZR_Image& picture)
{
    if (!m_currentShape || !picture.GetPixels() || picture.GetWidth() <= 0 || picture.GetHeight() <= 0)
        return false;
    ++m_imageCounter;
    // The pattern takes its picture from a file, which it copies into its own store.
    std::u16string name = m_baseName.empty() ? std::u16string(u"import") : m_baseName;
    for (char16_t& c : name)
        if (c == u'/' || c == u'\\')
            c = u'_';
    name += u"_grad";
    for (char c : std::to_string(m_imageCounter))
        name.push_back(static_cast<char16_t>(c));
    name += u".png";
    FilePath file;
    if (!file.SetInTempFolder(name.c_str(), true) || !SavePng(picture, file))
        return false;
    CZR_NuboFillPattern pattern;
    if (!pattern.SetImage(file, nullptr))
        return false;
    pattern.sourceType = kPatternSourceFile;
    const int dpiX = picture.GetDpiX() > 0 ? picture.GetDpiX() : 72;
    const int dpiY = picture.GetDpiY() > 0 ? picture.GetDpiY() : 72;
    pattern.width = static_cast<double>(picture.GetWidth()) / dpiX;
    pattern.height = static_cast<double>(picture.GetHeight()) / dpiY;
    m_currentShape->SetFillPattern(&pattern);
    m_currentShape->SetFillType(kFillPattern);
    return true;
}

namespace {

// Whether anything of the import can be seen or cut: a group of empty shapes is nothing.
bool HasContent(const CZR_NuboObject& object)
{
    if (object.GetKind() == kObjectKindImage || object.OwnPathList().Count() > 0)
        return true;
    for (size_t i = 0; i < object.GetChildCount(); ++i)
        if (HasContent(*object.GetChild(i)))
            return true;
    return false;
}

} // namespace

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectImporterFcm::Import(const FilePath& path, uint32_t flags)
{
    m_flags = flags;
    if (path.IsEmpty())
        return nullptr;
    size_t size = 0;
    std::unique_ptr<uint8_t[]> bytes = path.ReadAllBytes(size);
    // Only a file that names itself FCM becomes a group; anything else is not ours to guess at.
    if (!bytes || size < 4 || std::memcmp(bytes.get(), "#FCM", 4) != 0)
        return nullptr;
    BeginGroup(path.GetFileName(true), kUnitsPerInch / kFcmUnitsPerInch);
    CZR_FileFcmCallbacks callbacks;
    callbacks.user = this;
    callbacks.beginPiece = [](void* u) { static_cast<CZR_NuboObjectImporterFcm*>(u)->BeginShape(); };
    callbacks.endPiece = [](void* u) { static_cast<CZR_NuboObjectImporterFcm*>(u)->EndSubPath(); };
    callbacks.moveTo = [](void* u, double x, double y) { static_cast<CZR_NuboObjectImporterFcm*>(u)->MoveTo(x, y); };
    callbacks.lineTo = [](void* u, double x, double y) { static_cast<CZR_NuboObjectImporterFcm*>(u)->LineTo(x, y); };
    callbacks.curveTo = [](void* u, double x1, double y1, double x2, double y2, double x, double y) {
        static_cast<CZR_NuboObjectImporterFcm*>(u)->CurveTo(x1, y1, x2, y2, x, y);
    };
    callbacks.point = [](void* u, double r, double x, double y) {
        static_cast<CZR_NuboObjectImporterFcm*>(u)->AddCircle(r, x, y);
    };
    // The file says which outlines are closed; an outline whose ends do not meet stays closed.
    callbacks.closePath = [](void* u) { static_cast<CZR_NuboObjectImporterFcm*>(u)->ClosePath(); };
    // A damaged file keeps what was read before the fault; one that gave nothing is refused, so the
    // caller can say so instead of placing an empty group.
    (void)CZR_FileFcm::Read(bytes.get(), size, callbacks);
    std::unique_ptr<CZR_NuboObject> group = FinishGroup();
    if (!group || !HasContent(*group))
        return nullptr;
    return group;
}
