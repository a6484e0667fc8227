// Starting inputs for the readers of files Debian ships none of: the artwork of each SVG file
// given, placed on a page and written as a project of each version the program writes, as an FCM
// cut file and as a plot file, into <corpus>/<target>/.
//   fuzz_seeds <corpus folder> <svg file>...

#include "core/TextConversion.h"
#include "cutjob/export/NuboObjectExporterFcm.h"
#include "cutjob/export/NuboObjectExporterPlt.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "formats/svg/NuboObjectImporterSvg.h"
#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"
#include "project/NuboZorpReader.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

FilePath Target(const fs::path& corpus, const std::string& target, int index, const std::string& extension)
{
    fs::create_directories(corpus / target);
    return PathOfFuzz(corpus / target / ("seed" + std::to_string(index) + "." + extension));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <corpus folder> <svg file>...\n", argv[0]);
        return 2;
    }
    PrepareFuzzProcess(true);
    const fs::path corpus = fs::absolute(argv[1]);
    int written = 0;
    for (int i = 2; i < argc; ++i) {
        CZR_NuboObjectImporterSvg importer;
        std::unique_ptr<CZR_NuboObject> artwork = importer.Import(PathOfFuzz(fs::absolute(argv[i])), 0);
        if (!artwork)
            continue;
        CZR_NuboDocument document;
        CZR_NuboPage* page = document.AddPage(true);
        if (!page || !page->AddObject(artwork, kAddWithLayerColor, nullptr))
            continue;
        for (int version : {2, 3, 4}) {
            CZR_NuboZorpWriter writer;
            const std::string v = std::to_string(version);
            written += writer.WriteFile(Target(corpus, "project" + v, i, "zorp" + v), &document, 0);
        }
        CZR_NuboExportOptions options;
        CZR_NuboObjectExporterFcm fcm;
        written += fcm.Export(&document, page, Target(corpus, "fcm", i, "fcm"), options);
        CZR_NuboObjectExporterPlt plt;
        written += plt.Export(&document, page, Target(corpus, "plt", i, "plt"), options);
    }
    std::printf("%d files written\n", written);
    return 0;
}
