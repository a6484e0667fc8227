#pragma once
// Version 1 project files ("zorp"): the legacy object records of the first program generation
// inside a cricut_data element. Read only.

#include "project/NuboZorp.h"

class CZR_NuboZorpV1 : public CZR_NuboZorp {
public:
    CZR_NuboZorpV1();
    ~CZR_NuboZorpV1() override;

    // Stub: version-1 files are read by the legacy objects of the older exchange format together
    // with the text in project files; until they come every read fails with error 1.
    bool ReadFile(const FilePath& path, CZR_NuboDocument* document, uint32_t flags) override;
    // Version 1 is never written: false with kZorpErrorUnwritable, no file touched.
    bool WriteFile(const FilePath& path, CZR_NuboDocument* document, uint32_t flags) override;
};
