#pragma once
// Project files: one UTF-8 XML file per project, in five versions. CZR_NuboZorp is the base of the
// five version classes; it holds the read/write state of one file and the table of element
// operations, each named after the element it reads or writes. The base answers every element
// operation with its empty behaviour (false for a reader, nothing for a writer); each version class
// overrides the operations of the elements its files carry.
//
// The frame of every file written:
//   <xml version="1.0" encoding="UTF-8">
//   <nubovant version_major="4" version_minor="57" product="vinkorapro">
//   <project_notes .../>  <preview data="..." />  <project_help .../>   (each when asked for)
//   the data element: nubo2_data, nubo3_data, nubo4_data or nubo5_data, holding the pages
//   </nubovant>
//   </xml>
// The version is told by the class (chosen from the file's extension) and the data element's
// name; the root's numbers are always 4 and 57.
//
// A version object serves one file and is then destroyed. Used on the user-interface thread only.

#include "core/WideStringBuffer.h"
#include "project/NuboZorpContext.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CZR_Image;
class CZR_Matrix2D;
class CZR_NuboCutMaterialPreset;
class CZR_NuboDocument;
class CZR_NuboFillPattern;
class CZR_NuboGradient;
class CZR_NuboLatticeSettings;
class CZR_NuboLineFillSettings;
class CZR_NuboObject;
class CZR_NuboObjectImage;
class CZR_NuboPage;
class CZR_NuboPierceSettings;
class CZR_NuboProjectInfo;
class CZR_NuboRhinestoneSettings;
class CZR_NuboSubPath;
struct MaskParts;
class CZR_NuboTileLayout;
class CZR_XmlWriter;
class FilePath;
class WideStringBuffer;
class XmlValue;

// Error codes of a version object after a failed read or write.
constexpr int32_t kZorpErrorNone = 0;
constexpr int32_t kZorpErrorUnreadable = 1; // not opened, not parsed, no top element or refused
constexpr int32_t kZorpErrorThumbnail = 5; // the thumbnail was left out; the file was written
constexpr int32_t kZorpErrorCreate = 6; // the project file could not be written
constexpr int32_t kZorpErrorUnwritable = 7; // the document holds what this version cannot write

// Flags of WriteFile.
constexpr uint32_t kZorpSaveThumbnail = 1;
constexpr uint32_t kZorpSaveWithoutNotes = 2; // notes and help left out
constexpr uint32_t kZorpSaveWithoutThumbnail = 4;
constexpr uint32_t kZorpSaveImageVariant = 8; // version 5 only
// The save command's modes.
constexpr uint32_t kZorpSaveModeFull = 1;
constexpr uint32_t kZorpSaveModeNoThumbnail = 5;
constexpr uint32_t kZorpSaveModeBare = 7;

// Flags of ReadFile.
constexpr uint32_t kZorpOpenImport = 1;
constexpr uint32_t kZorpOpenAppend = 2;
constexpr uint32_t kZorpOpenUndoSnapshot = 4;
constexpr uint32_t kZorpOpenReplaceEmptyPage = 8; // with kZorpOpenImport

// The attributes of a layer or layer folder element of the layer form.
struct CZR_NuboLayerProperties {
    WideStringBuffer name;
    uint32_t color = 0;
    uint8_t selected = 0;
    uint8_t visible = 1;
    uint8_t locked = 0;
    uint8_t expanded = 0;
};

class CZR_NuboZorp {
public:
    // The largest number of guides and of tiles one page takes from a file.
    static constexpr size_t kMostGuides = 10000;
    static constexpr size_t kMostTiles = 1000000;

    CZR_NuboZorp();
    CZR_NuboZorp(const CZR_NuboZorp&) = delete;
    CZR_NuboZorp& operator=(const CZR_NuboZorp&) = delete;

    // ---- The table of virtual operations, in its order ---------------------------------------------
    virtual ~CZR_NuboZorp();
    // Whether the file starts a nubovant element; its version numbers are kept. Reads only the
    // file's head.
    virtual bool ProbeFile(const FilePath& path);
    virtual bool ReadFile(const FilePath& path, CZR_NuboDocument* document, uint32_t flags);
    // The thumbnail stored in the file, decoded.
    virtual bool ReadPreview(const FilePath& path, CZR_Image& image);
    // The help of the file into info, and for display into folder.
    virtual bool ReadHelp(const FilePath& path, const FilePath& folder, CZR_NuboProjectInfo& info);
    virtual bool WriteFile(const FilePath& path, CZR_NuboDocument* document, uint32_t flags);
    // The streaming handlers of ProbeFile: attributes alternate names and values, ended by none.
    virtual void CheckRootElement(const char* name, const char** attributes);
    virtual void OnEndElement(const char* name);
    virtual void WriteFont(CZR_NuboObject& glyph, CZR_XmlWriter& writer);
    virtual bool ReadFont(CZR_NuboObject& glyph, const XmlValue& element);
    virtual void WriteProjectNotes(const CZR_NuboProjectInfo& info, CZR_XmlWriter& writer);
    virtual bool ReadProjectNotes(CZR_NuboProjectInfo& info, const XmlValue& element);
    virtual void WriteProjectHelp(const CZR_NuboProjectInfo& info, CZR_XmlWriter& writer);
    virtual bool ReadProjectHelp(CZR_NuboProjectInfo& info, const XmlValue& element);
    virtual void WriteProjectData(CZR_NuboDocument& document, CZR_XmlWriter& writer);
    virtual bool ReadProjectData(CZR_NuboDocument& document, const XmlValue& element);
    virtual bool ReadPages(CZR_NuboDocument& document, const XmlValue& element);
    // False, writing nothing, when the page holds what this version cannot write.
    virtual bool WritePage(CZR_NuboPage& page, CZR_XmlWriter& writer);
    virtual void WriteSelection(const CZR_NuboPage& page, CZR_XmlWriter& writer);
    virtual bool ReadPage(CZR_NuboPage& page, const XmlValue& element);
    virtual bool ReadSelection(CZR_NuboPage& page, const XmlValue& element);
    virtual bool ReadLayers(CZR_NuboPage& page, const XmlValue& element);
    virtual bool ReadObjects(CZR_NuboObject& parent, const XmlValue& element);
    virtual bool ReadObject(CZR_NuboObject& object, const XmlValue& element);
    virtual std::unique_ptr<CZR_NuboObject> CreateObjectFromElement(const WideStringBuffer& name,
                                                                    const XmlValue& element);
    virtual void WriteObject(CZR_NuboObject& object, CZR_XmlWriter& writer);
    virtual void WriteObjectElement(CZR_NuboObject& object, CZR_XmlWriter& writer);
    virtual bool ReadObjectElement(CZR_NuboObject& object, const XmlValue& element);
    virtual void WriteGroup(CZR_NuboObject& group, CZR_XmlWriter& writer);
    virtual bool ReadGroup(CZR_NuboObject& group, const XmlValue& element);
    virtual void ReadGroupMemberId(CZR_NuboObject& group, const XmlValue& element);
    virtual void WriteShape(CZR_NuboObject& shape, CZR_XmlWriter& writer);
    virtual bool ReadShape(CZR_NuboObject& shape, const XmlValue& element);
    virtual void WriteGlyph(CZR_NuboObject& glyph, CZR_XmlWriter& writer);
    virtual bool ReadGlyph(CZR_NuboObject& glyph, const XmlValue& element);
    virtual bool ReadMatrix(CZR_Matrix2D& matrix, const XmlValue& element);
    // The arc placement matrix of an arched glyph, and a text element's own matrix (nine cells of
    // -1 read as the identity there).
    virtual bool ReadTransformPathr(CZR_Matrix2D& matrix, const XmlValue& element);
    virtual bool ReadTransformMatrix(CZR_Matrix2D& matrix, const XmlValue& element);
    virtual bool ReadHiliteBox(CZR_NuboObject& box, const XmlValue& element);
    virtual void WriteGroupText(CZR_NuboObject& text, CZR_XmlWriter& writer);
    virtual bool ReadGroupText(CZR_NuboObject& text, const XmlValue& element);
    virtual void WriteGroupPath(CZR_NuboObject& groupPath, CZR_XmlWriter& writer);
    virtual bool ReadGroupPath(CZR_NuboObject& groupPath, const XmlValue& element);
    virtual void WriteImage(CZR_NuboObject& image, CZR_XmlWriter& writer);
    virtual bool ReadImage(CZR_NuboObject& image, const XmlValue& element);
    virtual bool ReadImageData(CZR_NuboObject& image, const XmlValue& element);
    virtual void WriteObjectAttributes(CZR_NuboObject& object, CZR_XmlWriter& writer);
    virtual bool ReadObjectAttributes(CZR_NuboObject& object, const XmlValue& element);
    virtual void WriteLayerAttributes(CZR_NuboObject& object, CZR_XmlWriter& writer);
    virtual bool ReadLayerAttributes(CZR_NuboObject& object, const XmlValue& element);
    virtual void WriteTransform(CZR_NuboObject& object, CZR_XmlWriter& writer);
    virtual bool ReadTransform(CZR_NuboObject& object, const XmlValue& element);
    virtual void WritePathList(CZR_NuboObject& object, CZR_XmlWriter& writer);
    virtual bool ReadPathList(CZR_NuboObject& object, const XmlValue& element);
    virtual bool ReadPath(CZR_NuboObject& object, const XmlValue& element);
    virtual bool ReadPathPoints(CZR_NuboObject& object, const XmlValue& element);
    virtual void WriteRhinestone(CZR_NuboObject& object, CZR_XmlWriter& writer);
    virtual bool ReadRhinestone(CZR_NuboRhinestoneSettings& settings, const XmlValue& element);
    virtual void WriteLattice(CZR_NuboObject& object, CZR_XmlWriter& writer);
    virtual bool ReadLattice(CZR_NuboLatticeSettings& settings, const XmlValue& element);
    virtual void WriteLinefill(CZR_NuboObject& object, CZR_XmlWriter& writer);
    virtual bool ReadLinefill(CZR_NuboLineFillSettings& settings, const XmlValue& element);
    virtual void WritePierce(CZR_NuboObject& object, CZR_XmlWriter& writer);
    virtual bool ReadPierce(CZR_NuboPierceSettings& settings, const XmlValue& element);
    virtual void WritePatternFill(CZR_NuboObject& object, CZR_XmlWriter& writer);
    virtual bool ReadPatternFill(CZR_NuboFillPattern& pattern, const XmlValue& element);
    virtual bool ReadPatternFillImage(CZR_NuboFillPattern& pattern, const XmlValue& element);
    virtual void WriteGradientFill(CZR_NuboObject& object, CZR_XmlWriter& writer);
    virtual bool ReadGradientFill(CZR_NuboGradient& gradient, const XmlValue& element);
    virtual void WriteCmpreset(CZR_NuboObject& object, CZR_XmlWriter& writer);
    virtual bool ReadCmpreset(CZR_NuboCutMaterialPreset& preset, const XmlValue& element);

    // Whether this version writes the object tree of a page; a page holding objects is written
    // only by a version that does.
    virtual bool CanWriteObjects() const;

    // ---- State -----------------------------------------------------------------------------------------
    CZR_NuboZorpContext& GetContext() { return m_context; }
    const CZR_NuboZorpContext& GetContext() const { return m_context; }
    int32_t GetErrorCode() const { return m_errorCode; }
    // With kZorpErrorCreate: the system's error number of the failed write (0 when none was given).
    int GetSystemError() const { return m_systemError; }
    // 1 to 5: the file version this class reads (0 for the base class).
    int32_t GetVersion() const { return m_version; }
    // The coordinate masking keys follow the geometry, so two saves of one document write the
    // same bytes; a seed mixed into them lets a test store the same geometry under other keys.
    static void SeedMaskKeys(uint32_t seed);
    int32_t GetFormSelector() const { return m_formSelector; }
    void SetFormSelector(int32_t selector) { m_formSelector = selector; }
    bool GetProbeResult() const { return m_probeResult; }
    int32_t GetProbedVersionMajor() const { return m_probedMajor; }
    int32_t GetProbedVersionMinor() const { return m_probedMinor; }
    // After a successful ReadFile: whether data the reader could not use, or elements it does not
    // read, were left out.
    bool IsPartlyRead() const { return m_context.partlyRead; }
    // Whether anything of the file itself was left out: a read that only built no shadow, line fill
    // or lattice round an outline too long for one (its settings kept) lost nothing.
    bool LeftContentOut() const { return m_context.contentLeftOut; }
    // Whether some effects were not built round their outlines.
    bool LeftEffectsUnbuilt() const { return m_context.effectsUnbuilt; }

protected:
    // One form of data element a version reads, with its form selector and reader.
    struct DataElementForm {
        const char* name;
        int32_t formSelector;
        std::function<bool(CZR_NuboDocument&, const XmlValue&)> reader;
        bool resultIgnored;
    };
    // The whole-file read of versions 2 to 5 with the data elements of the version.
    bool ReadFileFrame(const FilePath& path, CZR_NuboDocument* document, uint32_t flags,
                       const std::vector<DataElementForm>& forms);
    // The whole-file write of versions 2 to 5; extraWriteFlags go to the context before the data.
    bool WriteFileFrame(const FilePath& path, CZR_NuboDocument* document, uint32_t flags, uint32_t extraWriteFlags);

    // ---- Element bodies the version classes share; the version number decides the differences.
    void WriteNotesElement(const CZR_NuboProjectInfo& info, CZR_XmlWriter& writer);
    bool ReadNotesElement(CZR_NuboProjectInfo& info, const XmlValue& element);
    void WriteHelpElement(const CZR_NuboProjectInfo& info, CZR_XmlWriter& writer);
    bool ReadHelpElement(CZR_NuboProjectInfo& info, const XmlValue& element);
    void WriteDataElement(CZR_NuboDocument& document, CZR_XmlWriter& writer, const char* name);
    // The current form of the data element; makePage: a document left without pages gets one.
    bool ReadDataElement(CZR_NuboDocument& document, const XmlValue& element, bool makePage);
    // The early form of version 2's nubo2_data: a mat preset, sizes in inches, plain pages.
    bool ReadDataElementEarly(CZR_NuboDocument& document, const XmlValue& element);
    // The next page and object numbers after a data element was read.
    void FinishDataElement(CZR_NuboDocument& document);
    // The pages list: each page is read with ReadPage and placed by the read flags.
    bool ReadPagesList(CZR_NuboDocument& document, const XmlValue& element);
    // Version 2's early pages list: every page appended and made current.
    bool ReadPagesPlainList(CZR_NuboDocument& document, const XmlValue& element);
    // Forms of a page element: which children it holds.
    static constexpr int32_t kPagePlain = 0; // layers (version 2's early form)
    static constexpr int32_t kPageLayers = 1; // selection and layers (and tiles from version 3)
    static constexpr int32_t kPageNested = 2; // selection, objects and tiles
    bool ReadPageElement(CZR_NuboPage& page, const XmlValue& element, int32_t form);
    // The start tag (with the attributes of the version), children and end of a page element.
    bool WritePageElement(CZR_NuboPage& page, CZR_XmlWriter& writer);
    bool ReadSelectionElement(CZR_NuboPage& page, const XmlValue& element);
    void WriteSelectionElement(const CZR_NuboPage& page, CZR_XmlWriter& writer);
    void WriteTilesElement(CZR_NuboPage& page, CZR_XmlWriter& writer);
    bool ReadTilesElement(CZR_NuboPage& page, const XmlValue& element);
    bool ReadTileElement(CZR_NuboTileLayout& layout, const XmlValue& element);
    // An obj or obj_group child of a group of the layer form: its id joins the group's member ids.
    void ReadMemberIdElement(CZR_NuboObject& group, const XmlValue& element);
    // Reads an element's objects list the way the version does, marking the read partial when
    // the list holds objects that were not taken.
    void ReadObjectList(CZR_NuboObject& parent, const XmlValue& element);
    // Whether the document (or the page) holds objects this version cannot write.
    bool HoldsUnwritableObjects(const CZR_NuboPage& page) const;
    void NotePartlyRead() { m_context.partlyRead = m_context.contentLeftOut = true; }
    void NoteEffectsUnbuilt() { m_context.partlyRead = m_context.effectsUnbuilt = true; }
    // ---- The nested object tree (versions 4 and 5): the bodies their element operations share.
    void WriteObjectNested(CZR_NuboObject& object, CZR_XmlWriter& writer);
    bool ReadObjectsNested(CZR_NuboObject& parent, const XmlValue& element);
    std::unique_ptr<CZR_NuboObject> CreateObjectNested(const WideStringBuffer& name, const XmlValue& element);
    void TakeKeptObjects(CZR_NuboObject& parent, const XmlValue& element);
    bool ReadObjectNested(CZR_NuboObject& object, const XmlValue& element);
    void WriteChildren(CZR_NuboObject& object, CZR_XmlWriter& writer);
    void WriteGroupElement(CZR_NuboObject& group, CZR_XmlWriter& writer);
    bool ReadGroupElement(CZR_NuboObject& group, const XmlValue& element);
    // The transform, objects list and direct shape and group children of a container.
    void ReadContainerChildren(CZR_NuboObject& container, const XmlValue& element, bool withTransform);
    void WriteGroupFolderElement(CZR_NuboObject& folder, CZR_XmlWriter& writer);
    bool ReadGroupFolderElement(CZR_NuboObject& folder, const XmlValue& element);
    void WriteObjectElementBody(CZR_NuboObject& object, CZR_XmlWriter& writer);
    bool ReadObjectElementBody(CZR_NuboObject& object, const XmlValue& element);
    void WriteShapeElement(CZR_NuboObject& shape, CZR_XmlWriter& writer);
    bool ReadShapeElement(CZR_NuboObject& shape, const XmlValue& element);
    void WritePathListElement(CZR_NuboObject& object, CZR_XmlWriter& writer);
    bool ReadPathListElement(CZR_NuboObject& object, const XmlValue& element);
    CZR_NuboSubPath* ReadPathElement(CZR_NuboObject& object, const XmlValue& element, uint32_t listKey);
    // One points text into the object's path list; the last sub-path an M started, none when
    // the text is empty or does not parse.
    CZR_NuboSubPath* ParsePointsText(CZR_NuboObject& object, const WideStringBuffer& text, const MaskParts& mask);
    // Rebuilds the derived outlines (rhinestones, lattices, line fills, pierces) of the objects
    // read, keeping the fill and outline each object was read with.
    static bool RebuildEffectsAsRead(CZR_NuboObject& object);
    // ---- The layer form (version 2, and version 3 under form selector 0): geometry as outlines
    // of pt elements; the nested-form bodies hand over to these.
    bool LayerForm() const { return m_version == 2 || (m_version == 3 && m_formSelector == 0); }
    void WriteOutlinesElement(CZR_NuboObject& object, CZR_XmlWriter& writer);
    bool ReadOutlinesElement(CZR_NuboObject& object, const XmlValue& element);
    void ReadOutlinesPath(CZR_NuboObject& object, const XmlValue& element, uint32_t listKey);
    void WriteLayerAttributesRun(CZR_NuboObject& object, CZR_XmlWriter& writer);
    bool ReadLayerAttributesRun(CZR_NuboObject& object, const XmlValue& element);
    // The unit a version stores shadow sizes in: its reader divides by it.
    double ShadowUnit(const CZR_NuboObject& object) const;
    void WriteObjectAttributesRun(CZR_NuboObject& object, CZR_XmlWriter& writer);
    bool ReadObjectAttributesRun(CZR_NuboObject& object, const XmlValue& element);
    void WriteTransformElement(CZR_NuboObject& object, CZR_XmlWriter& writer);
    bool ReadTransformElement(CZR_NuboObject& object, const XmlValue& element);
    // The nine cells present; with allMinusOneIsIdentity nine cells of -1 read as the identity.
    bool ReadTransformCells(CZR_Matrix2D& matrix, const XmlValue& element, bool allMinusOneIsIdentity);
    // ---- Images, fills and decorations (versions 4 and 5).
    // The decorations and fills of an object element, in their written order (cmpreset last, in
    // version 5 only).
    void WriteDecorations(CZR_NuboObject& object, CZR_XmlWriter& writer, bool withCmpreset);
    // A decoration or fill child of an object element read into the object; false for any other name.
    bool ReadDecorationChild(CZR_NuboObject& object, const WideStringBuffer& name, const XmlValue& child);
    void WriteImageElement(CZR_NuboObject& image, CZR_XmlWriter& writer);
    bool ReadImageElement(CZR_NuboObject& image, const XmlValue& element);
    bool ReadImageDataElement(CZR_NuboObject& image, const XmlValue& element);
    // The geometry, the image matrix and the drawing surface of an image read.
    void FinishImage(CZR_NuboObjectImage& image);
    void WriteRhinestoneElement(CZR_NuboObject& object, CZR_XmlWriter& writer);
    bool ReadRhinestoneElement(CZR_NuboRhinestoneSettings& settings, const XmlValue& element);
    void WriteLatticeElement(CZR_NuboObject& object, CZR_XmlWriter& writer);
    bool ReadLatticeElement(CZR_NuboLatticeSettings& settings, const XmlValue& element);
    void WriteLinefillElement(CZR_NuboObject& object, CZR_XmlWriter& writer);
    bool ReadLinefillElement(CZR_NuboLineFillSettings& settings, const XmlValue& element);
    void WritePierceElement(CZR_NuboObject& object, CZR_XmlWriter& writer);
    bool ReadPierceElement(CZR_NuboPierceSettings& settings, const XmlValue& element);
    void WritePatternFillElement(CZR_NuboObject& object, CZR_XmlWriter& writer);
    bool ReadPatternFillElement(CZR_NuboFillPattern& pattern, const XmlValue& element);
    bool ReadPatternFillImageElement(CZR_NuboFillPattern& pattern, const XmlValue& element);
    void WriteGradientFillElement(CZR_NuboObject& object, CZR_XmlWriter& writer);
    bool ReadGradientFillElement(CZR_NuboGradient& gradient, const XmlValue& element);
    void WriteCmpresetElement(CZR_NuboObject& object, CZR_XmlWriter& writer);
    bool ReadCmpresetElement(CZR_NuboCutMaterialPreset& preset, const XmlValue& element);
    // ---- Text: fonts, glyphs, text elements and the group of a text on a path; the version and
    // form decide the differences.
    void WriteFontElement(CZR_NuboObject& glyph, CZR_XmlWriter& writer);
    bool ReadFontElement(CZR_NuboObject& glyph, const XmlValue& element);
    void WriteGlyphElement(CZR_NuboObject& glyph, CZR_XmlWriter& writer);
    bool ReadGlyphElement(CZR_NuboObject& glyph, const XmlValue& element);
    bool ReadHiliteBoxElement(CZR_NuboObject& box, const XmlValue& element);
    void WriteGroupTextElement(CZR_NuboObject& text, CZR_XmlWriter& writer);
    void ReadTextDecoration(CZR_NuboObject& text, const WideStringBuffer& name, const XmlValue& child);
    // False for a text that does not stay (no glyph, not on a path, empty texts not kept).
    bool ReadGroupTextElement(CZR_NuboObject& text, const XmlValue& element);
    void WriteGroupPathElement(CZR_NuboObject& groupPath, CZR_XmlWriter& writer);
    // The path first, then the text, laid out from the start length.
    bool ReadGroupPathElement(CZR_NuboObject& groupPath, const XmlValue& element);
    // ---- The layer form's object tree (version 2, and version 3 under form selector 0).
    bool ReadLayersElement(CZR_NuboPage& page, const XmlValue& element);
    bool ReadFolderLayers(CZR_NuboObject& parent, const XmlValue& element);
    void ReadLayerProperties(CZR_NuboLayerProperties& properties, const XmlValue& element);
    bool ReadLayer(CZR_NuboObject& parent, const XmlValue& element);
    // False when an object of the list could not be read (it is left out, the rest are read).
    bool ReadLayerObjects(CZR_NuboObject& parent, const XmlValue& element, const CZR_NuboLayerProperties& properties);
    bool ReadLayerFolder(CZR_NuboObject& parent, const XmlValue& element);
    std::unique_ptr<CZR_NuboObject> ReadLayerFolderObjects(std::vector<int32_t>& memberIds, const XmlValue& element,
                                                           double& startLength);
    std::unique_ptr<CZR_NuboObject> ReadGroupByIds(std::vector<int32_t>& memberIds, const XmlValue& element);
    // None when no text-on-path group can be made.
    std::unique_ptr<CZR_NuboObject> ReadGroupPathByIds(std::vector<int32_t>& memberIds, const XmlValue& element,
                                                       double& startLength);
    bool ReadGroups(CZR_NuboPage& page, const XmlValue& element);
    bool ReadObjectLayerForm(CZR_NuboObject& object, const XmlValue& element);
    bool ReadObjectElementLayerForm(CZR_NuboObject& object, const XmlValue& element);
    bool ReadGroupLayerForm(CZR_NuboObject& group, const XmlValue& element);
    // Into the group waiting for it (version 2), else appended to parent.
    void PlaceLayerObject(CZR_NuboObject& parent, std::unique_ptr<CZR_NuboObject> object);
    // AttachToGroupById, refusing a group that is the object or lies inside it.
    bool AttachToWaitingGroup(std::unique_ptr<CZR_NuboObject>& object);
    // ---- Text objects.
    // The text object of an element name (group_text, group_text_vert, group_text_path and, from
    // version 4, group_text_arch); none for any other name.
    std::unique_ptr<CZR_NuboObject> CreateTextObject(const WideStringBuffer& name);
    std::unique_ptr<CZR_NuboObject> CreateGroupPathObject();
    // Lays the text of a text-on-path group along its path from startLength.
    void PlaceTextOnPath(CZR_NuboObject& groupPath, double startLength);
    void WriteGroupCanvasElement(CZR_NuboObject& canvas, CZR_XmlWriter& writer);
    bool ReadGroupCanvasElement(CZR_NuboObject& canvas, const XmlValue& element);
    // Hooks of the frame and the page element for what only some versions carry. A child of the
    // root element other than the notes, the help and the data element:
    virtual bool ReadRootChild(const WideStringBuffer& name, const XmlValue& element);
    // After the notes:
    virtual void WriteRootExtras(CZR_XmlWriter& writer);
    // A page child that the shared page reader does not handle (tiles, guides, canvas):
    virtual bool ReadPageChild(CZR_NuboPage& page, const WideStringBuffer& name, const XmlValue& child);
    // After the version-4 attributes of a page's start tag:
    virtual void WritePageAttributes(CZR_NuboPage& page, CZR_XmlWriter& writer);
    virtual void ReadPageAttributes(CZR_NuboPage& page, const XmlValue& element);
    // Between a page's start tag and its selection (the tiles, and before them the guides and
    // canvas of version 5):
    virtual void WritePageHead(CZR_NuboPage& page, CZR_XmlWriter& writer);

    CZR_NuboZorpContext m_context;
    bool m_probeResult = false;
    int32_t m_probedMajor = 0;
    int32_t m_probedMinor = 0;
    int32_t m_errorCode = kZorpErrorNone;
    int m_systemError = 0;
    int32_t m_formSelector = 1;
    int32_t m_version = 0;
    int32_t m_nesting = 0; // containers being read, for the nesting bound
};
