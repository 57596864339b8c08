#pragma once
// The pictures of metafile library elements: a placeable Windows metafile
// (platform/core/metafile.h) drawn in its own units with the y axis downwards. Before a
// picture is shown it is prepared for the element's angle: its points are turned, moved so
// that the turned drawing starts at (0, 0), and its window and placeable box are set to the
// turned drawing; the sizes and the reference point come out in micrometres.
//
// A picture marks its reference point with a cross drawn in the marker colour: a vertical
// line of the marker pen gives the reference x, a horizontal one the reference y. The marker
// pen is made invisible by the preparation. Without a marker the reference point is the
// picture's (0, 0).
//
// Only the points of polylines, polygons and poly-polygons are turned; pictures are made of
// those. Rectangles, ellipses and arcs are played but stay where they are.
#include <cstdint>
#include <optional>
#include <span>

// COLORREF of the marker pen.
constexpr uint32_t kLibMarkerColor = 0x6633CC;
// No picture is larger than this (µm): no panel is ten metres long.
constexpr int32_t kMaxLibPictureSize = 10'000'000;

struct TPreparedPicture {
  int32_t RefX = 0;          // reference point from the top-left corner of the turned
  int32_t RefY = 0;          //   drawing, y downwards (µm)
  int32_t RotatedWidth = 0;  // box of the turned drawing (µm)
  int32_t RotatedHeight = 0;
  int32_t Width = 0;  // box of the drawing before turning (µm)
  int32_t Height = 0;
};

// Prepares `picture` in place for `angle` (1/1000 degree, counter-clockwise on the panel).
//
// The unturned drawing is the box of every point and of the reference point, in window units.
// One window unit is fx / u inch, where u is the placeable header's units per inch and fx
// the placeable box's width over the window extent's width (1 without a window extent or
// with an extent of width 0); likewise fy. With a nominal size (both greater than 0) the
// unturned drawing is that size instead, its axes scaled each on its own. The turned
// drawing is the unturned one turned by the angle, without distortion: at a quarter turn
// the stretch along the screen's axes does it, at any other angle the points are scaled to
// the nominal proportions first.
//
// Refused, with nothing to use in `picture`: bytes without a placeable header, a record area
// beyond the bytes, 0 units per inch, a turned drawing that does not fit into 16-bit
// coordinates, or sizes (nominal ones included) above kMaxLibPictureSize.
std::optional<TPreparedPicture> PrepareLibraryPicture(std::span<uint8_t> picture, int angle,
                                                      int32_t nominalWidth, int32_t nominalHeight);
