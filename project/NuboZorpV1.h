#pragma once
// Version 1 project files ("zorp"): the legacy object records of the first program generation
// inside a cricut_data element. Read only.

#include "project/NuboZorp.h"

class CZR_NuboZorpV1 : public CZR_NuboZorp {
public:
    CZR_NuboZorpV1();
    ~CZR_NuboZorpV1() override;

    // The first cricut_data of the nubovant root becomes one new page, its legacy artwork
    // converted and scaled into document units; a file without it reads as nothing (true).
    bool ReadFile(const FilePath& path, CZR_NuboDocument* document, uint32_t flags) override;
    // Without the import flag the document is reset first; a read that fails changes nothing.
    bool ReadProjectData(CZR_NuboDocument& document, const XmlValue& element) override;
    // Version 1 is never written: false with kZorpErrorUnwritable, no file touched.
    bool WriteFile(const FilePath& path, CZR_NuboDocument* document, uint32_t flags) override;
};
