#pragma once
// Services a panel document calls on without knowing who provides them: the global cutter
// tables, the price calculation, the store of HPGL drawings and the element libraries (the
// user is reached through UserMessages.h). The program installs them at start-up; tests
// install their own. A service that is not installed is treated as described at each member.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TCodeRead;
class TCodeWrite;
class TCutters;
class TElement;
class THPGLFile;
class TLibElementIO;

// The document's store of HPGL drawings, as the document itself uses it. The store owns its
// drawings; elements refer to them.
class THpglStore {
 public:
  virtual ~THpglStore() = default;
  virtual int GetCount() = 0;
  virtual THPGLFile* GetFile(int index) = 0;  // index in 0..GetCount()-1
  // Save number of a drawing: 0 = not to be saved, else its place in a save.
  virtual int GetSaveNumber(THPGLFile* file) = 0;
  virtual void SetSaveNumber(THPGLFile* file, int number) = 0;
  virtual void ClearNumbers() = 0;   // every save number 0
  virtual void ClearUsed() = 0;      // every used flag false
  virtual void ClearPenMarks() = 0;  // every per-pen minimum mark cleared
  virtual void Delete(int index) = 0;  // removes and destroys one drawing

  // Reading and writing the drawings of a document stream (record type 100).
  // Restarts the read numbering: every drawing id 0, so that the n-th record read gets id n.
  virtual void ClearIds() = 0;
  // Reads one drawing record; the reader has consumed its 6-byte head. A short read leaves
  // the reader failed.
  virtual void ReadFile(TCodeRead* reader) = 0;
  // Writes the drawings with save numbers 1, 2, ... in that order, each as a whole record.
  virtual void Write(TCodeWrite* writer) = 0;
  // Bytes Write writes now.
  virtual int64_t GetSaveSize() = 0;
};

// One price calculation of a panel. It lives for one call of TPlatte::CalcPrice.
class TPriceCalculation {
 public:
  virtual ~TPriceCalculation() = default;
  // Prices one element (never a group: the document hands the group's children instead) and
  // writes its quotation line.
  virtual void PriceElement(TElement* element) = 0;
  // In-fill and multicolour lines, when engravings are laid out with colour.
  virtual void AddEngravingExtras() = 0;
  // Tool changes, back side, sum, discount table and footer.
  virtual void Finish(int value) = 0;
  // The quantity-discount transfer text.
  virtual std::string GetDiscountScale() = 0;
  // Sum of all priced lines, in currency units; read after Finish.
  virtual double GetTotal() = 0;
};

// What a price calculation is made from.
struct TPriceRequest {
  uint8_t MachiningKind = 0;        // 0 milling, 1 laser cutting
  const char* PriceFile = nullptr;  // "Preise.ini" or "PreiseL.ini", in the configuration folder
  TElement* Outline = nullptr;      // the panel outline (type etBorder)
  std::vector<std::string>* Lines = nullptr;  // quotation text to append to, or null
  bool CustomerMaterial = false;
  TCutters* Cutters = nullptr;      // the document's cutter table, not owned
};

struct TDocumentServices {
  // The global cutter table of a machining kind (0 milling, 1 laser), or null when that table
  // is absent. Not installed: no table for any kind.
  std::function<TCutters*(uint8_t kind)> CutterTable;
  // Makes the price calculation for a request. Not installed: pricing a panel is an error.
  std::function<std::unique_ptr<TPriceCalculation>(const TPriceRequest&)> MakePriceCalculation;
  // Makes the empty HPGL store of a new document. Not installed: documents have no store and
  // cannot hold HPGL drawings.
  std::function<std::unique_ptr<THpglStore>()> MakeHpglStore;
  // The program's element-library reader, which lives for the whole run. Not installed: no
  // library is found.
  std::function<TLibElementIO*()> ElementLibrary;
};

// The services of this program; one set, used by every document.
TDocumentServices& DocumentServices();
