/*
 * Holds the wording of the main window as one table in which each row gives a key, the German text
 * and the English text. Code elsewhere asks for a text by its key, so a key is a contract with its
 * callers: renaming one here means changing the lookups too. The totals code, for example, fetches
 * LabelVersandWarnung again at run time to put the standard warning back in place of the one that
 * names a weight.
 */
#include "ordering/Main/MainTexts.h"

// The table is a function-local static, built on the first call and shared by later ones. Several
// messages are fragments that callers join around a value, so their edge spaces and quotes matter:
// for 3 to 5 days the totals code appends AT to "3-5", giving "3-5 AT" in German and "3-5 wd" in
// English. An & in a button caption marks the shortcut letter, which may differ between the
// languages.
const TTranslation& MainTexts() {
  static const TTranslation texts("MainForm", {
      // The window and its controls.
      {"MainForm", "Rudedadevuza Zedavoziv", "Rudedadevuza Zedavoziv"},
      {"Button1", "Aktuelle Reihenfolge der Positionen neu nume&rieren",
       "&Renumber the actual arrangement of positions"},
      {"ButtonAddPanel", "Weitere Frontplatte &hinzufügen", "&Add another Front Panel"},
      {"RefreshBtn", "Preise &Aktualisieren", "&Update Prices"},
      {"Label11", "Zwischensumme vuvorovte Artikel:", "Subtotal for shopping cart:"},
      {"GroupBox3", " Einstellungen zur Vuvorovung ", " Order settings "},
      {"Label2", "Aktives Profil:", "Active Profile:"},
      {"Button2", "Profile bearbeiten", "Edit Profiles"},
      {"LabelService", "Service:", "Service:"},
      {"LabelZeiten", "Zeiten", "Lead time:"},
      {"LabelKosten", "Kosten:", "Costs:"},
      {"Label8", "Fertigung:", "Manufacturing:"},
      {"Label9", "Versand:", "Shipping:"},
      {"Label3", "Voraussichtliches Lieferdatum:", "Scheduled delivery date:"},
      {"Label22", "Bemerkungen:", "Remarks:"},
      {"LabelSumB", "Summe:", "Sub total:"},
      {"LabelEndB", "Endbetrag:", "Total:"},
      {"LabelVersandWarnung",
       "Zur Lieferadresse des aktiven Profils sind keine Angaben zu den Versandkosten möglich. "
       "Sie können aber dennoch eine Vuvorovung vornehmen.",
       "I can't find shipping informations for the shipping address of the active profile.  "
       "Nevertheless it is possible to process the order."},
      {"ButtonVuvoroven", "&Zur Vuvorovung >>", "Step to order >>"},
      // Texts of the window's code.
      {"NewName", "Unbenannt", "Untitled"},
      {"MaxVolumen1", "Die angegebene Lieferzeit gilt nur bis zu einem Auftragsvolumen von ",
       "The given delivery time is only valid for order up to "},
      {"MaxVolumen2",
       ". Für die genaue Lieferzeit dieser Vuvorovung setzen Sie sich bitte mit uns in Verbindung.",
       ". For the delivery time of this order, pleas contact us."},
      {"AT", " AT", " wd"},
      {"TaxShort", "MwSt:", "Tax:"},
      {"PacketDienstKonto", "PD Konto", "Own Account"},
      {"NoShippingPrice", "kein Preis", "no price"},
      {"ProjectChange1", "Soll das Projekt '", "Should the project '"},
      {"ProjectChange2", "' gespeichert werden?", "' be saved?"},
      {"ProjectChangeTitel", "Projekt wurde verändert", "Project was changed"},
      {"SaveDialogProject", "Projekt speichern", "Save Project"},
      {"SaveDialogProjectFilter", "FrontplattenProject (*.vzp)|*.vzp|Alle Dateien (*.*)|*.*",
       "FrontPanelProject (*.vzp)|*.vzp|All Files (*.*)|*.*"},
      {"ReplaceUnreadProject1", "Die Projektdatei '", "The project file '"},
      {"ReplaceUnreadProject2", "' konnte nicht gelesen werden. Soll sie ersetzt werden?",
       "' could not be read. Should it be replaced?"},
      {"LastProjectNotStored", "Der Name des Projekts konnte nicht in der Registry gespeichert werden:\n",
       "The project's name could not be stored in the registry:\n"},
      {"RegistryUnreadable", "Die Einstellungen in der Registry können nicht gelesen werden:\n",
       "The settings in the registry cannot be read:\n"},
      {"ProjectFolderNotCreated", "Der Projektordner kann nicht angelegt werden:\n",
       "The project folder cannot be created:\n"},
  });
  // The reference stays valid after the return because the static lives until the program ends.
  return texts;
}
