#pragma once
// Library element (element type etLibElement): one element of an element library
// (panel/files/LibElementIO.h) placed on the panel. The document keeps only the library's and
// the element's key names, the position, the angle and the element's size; the drawing comes
// from the library at every Recalc, so a changed library changes the documents using it.
// When the library or the element cannot be found (or its data cannot be used), the element
// keeps its stored size and shows a three-line message in its place.
//
// Two kinds of old library entries convert themselves while loading: D-holes of the library
// "D-Bohrungen" become a TDHole, XLR connectors of "XLR-Stecker" a group of three holes. The
// document reader takes the replacement and drops the library element.
//
// The libraries are those of the run's reader, LibElementIO (PanelServices.h); without one no
// library is found.
//
// Units: micrometres; the angle in 1/1000 degree turns the drawing about the position.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "panel/elements/Element.h"

class TDHole;
class TGroup;
class TLibElementIO;

class TLibElement : public TElement {
 public:
  static constexpr int RecordSize = 177;
  // Texts of the message shown in place of an element that cannot be drawn (Windows-1252).
  static constexpr std::string_view LibraryMissing = "Bibliothek nicht gefunden:";
  static constexpr std::string_view ElementMissing = "Element nicht gefunden:";
  static constexpr std::string_view ElementDamaged =
      "Element besch\xE4"
      "digt:";
  // Keys of the old entries that convert themselves.
  static constexpr std::string_view OldDHoleLibrary = "D-Bohrungen";
  static constexpr std::string_view OldXlrLibrary = "XLR-Stecker";

  // A new library element: a copy of `source` when given (Assign), else without keys, size 0
  // and library and element index 0, waiting for its library element to be chosen (no
  // Recalc). Call as TLibElement(owner) for no template.
  explicit TLibElement(TElementOwner* owner, const TLibElement* source = nullptr);
  // Reads the record body from `reader`; an old entry makes its replacement (TakeReplacement).
  TLibElement(TElementOwner* owner, TCodeRead* reader);
  ~TLibElement() override;

  void Save(TCodeWrite* writer) override;
  void Load(TCodeRead* reader) override;
  int GetSaveSize() override;  // RecordSize
  bool CanMirror() override;   // options 0x1000 or 0x2000
  // 0x1000: SetAngle(-angle); then 0x2000: SetAngle(180000 - angle).
  void MirrorX() override;
  // Finds library and element by their keys and loads the drawing; with an error the extent
  // is the stored width and height centred on the position.
  void Recalc() override;
  void Draw(TDrawArea* area, bool full) override;
  // The tool path of a picture element is the strokes of its outline picture as the view
  // draws it, at the element's size and angle, so that a part costs the same from a picture
  // library as from a vector one; a vector element's path is its drawing's (without the
  // reference cross). Measured once after each Recalc and cached, as every element's path.
  int GetPathLength() override;

  // Copies position, angle, library and element index, unit, size, flags and keys from
  // `source`, then ReloadFromLibrary. Nothing for null.
  virtual void Assign(const TLibElement* source);
  // Takes the keys of the library and element at the stored indices (so that keys renamed
  // in a library are followed) and loads the drawing; when an index is negative or beyond
  // the lists, finds them by the keys instead (Recalc).
  virtual void ReloadFromLibrary();
  // Loads the drawing of the element at the stored indices from the current library.
  void LoadFromLibrary();

  // The library's and the element's display names in `language` (0 German, 1 English) as the
  // run's library reader holds them for the element's keys, so that a text naming the part
  // follows a language switch; where the reader does not know the keys, the names taken at
  // the last load (LibraryName, ElementName).
  struct TNames {
    std::string Library;
    std::string Element;
  };
  TNames NamesIn(int language) const;

  // The replacement an old library entry made of itself while loading, or null; the
  // caller owns it.
  std::unique_ptr<TElement> TakeReplacement();

  // The keys of an old XLR entry, for example "D24 X:9,5 Y:12 Gewinde": the number after the
  // first character up to the first blank is the middle hole's diameter, the numbers after
  // "X:" and "Y:" the offsets of the two fixing holes (mm); "Gewinde" after "Y:" makes them
  // M3 threads. Numbers take a decimal comma or point, whatever the language.
  struct XlrForm {
    int32_t Diameter = 0;
    int32_t OffsetX = 0;
    int32_t OffsetY = 0;
    bool Threaded = false;
  };
  static std::optional<XlrForm> ParseXlrKey(std::string_view key);

  std::vector<uint8_t> OutlinePicture;  // drawn when not full
  std::vector<uint8_t> ColourPicture;   // drawn when full
  THPGLFile* VectorDrawing = nullptr;   // owned by the library reader
  TPoint ReferenceOffset;               // puts the vector drawing's reference at the origin
  int32_t ReferencePart = -1;           // pen part marking the reference; -1 none
  bool Error = false;                   // library or element not usable at the last Recalc
  std::string ErrorMessage;
  std::string LibraryKey;  // at most 63 characters are stored
  std::string ElementKey;
  std::string LibraryName;  // display names in the data language
  std::string ElementName;
  int32_t PriceValue = 1;
  int32_t Height = 0;  // the unturned element
  int32_t Width = 0;
  int32_t LibraryIndex = 0;  // -1 not found
  int32_t ElementIndex = 0;  // -1 not found
  int32_t Options = 0;

 private:
  void SetError(std::string_view message);
  void ConvertOldEntry();
  // The drawing of a vector element: reference part and offset, extent, size.
  void TakeVectorDrawing(THPGLFile* drawing);
  // Both pictures of a picture element and the extent from the reader; false with the
  // error set when the colour picture cannot be used.
  bool TakePictures(TLibElementIO& io);

  std::unique_ptr<TDHole> convertedDHole_;
  std::unique_ptr<TGroup> convertedGroup_;
};
