#pragma once
// Imports a Funtime WPC drawing file: a group per picture, a shape per path, circle, ellipse and
// drill mark, and a group of outlined characters per text line, in document units. The file's
// y-up drawing is turned over at the end with its left edge at x 0. The path operations are the
// FCM importer's.

#include "formats/fcm/NuboObjectImporterFcm.h"

#include <vector>

struct CZR_WpcBox;
struct CZR_WpcTextRun;

class CZR_NuboObjectImporterWpc : public CZR_NuboObjectImporterFcm {
public:
    CZR_NuboObjectImporterWpc();
    ~CZR_NuboObjectImporterWpc() override;

    // A new group the caller owns; null when the file cannot be read or the reader fails. The
    // flags are not read.
    std::unique_ptr<CZR_NuboObject> Import(const FilePath& path, uint32_t flags) override;
    std::unique_ptr<CZR_NuboObject> ImportBuffer(const uint8_t* bytes, size_t size, const std::u16string& baseName);

    // The reader's events, in inches.
    virtual void ArcTo(double cx, double cy, double flag, double unused, double x, double y);
    virtual void AddCircle(const CZR_WpcBox& box);
    virtual void AddEllipse(const CZR_WpcBox& box);
    virtual void AddDrillMark(const CZR_WpcBox& box);
    virtual void BeginGroup();
    virtual void EndGroup();
    virtual void SetFill(uint32_t kind, uint32_t color);
    virtual void AddTextLine(const std::vector<CZR_WpcTextRun>& runs);

    using CZR_NuboObjectImporterFcm::AddCircle;
    using CZR_NuboObjectImporterFcm::BeginGroup;

private:
    template <typename Parse> std::unique_ptr<CZR_NuboObject> Run(const std::u16string& baseName, Parse parse);
    void AddBoxEllipse(const CZR_WpcBox& box);

    std::vector<CZR_NuboObject*> m_groupStack;
};
