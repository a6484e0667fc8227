/*
 * Turns a page's objects into the list of passes a cutter works through. CollectPageObjects
 * prepares the output and fills the colour groups, BuildPassesFromColourGroups makes passes from
 * the checked groups, and PrepareForCutter filters them, copies in the tool settings, splits off
 * pen work, splits by tiles and drops what ended up empty. A pass lists source objects by borrowed
 * pointer, and its tests of type, tool and selection look at the form OutputFormOf gives for that
 * pass. The job owns its passes, and each points back to it to find its neighbours. The spacing
 * and copy counts work from the bounds of the checked colour groups.
 */
#include "cutjob/NuboCutJob.h"

#include "core/DocumentUnits.h"
#include "cutters/Cutter.h"
#include "document/NuboDocument.h"
#include "document/NuboFillPattern.h"
#include "document/NuboPage.h"
#include "document/NuboTileLayout.h"
#include "document/PenLibrary.h"
#include "imaging/Image.h"
#include "operations/crop/NuboObjectUtilsCrop.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

namespace {

// Copies the pen field by field, so that a pass owns its pen apart from the one an object or the
// pen library holds.
std::unique_ptr<CZR_NuboPen> CopyPen(const CZR_NuboPen& pen)
{
    auto copy = std::make_unique<CZR_NuboPen>();
    copy->color = pen.color;
    copy->name = pen.name;
    copy->setName = pen.setName;
    copy->id = pen.id;
    copy->setId = pen.setId;
    return copy;
}

int32_t ToolOf(const CZR_NuboObject& object)
{
    int32_t tool = 0;
    object.GetTool(tool);
    return tool;
}

bool IsCutType(int32_t type)
{
    return type == kCutDrawCut || type == kCutDrawScore || type == kCutDrawPrintCutCut ||
           type == kCutDrawColorLayerKeyCut || type == kCutDrawFlexCut;
}

// Copies and counts are held to what an int can say, whatever the sizes.
int32_t CountThatFits(double length, double step)
{
    // Written as a negated comparison so that a NaN step ends here too, along with zero and
    // negative ones; without this the division could give a value no int can hold.
    if (!(step > 0.0) || !std::isfinite(length) || !std::isfinite(step))
        return 1;
    const double count = std::trunc(length / step);
    // A length of 12 with a step of 2.5 gives 4.8, cut to 4; with a step of 0.001 it gives 12000,
    // held to 10000. A length shorter than one step, or a negative one, gives 0.
    if (!(count >= 1.0))
        return count >= 0.0 ? static_cast<int32_t>(count) : 0;
    return count > 10000.0 ? 10000 : static_cast<int32_t>(count);
}

} // namespace

void RectUnion(CutRect& target, const CutRect& other)
{
    target.left = std::min(target.left, other.left);
    target.top = std::min(target.top, other.top);
    target.right = std::max(target.right, other.right);
    target.bottom = std::max(target.bottom, other.bottom);
}

void IntRectUnion(CutIntRect& target, const CutIntRect& other)
{
    target.left = std::min(target.left, other.left);
    target.top = std::min(target.top, other.top);
    target.right = std::max(target.right, other.right);
    target.bottom = std::max(target.bottom, other.bottom);
}

bool RectIsDegenerate(const CutRect& rect)
{
    return rect.right - rect.left == 0.0 && rect.bottom - rect.top == 0.0;
}

// ---- Passes ----------------------------------------------------------------------------------------

CZR_NuboCutPass::CZR_NuboCutPass(int32_t passKind) : kind(passKind) {}

CZR_NuboCutPass::~CZR_NuboCutPass() = default;

// The pass itself is part of the request, so one object can have a different form in each pass.
// SplitByTiles builds on this when it gives an object one piece per tile.
CZR_NuboObject* CZR_NuboCutPass::OutputFormOf(CZR_NuboObject* object)
{
    return object ? object->GetWeldedObject(0, this) : nullptr;
}

// Appends to out without emptying it. Objects without an output form are passed over, so the
// result can be shorter than the object list.
void CZR_NuboCutPass::CollectObjects(NuboObjectList& out)
{
    for (CZR_NuboObject* object : objects)
        if (CZR_NuboObject* form = OutputFormOf(object))
            out.push_back(form);
}

void CZR_NuboCutPass::SetPen(const CZR_NuboPen* newPen)
{
    if (!newPen) {
        pen.reset();
        return;
    }
    // The copy is finished before the old pen is released, so the pass's own pen may be handed in.
    pen = CopyPen(*newPen);
}

void CZR_NuboCutPass::SetMaterialPreset(const CZR_NuboCutMaterialPreset* preset)
{
    if (!preset) {
        materialPreset.reset();
        return;
    }
    if (!materialPreset)
        materialPreset = std::make_unique<CZR_NuboCutMaterialPreset>();
    materialPreset->Assign(*preset);
}

// Measures the curve boxes of the source objects, not their output forms. When it returns false,
// out has not been written, so a caller must test the result first. The list must hold no null
// pointers.
bool CZR_NuboCutPass::GetBounds(CutRect& out) const
{
    bool any = false;
    for (const CZR_NuboObject* object : objects) {
        const PathBox& box = object->GetCurveBox();
        // An object with an empty box would otherwise pull the union out to the single point where
        // that box lies.
        if (box.maxX - box.minX == 0.0 && box.maxY - box.minY == 0.0)
            continue;
        const CutRect rect{box.minX, box.minY, box.maxX, box.maxY};
        if (!any)
            out = rect;
        else
            RectUnion(out, rect);
        any = true;
    }
    return any;
}

namespace {

// The pattern's own picture, scaled to the swatch and written in the swatch's own pixel format;
// a pattern whose picture cannot be read leaves the swatch as it was.
void DrawPatternSwatch(const CZR_NuboObject& object, CZR_Image& image)
{
    CZR_NuboFillPattern* pattern = nullptr;
    object.GetFillPattern(pattern);
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const int targetBytes = image.GetBytesPerPixel();
    CZR_Image picture;
    // Fewer than three bytes per pixel leave no room for the three colour bytes the loop copies.
    if (!pattern || targetBytes < 3 || !pattern->DecodeTemporaryFile(picture) || picture.GetBytesPerPixel() < 3)
        return;
    if ((picture.GetWidth() != width || picture.GetHeight() != height) && !picture.Resize(width, height, false))
        return;
    // The loop runs over both buffers with one count, so the sizes must agree exactly, or it would
    // read past the end of the picture.
    if (picture.GetWidth() != width || picture.GetHeight() != height)
        return;
    const int sourceBytes = picture.GetBytesPerPixel();
    const uint8_t* from = picture.GetPixels();
    uint8_t* to = image.GetPixels();
    for (size_t i = 0, count = static_cast<size_t>(width) * height; i < count; ++i) {
        const uint8_t* source = from + i * sourceBytes;
        uint8_t* target = to + i * targetBytes;
        target[0] = source[0];
        target[1] = source[1];
        target[2] = source[2];
        // A picture without an alpha byte is taken as opaque.
        if (targetBytes >= 4)
            target[3] = sourceBytes >= 4 ? source[3] : 255;
    }
}

} // namespace

// The first object stands for the whole pass. A plain fill paints the swatch, a pattern is drawn
// scaled, and no fill gives a red diagonal on white; a gradient leaves the image as it came.
void CZR_NuboCutPass::DrawSwatch(CZR_Image& image) const
{
    if (objects.empty() || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return;
    const CZR_NuboObject& first = *objects.front();
    int32_t fillType = kFillNone;
    first.GetFillType(fillType);
    if (fillType == kFillColor) {
        COLORREF fill = 0;
        first.GetFillColor(fill);
        image.Fill(fill);
        return;
    }
    if (fillType == kFillPattern) {
        DrawPatternSwatch(first, image);
        return;
    }
    if (fillType != kFillNone || image.GetBitsPerPixel() < 24)
        return;
    image.Fill(0xFFFFFF);
    // A red diagonal from the top-left corner to the bottom-right one.
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const int bytes = image.GetBytesPerPixel();
    const int steps = std::max(width, height);
    uint8_t* pixels = image.GetPixels();
    for (int i = 0; i < steps; ++i) {
        // One step per pixel of the longer side keeps the line unbroken. For 5 by 3 there are 5
        // steps: i = 2 gives x = 2 and y = 2 * 2 / 4 = 1, and i = 4 ends at (4, 2). The test on
        // steps avoids dividing by zero for a single pixel.
        const int x = steps > 1 ? i * (width - 1) / (steps - 1) : 0;
        const int y = steps > 1 ? i * (height - 1) / (steps - 1) : 0;
        uint8_t* pixel = pixels + (static_cast<size_t>(y) * width + x) * bytes;
        // Red (255) packed as the image's Fill packs a colour value.
        pixel[0] = 255;
        pixel[1] = 0;
        pixel[2] = 0;
    }
}

// Removes the objects whose output form has a matching type and tool; a slot of -1 accepts any
// tool. The test looks at the form, but taken receives the source object, since that is what pass
// lists hold. An object without a form stays in the pass.
template <class Pred> void CZR_NuboCutPass::TakeObjects(Pred matches, int32_t slot, NuboObjectList* taken)
{
    std::erase_if(objects, [&](CZR_NuboObject* object) {
        CZR_NuboObject* form = OutputFormOf(object);
        if (!form || !matches(CutDrawTypeOf(*form)) || (slot != -1 && ToolOf(*form) != slot))
            return false;
        if (taken)
            taken->push_back(object);
        return true;
    });
}

void CZR_NuboCutPass::TakeDrawObjects(int32_t slot, NuboObjectList* taken)
{
    TakeObjects([](int32_t type) { return type == kCutDrawDraw; }, slot, taken);
}

void CZR_NuboCutPass::TakeCutObjects(int32_t slot, NuboObjectList* taken)
{
    TakeObjects(IsCutType, slot, taken);
}

// A pass does not know its own position, so it looks itself up in the owner's list; a pass without
// an owner, or the last one, joins nothing. Both passes need the same kind and the session flag.
// Colours matter only when both passes have their own.
bool CZR_NuboCutPass::JoinsNext() const
{
    if (!owner)
        return false;
    const auto& list = owner->passes;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& pass) { return pass.get() == this; });
    if (it == list.end() || it + 1 == list.end())
        return false;
    const CZR_NuboCutPass& next = **(it + 1);
    if (next.kind != kind || !(flags & kFlagSharesSession) || !(next.flags & kFlagSharesSession))
        return false;
    if ((flags & kFlagOwnColour) && (next.flags & kFlagOwnColour) && colour.Differs(next.colour))
        return false;
    return true;
}

// Counts the links that follow this pass, not the passes in the run: where A joins B and B joins
// C, A gives 2, B gives 1 and C gives 0. The last pass never joins, so the walk stops before the
// end of the list.
int32_t CZR_NuboCutPass::CountJoined() const
{
    if (!(flags & kFlagSharesSession) || !owner)
        return 0;
    const auto& list = owner->passes;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& pass) { return pass.get() == this; });
    int32_t count = 0;
    for (; it != list.end() && (*it)->JoinsNext(); ++it)
        ++count;
    return count;
}

// ---- The job ---------------------------------------------------------------------------------------

CZR_NuboCutJob::~CZR_NuboCutJob()
{
    passes.clear();
    output.Clear();
    colourGroups.Clear();
    materialGroups.Clear();
}

int32_t CZR_NuboCutJob::CollectPageObjects(CZR_NuboDocument* document, CZR_NuboPage* page,
                                           const CZR_NuboOutputOptions& options)
{
    if (page)
        page->NumberObjects();
    if (document) {
        // The size comes in thousandths; whole units and remainder are converted apart, as the
        // first division is an integer one: 12500 gives 12 + 0.5 = 12.5.
        matWidth = document->GetMatWidth() / 1000 + (document->GetMatWidth() % 1000) / 1000.0;
        matHeight = document->GetMatHeight() / 1000 + (document->GetMatHeight() % 1000) / 1000.0;
        rotated = document->GetOrientation() == 0 ? 1 : 0;
    }
    output.Clear();
    if (options.includeImages)
        output.AddSourceObjectsAndImages(page);
    else
        output.AddSourceObjects(page);
    // The object lists below are read only after this step, and its result is what the method
    // returns.
    const int32_t leftOut = output.Prepare(options);
    NuboObjectList list;
    if (options.includeImages)
        output.GetObjectsWithImages(list);
    else
        output.GetObjects(list, kOutputSkipImages | kOutputSkipPrintCutPrint);
    colourGroups.Rebuild(list);
    return leftOut;
}

// Returns the number of passes made. With nothing checked it returns 0 before touching the passes
// already there; a mode other than 0 or 1 also returns 0, but by then the old passes are gone. In
// mode 1, a checked red group, an unchecked blue one and a checked pattern group give two passes,
// the second in black.
int32_t CZR_NuboCutJob::BuildPassesFromColourGroups(const CutColourMode& mode)
{
    int32_t checked = 0;
    for (size_t i = 0; i < colourGroups.GroupCount(); ++i)
        checked += colourGroups.GroupAt(i)->checked ? 1 : 0;
    if (checked == 0)
        return 0;
    passes.clear();
    splitByMaterialPreset = 0;
    separateColourJobs = mode.colourJobs == 1 ? 1 : 0;
    if (mode.colourJobs == 0) {
        // Must come before the objects are collected, or a key would be in the single pass once
        // for each checked group. It changes the groups themselves, so the keys stay out of the
        // later ones until the groups are rebuilt.
        colourGroups.RemoveKeyObjectsAfterFirst();
        auto pass = std::make_unique<CZR_NuboCutPass>(CZR_NuboCutPass::kKindCut);
        colourGroups.CollectCheckedObjects(pass->objects);
        AddPass(std::move(pass));
        return 1;
    }
    if (mode.colourJobs != 1)
        return 0;
    int32_t made = 0;
    for (size_t i = 0; i < colourGroups.GroupCount(); ++i) {
        const CZR_NuboCutByColor::CUT_COLOR_GROUP& group = *colourGroups.GroupAt(i);
        if (!group.checked)
            continue;
        auto pass = std::make_unique<CZR_NuboCutPass>(CZR_NuboCutPass::kKindCut);
        pass->flags = CZR_NuboCutPass::kFlagOwnColour;
        // The group's list already ends with the colour-layer keys, so each colour's pass cuts
        // them as well.
        pass->objects = group.objects;
        // Groups keyed by something other than a plain colour are cut as black.
        const COLORREF key = group.kind == CZR_NuboCutByColor::kGroupColour ? static_cast<COLORREF>(group.colour) : 0;
        pass->colour = ColorValue(key);
        AddPass(std::move(pass));
        ++made;
    }
    return made;
}

// With selectionOnly set, a pass counts only if one of its output forms is selected; otherwise one
// form of any kind is enough.
bool CZR_NuboCutJob::HasOutput()
{
    for (auto& pass : passes) {
        NuboObjectList forms;
        pass->CollectObjects(forms);
        if (forms.empty())
            continue;
        if (!selectionOnly)
            return true;
        if (std::any_of(forms.begin(), forms.end(), [](CZR_NuboObject* form) { return form->IsSelected(); }))
            return true;
    }
    return false;
}

bool CZR_NuboCutJob::AddPass(std::unique_ptr<CZR_NuboCutPass> pass)
{
    if (!pass)
        return false;
    // JoinsNext and CountJoined find the neighbouring passes through owner and answer false and 0
    // without it.
    pass->owner = this;
    passes.push_back(std::move(pass));
    return true;
}

void CZR_NuboCutJob::RemoveEmptyPasses()
{
    std::erase_if(passes, [](const std::unique_ptr<CZR_NuboCutPass>& pass) {
        NuboObjectList forms;
        pass->CollectObjects(forms);
        return forms.empty();
    });
}

void CZR_NuboCutJob::RemoveUnselected()
{
    for (auto& pass : passes)
        std::erase_if(pass->objects, [&pass](CZR_NuboObject* object) {
            CZR_NuboObject* form = pass->OutputFormOf(object);
            // Objects without an output form are kept here; they do not keep a pass alive, as
            // RemoveEmptyPasses counts forms.
            return form && !form->IsSelected();
        });
}

namespace {

// Whether the object or one of its descendants is tied to another object of the page: a text laid
// along a path keeps that path as its guide, and the two only make sense together.
bool HoldsLinkedObjects(const CZR_NuboObject& object, int depth = 0)
{
    if (object.GetGuidePath())
        return true;
    // Trees are shallow; the bound only keeps a damaged one from exhausting the stack.
    if (depth > 256)
        return false;
    for (const auto& child : object.GetChildren())
        if (child && HoldsLinkedObjects(*child, depth + 1))
            return true;
    return false;
}

} // namespace

void CZR_NuboCutJob::RemoveLinkedObjects()
{
    for (auto& pass : passes)
        std::erase_if(pass->objects, [&pass](CZR_NuboObject* object) {
            CZR_NuboObject* form = pass->OutputFormOf(object);
            return form && HoldsLinkedObjects(*form);
        });
}

bool CZR_NuboCutJob::GetBounds(CutRect& out) const
{
    out = {};
    bool any = false;
    for (const auto& pass : passes) {
        CutRect rect;
        if (!pass->GetBounds(rect))
            continue;
        if (!any)
            out = rect;
        else
            RectUnion(out, rect);
        any = true;
    }
    return any;
}

// Passes whose tile rectangle has no size are left out; if that holds for all of them, out is the
// zero rectangle.
void CZR_NuboCutJob::GetTilesBounds(CutIntRect& out) const
{
    out = {};
    bool any = false;
    for (const auto& pass : passes) {
        const CutIntRect rect{pass->tileLeft, pass->tileTop, pass->tileRight, pass->tileBottom};
        if (rect.left == rect.right && rect.top == rect.bottom)
            continue;
        if (!any)
            out = rect;
        else
            IntRectUnion(out, rect);
        any = true;
    }
}

// The order matters: unwanted objects go first, so they are neither sorted by tool nor given a
// pen; then each tool slot is set up and pen work split off, and tiles are made from the finished
// passes. Without a cutter or its settings the tool step is skipped, while the filters, tiling and
// final clean-up still run. With alternate set, linked objects are dropped and no pen passes are
// made.
void CZR_NuboCutJob::PrepareForCutter(CZR_NuboCutter* cutter, CZR_NuboPage* page, bool alternate)
{
    if (selectionOnly)
        RemoveUnselected();
    if (alternate)
        RemoveLinkedObjects();
    // Gathered apart, because inserting into passes inside the loop would shift the indices it
    // runs on.
    std::vector<std::unique_ptr<CZR_NuboCutPass>> penPasses;
    CZR_NuboCutterSettings* settings = cutter ? cutter->GetCurrentSettings() : nullptr;
    for (size_t p = 0; settings && p < passes.size(); ++p) {
        CZR_NuboCutPass& pass = *passes[p];
        const CZR_NuboCutMaterialPreset* found = nullptr;
        if (pass.materialPreset) {
            // The list has no count; a null entry marks its end. The match is by name and type,
            // and the values applied below are those of the cutter's preset, not of the pass's
            // copy.
            for (int32_t i = 0; CZR_NuboCutMaterialPreset* candidate = cutter->GetMaterialPresetAt(i); ++i) {
                if (candidate->IsSameNameAndType(*pass.materialPreset)) {
                    found = candidate;
                    break;
                }
            }
        }
        for (int32_t slot = 0; slot < settings->tool_count; ++slot) {
            CZR_NuboCutterSettingsToolData* modelTool = settings->GetTool(slot);
            if (!modelTool)
                break;
            CZR_NuboCutterSettingsToolData& record = pass.GetToolData(slot);
            // The cutter's values come first and the preset's are laid over them; the other way
            // round, the copy would replace what the preset had set.
            record.CopyFrom(*modelTool);
            if (found)
                record.ApplyMaterialPreset(found);
            // The role decides what stays in the pass for this slot: 0 removes the drawing
            // objects, 1 removes the cutting ones, and 2 moves the drawing ones into pen passes. A
            // cut or draw preset overrides the holder type, and blade_prompt overrides both:
            // holder type 1 with blade_prompt set ends as role 2, so the cutting objects stay.
            int32_t role = record.holder_type;
            if (found && (found->type == CZR_NuboCutMaterialPreset::kTypeCut ||
                          found->type == CZR_NuboCutMaterialPreset::kTypeDraw))
                role = found->type;
            if (record.blade_prompt)
                role = 2;
            if (role == 0) {
                if (!record.force_cutdraw)
                    pass.TakeDrawObjects(slot, nullptr);
            } else if (role == 1) {
                if (!record.force_cutdraw)
                    pass.TakeCutObjects(slot, nullptr);
                // With force_cutdraw the cutting objects were not removed above, so they are
                // handed over as well and drawn with their pens.
                if (!alternate && record.split_pen_colors)
                    SplitToolObjects(pass, slot, record.force_cutdraw, penPasses);
            } else if (role == 2 && !alternate) {
                SplitToolObjects(pass, slot, false, penPasses);
            }
        }
    }
    for (auto& pass : penPasses)
        pass->owner = this;
    passes.insert(passes.begin(), std::make_move_iterator(penPasses.begin()), std::make_move_iterator(penPasses.end()));
    if (tiling && page)
        SplitByTiles(page->GetTileLayout());
    // Comes last, since taking objects by tool, selection or tile can each leave a pass with
    // nothing to put out.
    RemoveEmptyPasses();
}

// Takes the slot's drawing objects out of pass, with the cutting ones too if includeCut is set,
// and adds one new pass per pen to made. The new passes inherit flags, colour, preset and this
// slot's tool record. Three objects with pens 3, 7 and 3 give two passes, the first with two
// objects.
void CZR_NuboCutJob::SplitToolObjects(CZR_NuboCutPass& pass, int32_t slot, bool includeCut,
                                      std::vector<std::unique_ptr<CZR_NuboCutPass>>& made)
{
    NuboObjectList taken;
    pass.TakeDrawObjects(slot, &taken);
    if (includeCut)
        pass.TakeCutObjects(slot, &taken);
    if (taken.empty())
        return;
    // A temporary job lets BuildPenPasses do the grouping without adding to this job's own list.
    CZR_NuboCutJob scratch;
    scratch.BuildPenPasses(taken);
    for (auto& penPass : scratch.passes) {
        penPass->toolIndex = slot;
        penPass->flags = pass.flags;
        penPass->SetMaterialPreset(pass.materialPreset.get());
        penPass->colour = pass.colour;
        penPass->GetToolData(slot).CopyFrom(pass.GetToolData(slot));
        // AddPass had set the temporary job as owner, and that job ends with this method.
        penPass->owner = this;
        made.push_back(std::move(penPass));
    }
    scratch.passes.clear();
}

// Groups the objects by pen id and adds one drawing pass per id. The map is sorted, so passes come
// in rising id order, not object order: pens 7, 3, 7 give the pass for 3 and then the one for 7
// with two objects. Inside a pass the objects keep their order.
void CZR_NuboCutJob::BuildPenPasses(const NuboObjectList& objects)
{
    CZR_NuboPenLibrary* penSet = GetUserPenSet();
    struct PenGroup {
        std::unique_ptr<CZR_NuboPen> pen;
        NuboObjectList objects;
    };
    std::map<int32_t, PenGroup> groups;
    for (CZR_NuboObject* object : objects) {
        if (!object)
            continue;
        CZR_NuboPen* pen = nullptr;
        object->GetPen(pen);
        if (!pen && penSet) {
            COLORREF stroke = 0;
            object->GetStrokeColor(stroke);
            if (CZR_NuboPen* closest = penSet->FindClosestPen(stroke)) {
                // The object keeps the pen it was given, so the next cut draws it alike.
                object->SetPen(closest);
                object->GetPen(pen);
            }
        }
        if (!pen)
            continue;
        PenGroup& group = groups[pen->id];
        // The first object met with an id supplies the pen for the whole group.
        if (!group.pen)
            group.pen = CopyPen(*pen);
        group.objects.push_back(object);
    }
    for (auto& [id, group] : groups) {
        auto pass = std::make_unique<CZR_NuboCutPass>(CZR_NuboCutPass::kKindDraw);
        pass->objects = std::move(group.objects);
        pass->SetPen(group.pen.get());
        AddPass(std::move(pass));
    }
}

// Replaces the passes by one copy for each active tile and each pass whose bounds meet that tile,
// all passes of one tile before those of the next. Two active tiles and three passes give at most
// six. The old passes must live until the loops end, because each crop starts from the source
// pass's output form.
void CZR_NuboCutJob::SplitByTiles(CZR_NuboTileLayout& layout)
{
    const auto& tiles = layout.GetTiles();
    if (tiles.empty())
        return;
    std::vector<std::unique_ptr<CZR_NuboCutPass>> made;
    CZR_NuboObjectUtilsCrop crop;
    for (size_t index = 0; index < tiles.size(); ++index) {
        const CZR_NuboTilingData_Tile& tile = *tiles[index];
        if (!tile.active)
            continue;
        TileRect rect;
        tile.GetCutRect(rect);
        for (const auto& source : passes) {
            CutRect bounds;
            if (!source->GetBounds(bounds))
                continue;
            const auto clampInt = [](double value) {
                // Converting a double outside the range of the integer type is undefined, so the
                // value is clamped first. Truncation goes towards zero: 12.9 becomes 12 and -0.7
                // becomes 0.
                return static_cast<int64_t>(std::clamp(std::trunc(value), double(INT_MIN), double(INT_MAX)));
            };
            const int64_t l = clampInt(bounds.left);
            const int64_t t = clampInt(bounds.top);
            const int64_t r = clampInt(bounds.right);
            const int64_t b = clampInt(bounds.bottom);
            // A coarse test that spares needless crops. Bounds that just touch the tile's edge
            // still go on, and the crop decides whether anything lies inside.
            if (r < rect.left || l > rect.right || b < rect.top || t > rect.bottom)
                continue;
            auto pass = std::make_unique<CZR_NuboCutPass>(source->kind);
            pass->objects = source->objects;
            pass->flags = source->flags;
            pass->SetMaterialPreset(source->materialPreset.get());
            pass->colour = source->colour;
            pass->tool.CopyFrom(source->tool);
            pass->secondTool.CopyFrom(source->secondTool);
            pass->owner = this;
            pass->tileLeft = rect.left;
            pass->tileTop = rect.top;
            pass->tileRight = rect.right;
            pass->tileBottom = rect.bottom;
            pass->isTilePass = 1;
            pass->name = source->name;
            WideStringBuffer suffix;
            // The number is the tile's place among all tiles, so with the second of three inactive
            // the names end in " Tile 1" and " Tile 3".
            suffix.Format(u" Tile %d", static_cast<int>(index + 1));
            pass->name.AppendString(suffix);
            // What an object is in this pass: its output form cut down to the tile. One with
            // nothing inside the tile leaves the pass, or it would be cut whole with every tile.
            std::erase_if(pass->objects, [&](CZR_NuboObject* object) {
                CZR_NuboObject* form = source->OutputFormOf(object);
                std::unique_ptr<CZR_NuboObject> piece = form ? crop.Crop(form, CZR_NuboObjectUtilsCrop::kBooleanMode,
                                                                         rect.left, rect.top, rect.right, rect.bottom)
                                                             : nullptr;
                if (!piece || !HasAnySubPath(*piece))
                    return true;
                // Tool tests read the output form, which from here on is the piece, so it needs
                // the object's tool.
                piece->SetTool(ToolOf(*object));
                // The piece is stored under the address of this pass. Moving the unique_ptr into
                // the list below does not change that address, so the pass still finds its own
                // piece.
                object->SetReplacement(std::move(piece), pass.get());
                return false;
            });
            made.push_back(std::move(pass));
        }
    }
    // When no active tile meets a pass, the job keeps its untiled passes.
    if (made.empty())
        return;
    passes = std::move(made);
}

// Passes with their own colour start a session when the colour changes, and tile passes start one
// each time: red, red, blue without tiles give 2. For the others, a run of neighbours with the
// session flag counts once: shared, shared, unshared, shared give 1 + 0 + 1 + 1 = 3. A pass with
// its own colour breaks such a run.
int32_t CZR_NuboCutJob::CountSessions() const
{
    int32_t sessions = 0;
    bool haveColour = false;
    ColorValue previous;
    bool joinedRun = false;
    for (const auto& pass : passes) {
        if (pass->flags & CZR_NuboCutPass::kFlagOwnColour) {
            if (!haveColour || pass->colour.Differs(previous) || pass->isTilePass)
                ++sessions;
            haveColour = true;
            previous = pass->colour;
            joinedRun = false;
            continue;
        }
        const bool shares = (pass->flags & CZR_NuboCutPass::kFlagSharesSession) != 0;
        if (!(shares && joinedRun))
            ++sessions;
        joinedRun = shares;
    }
    return sessions;
}

// Gives the size of the checked groups' objects together, with width and height swapped for a
// rotated job. Without any bounds both are zero and the result is false.
bool CZR_NuboCutJob::CheckedObjectsBounds(double& width, double& height) const
{
    NuboObjectList objects;
    colourGroups.CollectCheckedObjects(objects);
    PathBox box;
    if (!CZR_NuboObject::GetObjectsBounds(objects, box)) {
        width = height = 0.0;
        return false;
    }
    width = box.maxX - box.minX;
    height = box.maxY - box.minY;
    if (rotated)
        std::swap(width, height);
    return true;
}

void CZR_NuboCutJob::GetCopiesExtent(double& width, double& height) const
{
    double w = 0.0;
    double h = 0.0;
    CheckedObjectsBounds(w, h);
    // Each copy brings its spacing, the last one included: a width of 2 with 0.5 spacing and 3
    // columns gives 7.5.
    width = (spacingX + w) * columns;
    height = (spacingY + h) * rows;
}

void CZR_NuboCutJob::FitCopiesToMaterial()
{
    double w = 0.0;
    double h = 0.0;
    // The result need not be tested: on failure w and h are 0, and the spacing alone is the step.
    CheckedObjectsBounds(w, h);
    // Copies of no extent at no spacing have no count of their own: one of each.
    columns = CountThatFits(matHeight, spacingX + w);
    rows = CountThatFits(matWidth, spacingY + h);
}

bool CZR_NuboCutJob::SetSpacingX(double inches)
{
    // The negated test also turns away NaN, which fails every ordered comparison. A refused value
    // leaves the old spacing and the copy counts as they were.
    if (!(inches >= 0.0) || !std::isfinite(inches))
        return false;
    spacingX = inches;
    if (autoFitCopies)
        FitCopiesToMaterial();
    return true;
}

bool CZR_NuboCutJob::SetSpacingY(double inches)
{
    if (!(inches >= 0.0) || !std::isfinite(inches))
        return false;
    spacingY = inches;
    // The new spacing has to be stored by now, because the fit reads it from the member. It sets
    // both rows and columns anew.
    if (autoFitCopies)
        FitCopiesToMaterial();
    return true;
}
