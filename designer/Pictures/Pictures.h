#pragma once
// The design program's own pictures, drawn in code: the tool images of the main window (20 x
// 20 pixels, each in a normal and a disabled form), its mouse cursors, the splash picture
// and the pictures of the about box.
#include <QtGui/QCursor>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>

#include <array>
#include <string>
#include <vector>

inline constexpr int kToolImageSize = 20;
// Images 0 to 23 by name; index 24 is the composed image of the engraving-item button.
inline constexpr int kToolImageCount = 24;
inline constexpr int kGravItemImageIndex = 24;
inline constexpr int kPriceImageIndex = 20;

// Names of the images 0 to 23 ("FileNew", "FileOpen", ...; index 20 is "Preis").
const std::array<const char*, kToolImageCount>& ToolImageNames();

// True for the site countries that have a price image ("DE", "US").
bool HasPriceImage(const std::string& siteCountry);

// Image `index` (0 to 23) in its normal or disabled form. Index 20 is the price image of the
// site country; for a country without one it is an empty (transparent) image, so that the
// later images keep their indexes.
QPixmap ToolImage(int index, bool disabled, const std::string& siteCountry);

// The engraving-item button's image: image `index` with a small black triangle in its
// lower right corner (the button has a drop-down); the disabled form without triangle.
QPixmap GravItemImage(const QPixmap& image, bool disabled);

// The two image lists of the main window: images 0 to 23 and the composed image 24.
struct TImageLists {
  std::vector<QPixmap> Normal;
  std::vector<QPixmap> Disabled;
};

// The mouse cursors of the document window by number (5 "COPY_WIRE" ... 41 "MACRO_WIRE").
struct TCursorName {
  int Number;
  const char* Name;
};
const std::array<TCursorName, 29>& CursorNames();
// The cursor of that name ("HOLE_NORMAL", ...): a pointer or, for the "_WIRE" forms, a
// cross-hair, with the tool's symbol beside it.
QCursor MakeToolCursor(const std::string& name);

// The program's icon: its windows and its documents' windows show it.
QIcon ProgramIcon();

// The splash picture (400 x 300) and the two pictures of the about box (1 the product's
// picture, 2 the maker's).
QPixmap SplashPicture();
QPixmap InfoPicture(int which);
