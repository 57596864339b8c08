/*
 * Keeps the German and English wording of profile messages in one table, built on the first call
 * and returned by reference to later callers.
 */
#include "ordering/Profile/ProfileTexts.h"

const TTranslation& ProfileTexts() {
  static const TTranslation texts("Stammdaten", {
      {"ProfileSaveError", "Die Profile konnten nicht gespeichert werden:\n",
       "The profiles could not be saved:\n"},
      {"ProfileStoreUnreadable", "Die gespeicherten Profile konnten nicht gelesen werden:\n",
       "The stored profiles could not be read:\n"},
      {"ProfileIniUnreadable", "Die Datei kann nicht gelesen werden: ",
       "The file cannot be read: "},
  });
  return texts;
}
