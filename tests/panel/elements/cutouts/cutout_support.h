#pragma once
// Shared pieces of the cut-out and plane tests: a document whose cutter table is the test's
// (installed through the document services for the scope of a test).
#include <memory>

#include "panel/document/Platte.h"
#include "panel/files/Cutters.h"
#include "panel/files/PanelServices.h"

namespace cutouttest {

// A document using `table` as its milling table; the services are restored afterwards.
class DocumentWithTable {
 public:
  explicit DocumentWithTable(TCutters* table)
      : services_({.CutterTable = [table](uint8_t kind) { return kind == 0 ? table : nullptr; }}) {
    doc.SetMachiningKind(0);
  }

 private:
  TInstallDocumentServices services_;  // before the document, which asks for its table

 public:
  TPlatte doc;
};

}  // namespace cutouttest
