#pragma once
// A placed raster image (kind 13): a photograph or scanned artwork that is shown, printed and
// exported with the design but never cut. The full picture is kept in files of the private assets
// folder (an image file and a thumbnail), shared by clones through CZR_NuboImageRefCache; the
// object draws a reduced preview from its own surface, and its image matrix maps the picture's
// pixel grid onto the page in step with the object's transform.

#include "document/NuboObject.h"
#include "document/NuboImageRefCache.h"
#include "imaging/Image.h"

#include <memory>

class CZR_NuboGraphicsContext;

// Image format of the image file.
constexpr int32_t kImageFormatJpeg = 1;
constexpr int32_t kImageFormatPng = 2;

// The sequence counter that names image files: the next image's sequence number (starts at 1).
int32_t PeekImageSequenceCounter();

class CZR_NuboObjectImage : public CZR_NuboObject {
public:
    CZR_NuboObjectImage();
    ~CZR_NuboObjectImage() override;

    // ---- Own operations --------------------------------------------------------------------------
    // Replaces the picture by a decoded one, keeping the numbers; flag 1 also writes an import
    // copy, flag 2 puts the picture itself into the drawing surface instead of a thumbnail file.
    virtual bool SetImage(CZR_Image& picture, uint32_t flags);
    // A picture file as a new picture with new numbers, shown at its physical size; false when
    // it cannot be read.
    virtual bool LoadFromFile(const FilePath& source, const PixelRect* crop);
    // LoadFromFile handing the decoded picture over as well, so a caller that works on its pixels
    // (the trace) need not decode the kept copy again.
    bool LoadFromFileKeeping(const FilePath& source, CZR_Image& decoded);
    // LoadFromFile with the numbers that name the files given: a picture that a project links to
    // keeps the names of its files from one reading to the next.
    bool LoadFromFileAs(const FilePath& source, const PixelRect* crop, const NuboAssetNumbers& numbers,
                        CZR_Image* decoded = nullptr);
    // The same file set again, keeping numbers, crop rectangle, name and transform.
    virtual bool ReloadFromFile(const FilePath& source);
    virtual int32_t ReservedImageOperation();
    // Sets both the transform and the image matrix.
    virtual void SetMatrices(const CZR_Matrix2D& matrix);
    // Draws like Draw; at full resolution the picture is painted white with its own transparency.
    virtual void DrawSilhouette(CZR_NuboGraphicsContext& context, uint32_t flags);

    // Copies the rectangle (negative left or top become 0); none removes it.
    void SetCrop(const PixelRect* crop);
    const PixelRect* GetCrop() const { return m_crop.get(); }
    CZR_Matrix2D GetImageMatrix() const { return m_imageMatrix; }
    [[nodiscard]] bool SetJpegData(const uint8_t* bytes, size_t length, bool import);
    [[nodiscard]] bool SetPngData(const uint8_t* bytes, size_t length, bool import);
    // Decodes a picture file into target at 32 bits (crop applied); with store the decoded file
    // also becomes the image file: a JPEG without crop byte for byte, anything else as PNG.
    [[nodiscard]] bool LoadImageFile(const FilePath& file, CZR_Image& target, const PixelRect* crop, bool store);
    // Reduces the picture to 720 pixels when it is larger than 10 inches, records the preview
    // size and writes the thumbnail file; the caller's picture is left reduced.
    bool MakeThumbnail(CZR_Image& picture);
    // Fills the drawing surface from the thumbnail when it is stale.
    void LoadSurface();
    // The image file at full size.
    [[nodiscard]] bool ReadImage(CZR_Image& target) const;
    // The outline becomes the picture rectangle in picture pixels.
    void BuildFrame();

    // The numbers that name the files; the project readers restore them.
    const NuboAssetNumbers& GetNumbers() const { return m_numbers; }
    void SetNumbers(const NuboAssetNumbers& numbers) { m_numbers = numbers; }
    // The project readers restore what a file stored beside the pixels.
    void SetSourceFile(const FilePath& path) { m_sourceFile = path; }
    void SetStoredFiles(const FilePath& thumbnail, const FilePath& image)
    {
        m_thumbnailFile = thumbnail;
        m_imageFile = image;
    }
    void SetImageFormat(int32_t format) { m_imageFormat = format; }
    void SetFullSize(double width, double height)
    {
        m_fullWidth = width;
        m_fullHeight = height;
    }
    void SetResolution(int32_t x, int32_t y)
    {
        m_resolutionX = x;
        m_resolutionY = y;
    }
    void SetPreviewSize(int32_t width, int32_t height)
    {
        m_previewWidth = width;
        m_previewHeight = height;
    }
    // New numbers from the image counter (it advances), for a picture that replaces the files.
    void TakeNewNumbers();
    const FilePath& GetSourceFile() const { return m_sourceFile; }
    const FilePath& GetThumbnailFile() const { return m_thumbnailFile; }
    const FilePath& GetImageFile() const { return m_imageFile; }
    int32_t GetImageFormat() const { return m_imageFormat; }
    double GetFullWidth() const { return m_fullWidth; }
    double GetFullHeight() const { return m_fullHeight; }
    int32_t GetPreviewWidth() const { return m_previewWidth; }
    int32_t GetPreviewHeight() const { return m_previewHeight; }
    int32_t GetResolutionX() const { return m_resolutionX; }
    int32_t GetResolutionY() const { return m_resolutionY; }
    int32_t GetRevision() const { return m_revision; }

    // ---- Overrides of the object -----------------------------------------------------------------
    std::unique_ptr<CZR_NuboObject> Clone(uint32_t flags, uint32_t appearanceFlags) const override;
    std::unique_ptr<CZR_NuboObject> CreateSameKind() const override;
    bool IsCuttable() const override { return false; }
    bool IsPrintable() const override { return true; }
    bool HasStroke() const override { return false; }
    bool HasFill() const override { return m_visible; }
    bool HasCutOutline() const override { return false; }
    int32_t GetCutDrawType(int32_t& out) const override;
    void SetCutDrawType(int32_t type) override;
    void SetStyle(int32_t, bool) override {}
    bool SetShadowSize(double) override { return true; }
    void SetShadowType(int32_t, bool) override {}
    void SetLineStyle(CZR_NuboLineStyle*, bool) override {}
    void PushDownMatrix() override {}
    bool SetRhinestoneSettings(const CZR_NuboRhinestoneSettings*, bool) override { return true; }
    bool SetLatticeSettings(const CZR_NuboLatticeSettings*, bool) override { return true; }
    bool SetFillPattern(const CZR_NuboFillPattern*) override { return true; }
    void SetWeld(bool) override { m_weld = false; }
    bool TestOffMedia(double, double, double, double, NuboObjectList&) override { return false; }
    [[nodiscard]] bool WriteRecord(CZR_BitStream& stream, uint32_t flags) override;
    [[nodiscard]] bool ReadRecord(CZR_BitReader& reader, uint32_t flags) override;
    void Transform(const CZR_Matrix2D& matrix, uint32_t flags) override;
    void ApplyMatrix(const CZR_Matrix2D& matrix, uint32_t flags) override;
    void FreezeTree(const CZR_Matrix2D& matrix, uint32_t flags) override;
    void RelocateNodes(bool flip, double dx, double dy, double height) override;
    void Draw(CZR_NuboGraphicsContext& context, uint32_t flags, COLORREF firstColor, COLORREF secondColor) override;
    void DrawFillImage(CZR_NuboGraphicsContext& context, uint32_t flags) override;
    void DrawImage(CZR_NuboGraphicsContext& context, uint32_t flags) override;

private:
    void ReleaseFiles();
    void RegisterFiles();
    void ClearFiles();
    [[nodiscard]] bool WriteData(const uint8_t* bytes, size_t length, bool import, bool jpeg);
    // Draw and DrawSilhouette: white paints the full-resolution picture as a white silhouette.
    void DrawPicture(CZR_NuboGraphicsContext& context, uint32_t flags, bool white);

    FilePath m_sourceFile;
    FilePath m_thumbnailFile;
    FilePath m_imageFile;
    int32_t m_imageFormat = kImageFormatPng;
    std::unique_ptr<CZR_NuboGraphicsContext> m_surface;
    std::unique_ptr<PixelRect> m_crop;
    CZR_Matrix2D m_imageMatrix;
    int32_t m_previewResolution = 72;
    int32_t m_previewWidth = 1;
    int32_t m_previewHeight = 1;
    NuboAssetNumbers m_numbers;
    double m_fullWidth = 1.0;
    double m_fullHeight = 1.0;
    int32_t m_resolutionX = 72;
    int32_t m_resolutionY = 72;
    double m_previewLimit = 10.0;
    int32_t m_revision = 0;
};
