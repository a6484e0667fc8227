#pragma once
// The objects the user has selected on one page, and everything the program applies to them as a
// whole: the selection rules of the page's tree, the bounding box, moving, nudging, sizing,
// rotating, skewing, flipping, aligning and distributing, the node selection, the undo items of
// the selected objects, drawing them, reading and setting their common appearance values, and
// the text operations over the selected texts.
//
// Each page embeds one selection bound to itself; a selection made without a page is unbound and
// never touches the objects' selected flags. The selection refers to objects without owning
// them. Bounds are in document units (1/96 inch); positions, sizes, distances and rectangles
// passed to the transform, align and distribute operations are in inches.
//
// Used on the user-interface thread only.

#include "document/NuboObject.h"
#include "document/services/NodeSelection.h"

#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

class CZR_NuboCutMaterialPreset;
class CZR_NuboFont;
class CZR_NuboFontManager;
class CZR_NuboGlyphAttr;
class CZR_NuboGraphicsContext;
class CZR_NuboPage;
class NuboUndoRecorder;

// A rectangle: left x0, top y0, right x1, bottom y1.
struct NuboSelectionRect {
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
};

class CZR_NuboSelection : public NuboHitReceiver {
public:
    static constexpr uint32_t kFirstOnly = 1; // GetBounds: the first non-empty box only
    static constexpr uint32_t kSkipFirst = 1; // distribute: leave the first entry out
    static constexpr int kBefore = 0;
    static constexpr int kAfter = 1;

    CZR_NuboSelection() = default;
    explicit CZR_NuboSelection(CZR_NuboPage* page) { Init(page); }
    CZR_NuboSelection(const CZR_NuboSelection&) = delete;
    CZR_NuboSelection& operator=(const CZR_NuboSelection&) = delete;
    ~CZR_NuboSelection() = default;

    // ---- Membership ------------------------------------------------------------------------------
    // Empty, bound to page (unbound without one); the transforms-saved flag cleared.
    CZR_NuboSelection& Init(CZR_NuboPage* page);
    // Locked objects, and hidden ones unless includeHidden, are refused; with toggle a selected
    // object is deselected instead. A container is never listed with its own descendants.
    void Select(CZR_NuboObject* object, bool toggle, bool includeHidden);
    // Select for a caller that has checked what Select checks and knows that none of the object's
    // descendants is listed (a page read selecting the objects its file names, none inside
    // another): no walk looks for them.
    void SelectUnnested(CZR_NuboObject* object);
    // True when the object was selected. Deselecting a member of a selected container leaves the
    // container's other members selected one by one.
    bool Deselect(CZR_NuboObject* object);
    void DeselectAll();
    // Makes the object the only entry (its flags untouched) unless it is listed already.
    void SelectSingle(CZR_NuboObject* object);
    bool Contains(const CZR_NuboObject* object) const;
    // Removes every listed descendant of the object, keeping the order of the others.
    void DeselectDescendants(const CZR_NuboObject* object);
    // Drops the object and its descendants from the list (flags untouched) and the node entries
    // of their outlines: for an object about to leave the tree.
    void Forget(const CZR_NuboObject* object);
    // The before (0) or after list of ids, for the undo reader to fill.
    std::vector<int32_t>& GetSavedIdList(int which);
    void SaveSelectionIds(int which);
    void RestoreSelectionIds(int which);
    // Copies (or, without keepSources, moves) the selected objects to target as new layers.
    bool CopyToPage(CZR_NuboPage* target, bool keepSources, NuboUndoRecorder* undoAction);

    // The hit tests of the tree select through these.
    void Select(CZR_NuboObject* object, bool toggle) override { Select(object, toggle, false); }
    bool IsInSelection(const CZR_NuboObject* object) const override { return Contains(object); }

    // ---- Queries -------------------------------------------------------------------------------------
    // A selected layer folder counts its contents instead of itself. last (may be null) receives
    // the last counted object that is selected itself or a direct child of a selected folder.
    long CountObjects(CZR_NuboObject** last) const;
    bool IsSingleUngroupable() const;
    bool HasSeveralSubPaths() const;
    bool IsImageSelection() const;
    bool IsTextSelection() const;
    bool IsTextOnPathSelection() const;
    bool HasDerivedFills() const;
    CZR_NuboObject* GetBottomAnchor() const;

    // ---- Geometry ----------------------------------------------------------------------------------
    // The union of the non-empty curve boxes (document units); kFirstOnly the first one alone.
    // All zero for an empty selection; left as passed when every box is empty.
    void GetBounds(NuboSelectionRect& rect, uint32_t flags) const;
    bool MoveTo(double x, double y);
    void NudgeLeft(double distance);
    void NudgeRight(double distance);
    void NudgeUp(double distance);
    void NudgeDown(double distance);
    bool SetSize(double width, double height, bool keepAspect);
    bool Rotate(double degrees);
    bool Skew(double degreesX, double degreesY);
    void FlipHorizontally(double x, double y);
    void FlipVertically(double x, double y);
    void AlignLeft(const NuboSelectionRect& reference);
    void CenterHorizontally(const NuboSelectionRect& reference);
    void AlignRight(const NuboSelectionRect& reference);
    void AlignTop(const NuboSelectionRect& reference);
    void CenterVertically(const NuboSelectionRect& reference);
    void AlignBottom(const NuboSelectionRect& reference);
    void DistributeLeftEdges(const NuboSelectionRect& reference, uint32_t flags);
    void DistributeRightEdges(const NuboSelectionRect& reference, uint32_t flags);
    void DistributeHorizontalCentres(const NuboSelectionRect& reference, uint32_t flags);
    void DistributeHorizontalSpacing(const NuboSelectionRect& reference, uint32_t flags);
    void DistributeTopEdges(const NuboSelectionRect& reference, uint32_t flags);
    void DistributeBottomEdges(const NuboSelectionRect& reference, uint32_t flags);
    void DistributeVerticalCentres(const NuboSelectionRect& reference, uint32_t flags);
    void DistributeVerticalSpacing(const NuboSelectionRect& reference, uint32_t flags);
    void SortByDrawingOrder();

    // ---- Layer transforms and per-object bookkeeping ------------------------------------------
    void BakeLayerTransforms(uint32_t flags);
    void FlattenLayerMatrices();
    void SetEditState(int32_t value);
    void SaveTransforms();
    void RestoreSavedTransforms();
    // The layers that hold selected objects without being selected themselves: the layer
    // transforms above fold their matrices into every member, the unselected ones too.
    NuboObjectList LayersAboveSelection() const;
    void RebuildEffects();
    void RebuildDerivedFills();

    // ---- Undo items -------------------------------------------------------------------------------
    void RecordTransformUndo(NuboUndoRecorder* action);
    void RecordAppearanceUndo(NuboUndoRecorder* action);
    void RecordSimpleAppearanceUndo(NuboUndoRecorder* action, intptr_t data);
    static void RecordSimpleAppearanceUndoFor(CZR_NuboObject* object, NuboUndoRecorder* action, intptr_t data);

    // ---- Drawing and nodes -------------------------------------------------------------------------
    void Draw(CZR_NuboGraphicsContext& context, uint32_t flags);
    void SelectFlaggedNodes(const std::vector<std::pair<CZR_NuboSubPath*, CZR_NuboObject*>>& list);
    void SelectFlaggedNodesOfSelection();
    // The rectangle in inches; a negative width or height extends the other way.
    void SelectNodesInRect(double width, double height, double x, double y);

    // ---- Common appearance values: kResultOne, kResultNothing or kResultMixed ----------------
    int32_t GetCommonFillColor(COLORREF* out) const;
    int32_t GetCommonFillType(int32_t* out) const;
    int32_t GetCommonFillAlpha(double* out) const;
    int32_t GetCommonStrokeColor(COLORREF* out) const;
    int32_t GetCommonStrokeType(int32_t* out) const;
    int32_t GetCommonStrokeAlpha(double* out) const;
    int32_t GetCommonStrokeWidth(double* out) const;
    int32_t GetCommonLineCap(int32_t* out) const;
    int32_t GetCommonLineJoin(int32_t* out) const;
    int32_t GetCommonMiterLimit(double* out) const;
    int32_t GetCommonCutDrawType(int32_t* out) const;
    int32_t GetCommonStyle(int32_t* out) const;
    int32_t GetCommonShadowType(int32_t* out) const;
    int32_t GetCommonShadowSize(double* out) const;
    int32_t GetCommonShadowMiter(double* out) const;
    int32_t GetCommonWeld(bool* out) const;
    int32_t GetCommonTool(int32_t* out) const;
    // Every selected object must be a group (kind 1); otherwise kResultNothing.
    int32_t GetCommonClipMode(int32_t* out) const;
    int32_t GetCommonPen(CZR_NuboPen** out) const;
    int32_t GetCommonGradient(CZR_NuboGradient** out) const;
    int32_t GetCommonFillPattern(CZR_NuboFillPattern** out) const;
    // The type itself: 0 when nothing is selected, kRotateMixed when the types differ.
    int32_t GetCommonRotateType() const;
    // True when nothing is selected; otherwise the first object's flag.
    bool GetCommonKeepAspect() const;
    // The line style every object refers to, or none.
    CZR_NuboLineStyle* GetCommonLineStyle() const;
    void GetCommonLatticeSettings(CZR_NuboLatticeSettings* out, bool* mixed) const;
    void GetCommonPierceSettings(CZR_NuboPierceSettings* out, bool* mixed) const;
    void GetCommonLineFillSettings(CZR_NuboLineFillSettings* out, bool* mixed) const;
    // One object's subtree into a shared out, flag and count (the caller walks the selection).
    static void GetCommonRhinestoneSettings(CZR_NuboObject* object, CZR_NuboRhinestoneSettings* out, bool* mixed,
                                            long* count);

    void SetFillColor(COLORREF color);
    void SetFillType(int32_t type);
    bool SetFillPattern(const CZR_NuboFillPattern* pattern);
    // One gradient laid out over the whole selection's bounds.
    void SetGradient(const CZR_NuboGradient* gradient);
    void SetStrokeColor(COLORREF color);
    void SetStrokeType(int32_t type);
    void SetPen(const CZR_NuboPen* pen);
    // False when nothing is selected.
    bool SetCutDrawType(int32_t type);
    void SetLayerPreset(const CZR_NuboCutMaterialPreset* preset);
    void SetStyle(int32_t style, bool rebuild);
    void SetShadowType(int32_t type);
    bool SetRhinestoneSettings(const CZR_NuboRhinestoneSettings* settings, long* stoneCount);

    // ---- Text operations over the selected texts -------------------------------------------------
    // The selected texts: each listed text, and the text of each listed text-on-path group.
    NuboObjectList GetSelectedTexts() const;
    long ApplyTextStyle(const CZR_NuboFont* font, const CZR_NuboGlyphAttr* style, CZR_NuboFontManager* fontManager,
                        bool wholeText, NuboUndoRecorder* action);
    bool SetTextSize(double size, bool wholeText, NuboUndoRecorder* action);
    bool SetCharacterWidth(double width, bool wholeText, NuboUndoRecorder* action);
    bool SetTracking(double value, bool wholeText, NuboUndoRecorder* action);
    bool SetTextSpacing(double value, NuboUndoRecorder* action);
    bool SetVerticalOffset(double value, bool wholeText, NuboUndoRecorder* action);
    bool SetTextRotation(double angle, bool wholeText, NuboUndoRecorder* action);
    bool SetTextSkew(double angle, bool wholeText, NuboUndoRecorder* action);
    bool SetGlyphRotateType(int32_t type, bool wholeText, NuboUndoRecorder* action);
    bool SetJustification(int32_t value);
    // The horizontal texts listed, or found inside listed containers; the number gathered.
    long CollectTexts(NuboObjectList& list) const;
    bool GetCommonTextStyle(CZR_NuboGlyphAttr& style) const;
    void ClearTextEditFlag();
    bool DeleteEmptyTexts(CZR_NuboPage* page, NuboUndoRecorder* action);
    double GetPathTextOffset() const;
    bool SetPathTextOffset(double offset, NuboUndoRecorder* action);
    int32_t GetArchDirection() const;
    bool SetArchDirection(int32_t direction, NuboUndoRecorder* action);
    int32_t GetArchAngle() const;
    bool SetArchAngle(int32_t degrees, NuboUndoRecorder* action);
    double GetArchRadius() const;
    bool SetArchRadius(double radius, NuboUndoRecorder* action);
    // 725 -> 5, -725 -> -5, 360 -> 0, -359 stays.
    static int32_t NormaliseArchAngle(int32_t degrees);

    // ---- Fields -------------------------------------------------------------------------------------
    const NuboObjectList& GetObjects() const { return m_objects; }
    size_t Count() const { return m_objects.size(); }
    bool IsEmpty() const { return m_objects.empty(); }
    CZR_NuboPage* GetPage() const { return m_page; }
    bool IsUnbound() const { return m_unbound; }
    CZR_NuboNodeSelection& GetNodeSelection() { return m_nodeSelection; }
    bool GetTextCursor() const { return m_textCursor; }
    void SetTextCursor(bool shown) { m_textCursor = shown; }
    bool GetSavedTextCursor(int which) const { return which == kBefore ? m_beforeTextCursor : m_afterTextCursor; }
    void SetSavedTextCursor(int which, bool shown)
    {
        (which == kBefore ? m_beforeTextCursor : m_afterTextCursor) = shown;
    }
    bool AreTransformsSaved() const { return m_transformsSaved; }
    void SetTransformsSaved() { m_transformsSaved = true; }

private:
    // Appends the object and flags it (bound only), then removes its listed descendants.
    void Append(CZR_NuboObject* object);
    // The list and the set of listed objects change together through these.
    void PushObject(CZR_NuboObject* object);
    void EraseObjectAt(size_t index);
    void ClearObjects();
    // Keeps the listed objects for which keep answers true, in order.
    template <class Keep> void KeepObjectsIf(Keep keep);
    // The distinct layers holding the selected objects, sorted by address.
    NuboObjectList CollectLayers() const;
    // Moves each object to its new top-left corner (inches) like SetPosition, bringing the
    // ancestors' boxes up to date once for all objects instead of once per object.
    void PlaceObjects(const std::vector<std::pair<CZR_NuboObject*, PointD>>& placements);
    void MoveEach(double dx, double dy);
    void RebuildEffectsOfEach();
    template <class Place> void AlignEach(const NuboSelectionRect& reference, Place place);
    template <class Place>
    void DistributeSorted(const NuboSelectionRect& reference, uint32_t flags, bool horizontal, Place place);
    template <class Apply> bool ForEachText(NuboUndoRecorder* action, Apply apply);

    std::vector<int32_t> m_beforeIds;
    std::vector<int32_t> m_afterIds;
    bool m_beforeTextCursor = false;
    bool m_afterTextCursor = false;
    NuboObjectList m_objects;
    std::unordered_set<const CZR_NuboObject*> m_listed; // the members of m_objects, for fast lookups
    // The walk of DeselectDescendants, kept between calls: selecting many containers one by one
    // then costs no allocation each.
    std::vector<const CZR_NuboObject*> m_walk;
    CZR_NuboNodeSelection m_nodeSelection;
    bool m_textCursor = false;
    bool m_unbound = true;
    CZR_NuboPage* m_page = nullptr;
    bool m_transformsSaved = false;
};

// A group holding exactly a text laid on a path and that path (kind 17); its text, or none.
CZR_NuboObject* GetTextOfTextOnPathGroup(const CZR_NuboObject* object);
// Brings the boxes of every ancestor of the objects up to date, each ancestor once, deepest first.
void UpdateAncestorBoxesOnce(const NuboObjectList& objects);
