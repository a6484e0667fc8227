#pragma once
// The cutter artwork around the cut preview's cutting area. A renderer owns the pieces of one
// cutter family (housings, carriage or roller bar, body, head), imported from the program's SVGZ
// artwork, lays them out for the document's mat size and orientation, tells the preview where the
// cutting area lies inside the artwork, and draws the pieces behind and in front of it.
// The mat cutters' renderers are here; the roll plotters' are the CZR_NuboControlCutPreview_Hpgl
// family at the end. User-interface thread only.

#include <cstdint>
#include <initializer_list>
#include <memory>

class CZR_NuboCutter;
class CZR_NuboDocument;
class CZR_NuboGraphicsContext;
class CZR_NuboObject;

class CZR_NuboControlCutPreview_Cutter {
public:
    static constexpr int kPieceCount = 6;

    CZR_NuboControlCutPreview_Cutter() = default;
    CZR_NuboControlCutPreview_Cutter(const CZR_NuboControlCutPreview_Cutter&) = delete;
    CZR_NuboControlCutPreview_Cutter& operator=(const CZR_NuboControlCutPreview_Cutter&) = delete;
    virtual ~CZR_NuboControlCutPreview_Cutter();

    virtual bool Prepare(CZR_NuboDocument* document);
    // sideA and sideB as the preview works with them (inches). Without a cutter the renderer
    // holds no pieces and answers false: the preview then shows the bare mat.
    virtual bool Setup(CZR_NuboDocument* document, double sideA, double sideB);
    virtual void DrawForeground(CZR_NuboGraphicsContext& gc);
    virtual void DrawBackground(CZR_NuboGraphicsContext& gc);
    virtual double GetArtworkWidth();
    virtual double GetArtworkHeight();
    virtual void ReservedHook() {}

    // The cutter whose feed kind the layout reads; not owned.
    void SetCutter(CZR_NuboCutter* owner) { cutter = owner; }
    CZR_NuboObject* GetPiece(int index) const
    {
        return index >= 0 && index < kPieceCount ? pieces[index].get() : nullptr;
    }
    int CountPieces() const;

    int32_t reserved = 0;
    double across = 0.0;
    double down = 0.0;
    double matOffsetX = 0.0;
    double rightWidth = 0.0;
    double matOffsetY = 0.0;
    bool rotated = false;
    std::unique_ptr<CZR_NuboObject> pieces[kPieceCount];
    CZR_NuboCutter* cutter = nullptr;

protected:
    enum Role { kLeft = 0, kRight = 1, kCarriage = 2, kBody = 3, kFifth = 4, kSixth = 5 };

    // Deletes the pieces held, then imports count pieces from the artwork numbers. A piece that
    // cannot be loaded stays empty; false when any is missing (the layout needs them all).
    bool LoadPieces(const unsigned* numbers, int count);
    void DeletePieces();
    // Sets across and down from the orientation.
    void StoreSides(CZR_NuboDocument* document, double sideA, double sideB);
    // The pieces present turned by a quarter turn counter-clockwise on screen about their common
    // centre, and then moved together so their common box starts at (x, y).
    void TurnQuarter();
    void MoveAllTo(double x, double y);
    void DrawPiece(CZR_NuboGraphicsContext& gc, int role, uint32_t flags);
    // Draws the roles with flag 0x20 at a translucency, putting the program's value back.
    void DrawTranslucent(CZR_NuboGraphicsContext& gc, std::initializer_list<int> roles, double translucency);

    double Left(int role) const;
    double Top(int role) const;
    double Width(int role) const;
    double Height(int role) const;
};

// Silhouette type: the carriage between the housings, the cutting area K inches left of the
// carriage's right end (the i-Vorn one inch right of its left end).
class CZR_NuboControlCutPreview_SilhouetteType : public CZR_NuboControlCutPreview_Cutter {
public:
    bool Setup(CZR_NuboDocument* document, double sideA, double sideB) override;
    void DrawForeground(CZR_NuboGraphicsContext& gc) override;
    void DrawBackground(CZR_NuboGraphicsContext& gc) override;

protected:
    CZR_NuboControlCutPreview_SilhouetteType(const unsigned (&numbers)[4], double k, bool fromCarriageLeft);

private:
    unsigned m_numbers[4];
    double m_k;
    bool m_fromCarriageLeft;
};

class CZR_NuboControlCutPreview_Cameo : public CZR_NuboControlCutPreview_SilhouetteType {
public:
    CZR_NuboControlCutPreview_Cameo();
};
class CZR_NuboControlCutPreview_Portrait : public CZR_NuboControlCutPreview_SilhouetteType {
public:
    CZR_NuboControlCutPreview_Portrait();
};
class CZR_NuboControlCutPreview_SD : public CZR_NuboControlCutPreview_SilhouetteType {
public:
    CZR_NuboControlCutPreview_SD();
};
class CZR_NuboControlCutPreview_IVorn : public CZR_NuboControlCutPreview_SilhouetteType {
public:
    CZR_NuboControlCutPreview_IVorn();
};

// KNK type: the artwork sits along the mat's far edge, the housings drawn translucent.
class CZR_NuboControlCutPreview_KnkType : public CZR_NuboControlCutPreview_Cutter {
public:
    bool Setup(CZR_NuboDocument* document, double sideA, double sideB) override;
    void DrawForeground(CZR_NuboGraphicsContext& gc) override;
    void DrawBackground(CZR_NuboGraphicsContext& gc) override;

protected:
    explicit CZR_NuboControlCutPreview_KnkType(const unsigned (&numbers)[4]);

private:
    unsigned m_numbers[4];
};

class CZR_NuboControlCutPreview_KnkForce : public CZR_NuboControlCutPreview_KnkType {
public:
    CZR_NuboControlCutPreview_KnkForce();
};
class CZR_NuboControlCutPreview_KnkZing : public CZR_NuboControlCutPreview_KnkType {
public:
    CZR_NuboControlCutPreview_KnkZing();
};
class CZR_NuboControlCutPreview_Kovari : public CZR_NuboControlCutPreview_KnkType {
public:
    CZR_NuboControlCutPreview_Kovari();
};

// eCraft: a 12-inch carriage with its head, the objects cut turned by 180 degrees.
class CZR_NuboControlCutPreview_Ecraft : public CZR_NuboControlCutPreview_Cutter {
public:
    CZR_NuboControlCutPreview_Ecraft();
    bool Setup(CZR_NuboDocument* document, double sideA, double sideB) override;
    void DrawForeground(CZR_NuboGraphicsContext& gc) override;
    void DrawBackground(CZR_NuboGraphicsContext& gc) override;
};

// Pazzles: two front pieces at the right end of the carriage.
class CZR_NuboControlCutPreview_Pazzles : public CZR_NuboControlCutPreview_Cutter {
public:
    bool Setup(CZR_NuboDocument* document, double sideA, double sideB) override;
    void DrawForeground(CZR_NuboGraphicsContext& gc) override;
    void DrawBackground(CZR_NuboGraphicsContext& gc) override;
};

// Roll plotters: housings, a roller bar and a body as wide as the material needs, and the head.
class CZR_NuboControlCutPreview_Hpgl : public CZR_NuboControlCutPreview_Cutter {
public:
    struct Model {
        unsigned numbers[5]; // left housing, right housing, roller bar, body, head
        double fixedBarWidth; // 0: from the material
        double barDrop;
        double headInset;
        bool translucentHousings; // false: housings opaque, bar at 0.5 and head at 0.4
    };

    bool Prepare(CZR_NuboDocument* document) override;
    bool Setup(CZR_NuboDocument* document, double sideA, double sideB) override;
    void DrawForeground(CZR_NuboGraphicsContext& gc) override;
    void DrawBackground(CZR_NuboGraphicsContext& gc) override;
    virtual bool LoadPieces(CZR_NuboDocument* document);

    // The bar width for the material: 12 x n + 1 inches for n started feet, at least 13.
    static double BarWidthFor(double material);

    double housingRight = 0.0;
    double barRight = 0.0;

protected:
    explicit CZR_NuboControlCutPreview_Hpgl(const Model& model) : m_model(model) {}
    enum HpglRole { kBar = 2, kHpglBody = 3, kHead = 4 };

private:
    Model m_model;
};

class CZR_NuboControlCutPreview_Orvane : public CZR_NuboControlCutPreview_Hpgl {
public:
    CZR_NuboControlCutPreview_Orvane();
};
class CZR_NuboControlCutPreview_SilverBullet : public CZR_NuboControlCutPreview_Hpgl {
public:
    CZR_NuboControlCutPreview_SilverBullet();
};
class CZR_NuboControlCutPreview_Tavix : public CZR_NuboControlCutPreview_Hpgl {
public:
    CZR_NuboControlCutPreview_Tavix();
};
class CZR_NuboControlCutPreview_Gazelle : public CZR_NuboControlCutPreview_Hpgl {
public:
    CZR_NuboControlCutPreview_Gazelle();
};
