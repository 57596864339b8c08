#pragma once
// Texts by key of the document window: element type names, undo and repeat names, status texts,
// file, save, export and colour messages. German and English, UTF-8.
#include "designer/Sprachen/Sprachen.h"

class TDataModuleChild : public TTranslation {
 public:
  TDataModuleChild();
};

// The one instance, alive for the whole run.
TDataModuleChild& DataModuleChild();
