// The foreign files File > Import reads, each through the importer and the checks of the main
// window's import of that kind, the result then placed on a page; and the design archives a user
// drops on the window, listed and unpacked.

#include "core/WideStringBuffer.h"
#include "core/ZipExtractor.h"
#include "document/NuboObject.h"
#include "formats/dxf/NuboObjectImporterDxf.h"
#include "formats/fcm/NuboObjectImporterFcm.h"
#include "formats/gsd/NuboObjectImporterGsd.h"
#include "formats/pdf/NuboObjectImporterPdf.h"
#include "formats/plt/NuboObjectImporterPlt.h"
#include "formats/postscript/NuboObjectImporterPs.h"
#include "formats/svg/NuboObjectImporterSvg.h"
#include "formats/wpc/NuboObjectImporterWpc.h"
#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"

#include <string>

namespace {

// Whether an import gave anything the window would place.
bool HasContent(const CZR_NuboObject& object)
{
    return object.GetChildCount() > 0 || object.OwnPathList().Count() > 0;
}

template <class Importer> void ImportAndPlace(const uint8_t* data, size_t size, const char* extension)
{
    const FilePath path = WriteFuzzInput(data, size, extension);
    Importer importer;
    std::unique_ptr<CZR_NuboObject> object = importer.Import(path, 0);
    if (object && HasContent(*object))
        PlaceOnPage(std::move(object));
}

void Svg(const uint8_t* data, size_t size)
{
    const FilePath path = WriteFuzzInput(data, size, "svg");
    CZR_NuboObjectImporterSvg importer;
    std::unique_ptr<CZR_NuboObject> object = importer.Import(path, 0);
    (void)importer.GetTextElementsLeftOut();
    PlaceOnPage(std::move(object));
}

// The input amid enough plain shapes that the import draws the top-level elements on other
// threads while it still reads: what the input holds (a reference, a style sheet, a broken tag, a
// second root) meets that drawing already under way.
void SvgLarge(const uint8_t* data, size_t size)
{
    constexpr int kBefore = 10500;
    constexpr int kAfter = 500;
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                       "width=\"400\" height=\"400\">\n";
    text.reserve(text.size() + size + (kBefore + kAfter) * 8);
    // Mostly empty groups, which count as elements but draw nothing, so that a run stays short.
    auto shapes = [&](int first, int count) {
        for (int i = first; i < first + count; ++i)
            text += i % 50 ? std::string("<g/>")
                           : "<path d=\"M" + std::to_string(i % 100 * 4) + " " + std::to_string(i / 100 * 4) + "h3v3z\"/>";
    };
    shapes(0, kBefore);
    text.append(reinterpret_cast<const char*>(data), size);
    shapes(kBefore, kAfter);
    text += "</svg>\n";
    Svg(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// A file of several pages asks which one; the first is the one taken without asking.
void Pdf(const uint8_t* data, size_t size)
{
    const FilePath path = WriteFuzzInput(data, size, "pdf");
    CZR_NuboObjectImporterPdf counter;
    (void)counter.GetPageCount(path);
    CZR_NuboObjectImporterPdf importer;
    std::unique_ptr<CZR_NuboObject> object = importer.ImportPage(path, 0, 0);
    if (object && object->GetChildCount() > 0)
        PlaceOnPage(std::move(object));
}

void Eps(const uint8_t* data, size_t size)
{
    const FilePath path = WriteFuzzInput(data, size, "eps");
    CZR_NuboObjectImporterPs importer;
    std::unique_ptr<CZR_NuboObject> object = importer.Import(path, 0);
    if (!object || object->GetChildCount() == 0)
        return;
    (void)importer.PagesLeftOut();
    PlaceOnPage(std::move(object));
}

void Dxf(const uint8_t* data, size_t size)
{
    const FilePath path = WriteFuzzInput(data, size, "dxf");
    CZR_NuboObjectImporterDxf importer;
    std::unique_ptr<CZR_NuboObject> object = importer.Import(path, 0);
    if (!object || !HasContent(*object))
        return;
    PlaceOnPage(std::move(object));
    (void)importer.DescribeLeftOut();
}

void Fcm(const uint8_t* data, size_t size)
{
    const FilePath path = WriteFuzzInput(data, size, "fcm");
    CZR_NuboObjectImporterFcm importer;
    PlaceOnPage(importer.Import(path, 0));
}

// A file of one picture or one text comes back as that object by itself.
void Gsd(const uint8_t* data, size_t size)
{
    const FilePath path = WriteFuzzInput(data, size, "gsd");
    CZR_NuboObjectImporterGsd importer;
    std::unique_ptr<CZR_NuboObject> object = importer.Import(path, 0);
    if (object && (HasContent(*object) || object->GetKind() == kObjectKindImage ||
                   object->GetKind() == kObjectKindTextGroup))
        PlaceOnPage(std::move(object));
}

void Wpc(const uint8_t* data, size_t size)
{
    const FilePath path = WriteFuzzInput(data, size, "wpc");
    CZR_NuboObjectImporterWpc importer;
    std::unique_ptr<CZR_NuboObject> object = importer.Import(path, 0);
    if (object && object->GetChildCount() > 0)
        PlaceOnPage(std::move(object));
}

void Plt(const uint8_t* data, size_t size)
{
    ImportAndPlace<CZR_NuboObjectImporterPlt>(data, size, "plt");
}

// The window looks at the names for the site the archive came from, then unpacks every entry into
// that site's folder; here into an empty folder of the process's own, emptied again afterwards.
void Zip(const uint8_t* data, size_t size)
{
    const FilePath path = WriteFuzzInput(data, size, "zip");
    ZipEntryNames names;
    if (!ListZipEntries(path, names) || names.names.empty())
        return;
    WideStringBuffer root;
    (void)names.GetCommonRootFolder(&root);
    const std::filesystem::path target = FuzzFolder() / "unpacked";
    std::error_code ignored;
    std::filesystem::remove_all(target, ignored);
    std::filesystem::create_directories(target, ignored);
    ZipExtractor extractor;
    extractor.SetSizeLimits(512ull << 20, 512ull << 20); // a design archive's bound
    (void)extractor.ExtractAll(path, PathOfFuzz(target), 0);
    std::filesystem::remove_all(target, ignored);
}

} // namespace

extern const FuzzEntry kFileFuzzEntries[] = {
    {"svg", Svg}, {"svglarge", SvgLarge}, {"pdf", Pdf}, {"eps", Eps}, {"dxf", Dxf}, {"fcm", Fcm},
    {"gsd", Gsd}, {"wpc", Wpc}, {"plt", Plt}, {"zip", Zip},
};
extern const size_t kFileFuzzEntryCount = std::size(kFileFuzzEntries);
