#pragma once
// Shared pieces of the cut-out and plane tests: a document whose cutter table is the test's
// (installed through the document services for the scope of a test).
#include <memory>

#include "panel/document/DocumentServices.h"
#include "panel/document/Platte.h"
#include "panel/files/Cutters.h"

namespace cutouttest {

// A document using `table` as its milling table; the services are restored afterwards.
class DocumentWithTable {
 public:
  explicit DocumentWithTable(TCutters* table) : saved_(DocumentServices()) {
    DocumentServices().CutterTable = [table](uint8_t kind) { return kind == 0 ? table : nullptr; };
    doc.SetMachiningKind(0);
  }
  ~DocumentWithTable() { DocumentServices() = saved_; }
  DocumentWithTable(const DocumentWithTable&) = delete;
  DocumentWithTable& operator=(const DocumentWithTable&) = delete;

  TPlatte doc;

 private:
  TDocumentServices saved_;
};

}  // namespace cutouttest
