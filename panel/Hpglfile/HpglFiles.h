#pragma once
// The HPGL store of one document: every drawing the document holds, each plot once (by its
// CRC identity), in import and read order. The store owns its drawings; engravings refer to
// them.
//
// Numbering: before a write the document gives the drawings its engravings use save numbers
// 1, 2, ... (SetSaveNumber), and Write writes exactly those, in number order. Before a read
// ClearIds restarts the ids, so that the n-th drawing record read gets id n and engravings
// find their drawing with FindById.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "panel/Hpglfile/HpglFile.h"
#include "panel/files/HpglStore.h"

class THPGLFiles : public THpglStore {
 public:
  // Imports the plot at `path` and appends the drawing, which it returns. Raises TLoadError 1
  // (cannot be opened) and 99 (cancelled) from the import, and 20 when a drawing of the same
  // plot is already here; the store is then unchanged.
  THPGLFile* AddFile(const std::filesystem::path& path);
  // Appends a drawing imported elsewhere, with the same identity check.
  THPGLFile* Add(std::unique_ptr<THPGLFile> drawing);

  int GetCount() override { return static_cast<int>(Files.size()); }
  THPGLFile* GetFile(int index) override { return Files[static_cast<std::size_t>(index)].get(); }
  int GetSaveNumber(THPGLFile* file) override { return file->SaveNumber; }
  void SetSaveNumber(THPGLFile* file, int number) override { file->SaveNumber = number; }
  void ClearNumbers() override;
  void ClearUsed() override;
  void ClearPenMarks() override;
  void Delete(int index) override;
  int IndexOf(THPGLFile* file) override;
  THPGLFile* FindById(int id) override;
  void ClearIds() override;
  // Reads one drawing record. A drawing of a plot already here is dropped and the one here
  // takes the id; a record cut short adds nothing. Raises TLoadError 10 for a damaged record.
  void ReadFile(TCodeRead* reader) override;
  void Write(TCodeWrite* writer) override;
  int64_t GetSaveSize() override;

  // The names of all drawings, in store order.
  void GetNames(std::vector<std::string>& names) const;

 private:
  THPGLFile* FindByCrc(uint32_t crc) const;
  // The drawings with save numbers 1, 2, ... up to the first number no drawing has.
  std::vector<THPGLFile*> Numbered() const;

  int32_t NextId = 1;
  std::vector<std::unique_ptr<THPGLFile>> Files;
};
