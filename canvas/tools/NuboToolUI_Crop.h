#pragma once
// The crop tool: the user draws a rectangle, adjusts it with its eight handles or moves it, and
// Enter crops to it: objects wholly outside go, the others keep their part inside, as one "Crop"
// edit. With "Crop Selection Only" only the selected objects take part. Escape drops the
// rectangle. The rectangle is the tool's own; the canvas's crop overlay draws it.

#include "canvas/NuboToolUI.h"

#include "platform/window/WindowTypes.h"

class CZR_NuboToolUI_Crop : public CZR_NuboToolUI {
public:
    explicit CZR_NuboToolUI_Crop(CZR_NuboControlMatUI* canvas) : CZR_NuboToolUI(canvas) {}
    ~CZR_NuboToolUI_Crop() override = default;

    bool OnPointerDown(int x, int y, int keys) override;
    bool OnPointerUp(int x, int y, int keys) override;
    bool OnPointerMove(int x, int y, int keys) override;
    void OnExecuteKey() override;
    void OnEnterKey() override { OnExecuteKey(); }
    void OnEscapeKey() override;

    // Move step, drawing step and end of drawing.
    void DragCropRect(double x, double y);
    void DrawCropRect(double x, double y);
    void FinishCropRect() {}

    void SetHandleSize(int pixels) { m_handleSize = pixels; }
    int GetHandleSize() const { return m_handleSize; }
    bool HasRectangle() const { return m_present; }
    // left, top, right, bottom in inches, normalised.
    const double* GetRectangle() const { return m_rect; }

    // The handle under the pointer or being dragged (1-8 from the top-left clockwise, 0 none).
    int activeHandle = 0;

private:
    // The handle (1-8) at the window point, 0 none.
    int HandleAtWindow(int x, int y);
    // The handle (1-8) at the point in inches, 0 none.
    int HandleAtDocument(double x, double y);
    void Normalise();
    // Takes the old rectangle's area off, draws the overlay for the current one and shows it.
    void ShowRectangle(const RECT& old);
    RECT WindowArea();
    void EndDrawing();

    int m_handleSize = 0;
    bool m_present = false;
    double m_rect[4] = {};
};
