#pragma once
// Imports a Graphtec GSD print-and-cut file: one shape per drawn object, a text object per text
// record and an image per picture, in document units. The reader turns y over already, so the
// result is placed where the file puts it, unflipped. The path operations are the FCM importer's.

#include "formats/fcm/NuboObjectImporterFcm.h"

class CZR_FileGraphtecGsd_Text;
class CZR_FileGraphtecGsd_Image;

class CZR_NuboObjectImporterGsd : public CZR_NuboObjectImporterFcm {
public:
    CZR_NuboObjectImporterGsd();
    ~CZR_NuboObjectImporterGsd() override;

    // A folder named after the file (or its single object); null when the file cannot be read or
    // is no GSD file. The flags are not read.
    std::unique_ptr<CZR_NuboObject> Import(const FilePath& path, uint32_t flags) override;
    std::unique_ptr<CZR_NuboObject> ImportBuffer(const uint8_t* bytes, size_t size, const std::u16string& fileName);

    // The reader's events, in millimetres.
    virtual void BeginObject();
    virtual void AddEllipse(double cx, double cy, double r1, double r2);
    virtual void AddArc(double cx, double cy, double r1, double r2, double start, double end, double ratio);
    virtual void AddText(const CZR_FileGraphtecGsd_Text& text);
    virtual void PlaceImage(const CZR_FileGraphtecGsd_Image* image);
    virtual void SetShapeStrokeColor(int32_t color);
    virtual void SetShapeFillColor(int32_t color);

private:
    template <typename Parse> std::unique_ptr<CZR_NuboObject> Run(const std::u16string& fileName, Parse parse);
    void AddArcPiece(double cx, double cy, double radius, double a, double b);
    // Drops the current shape when nothing was drawn into it.
    void DropEmptyShape();
};
