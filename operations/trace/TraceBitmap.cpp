#include "operations/trace/TraceBitmap.h"

#include "document/services/ProjectInfo.h"
#include "imaging/Image.h"
#include "imaging/codecs/RasterWriters.h"
#include "imaging/trace/PotraceBitmap.h"
#include "imaging/trace/TraceBmpReader.h"

namespace {

// Deletes the temporary picture however the trace ends.
struct TemporaryFile {
    FilePath path;
    ~TemporaryFile()
    {
        if (!path.IsEmpty())
            (void)path.DeleteFile();
    }
};

} // namespace

CZR_TraceBitmap::~CZR_TraceBitmap() = default;

int CZR_TraceBitmap::ReadBmp(const FilePath& path, PotraceBitmap& bitmap, double threshold)
{
    TraceBmpReader reader;
    return reader.Read(path, bitmap, threshold);
}

bool CZR_TraceBitmap::WriteSvg(const FilePath& path, const potrace_path_s* tree, double height, double width)
{
    svg.resolution = resolution;
    return svg.WriteFile(path, tree, height, width, true);
}

int CZR_TraceBitmap::Trace(const CZR_Image& image, const FilePath& svgPath, const CZR_TraceParams& params)
{
    if (!image.GetPixels())
        return 1;
    resolution = params.resolution;
    // A name of our own, created exclusively in the private temporary folder, so no other file
    // (or a link planted there) is ever written through.
    TemporaryFile bmp;
    const FilePath reserved = MakeUniqueTempPath("tmp_bmp", ".bmp");
    if (reserved.IsEmpty() || !reserved.CreateEmptyFile(false))
        return 1;
    bmp.path = reserved;
    if (!WriteBmp24(image.GetWidth(), image.GetHeight(), image.GetBitsPerPixel(), image.GetPixels(), bmp.path))
        return 1;
    PotraceBitmap bitmap;
    const int code = ReadBmp(bmp.path, bitmap, params.threshold);
    if (code != 0)
        return code;
    PotraceResult traced;
    const PotraceSettings settings{params.turdSize, params.turnPolicy, params.alphaMax, params.optiCurve,
                                   params.optTolerance};
    if (!traced.Trace(bitmap, settings))
        return -1;
    (void)svgPath.DeleteFile();
    if (!WriteSvg(svgPath, traced.Tree(), bitmap.Height(), bitmap.Width()))
        return 1;
    return 0;
}
