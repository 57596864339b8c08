#pragma once
// Texts by key of the price quotation: head, table, element lines, extras, sum and discount
// table. German and English, UTF-8; blanks at either end belong to the texts.
#include "designer/Sprachen/Sprachen.h"

class TDataModulePreis : public TTranslation {
 public:
  TDataModulePreis();
};

// The one instance, alive for the whole run.
TDataModulePreis& DataModulePreis();
