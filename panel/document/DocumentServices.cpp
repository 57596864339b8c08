/*
 * Creates the single service set on first use and shares it.
 */
#include "panel/document/DocumentServices.h"

TDocumentServices& DocumentServices() {
  static TDocumentServices services;
  return services;
}
