/*
 * Paints either the plain background or the two nested rounded rectangles of the frame, then
 * collects the first page's visible root in a local CZR_NuboShapePreview and draws it into the
 * space left, all between Save and Restore so that the caller's drawing state comes back.
 */
#include "project/NuboProjectThumbnail.h"

#include "core/GraphicsContext.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "operations/preview/NuboShapePreview.h"

#include <cairo.h>

bool CZR_NuboProjectThumbnail::Draw(const CZR_NuboDocument& document, CZR_NuboGraphicsContext& context) const
{
    cairo_t* cr = context.GetCairo();
    if (!cr)
        return true;
    context.Save();
    const int w = context.GetWidth();
    const int h = context.GetHeight();
    // On a 240 x 240 surface this runs from 4 to 236 both ways; the framed branch narrows it to 10
    // to 230, the bounds of the white field.
    RECT box{4, 4, w - 4, h - 4};
    if (framed) {
        cairo_set_source_rgb(cr, 1.0, 248.0 / 255.0, 219.0 / 255.0);
        cairo_paint(cr);
        context.FillRoundRect(RECT{0, 0, w, h}, RGB(195, 218, 234), 10.0);
        context.FillRoundRect(RECT{10, 10, w - 10, h - 10}, RGB(255, 255, 255), 8.0);
        box = RECT{10, 10, w - 10, h - 10};
    } else {
        context.SetSourceColor(background);
        cairo_paint(cr);
    }
    const CZR_NuboPage* page = document.GetPage(0);
    CZR_NuboObjectRoot* root = page ? page->GetRoot() : nullptr;
    if (root && root->IsVisible()) {
        CZR_NuboShapePreview renderer;
        const int32_t kind = root->GetKind();
        // For these kinds the root's direct children are collected in place of the root itself.
        if (kind == 1 || kind == 16 || kind == 18 || kind == 19 || kind == 23 || kind == 24) {
            NuboObjectList children;
            for (const auto& child : root->GetChildren())
                children.push_back(child.get());
            renderer.CollectDrawableObjects(children, true);
        } else {
            renderer.CollectDrawableObjects(NuboObjectList{root}, true);
        }
        (void)renderer.DrawObjects(context, box, static_cast<uint32_t>(drawFlags));
    }
    context.Restore();
    return true;
}
