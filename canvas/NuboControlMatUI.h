#pragma once
// The canvas (the mat view of the main window) as the main window calls it. The window holds
// one, attached to its canvas item; until the canvas control is built these calls keep the item
// as a plain white pane and change nothing.

#include "ui/framework/Control.h"

class CZR_NuboDocument;

class CZR_NuboControlMatUI : public CZR_Control {
public:
    CZR_NuboControlMatUI() = default;

    void SetDocument(CZR_NuboDocument* document) { m_document = document; }
    CZR_NuboDocument* GetDocument() const { return m_document; }

    // Stub: the canvas control draws the page and its tools; until then nothing is drawn.
    virtual void Redraw(int flags);
    // Stub: the canvas control's tools commit their pending edit; there is none yet.
    virtual void FinishToolEdit();
    // Stub: the canvas control's view geometry takes the mat and material sizes (inches).
    virtual void SetMatSize(double width, double height, int changeFlags);
    virtual void SetMaterialSize(double width, double height);
    // Stub: the canvas control scrolls its view; false until it exists.
    virtual bool ScrollTo(double x, double y);
    // Stub: the canvas control's zoom; false (the factor unchanged) until it exists.
    virtual bool SetZoom(double factor, double anchorX, double anchorY);
    // The point at the middle of the visible mat, in document units; the window's centre until
    // the canvas control computes it.
    virtual void GetZoomAnchor(double& x, double& y);
    // Stub: the canvas control's fit-to-window factor; 1 until it exists.
    virtual double GetFitToWindowFactor();
    // Stub: the canvas control's tool switching; false until it exists.
    virtual bool SelectTool(int tool);

private:
    CZR_NuboDocument* m_document = nullptr;
};
