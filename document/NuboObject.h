#pragma once
// The node of a page's object tree: page root, layers, layer folders, groups, texts, shapes,
// paths, images and the objects derived from an outline (shadow, dash, rhinestone, lattice, line
// fill, pierce). It holds what every node has in common: its kind, its outline (an embedded path
// list whose base points the transform matrix maps to current points), its boxes, its fill,
// stroke, cut and shadow appearance, names, layer attributes, its parent and its owned children.
//
// Every virtual operation here is one that some kind of object answers differently; the order
// follows the program's table so subclasses can be read against it. Queries that containers
// summarise write their value to an out-parameter and return a result code (kResultOne,
// kResultNothing, kResultMixed). Positions and sizes at the interface are inches; geometry,
// boxes and matrices are document units (1/96 inch), y pointing down.
//
// Used on the user-interface thread only.

#include "core/WideStringBuffer.h"
#include "geometry/math/Matrix2D.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/PathBox.h"
#include "geometry/path/PathListOwner.h"
#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CZR_BitReader;
class CZR_BitStream;
class CZR_NuboCutMaterialPreset;
class CZR_NuboFillPattern;
class CZR_NuboFontManager;
class CZR_NuboGradient;
class CZR_NuboGraphicsContext;
class CZR_NuboLatticeSettings;
class CZR_NuboLineFillSettings;
class CZR_NuboLineStyle;
class CZR_NuboPage;
class CZR_NuboPathHit;
class CZR_NuboPathNode;
class CZR_NuboPen;
class CZR_NuboPierceSettings;
class CZR_NuboPrintCommands;
class CZR_NuboRhinestoneSettings;
class CZR_NuboSubPath;
class CZR_SvgDocument;
class FilePath;
class SvgExportItemList;
class CZR_NuboObject;

// Object kinds: set by each constructor and tested instead of the class.
constexpr int32_t kObjectKindNone = 0;
constexpr int32_t kObjectKindGroup = 1;
constexpr int32_t kObjectKindShape = 2;
constexpr int32_t kObjectKindGlyph = 5;
constexpr int32_t kObjectKindHighlightBox = 6;
constexpr int32_t kObjectKindTextGroup = 8;
constexpr int32_t kObjectKindPath = 10;
constexpr int32_t kObjectKindRhinestone = 11;
constexpr int32_t kObjectKindImage = 13;
constexpr int32_t kObjectKindLayerFolder = 16;
constexpr int32_t kObjectKindTextOnPath = 17;
constexpr int32_t kObjectKindPageRoot = 18;
constexpr int32_t kObjectKindClipChild = 19; // tested by the insertion code, set by no constructor
constexpr int32_t kObjectKindPierce = 20;
constexpr int32_t kObjectKindDash = 21;
constexpr int32_t kObjectKindCanvas = 22;

// Result codes of the summarising queries.
constexpr int32_t kResultOne = 0; // one common value was written
constexpr int32_t kResultNothing = 1; // nothing to report (an empty container)
constexpr int32_t kResultMixed = 2; // the children differ

// Appearance values and their mixed summaries.
constexpr int32_t kFillNone = 0;
constexpr int32_t kFillColor = 1;
constexpr int32_t kFillPattern = 2;
constexpr int32_t kFillGradient = 3;
constexpr int32_t kFillMixed = 4;
constexpr int32_t kStrokeNone = 0;
constexpr int32_t kStrokeColor = 1;
constexpr int32_t kStrokePen = 2;
constexpr int32_t kStrokeMixed = 3;
constexpr int32_t kCutDrawCut = 0;
constexpr int32_t kCutDrawDraw = 1;
constexpr int32_t kCutDrawScore = 2;
constexpr int32_t kCutDrawPrintCutCut = 3;
constexpr int32_t kCutDrawPrintCutPrint = 4;
constexpr int32_t kCutDrawColorLayerKeyCut = 5;
constexpr int32_t kCutDrawFlexCut = 6;
constexpr int32_t kCutDrawMixed = 7;
constexpr int32_t kStyleNormal = 0;
constexpr int32_t kStyleShadow = 1;
constexpr int32_t kStyleBlackout = 2;
constexpr int32_t kStyleShadowBlackout = 3;
constexpr int32_t kStyleMixed = 4;
constexpr int32_t kShadowStraight = 0;
constexpr int32_t kShadowRounded = 1;
constexpr int32_t kShadowPointed = 2;
constexpr int32_t kShadowMixed = 3;
constexpr int32_t kRotateAngle = 0;
constexpr int32_t kRotateSkew = 1;
constexpr int32_t kRotateMixed = 2;

// Flag bits of the matrix operations.
constexpr uint32_t kMatrixBookkeepingOnly = 0x1; // leave the outline alone
constexpr uint32_t kMatrixFreeze = 0x2; // Transform: make the current outline the base
constexpr uint32_t kMatrixCommit = 0x4; // keep the product in the object's matrix
constexpr uint32_t kMatrixStoreBase = 0x10; // ApplyPerspective: store the result as base
constexpr uint32_t kMatrixNoAncestors = 0x20; // do not update the ancestors' boxes

// Flag bits of GetPathList: which derived outline may stand for the object.
constexpr uint32_t kOutlineRhinestone = 0x1;
constexpr uint32_t kOutlineLattice = 0x2;
constexpr uint32_t kOutlineShadow = 0x4;
constexpr uint32_t kOutlineLineFill = 0x8;
constexpr uint32_t kOutlinePierce = 0x10;
constexpr uint32_t kOutlineDisplayed = 0x1F;

// Flag bits of ExportSvg.
constexpr uint32_t kSvgExportSkipWelded = 0x1; // a member of a weld is exported by the weld

// Flag bits of CopyAppearance (the appearance flags of Clone).
constexpr uint32_t kCopyStroke = 0x1;
constexpr uint32_t kCopyFill = 0x2;
constexpr uint32_t kCopyRhinestones = 0x4;
constexpr uint32_t kCopyLattice = 0x8;
constexpr uint32_t kCopyNames = 0x10;
constexpr uint32_t kCopyShadow = 0x20;
constexpr uint32_t kCopyStyle = 0x40;
constexpr uint32_t kCopyLayerAttributes = 0x100;
constexpr uint32_t kCopyLineFill = 0x400;
constexpr uint32_t kCopyPierce = 0x800;
constexpr uint32_t kCopyCutMaterial = 0x1000;

// Flag bits of Clone.
constexpr uint32_t kCloneGeometry = 0x1; // the outline, matrix and boxes
constexpr uint32_t kCloneKeepId = 0x2; // the copy has the source's object id

// A frame or hull box in the order min x, max x, min y, max y (document units).
struct ObjectFrameBox {
    double minX = 0.0;
    double maxX = 0.0;
    double minY = 0.0;
    double maxY = 0.0;
};

using NuboObjectList = std::vector<CZR_NuboObject*>;
using NuboOwnedObjectList = std::vector<std::unique_ptr<CZR_NuboObject>>;
// Font face name to font face name.
using FontReplacementTable = std::map<std::u16string, std::u16string>;

// The fill and stroke parts of a style holder (the default style of new objects and the like)
// that ApplyStyleRecord applies; the pointers stay the holder's.
struct NuboStyleRecord {
    int32_t fillType = kFillColor;
    COLORREF fillColor = 0;
    const CZR_NuboFillPattern* pattern = nullptr;
    const CZR_NuboGradient* gradient = nullptr;
    int32_t strokeType = kStrokeColor;
    COLORREF strokeColor = 0;
    const CZR_NuboPen* pen = nullptr;
};

// Receives the hits of the hit tests over children; the selection implements it.
class NuboHitReceiver {
public:
    // Selects the object, or with toggle flips its selected state.
    virtual void Select(CZR_NuboObject* object, bool toggle) = 0;
    virtual bool IsInSelection(const CZR_NuboObject* object) const = 0;

protected:
    ~NuboHitReceiver() = default;
};

// Program-wide state of the object class (user-interface thread only; a worker building objects
// apart sets counters of its own, below).
// The change counter: every recorded change adds one; documents compare it to know they changed.
uint32_t GetObjectChangeCounter();
void CountObjectChange();
// Back to 0: an edit or a drag resets it when it begins and reads it when it ends.
void ResetObjectChangeCounter();
// Back to a value read before: for work that only derives again what is shown already.
void RestoreObjectChangeCounter(uint32_t counted);
// The object counter: the id the next object will get (starts at 1).
int32_t PeekNextObjectId();
// Raises the object counter to atLeast; it never goes down, so ids stay unique among the objects
// that exist (the project readers after restoring ids from a file).
void RaiseNextObjectId(int32_t atLeast);
// Objects built on a worker thread for a tree that the user-interface thread assembles: while
// counters are set on a thread, the objects constructed there take their ids from them (counting
// ids up from where they stand) instead of the object counter, so that the parts built apart can
// be numbered afterwards as if they had been built one after the other (TakeObjectIds, then
// SetObjectId); and the changes counted there, read and restored there, are the counters' own,
// for the assembling thread to add to the change counter. Null sets them off.
// Each on a cache line of its own: threads count on theirs side by side.
struct alignas(64) NuboThreadObjectCounters {
    int32_t ids = 0;
    uint32_t changes = 0;
};
// Answers the counters set before.
NuboThreadObjectCounters* SetThreadObjectCounters(NuboThreadObjectCounters* counters);
// Takes count ids from the object counter; returns the first of them.
int32_t TakeObjectIds(int32_t count);
// Defaults a new object takes at construction (set from the preferences by the main window).
COLORREF GetDefaultObjectColor();
void SetDefaultObjectColor(COLORREF color);
double GetDefaultShadowSize();
void SetDefaultShadowSize(double inches);
bool GetDefaultKeepAspectRatio();
void SetDefaultKeepAspectRatio(bool keep);

class CZR_NuboObject {
public:
    CZR_NuboObject();
    CZR_NuboObject(const CZR_NuboObject&) = delete;
    CZR_NuboObject& operator=(const CZR_NuboObject&) = delete;

    // ---- The table of virtual operations, in its order -------------------------------------------
    virtual ~CZR_NuboObject();
    virtual void ReplaceFonts(const FontReplacementTable& table, uint32_t flags);
    virtual bool HasFonts() const;
    virtual void AddFont(uint32_t resourceId, bool skipIfPresent);
    virtual void RemoveFont(uint32_t resourceId);
    virtual void CollectFonts(std::vector<uint32_t>& out, bool recurse) const;
    virtual void CollectGlyphFonts(CZR_NuboFontManager* fonts, bool recurse);
    virtual long CountSubPaths(bool withChildren) const;
    virtual long CountNodes(bool withChildren) const;
    virtual long CountAnchors(bool withChildren) const;
    virtual void CollectCuttable(NuboObjectList& out);
    virtual void CollectPrintable(NuboObjectList& out);
    virtual void CollectStroked(NuboObjectList& out);
    virtual void CollectFilled(NuboObjectList& out);
    virtual void CollectImages(NuboObjectList& out);
    virtual int32_t ReservedOperationA();
    virtual CZR_NuboCutMaterialPreset* GetCutMaterialPreset() const;
    virtual bool SetCutMaterialPreset(const CZR_NuboCutMaterialPreset* preset);
    // The material preset the object's layer is cut or drawn with; an object keeps none itself.
    virtual bool SetLayerPreset(const CZR_NuboCutMaterialPreset* preset);
    virtual void SetTag(int32_t tag);
    // A new shape (flag bit 1: a new canvas object) holding a copy of the displayed outline.
    virtual std::unique_ptr<CZR_NuboObject> ConvertToShape(uint32_t flags) const;
    virtual void HidePiecesAndEmbellishments();
    virtual void BringToFront();
    virtual void BringForward();
    virtual void SendBackward();
    virtual void SendToBack();
    virtual void ClearGeometry();
    virtual void ClearDerived();
    virtual void SetModified();
    virtual bool IsContainer() const;
    virtual bool IsOutlineKind() const;
    virtual bool IsCuttable() const;
    virtual bool IsPrintable() const;
    virtual bool HasStroke() const;
    virtual bool HasFill() const;
    virtual bool HasCutOutline() const;
    virtual void ReverseSubPaths();
    virtual void CloseSubPaths();
    virtual std::unique_ptr<CZR_NuboObject> CloneBasic(bool withMatrix) const;
    virtual std::unique_ptr<CZR_NuboObject> Clone(uint32_t flags, uint32_t appearanceFlags) const;
    virtual std::unique_ptr<CZR_NuboObject> CreateSameKind() const;
    virtual void ClearDerivedIf(int32_t unused, bool clear);
    virtual void ReservedOperationB();
    virtual void CopyKindData(const CZR_NuboObject& source, int32_t value);
    virtual bool ReservedOperationC();
    virtual void ReservedOperationD();
    virtual void UpdateText();
    virtual void ApplyStyleRecord(const NuboStyleRecord& record, uint32_t flags);
    virtual int32_t GetFillColor(COLORREF& out) const;
    virtual void SetFillColor(COLORREF color);
    virtual int32_t GetFillType(int32_t& out) const;
    virtual void SetFillType(int32_t type);
    virtual int32_t GetStrokeColor(COLORREF& out) const;
    virtual void SetStrokeColor(COLORREF color);
    virtual int32_t GetStrokeType(int32_t& out) const;
    virtual void SetStrokeType(int32_t type);
    virtual int32_t GetGradient(CZR_NuboGradient*& out) const;
    // Copies the gradient (fitted to box when one is given); none deletes it and gives false.
    virtual bool SetGradient(const CZR_NuboGradient* gradient, const PathBox* box);
    virtual void SetGradientPoints(double x1, double y1, double x2, double y2);
    virtual int32_t GetPen(CZR_NuboPen*& out) const;
    virtual void SetPen(const CZR_NuboPen* pen);
    virtual int32_t GetStrokeWidth(double& out) const;
    virtual bool SetStrokeWidth(double width);
    virtual int32_t GetFillAlpha(double& out) const;
    virtual bool SetFillAlpha(double alpha);
    virtual int32_t GetStrokeAlpha(double& out) const;
    virtual bool SetStrokeAlpha(double alpha);
    virtual int32_t GetLineCap(int32_t& out) const;
    virtual void SetLineCap(int32_t cap);
    virtual int32_t GetLineJoin(int32_t& out) const;
    virtual void SetLineJoin(int32_t join);
    virtual int32_t GetMiterLimit(double& out) const;
    virtual bool SetMiterLimit(double limit);
    virtual int32_t GetCutDrawType(int32_t& out) const;
    virtual void SetCutDrawType(int32_t type);
    // In place, or with aboutLine mirrored about the vertical line at x (inches).
    virtual void FlipHorizontal(bool aboutLine, double x);
    virtual void FlipVertical(bool aboutLine, double y);
    virtual void ApplyStyle();
    virtual void SetStyle(int32_t style, bool rebuild);
    virtual int32_t GetStyle(int32_t& out) const;
    virtual bool SetShadowSize(double inches);
    virtual int32_t GetShadowSize(double& out) const;
    virtual int32_t GetShadowMiter(double& out) const;
    virtual bool SetShadowMiter(double miter);
    virtual int32_t GetShadowType(int32_t& out) const;
    virtual void SetShadowType(int32_t type, bool rebuild);
    virtual void SetParent(CZR_NuboObject* parent);
    virtual void GetPositionInParent(double& left, double& top) const;
    virtual void GetPosition(double& left, double& top) const;
    virtual bool SetPosition(double left, double top);
    virtual double GetLeft() const;
    virtual void SetLeft(double left);
    virtual void GetCenter(double& x, double& y) const;
    virtual double GetTop() const;
    virtual void SetTop(double top);
    virtual double GetWidth() const;
    virtual void SetWidth(double width);
    virtual double GetHeight() const;
    virtual void SetHeight(double height);
    virtual void GetSize(double& width, double& height) const;
    virtual bool SetSize(double width, double height);
    virtual int32_t GetRotateType() const;
    virtual void SetRotateType(int32_t type);
    virtual bool Rotate(double degrees);
    virtual bool RotateSkew(double degreesA, double degreesB);
    virtual bool GetKeepAspectRatio() const;
    virtual void SetKeepAspectRatio(bool keep);
    virtual void RemoveHoles();
    // x, y in inches; the tolerances in document units.
    virtual bool HitTestPoint(double x, double y, double toleranceX, double toleranceY) const;
    virtual CZR_NuboObject* FindHit(double x, double y, double toleranceX, double toleranceY);
    virtual bool BoxesOverlap(const CZR_NuboObject& other) const;
    virtual bool BoxContains(const CZR_NuboObject& other) const;
    virtual bool ContainsObject(CZR_NuboObject& other);
    [[nodiscard]] virtual bool ReadRecordV1(CZR_BitReader& reader, uint32_t flags);
    [[nodiscard]] virtual bool WriteRecord(CZR_BitStream& stream, uint32_t flags);
    [[nodiscard]] virtual bool ReadRecord(CZR_BitReader& reader, uint32_t flags);
    [[nodiscard]] virtual bool WriteRecordPath(CZR_BitStream& stream, uint32_t flags, uint32_t key1, uint32_t key2);
    [[nodiscard]] virtual bool ReadRecordPath(CZR_BitReader& reader, uint32_t flags, uint32_t key1, uint32_t key2);
    [[nodiscard]] virtual bool WriteRecordMatrix(CZR_BitStream& stream);
    [[nodiscard]] virtual bool ReadRecordMatrix(CZR_BitReader& reader);
    virtual void ReservedOperationE();
    virtual void ResetUnitScale();
    virtual void BakeLayer(uint32_t flags);
    virtual void Bake(uint32_t flags);
    virtual void Transform(const CZR_Matrix2D& matrix, uint32_t flags);
    virtual void SetMatrix(const CZR_Matrix2D& matrix, uint32_t flags);
    virtual void Move(double dx, double dy, uint32_t flags);
    virtual void RotateAbout(double degreesA, double degreesB, uint32_t flags);
    virtual void Scale(double sx, double sy, uint32_t flags);
    virtual void Refresh(uint32_t flags);
    virtual void ApplyPerspective(const CZR_Matrix2D& projective, uint32_t flags);
    virtual void ApplyMatrix(const CZR_Matrix2D& matrix, uint32_t flags);
    virtual void MoveFull(double dx, double dy, uint32_t flags);
    virtual void ReservedOperationF();
    virtual void ScaleFull(double sx, double sy, uint32_t flags);
    virtual void ApplyMatrixFull(const CZR_Matrix2D& matrix, uint32_t flags);
    // left, right, top, bottom in inches.
    virtual bool TestOffMedia(double left, double right, double top, double bottom, NuboObjectList& out);
    virtual void DrawImage(CZR_NuboGraphicsContext& context, uint32_t flags);
    virtual void Draw(CZR_NuboGraphicsContext& context, uint32_t flags, COLORREF firstColor, COLORREF secondColor);
    // Draws the object scaled to fit, centred, into the pixel rectangle.
    virtual void DrawFitted(CZR_NuboGraphicsContext& context, const RECT& rect, uint32_t flags, COLORREF firstColor,
                            COLORREF secondColor);
    virtual void DrawNode(CZR_NuboPathNode* node, CZR_NuboGraphicsContext& context, COLORREF color, uint32_t flags);
    // Builds one sub-path and strokes it with the current settings.
    virtual void StrokeSubPath(CZR_NuboGraphicsContext& context, const CZR_NuboSubPath& subPath);
    // The Bezier control points of the node, each with a line to its node.
    virtual void DrawControlHandles(CZR_NuboGraphicsContext& context, CZR_NuboPathNode* node);
    virtual void SetRecordScaleX(double x);
    virtual void SetRecordScaleY(double y);
    virtual void Freeze();
    virtual void RefreshBounds(bool recomputePaths);
    virtual void CopyBoundsFromPath();
    virtual void UpdateTextOnPath();
    // Puts newChild in oldChild's place. On success newChild is taken and the old child is handed
    // back; on failure (either is none, oldChild is not a child) newChild stays the caller's.
    virtual std::unique_ptr<CZR_NuboObject> ReplaceChild(CZR_NuboObject* oldChild,
                                                         std::unique_ptr<CZR_NuboObject>& newChild);
    virtual bool AddChild(std::unique_ptr<CZR_NuboObject> child);
    // Takes the child; an object that is already a child stays where it is (true, no change).
    virtual bool InsertChild(std::unique_ptr<CZR_NuboObject> child, long index);
    // Takes the object out of its parent's list and hands it to the caller (none without a parent).
    virtual std::unique_ptr<CZR_NuboObject> Detach();
    // Takes a child out: deleted with deleteChild, otherwise handed back (its ancestors' transform
    // moved into its own geometry). indexOut receives its former index.
    virtual std::unique_ptr<CZR_NuboObject> RemoveChild(CZR_NuboObject* child, bool deleteChild,
                                                        long* indexOut = nullptr);
    virtual NuboOwnedObjectList RemoveAllChildren(bool deleteChildren);
    // Hands every child out exactly as it is (no transform is moved into it), for a caller that
    // puts the children back under a parent of the same transform.
    NuboOwnedObjectList ReleaseChildren();
    // Deletes the listed objects that are children here, in one pass over the children (others in
    // the list are ignored). The boxes end as they would after RemoveChild of each in the list's
    // order, deleting it. The number deleted.
    virtual size_t DeleteChildren(const NuboObjectList& doomed);
    virtual void DeleteEmptyContainers(bool deleteThem);
    virtual long IndexOfChild(const CZR_NuboObject* child) const;
    virtual CZR_NuboObject* GetChild(long index) const;
    virtual CZR_NuboObject* FindChildById(int32_t id, long* indexOut) const;
    virtual long FindChildIndex(const CZR_NuboObject* child) const;
    virtual bool IsHitTestable() const;
    virtual bool HitTestOutline(double x, double y, uint32_t flags);
    virtual int32_t HitTestHandle(double x, double y);
    virtual void SaveMatrix();
    virtual void RestoreMatrix();
    virtual void PushDownMatrix();
    virtual void TransformPoints(const std::vector<CZR_NuboSubPath*>& lists);
    virtual void ApplyMatrixOf(const CZR_NuboObject& other, bool recurse);
    virtual void PushDownMatrixLeaf();
    virtual void PushDownMatrixToChildren();
    virtual void ApplyMatrixChain(const CZR_Matrix2D& matrix);
    virtual void RefreshLayer();
    virtual void ReservedOperationG();
    virtual void SetRotateCenter(double x, double y);
    virtual int32_t GetRotateCenter(double& x, double& y) const;
    virtual bool IsSelected() const;
    virtual void SetSelected(bool selected, bool recurse);
    virtual bool IsVisible() const;
    virtual void SetVisible(bool visible);
    virtual void ToggleVisible();
    virtual void SetLocked(bool locked);
    virtual void ToggleLocked();
    virtual int32_t GetClipMode(int32_t& out) const;
    virtual void SetClipMode(int32_t mode);
    virtual int32_t GetWeld(bool& out) const;
    virtual void SetWeld(bool weld);
    virtual int32_t GetTool(int32_t& out) const;
    virtual void SetTool(int32_t tool);
    virtual long CountDisplayNodes() const;
    virtual long CountDisplayAnchors() const;
    virtual CZR_NuboLineStyle* GetLineStyle() const;
    virtual void SetLineStyle(CZR_NuboLineStyle* style, bool build);
    virtual bool HasDashPattern() const;
    // With a list, a second new dash object is appended to it.
    virtual bool RebuildDash(NuboOwnedObjectList* list);
    // With handOver the object forgets its dash object and the caller owns it.
    virtual CZR_NuboObject* GetDash(bool handOver = false);
    virtual bool HasRhinestones() const;
    virtual bool SetRhinestoneSettings(const CZR_NuboRhinestoneSettings* settings, bool build);
    virtual CZR_NuboRhinestoneSettings* GetRhinestoneSettings() const;
    virtual bool RebuildRhinestones();
    virtual bool SetLatticeSettings(const CZR_NuboLatticeSettings* settings, bool build);
    virtual CZR_NuboLatticeSettings* GetLatticeSettings() const;
    virtual bool RebuildLattice();
    virtual bool SetLineFillSettings(const CZR_NuboLineFillSettings* settings, bool build);
    virtual CZR_NuboLineFillSettings* GetLineFillSettings() const;
    virtual bool RebuildLineFill();
    virtual bool SetPierceSettings(const CZR_NuboPierceSettings* settings, bool build);
    virtual CZR_NuboPierceSettings* GetPierceSettings() const;
    virtual bool RebuildPierce();
    virtual void RebuildEffects();
    virtual void RemoveEffects(uint32_t flags);
    virtual bool HasEffects() const;
    virtual bool SetFillPattern(const CZR_NuboFillPattern* pattern);
    virtual int32_t GetFillPattern(CZR_NuboFillPattern*& out) const;
    virtual CZR_NuboObject* GetPatternObject() const;
    virtual CZR_NuboObject* GetClipChild() const;
    // Only inside the user's private temporary folder; false anywhere else.
    [[nodiscard]] virtual bool DumpMatrix(const FilePath& path) const;
    virtual int32_t CollectExportItems(SvgExportItemList& items, uint32_t options);
    [[nodiscard]] virtual bool ExportSubPathSvg(const std::vector<CZR_NuboPathNode*>& nodes, SvgExportItemList& out,
                                                double resolution);
    [[nodiscard]] virtual bool ExportSvg(CZR_SvgDocument* document, SvgExportItemList* out, uint32_t options);
    virtual bool ConvertStonesA();
    virtual bool ConvertStonesB();
    // Appends one sub-path, in printer units, to the commands.
    virtual void AddSubPathToPrintCommands(CZR_NuboPrintCommands& commands, const CZR_NuboSubPath& subPath);
    // Appends the print steps of a printable object: its closed sub-paths filled, then its open
    // ones stroked.
    virtual void MakePrintCommands(std::vector<std::unique_ptr<CZR_NuboPrintCommands>>& out);
    virtual void AddCutPaths(CZR_NuboPathListReference& out);
    virtual void DrawFillImage(CZR_NuboGraphicsContext& context, uint32_t flags);
    virtual void ReservedOperationH();
    virtual void ReservedOperationI();
    virtual void PushDownMatrixDone();
    virtual void FreezeTree(const CZR_Matrix2D& matrix, uint32_t flags);
    virtual std::unique_ptr<CZR_NuboObject> CollectOutlines(uint32_t flags) const;
    // The visual box in inches; false and an all-zero box when there is none.
    virtual bool GetBoundsInches(PathBox& box);
    // Widens box (document units) by the visual extent; false in the base.
    virtual bool GetVisualBounds(PathBox& box);
    virtual void RecomputeBoundsChain();
    virtual void UpdateBounds();
    virtual void UpdateBoundsFromChildren();
    virtual void UpdateParentBounds();
    virtual void UpdateAncestorBounds();
    virtual void SetBoundsFromPathList(const CZR_NuboPathList& list);
    // x, y, width, height in inches; a negative width or height extends the other way.
    virtual bool IsInRect(double x, double y, double width, double height, bool contained) const;
    virtual bool HitTestLasso(CZR_NuboSubPath& lasso, bool contained);
    virtual bool OverlapsSubPath(const CZR_NuboSubPath& subPath);
    virtual void GetFrameBounds(ObjectFrameBox& out) const;
    virtual void ComputeFrameBounds(double a, double b);
    virtual void DrawFrame(CZR_NuboGraphicsContext& context, uint32_t flags);
    virtual void ComputeChildFrameBounds(const CZR_Matrix2D& matrix);
    // rect in pixels at 96 per inch.
    virtual void DrawThumbnail(CZR_NuboGraphicsContext& context, const RECT& rect, COLORREF firstColor,
                               COLORREF secondColor, uint32_t flags);
    virtual void ReservedOperationJ();
    virtual void ReservedOperationK();
    virtual void CopyAppearance(CZR_NuboObject& target, uint32_t flags) const;
    virtual void CopyStyleTo(CZR_NuboObject& target) const;
    virtual void CopyEffectSettingsTo(CZR_NuboObject& holder) const;
    virtual void CopyToolTo(CZR_NuboObject& holder) const;
    virtual void CollectVisible(NuboObjectList& out, uint32_t flags);
    virtual void CollectVisibleAll(NuboObjectList& out);
    virtual void GetPreMatrix(CZR_Matrix2D& out) const;
    [[nodiscard]] virtual bool ReadRecordAppearance(CZR_BitReader& reader);
    virtual void BuildSteppedShadow();
    virtual void BuildShadow();
    virtual void ApplyBlackout(bool onShadow);
    virtual double GetShadowSizeUnits() const;
    virtual void OnPointMapped(double x, double y);
    virtual void RelocateNodes(bool flip, double dx, double dy, double height);

    // ---- Non-virtual operations ------------------------------------------------------------------
    // The outline chosen by the kOutline* flags: a derived object's, the shadow's, or the own one.
    CZR_NuboPathList* GetPathList(uint32_t flags);
    const CZR_NuboPathList* GetPathList(uint32_t flags) const;
    // The own outline.
    CZR_NuboPathList& OwnPathList() { return m_pathList; }
    const CZR_NuboPathList& OwnPathList() const { return m_pathList; }
    // The outline chosen by the style alone (the shadow's for the shadow styles).
    CZR_NuboPathList* GetStylePathList();
    const CZR_NuboPathList* GetStylePathList() const;

    // M(parent) × M(grandparent) × … ; the identity for a detached object.
    CZR_Matrix2D GetParentMatrix() const;
    // matrix := matrix × M(topmost ancestor) × … × M(parent) × M(object).
    static void AccumulateMatrixTopDown(const CZR_NuboObject* object, CZR_Matrix2D& matrix);
    void SetChangeMarkRecursive(int32_t mark);
    // Union of the objects' curve boxes in inches, empty boxes skipped. False and an all-zero box
    // for an empty list or one whose boxes are all empty.
    static bool GetObjectsBounds(const NuboObjectList& objects, PathBox& box);
    static CZR_Matrix2D MultiplyMatrix3x3(const CZR_Matrix2D& a, const CZR_Matrix2D& b);
    static bool IsBoxEmpty(const PathBox& box) { return box.IsZero(); }
    // The mask of the child count in an object record (the container classes read the count).
    static uint32_t RecordChildCountMask(uint32_t key1, uint32_t flags);

    CZR_NuboObject* GetLayerObject();
    CZR_NuboObject* GetContainingLayer();
    CZR_NuboObject* GetPreviousSibling() const;
    int32_t GetDepth() const;
    void SetLayerColor(COLORREF color);
    void SetExpanded(bool expanded);
    void SetPageRecursive(CZR_NuboPage* page);
    bool IsGroupKind() const;
    // Merges ids into the font list, sorted without duplicates; the new count.
    long AddFonts(const std::vector<uint32_t>& ids);
    // The 26 x 26 unit thumbnail at deviceScale pixels a unit each way (a HiDPI list's), redrawn
    // when stale or made at another scale; none when no surface can be made.
    CZR_NuboGraphicsContext* GetLayerThumbnail(int deviceScale = 1);
    // The thumbnail as last drawn, stale or not, without drawing it; null when none was drawn at
    // full size.
    CZR_NuboGraphicsContext* PeekLayerThumbnail();
    void GetTextOnPathParts(CZR_NuboObject*& text, CZR_NuboObject*& other) const;
    // Flag 1: skip hidden leaves; flag 2: skip locked ones.
    void CollectLeaves(NuboObjectList& out, uint32_t flags);
    // Depth-first pre-order search of the descendants (not the object itself).
    CZR_NuboObject* FindById(int32_t id) const;

    static CZR_NuboObject* HitTestVisibleChildren(CZR_NuboObject* container, double x, double y, double toleranceX,
                                                  double toleranceY, uint32_t flags, NuboHitReceiver* selection);
    static CZR_NuboObject* HitTestChildren(CZR_NuboObject* container, double x, double y, double toleranceX,
                                           double toleranceY, uint32_t flags, NuboHitReceiver* selection);
    static long HitTestSegmentChildren(CZR_NuboObject* container, double x1, double y1, double x2, double y2,
                                       NuboHitReceiver* selection);
    static long HitTestLassoChildren(CZR_NuboObject* container, CZR_NuboSubPath& lasso, uint32_t flags,
                                     NuboHitReceiver* selection);
    static long HitTestRectChildren(CZR_NuboObject* container, double x, double y, double width, double height,
                                    uint32_t flags, NuboHitReceiver* selection);
    static long HitTestRectCutChildren(CZR_NuboObject* container, double x, double y, double width, double height,
                                       uint32_t flags, NuboHitReceiver* selection);
    // Even-odd rule over the polygon (x, y pairs).
    static bool PointInPolygon(const std::vector<PointD>& polygon, double x, double y);
    // Queries on the style outline at (x, y) in inches, distances in document units; the blackout
    // styles leave holes out. The nearest anchor within tolerance; none for a locked object.
    CZR_NuboPathNode* FindNodeAt(double x, double y, double tolerance);
    // Whether the outline passes within 4 units (5 with flag 2).
    bool HitTestDisplayedOutline(double x, double y, uint32_t flags);
    // Whether a segment lies within tolerance (CZR_NuboPathList::HitTest flags); its anchors go to hit.
    bool FindSegmentAt(double x, double y, double tolerance, uint32_t flags, CZR_NuboPathHit* hit);
    // The nearest segment (CZR_NuboPathList::NearestSegment); false for a locked object.
    bool FindNearestPoint(double x, double y, double tolerance, uint32_t flags, CZR_NuboPathHit& hit, double* distance);

    // Moves every node of the object and its descendants by (-left, -top); with flip, y becomes
    // bottom - (y - top) instead, turning a y-up drawing within the box y-down. Both coordinate
    // pairs are set and the boxes recomputed. right is only handed down to the children.
    void MoveAndFlip(double left, double right, double top, double bottom, bool flip);
    bool HasSingleSubPath() const;
    long CloseOutlines();
    // Makes a path object that stands in for the outline (the path a text is laid along). False
    // unless the displayed outline has exactly one sub-path.
    bool MakeOutlineReplacement(bool replace);
    // Keeps object (owned) for the output pass item key; none removes the entry; no key empties all.
    void SetReplacement(std::unique_ptr<CZR_NuboObject> object, const void* key);
    // The object that stands for this one in an output pass, or none when it is not output alone.
    CZR_NuboObject* GetWeldedObject(uint32_t flags, const void* key, const void* fallbackKey = nullptr);
    void SetWeldResult(CZR_NuboObject* result)
    {
        if (result || m_extras)
            MutableExtra().weldResult = result;
    }
    void SetWeldRepresentative(CZR_NuboObject* representative)
    {
        if (representative || m_extras)
            MutableExtra().weldRepresentative = representative;
    }
    void SetOffMediaReplacement(CZR_NuboObject* replacement)
    {
        if (replacement || m_extras)
            MutableExtra().offMediaReplacement = replacement;
    }
    // Cut preparation forgets the last preparation's off-media state before a new one.
    void ClearOffMedia() { m_offMedia = false; }
    // The sub-paths that are cut for object, as references into its (or its derived objects')
    // path lists; the list is emptied first.
    static void BuildOutputPathList(CZR_NuboObject* object, CZR_NuboPathListReference& list);
    // Inserts an anchor into the segment from anchor p to the next anchor q at the point nearest
    // to (x, y) in inches, splitting a curve there; false without q or when p is not in a sub-path.
    bool InsertNodeAt(CZR_NuboPathNode* p, double x, double y, CZR_NuboPathNode* q);
    // Passes a cut material preset replacement down the tree; no object holds a preset.
    void ReplaceCutMaterialPreset(const CZR_NuboCutMaterialPreset* from, const CZR_NuboCutMaterialPreset* to);

    // ---- Field access ----------------------------------------------------------------------------
    int32_t GetKind() const { return m_kind; }
    int32_t GetObjectId() const { return m_objectId; }
    void SetObjectId(int32_t id) { m_objectId = id; }
    CZR_NuboObject* GetParent() const { return m_parent; }
    CZR_NuboPage* GetPage() const { return m_page; }
    const NuboOwnedObjectList& GetChildren() const { return m_children; }
    size_t GetChildCount() const { return m_children.size(); }
    const CZR_Matrix2D& GetMatrix() const { return m_matrix; }
    const CZR_Matrix2D& GetSavedMatrix() const { return Extra().savedMatrix; }
    const PathBox& GetCurveBox() const { return m_curveBox; }
    const PathBox& GetAnchorBox() const { return m_anchorBox; }
    const WideStringBuffer& GetName() const { return m_name; }
    void SetName(const WideStringBuffer& name) { m_name = name; }
    // The same from a text, into the name's own array (importers name objects by the hundred
    // thousand; a buffer in between would cost two more allocations each).
    void SetNameText(const char16_t* text) { m_name.Assign(text); }
    const WideStringBuffer& GetLibrary() const { return m_library; }
    void SetLibrary(const WideStringBuffer& library) { m_library = library; }
    const std::vector<uint32_t>& GetFonts() const { return Extra().fonts; }
    bool IsLocked() const { return m_locked; }
    bool IsExpanded() const { return m_expanded; }
    bool IsOffMedia() const { return m_offMedia; }
    COLORREF GetLayerColor() const { return m_layerColor; }
    bool IsThumbnailStale() const { return m_thumbnailStale; }
    int32_t GetChangeMark() const { return m_changeMark; }
    int32_t GetOrderNumber() const { return m_orderNumber; }
    void SetOrderNumber(int32_t number) { m_orderNumber = number; }
    bool IsPermanentGroup() const { return m_permGroup; }
    void SetPermanentGroup(bool permanent) { m_permGroup = permanent; }
    CZR_NuboObject* GetOwner() const { return m_owner; }
    void SetOwner(CZR_NuboObject* owner) { m_owner = owner; }
    // A container with nothing drawn in it: no members (a text whose letters were all deleted),
    // or only such containers. Moving, turning or mirroring it changes nothing a user sees.
    bool HoldsNothing() const;
    // What sizing and turning the object's box keeps (Keep Proportions, the turn type), given to
    // a copy of it.
    void CopySizingTo(CZR_NuboObject& copy) const
    {
        copy.m_keepAspectRatio = m_keepAspectRatio;
        copy.m_rotateType = m_rotateType;
    }
    CZR_NuboObject* GetGuidePath() const { return m_guidePath; }
    void SetGuidePath(CZR_NuboObject* path) { m_guidePath = path; }
    CZR_NuboObject* GetShadowObject() const { return Extra().shadowObject.get(); }
    // Drops the shadow outline and builds it again for the current style and shadow values: for
    // whoever replaces the outline the shadow was grown from.
    void RebuildShadowOutline();
    // Grows a shown shadow again after an edit of the outline it was grown from.
    void RegrowShadow();
    CZR_NuboObject* GetOutlineReplacement() const { return Extra().outlineReplacement.get(); }
    CZR_NuboObject* GetRhinestoneObject() const { return Extra().rhinestoneObject.get(); }
    CZR_NuboObject* GetLatticeObject() const { return Extra().latticeObject.get(); }
    CZR_NuboObject* GetLineFillObject() const { return Extra().lineFillObject.get(); }
    CZR_NuboObject* GetPierceObject() const { return Extra().pierceObject.get(); }
    const CZR_Matrix2D& GetPreMatrixField() const { return Extra().preMatrix; }
    void SetPreMatrix(const CZR_Matrix2D& matrix) { MutableExtra().preMatrix = matrix; }
    void SetMidMatrix(const CZR_Matrix2D& matrix) { MutableExtra().midMatrix = matrix; }
    void SetPostMatrix(const CZR_Matrix2D& matrix) { MutableExtra().postMatrix = matrix; }
    void SetGlyphMatrix(const CZR_Matrix2D& matrix) { MutableExtra().glyphMatrix = matrix; }
    double GetRecordScaleX() const { return m_recordScaleX; }
    double GetRecordScaleY() const { return m_recordScaleY; }
    const ObjectFrameBox& GetHullBox() const { return m_hullBox; }

protected:
    // Tells the object about changes of its own path list.
    class PathOwnerLink final : public PathListOwner {
    public:
        explicit PathOwnerLink(CZR_NuboObject* object) : m_object(object) {}
        void SetBoundsFromPath() override;
        void RefreshTextOnPath() override;
        int GetStrokeColor(uint32_t& colour) override;

    private:
        CZR_NuboObject* m_object;
    };

    // Copies the boxes of the style outline into the object.
    void CopyBoxesFromStyleOutline();
    // Moves the object within its parent's list, counting a change when it moved.
    void MoveWithinParent(bool toEnd, bool oneStep);
    // What most objects never set, kept apart so that a plain shape stays small: allocated the
    // first time something is stored in it (MutableExtra), read through Extra(), which answers the
    // defaults (identity matrices, empty lists, no objects) while there is none.
    struct Extras {
        Extras();
        ~Extras();
        Extras(const Extras&) = delete;
        Extras& operator=(const Extras&) = delete;

        CZR_Matrix2D preMatrix;
        CZR_Matrix2D midMatrix;
        CZR_Matrix2D glyphMatrix;
        CZR_Matrix2D postMatrix;
        CZR_Matrix2D savedMatrix;
        CZR_Matrix2D frameMatrix;
        ObjectFrameBox frameBox;
        std::vector<uint32_t> fonts;
        std::unique_ptr<CZR_NuboObject> patternObject;
        std::unique_ptr<CZR_NuboGraphicsContext> thumbnail;
        std::unique_ptr<CZR_NuboRhinestoneSettings> rhinestoneSettings;
        std::unique_ptr<CZR_NuboLatticeSettings> latticeSettings;
        std::unique_ptr<CZR_NuboLineFillSettings> lineFillSettings;
        std::unique_ptr<CZR_NuboPierceSettings> pierceSettings;
        std::unique_ptr<CZR_NuboObject> shadowObject;
        // The distance the shadow was grown by, so a change of it can be told from a move.
        double shadowDistance = 0.0;
        std::unique_ptr<CZR_NuboObject> outlineReplacement;
        std::unique_ptr<CZR_NuboObject> dashObject;
        std::unique_ptr<CZR_NuboObject> rhinestoneObject;
        std::unique_ptr<CZR_NuboObject> latticeObject;
        std::unique_ptr<CZR_NuboObject> lineFillObject;
        std::unique_ptr<CZR_NuboObject> pierceObject;
        CZR_NuboObject* weldResult = nullptr;
        CZR_NuboObject* weldRepresentative = nullptr;
        CZR_NuboObject* offMediaReplacement = nullptr;
        std::map<const void*, std::unique_ptr<CZR_NuboObject>> replacements;
    };
    const Extras& Extra() const { return m_extras ? *m_extras : DefaultExtras(); }
    Extras& MutableExtra()
    {
        if (!m_extras)
            m_extras = std::make_unique<Extras>();
        return *m_extras;
    }
    // Copies the font list into target, as an assignment would.
    void CopyFontsTo(CZR_NuboObject& target) const
    {
        if (m_extras || target.m_extras)
            target.MutableExtra().fonts = Extra().fonts;
    }
    // Back to identity for the pre, mid, glyph and post matrices (nothing to do without extras).
    void ResetSideMatrices();

    // Ordered by size so that no padding is left between the fields.
    double m_shadowMiter = 1.0;
    double m_fillAlpha = 1.0;
    double m_strokeAlpha = 1.0;
    double m_strokeWidth = 1.0;
    double m_strokeMiter = 10.0;
    double m_rotateCenterX = 0.0;
    double m_rotateCenterY = 0.0;
    double m_recordScaleX = 1.0;
    double m_recordScaleY = 1.0;
    double m_recordScaleUnitsX = 1.0;
    double m_recordScaleUnitsY = 1.0;
    double m_scalePerUnit = 1.0;
    double m_shadowSize = 0.05;
    std::unique_ptr<CZR_NuboPen> m_pen;
    std::unique_ptr<CZR_NuboGradient> m_gradient;
    WideStringBuffer m_name;
    WideStringBuffer m_library;
    PathOwnerLink m_pathOwner{this};
    CZR_NuboPathList m_pathList{&m_pathOwner};
    PathBox m_curveBox;
    PathBox m_anchorBox;
    CZR_Matrix2D m_matrix;
    ObjectFrameBox m_hullBox;
    NuboOwnedObjectList m_children;
    std::unique_ptr<Extras> m_extras;
    CZR_NuboPage* m_page = nullptr;
    CZR_NuboLineStyle* m_lineStyle = nullptr;
    CZR_NuboObject* m_parent = nullptr;
    CZR_NuboObject* m_owner = nullptr;
    CZR_NuboObject* m_guidePath = nullptr;
    CZR_NuboObject* m_clipChild = nullptr;
    int32_t m_changeMark = 0;
    int32_t m_kind = kObjectKindNone;
    int32_t m_style = kStyleNormal;
    int32_t m_shadowType = kShadowRounded;
    int32_t m_fillType = kFillColor;
    int32_t m_strokeType = kStrokeColor;
    int32_t m_cutDrawType = kCutDrawCut;
    COLORREF m_fillColor = 0;
    COLORREF m_strokeColor = 0;
    int32_t m_strokeCap = 0;
    int32_t m_strokeJoin = 0;
    int32_t m_rotateType = kRotateAngle;
    int32_t m_tag = 0;
    int32_t m_tool = 0;
    COLORREF m_layerColor = 0;
    int32_t m_orderNumber = 0;
    int32_t m_clip = 0;
    int32_t m_objectId = 0;
    bool m_keepAspectRatio = false;
    bool m_selected = false;
    bool m_visible = true;
    bool m_locked = false;
    bool m_weld = false;
    bool m_offMedia = false;
    bool m_expanded = false;
    bool m_thumbnailStale = true;
    bool m_permGroup = false;

private:
    static const Extras& DefaultExtras();
    void MoveAndFlipNodes(double left, double top, double bottom, bool flip);
};
