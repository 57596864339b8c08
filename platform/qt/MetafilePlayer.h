#pragma once
// Our player of placeable Windows metafiles (platform/core/metafile.h): it draws the
// pictures of element libraries onto a QPainter.
//
// It plays the records library pictures use: window origin and extent, pens, brushes,
// polylines, polygons, poly-polygons, rectangles, ellipses and arcs, selection and deletion
// of objects. Every other record is skipped, and so is a record whose parameters do not fit
// its size. Coordinates are mapped from the picture's window onto the target box: the
// window starts as the placeable header's box and follows SetWindowOrg and SetWindowExt;
// while the window has no width or no height, shapes are not drawn.
//
// Drawing follows the canvas's conventions: aliased, pens of width 0 or 1 (after scaling)
// one pixel wide, polygons filled alternately (overlapping parts cancel), arcs counter-
// clockwise from the start ray to the end ray. The picture starts with a black one-pixel pen
// and a white solid brush.
#include <cstdint>
#include <span>

class QPainter;

namespace platform {

// Plays `metafile` with the corners of its window on the pixels (x1, y1) and (x2 - 1, y2 - 1),
// clipped to that box. The painter's state is restored afterwards. False, with nothing
// drawn, when the bytes hold no placeable metafile or the box is empty.
bool PlayMetafile(QPainter& painter, int x1, int y1, int x2, int y2,
                  std::span<const uint8_t> metafile);

}  // namespace platform
