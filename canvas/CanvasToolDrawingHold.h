#pragma once
// While one of these lives (user-interface thread only), choosing a tool on the canvas sets the
// tool up without drawing the canvas: for a caller that draws the whole canvas right after (undo
// and redo), which on a big page otherwise drew every object twice.
class CanvasToolDrawingHold {
public:
    CanvasToolDrawingHold();
    ~CanvasToolDrawingHold();
    CanvasToolDrawingHold(const CanvasToolDrawingHold&) = delete;
    CanvasToolDrawingHold& operator=(const CanvasToolDrawingHold&) = delete;
    static bool Held();
};
