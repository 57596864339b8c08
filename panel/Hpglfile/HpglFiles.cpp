/*
 * Keeps the drawings as heap objects in one vector, so the pointers handed out stay valid while
 * the list grows and die when Delete removes their drawing. Drawings enter through Add, which
 * refuses a CRC already present with an error, or through ReadFile, which folds such a drawing
 * into the earlier one. Write and GetSaveSize both walk the result of Numbered, so the size covers
 * exactly the drawings that get written.
 */
#include "panel/Hpglfile/HpglFiles.h"

#include <algorithm>

#include "panel/files/CodeStream.h"

THPGLFile* THPGLFiles::AddFile(const std::filesystem::path& path) {
  return Add(std::make_unique<THPGLFile>(path));
}

THPGLFile* THPGLFiles::Add(std::unique_ptr<THPGLFile> drawing) {
  if (FindByCrc(drawing->Crc)) throw TLoadError(TLoadError::HpglFilePresent);
  Files.push_back(std::move(drawing));
  return Files.back().get();
}

THPGLFile* THPGLFiles::FindByCrc(uint32_t crc) const {
  for (const auto& f : Files) {
    if (f->Crc == crc) return f.get();
  }
  return nullptr;
}

void THPGLFiles::ClearNumbers() {
  for (const auto& f : Files) f->SaveNumber = 0;
}

void THPGLFiles::ClearUsed() {
  for (const auto& f : Files) f->Used = false;
}

void THPGLFiles::ClearPenMarks() {
  for (const auto& f : Files) f->ClearPenMarks();
}

void THPGLFiles::Delete(int index) { Files.erase(Files.begin() + index); }

int THPGLFiles::IndexOf(THPGLFile* file) {
  for (std::size_t i = 0; i < Files.size(); ++i) {
    if (Files[i].get() == file) return static_cast<int>(i);
  }
  return -1;
}

THPGLFile* THPGLFiles::FindById(int id) {
  for (const auto& f : Files) {
    if (f->Id == id) return f.get();
  }
  return nullptr;
}

void THPGLFiles::ClearIds() {
  for (const auto& f : Files) f->Id = 0;
  NextId = 1;
}

void THPGLFiles::ReadFile(TCodeRead* reader) {
  auto drawing = std::make_unique<THPGLFile>();
  drawing->Read(reader);
  // This comes before NextId moves on, so a record cut short uses up no id.
  if (reader->Failed()) return;
  // The id is taken even when the drawing turns out to be a duplicate, which keeps the ids in step
  // with the order of records.
  const int32_t id = NextId++;
  if (THPGLFile* earlier = FindByCrc(drawing->Crc)) {
    earlier->Id = id;
    return;
  }
  drawing->Id = id;
  Files.push_back(std::move(drawing));
}

std::vector<THPGLFile*> THPGLFiles::Numbered() const {
  // Slot n holds the first drawing with save number n.
  std::vector<THPGLFile*> slots(Files.size() + 1, nullptr);
  for (const auto& f : Files) {
    const int32_t n = f->SaveNumber;
    // Numbers outside 1 to the drawing count and repeats are passed over. With numbers 1, 2, 4, 0
    // slot 3 stays null, so the result ends after 2.
    if (n >= 1 && static_cast<std::size_t>(n) <= Files.size() && !slots[static_cast<std::size_t>(n)]) {
      slots[static_cast<std::size_t>(n)] = f.get();
    }
  }
  std::vector<THPGLFile*> numbered;
  for (std::size_t n = 1; n < slots.size() && slots[n]; ++n) numbered.push_back(slots[n]);
  return numbered;
}

void THPGLFiles::Write(TCodeWrite* writer) {
  for (THPGLFile* f : Numbered()) f->Write(writer);
}

int64_t THPGLFiles::GetSaveSize() {
  int64_t size = 0;
  for (THPGLFile* f : Numbered()) size += f->GetSaveSize();
  return size;
}

void THPGLFiles::GetNames(std::vector<std::string>& names) const {
  names.clear();
  for (const auto& f : Files) names.push_back(f->Name);
}
