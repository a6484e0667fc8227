#pragma once
// The camera view of the KNK Force print-and-cut dialog: the camera's picture enlarged by 1.5 and
// centred, with a cross-hair on the point taken as the registration mark. A new picture puts the
// cross-hair on its strongest corner; a press moves it, and the dialog nudges it. The dialog reads
// the cross-hair in pixels of the enlarged picture. User-interface thread only.

#include "core/GraphicsContext.h"
#include "geometry/math/Point.h"
#include "ui/framework/Control.h"

class CZR_Dialog;
class CZR_Image;

class CZR_NuboControlKnkForcePrint2CutCamera : public CZR_Control {
public:
    static constexpr int kItem = 2218;
    static constexpr double kEnlargement = 1.5;

    explicit CZR_NuboControlKnkForcePrint2CutCamera(CZR_Dialog* owner = nullptr);
    ~CZR_NuboControlKnkForcePrint2CutCamera() override;

    bool OnAttached() override;
    virtual bool Resize();
    virtual bool OnPress(int x, int y);
    virtual void ResizeSurface(int newWidth, int newHeight);
    virtual void InvalidateNoErase();

    // Resamples the picture in place (it stays the caller's). None, or a picture that cannot be
    // enlarged (empty, or too large once enlarged), clears the view.
    void SetImage(CZR_Image* picture);
    void Render();
    void RedrawNow();
    // 1 left, 2 up, 3 right, 4 down.
    void Nudge(int direction, int step);

    CZR_Point<double> GetCrosshair() const { return crosshair; }
    bool HasPicture() const { return hasPicture; }
    int GetOffsetX() const { return offsetX; }
    int GetOffsetY() const { return offsetY; }
    const CZR_Rect& GetPictureRect() const { return pictureRect; }
    CZR_NuboGraphicsContext& GetViewSurface() { return view; }

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void ClearPicture();

    CZR_NuboGraphicsContext view;
    CZR_NuboGraphicsContext picture;
    int height = 0;
    int width = 400;
    int panX = 0;
    int panY = 0;
    int offsetX = 0;
    int offsetY = 0;
    double displayScale = 1.0;
    double enlargement = kEnlargement;
    CZR_Point<double> crosshair;
    bool hasPicture = false;
    CZR_Rect pictureRect;
    int marginX = 0;
    int marginY = 0;
    CZR_Dialog* dialog = nullptr;
};
