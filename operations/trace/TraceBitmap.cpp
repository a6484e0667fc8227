#include "operations/trace/TraceBitmap.h"

#include "imaging/Image.h"
#include "imaging/trace/PotraceBitmap.h"
#include "imaging/trace/TraceBmpReader.h"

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
    // The picture is read straight into the bitmap, bottom row first with the reader's grey rule,
    // which is what a BMP file written from it and read back would give.
    PotraceBitmap bitmap;
    TraceBmpReader reader;
    const int code = reader.ReadPicture(image.GetPixels(), image.GetWidth(), image.GetHeight(), image.GetBitsPerPixel(),
                                        bitmap, params.threshold);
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
