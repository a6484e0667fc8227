#pragma once
// Version 3 project files ("zorp3", and any file of an extension no other version claims): the
// data element nubo3_data with pages of nested objects, or nubo2_data with pages in the layer
// form. The form selector tells the two apart while a file is read; writing always gives
// nubo3_data. Pages carry their tiles.

#include "project/NuboZorp.h"

class CZR_NuboTileLayout;

class CZR_NuboZorpV3 : public CZR_NuboZorp {
public:
    CZR_NuboZorpV3();
    ~CZR_NuboZorpV3() override;

    bool ReadFile(const FilePath& path, CZR_NuboDocument* document, uint32_t flags) override;
    bool WriteFile(const FilePath& path, CZR_NuboDocument* document, uint32_t flags) override;
    void WriteProjectNotes(const CZR_NuboProjectInfo& info, CZR_XmlWriter& writer) override;
    bool ReadProjectNotes(CZR_NuboProjectInfo& info, const XmlValue& element) override;
    void WriteProjectHelp(const CZR_NuboProjectInfo& info, CZR_XmlWriter& writer) override;
    bool ReadProjectHelp(CZR_NuboProjectInfo& info, const XmlValue& element) override;
    // Hands over to WriteProjectData3 under form selector 1.
    void WriteProjectData(CZR_NuboDocument& document, CZR_XmlWriter& writer) override;
    // nubo2_data of version 3: the layer form.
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
    // The layers of nubo2_data.
    bool ReadLayers(CZR_NuboPage& page, const XmlValue& element) override;
    bool CanWriteObjects() const override;
    // The object tree's dispatch and containers are the nested form's (the base's under the layer
    // form); the element bodies serve both forms.
    void WriteObject(CZR_NuboObject& object, CZR_XmlWriter& writer) override;
    bool ReadObjects(CZR_NuboObject& parent, const XmlValue& element) override;
    std::unique_ptr<CZR_NuboObject> CreateObjectFromElement(const WideStringBuffer& name,
                                                            const XmlValue& element) override;
    bool ReadObject(CZR_NuboObject& object, const XmlValue& element) override;
    void WriteObjectElement(CZR_NuboObject& object, CZR_XmlWriter& writer) override;
    bool ReadObjectElement(CZR_NuboObject& object, const XmlValue& element) override;
    void WriteGroup(CZR_NuboObject& group, CZR_XmlWriter& writer) override;
    bool ReadGroup(CZR_NuboObject& group, const XmlValue& element) override;
    void WriteShape(CZR_NuboObject& shape, CZR_XmlWriter& writer) override;
    bool ReadShape(CZR_NuboObject& shape, const XmlValue& element) override;
    void WriteObjectAttributes(CZR_NuboObject& object, CZR_XmlWriter& writer) override;
    bool ReadObjectAttributes(CZR_NuboObject& object, const XmlValue& element) override;
    void WriteLayerAttributes(CZR_NuboObject& object, CZR_XmlWriter& writer) override;
    bool ReadLayerAttributes(CZR_NuboObject& object, const XmlValue& element) override;
    void WriteTransform(CZR_NuboObject& object, CZR_XmlWriter& writer) override;
    bool ReadTransform(CZR_NuboObject& object, const XmlValue& element) override;
    void WritePathList(CZR_NuboObject& object, CZR_XmlWriter& writer) override;
    bool ReadPathList(CZR_NuboObject& object, const XmlValue& element) override;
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
    void WriteGradientFill(CZR_NuboObject& object, CZR_XmlWriter& writer) override;
    bool ReadGradientFill(CZR_NuboGradient& gradient, const XmlValue& element) override;

    virtual void WriteProjectData3(CZR_NuboDocument& document, CZR_XmlWriter& writer);
    virtual bool ReadProjectData3(CZR_NuboDocument& document, const XmlValue& element);
    virtual bool ReadPagesWithObjects(CZR_NuboDocument& document, const XmlValue& element);
    virtual bool ReadPageWithObjects(CZR_NuboPage& page, const XmlValue& element);
    virtual bool WritePageWithObjects(CZR_NuboPage& page, CZR_XmlWriter& writer);
    virtual void WriteTiles(CZR_NuboPage& page, CZR_XmlWriter& writer);
    virtual bool ReadTiles(CZR_NuboPage& page, const XmlValue& element);
    virtual bool ReadTile(CZR_NuboTileLayout& layout, const XmlValue& element);

protected:
    bool ReadPageChild(CZR_NuboPage& page, const WideStringBuffer& name, const XmlValue& child) override;
    void WritePageHead(CZR_NuboPage& page, CZR_XmlWriter& writer) override;
};
