#pragma once
// The look of a row in the program's drawn lists (the layer list, the cut dialog's tile list and
// its colour list): a grey row, light blue when selected, with a raised toggle column left of a
// black separator and small plus marks in that column. One painter, so the lists look alike.

#include "platform/window/WindowTypes.h"

#include <initializer_list>

class CZR_NuboGraphicsContext;

struct ListRowStyle {
    int separatorX = 56; // the black column separator; the raised column ends one pixel before it
    double lineWidth = 1.0;
    std::initializer_list<int> plusMarks = {12}; // x of each 3 x 3 plus, half a row down
};

// Paints the row's background into the rectangle of the context; nothing without a cairo context.
void DrawListRowBackground(CZR_NuboGraphicsContext& context, const RECT& rect, bool selected,
                           const ListRowStyle& style);
