#pragma once
// Version 2 project files ("zorp2"): the data element nubo2_data, in an early form (a mat preset,
// sizes in inches, plain pages of layers) or, under the name nubo_data, in the current form.
// Pages carry their layers in the layer form; the version-2 writer writes the pages' attributes
// and selections, not their objects.

#include "project/NuboZorp.h"

class CZR_NuboZorpV2 : public CZR_NuboZorp {
public:
    CZR_NuboZorpV2();
    ~CZR_NuboZorpV2() override;

    bool ReadFile(const FilePath& path, CZR_NuboDocument* document, uint32_t flags) override;
    // A document holding objects is refused (kZorpErrorUnwritable): this version carries none.
    bool WriteFile(const FilePath& path, CZR_NuboDocument* document, uint32_t flags) override;
    void WriteProjectNotes(const CZR_NuboProjectInfo& info, CZR_XmlWriter& writer) override;
    bool ReadProjectNotes(CZR_NuboProjectInfo& info, const XmlValue& element) override;
    void WriteProjectData(CZR_NuboDocument& document, CZR_XmlWriter& writer) override;
    // nubo_data, the current form.
    bool ReadProjectData(CZR_NuboDocument& document, const XmlValue& element) override;
    bool ReadPages(CZR_NuboDocument& document, const XmlValue& element) override;
    bool WritePage(CZR_NuboPage& page, CZR_XmlWriter& writer) override;
    void WriteSelection(const CZR_NuboPage& page, CZR_XmlWriter& writer) override;
    bool ReadPage(CZR_NuboPage& page, const XmlValue& element) override;
    bool ReadSelection(CZR_NuboPage& page, const XmlValue& element) override;
    void WriteFont(CZR_NuboObject& glyph, CZR_XmlWriter& writer) override;
    bool ReadFont(CZR_NuboObject& glyph, const XmlValue& element) override;
    void WriteGlyph(CZR_NuboObject& glyph, CZR_XmlWriter& writer) override;
    bool ReadGlyph(CZR_NuboObject& glyph, const XmlValue& element) override;
    bool ReadHiliteBox(CZR_NuboObject& box, const XmlValue& element) override;
    void WriteGroupText(CZR_NuboObject& text, CZR_XmlWriter& writer) override;
    bool ReadGroupText(CZR_NuboObject& text, const XmlValue& element) override;
    void WriteGroupPath(CZR_NuboObject& groupPath, CZR_XmlWriter& writer) override;
    bool ReadGroupPath(CZR_NuboObject& groupPath, const XmlValue& element) override;
    void ReadGroupMemberId(CZR_NuboObject& group, const XmlValue& element) override;
    // The layer form: layers, objects by kind, generic objects and groups.
    bool ReadLayers(CZR_NuboPage& page, const XmlValue& element) override;
    bool ReadObject(CZR_NuboObject& object, const XmlValue& element) override;
    bool ReadObjectElement(CZR_NuboObject& object, const XmlValue& element) override;
    bool ReadGroup(CZR_NuboObject& group, const XmlValue& element) override;
    // The element bodies the layer-form readers use: shapes with outlines, the version's
    // attribute run, transforms, images, rhinestones, lattices and pattern fills.
    void WriteShape(CZR_NuboObject& shape, CZR_XmlWriter& writer) override;
    bool ReadShape(CZR_NuboObject& shape, const XmlValue& element) override;
    void WritePathList(CZR_NuboObject& object, CZR_XmlWriter& writer) override;
    bool ReadPathList(CZR_NuboObject& object, const XmlValue& element) override;
    void WriteObjectAttributes(CZR_NuboObject& object, CZR_XmlWriter& writer) override;
    bool ReadObjectAttributes(CZR_NuboObject& object, const XmlValue& element) override;
    void WriteTransform(CZR_NuboObject& object, CZR_XmlWriter& writer) override;
    bool ReadTransform(CZR_NuboObject& object, const XmlValue& element) override;
    void WriteImage(CZR_NuboObject& object, CZR_XmlWriter& writer) override;
    bool ReadImage(CZR_NuboObject& object, const XmlValue& element) override;
    bool ReadImageData(CZR_NuboObject& object, const XmlValue& element) override;
    void WriteRhinestone(CZR_NuboObject& object, CZR_XmlWriter& writer) override;
    bool ReadRhinestone(CZR_NuboRhinestoneSettings& settings, const XmlValue& element) override;
    void WriteLattice(CZR_NuboObject& object, CZR_XmlWriter& writer) override;
    bool ReadLattice(CZR_NuboLatticeSettings& settings, const XmlValue& element) override;
    void WritePatternFill(CZR_NuboObject& object, CZR_XmlWriter& writer) override;
    bool ReadPatternFill(CZR_NuboFillPattern& pattern, const XmlValue& element) override;
    bool ReadPatternFillImage(CZR_NuboFillPattern& pattern, const XmlValue& element) override;

    // The early nubo2_data.
    virtual bool ReadProjectDataEarly(CZR_NuboDocument& document, const XmlValue& element);
    virtual bool ReadPagesPlain(CZR_NuboDocument& document, const XmlValue& element);
    virtual bool ReadPagePlain(CZR_NuboPage& page, const XmlValue& element);
};
