#pragma once
// Lengths and small geometry shared by the elements, the document and the dialogs.
//
// Internal lengths are int micrometres; the user works in millimetres (unit 0) or inches
// (unit 1, exactly 25.4 mm). Any other unit code stands for "no unit": conversions give 0 and
// formatting gives an empty text. Points are micrometres with the y axis up.
#include <cstdint>
#include <string>

#include "panel/Grafik/Point.h"
#include "platform/core/numformat.h"

// A value in `unit` to micrometres, rounded with halves away from zero. The product is formed
// in double precision first (value x 1000, or value x 25.4 x 1000 in that order), so 1.0005 mm
// gives 1001 as the user typed it. Huge values are clamped to the int range.
int32_t UnitToMicrons(int unit, double value);

// Micrometres to a value in `unit`, not rounded.
double MicronsToUnit(int unit, int32_t microns);

// A length for display: "0.00" in millimetres (+ "mm"), "0.0000" in inches (+ '"'), with the
// decimal separator of the user's language (ShownNumberSeparators, PanelServices.h) or of
// `sep`; empty for any other unit.
std::string FormatMicrons(int unit, int32_t microns, bool withSuffix);
std::string FormatMicrons(int unit, int32_t microns, bool withSuffix, platform::Separators sep);

// Turns `p` about (0, 0) by `angle` degrees, counter-clockwise in the y-up frame; both
// coordinates are computed from the old ones and rounded with halves away from zero. Element
// angles (1/1000 degree) are passed as angle x 0.001.
void RotatePoint(TPoint& p, double angle);

// Constrains the dragged point `p` against the fixed anchor `q`.
// angleMode false (rectangles, ellipses): p is put on the diagonal through q where
// dx = -dy; the shorter offset keeps its value and sign.
// angleMode true (lines): the direction from q is snapped to the nearest multiple of
// 15 degrees; the result stays inside the rectangle spanned by q and the dragged point,
// on its vertical or horizontal side. Nothing happens when p equals q.
void SnapLine(TPoint& p, TPoint q, bool angleMode);
