#pragma once
// The store of HPGL drawings of a panel document; the program installs the maker of stores
// (TDocumentServices, PanelServices.h). Its drawings travel in the document stream as
// records of type 100.
#include <cstdint>

class TCodeRead;
class TCodeWrite;
class THPGLFile;

// The document's store of HPGL drawings. The store owns its drawings; elements refer to them.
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
  // Place of a drawing in the store; -1 when it is not there.
  virtual int IndexOf(THPGLFile* file) = 0;
  // The first drawing with that read id (the n-th drawing record of the last read has id n),
  // or null.
  virtual THPGLFile* FindById(int id) = 0;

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
