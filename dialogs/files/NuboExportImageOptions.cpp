#include "dialogs/files/NuboExportImageOptions.h"

#include "cutjob/export/NuboImageExporter.h"
#include "dialogs/preferences/NuboPreferences.h"

void CZR_NuboExportImageOptions::FromPreferences(const CZR_NuboPreferences& prefs)
{
    resolution = prefs.export_dpi;
    registrationMarks = prefs.export_reg_marks;
    selectionOnly = prefs.export_selection;
    transparent = prefs.export_bg_transparent;
    backgroundColor = static_cast<COLORREF>(prefs.export_bg_color);
    designSpaceCompatible = prefs.export_svg_ds;
    crop = prefs.export_crop;
    borderX = prefs.export_crop_bx;
    borderY = prefs.export_crop_by;
    dropShadow = prefs.export_drop_shadow;
    shadowPerLayer = prefs.export_drop_shadow_layers;
    shadowColor = static_cast<COLORREF>(prefs.export_drop_shadow_color);
    shadowOffsetX = prefs.export_drop_shadow_x;
    shadowOffsetY = prefs.export_drop_shadow_y;
    shadowOpacity = prefs.export_drop_shadow_opacity;
    shadowBlur = prefs.export_drop_shadow_blur;
}

void CZR_NuboExportImageOptions::ToRenderOptions(CZR_NuboImageRenderOptions& out) const
{
    if (kind >= 0 && kind <= 3)
        out.svgUnits = kind;
    out.resolutionX = out.resolutionY = static_cast<double>(resolution);
    out.drawRegMarks = registrationMarks;
    out.selectedOnly = selectionOnly;
    out.transparentBackground = transparent;
    out.drawVariant = drawingFlags != 0;
    out.cropToObjects = crop;
    out.marginX = borderX;
    out.marginY = borderY;
    out.backgroundColor = backgroundColor;
    out.shadowColor = shadowColor;
    out.shadow = dropShadow;
    out.shadowPerObject = shadowPerLayer;
    out.shadowOffsetX = shadowOffsetX;
    out.shadowOffsetY = shadowOffsetY;
    out.shadowOpacity = shadowOpacity;
    out.shadowBlur = shadowBlur;
}

int ExportResolutionIndex(int32_t resolution)
{
    for (size_t i = 0; i < std::size(kExportResolutions); ++i)
        if (kExportResolutions[i] == resolution)
            return static_cast<int>(i);
    return 0;
}
