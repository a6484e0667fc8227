#pragma once
// Version 4 project files ("zorp4" and its sibling stems "hx4", "vkq4", "wzt4", and the undo and
// auto-save snapshots "sstate"): the current format. The data element nubo4_data holds pages of
// nested objects with their registration-mark placement, tiles and selection. The undo and
// auto-save code writes single pages through WritePage with the write flags 3 and reads them back
// with ReadPage.

#include "project/NuboZorp.h"

class CZR_NuboTileLayout;

class CZR_NuboZorpV4 : public CZR_NuboZorp {
public:
    CZR_NuboZorpV4();
    ~CZR_NuboZorpV4() override;

    bool ReadFile(const FilePath& path, CZR_NuboDocument* document, uint32_t flags) override;
    bool WriteFile(const FilePath& path, CZR_NuboDocument* document, uint32_t flags) override;
    void WriteProjectNotes(const CZR_NuboProjectInfo& info, CZR_XmlWriter& writer) override;
    bool ReadProjectNotes(CZR_NuboProjectInfo& info, const XmlValue& element) override;
    void WriteProjectHelp(const CZR_NuboProjectInfo& info, CZR_XmlWriter& writer) override;
    bool ReadProjectHelp(CZR_NuboProjectInfo& info, const XmlValue& element) override;
    void WriteProjectData(CZR_NuboDocument& document, CZR_XmlWriter& writer) override;
    bool ReadProjectData(CZR_NuboDocument& document, const XmlValue& element) override;
    bool ReadPages(CZR_NuboDocument& document, const XmlValue& element) override;
    bool WritePage(CZR_NuboPage& page, CZR_XmlWriter& writer) override;
    void WriteSelection(const CZR_NuboPage& page, CZR_XmlWriter& writer) override;
    bool ReadPage(CZR_NuboPage& page, const XmlValue& element) override;
    bool ReadSelection(CZR_NuboPage& page, const XmlValue& element) override;
    void ReadGroupMemberId(CZR_NuboObject& group, const XmlValue& element) override;
    // Stub: the object tree of a page is written by the object elements (shapes, groups, texts,
    // images); until they come a page that holds objects is not written.
    bool CanWriteObjects() const override;

    virtual void WriteTiles(CZR_NuboPage& page, CZR_XmlWriter& writer);
    virtual bool ReadTiles(CZR_NuboPage& page, const XmlValue& element);
    virtual bool ReadTile(CZR_NuboTileLayout& layout, const XmlValue& element);

protected:
    bool ReadPageChild(CZR_NuboPage& page, const WideStringBuffer& name, const XmlValue& child) override;
    void WritePageHead(CZR_NuboPage& page, CZR_XmlWriter& writer) override;
};
