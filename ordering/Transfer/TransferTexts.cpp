#include "ordering/Transfer/TransferTexts.h"

// Line breaks of the messages are CR LF, as the message boxes have always shown them.
#define CRLF "\r\n"
#define RULE "------------------------------------------------------------------------------------------------"

const TTranslation& TransferTexts() {
  static const TTranslation texts("FormTransfer", {
      // The form and its controls.
      {"FormTransfer", "Versende Vuvorovung", "Send Order"},
      {"FormTransfer.ButtonSchliessen", "&Schließen", "&Close"},
      {"FormTransfer.Label1", "Dateigröße:", "File Size:"},
      {"FormTransfer.ButtonWdh", "&Wiederholen", "&Retry"},
      {"FormTransfer.ButtonSpeichern", "Datei S&peichern", "Save &File"},
      {"FormTransfer.ButtonAbbruch", "&Abbruch", "C&ancel"},
      {"FormTransfer.Label2", "Status:", "Status:"},
      {"FormTransfer.LabelProzent", "0 %", "0 %"},
      // Status line and messages.
      {"StatusConnect", "Stelle eine Verbindung her", "Establishing connection"},
      {"StatusTrans", "Übertrage Daten...", "Transmit data ..."},
      {"StatusOK", "Auftrag erfolreich uebermittelt! Referenznummer: ",
       "Order succesfully transmitted! Reference #: "},
      {"StatusError", "Übertragung fehlgeschlagen: ", "Order not transmitted: "},
      {"StatusErrPage", "Fehlerseite empfangen", "Error page received"},
      {"StatusAbort", "Abbruch durch Benutzer", "User's abortion"},
      {"TransOKTitel", "Auftrag erhalten", "Order received"},
      {"TransOK1",
       "Ihre Vuvorovung hat uns erreicht und wird umgehend bearbeitet. Sie hat bei uns folgende "
       "Referenznummer: ",
       "Your order received us right now and will be processed immediately. It has the reference "
       "number: "},
      {"TransOK2", " Bitte notieren Sie sie fuer eventuelle Rückfragen.",
       " Please have it ready in case of requests."},
      {"TransErrorTitel", "Vuvorovung nicht übermittelt", "Order not transmitted"},
      {"TransErrorPage1",
       "Die Vuvorovung konnte nicht übermittelt werden. Es wurde folgende Fehlerseite empfangen:"
       CRLF CRLF RULE CRLF,
       "Order not transmitted. The following error page was received:" CRLF CRLF RULE CRLF},
      {"TransErrorPage2",
       CRLF RULE CRLF CRLF
       "Sie können den Vorgang wiederholen oder eine Auftragsdatei abspeichern, die Sie uns auf "
       "einem anderen Weg zukommen lassen können.",
       CRLF RULE CRLF CRLF
       "You can try it again or store the data as an order file and place the order via email."},
      {"TransError1", "Die Vuvorovung konnte nicht übermittelt werden (Grund: ",
       "The order was not transmitted (Reason: "},
      {"TransError2",
       "). " CRLF
       "Sie können den Vorgang wiederholen oder eine Auftragsdatei abspeichern, die Sie uns auf "
       "einem anderen Weg zukommen lassen können.",
       ")." CRLF
       "You can try it again or store the data as an order file and place the order via email."},
      {"TransErrorProxyTitel", "Vuvorovung nicht übermittelt", "Order not transmitted"},
      {"TransErrorProxy1", "Die Vuvorovung konnte nicht übermittelt werden (Grund: ",
       "The order was not transmitted (Reason: "},
      {"TransErrorProxy2",
       "). " CRLF
       "Sollten für Sie HTTP-Zugriffe nur über einen Proxy möglich sein, muß dieser eingestellt "
       "werden. Möchten Sie dies jetzt tun?",
       ")." CRLF
       "If you have to use a proxy for HTTP-accesses, you must configure the proxy. Would you like "
       "to do it now?"},
      {"TransAbortTitel", "Abbruch durch Benutzer", "User's abortion"},
      {"TransAbort", "Sie haben die Übertragung abgebrochen", "You aborted the transmission"},
      // Reasons of failed requests (shown inside the messages above).
      {"SocketError", "Socket-Fehler # ", "Socket Error # "},
      {"HostNotFound", "Der Rechner wurde nicht gefunden.", "Host not found."},
      {"ConnectionRefused", "Die Verbindung wurde abgelehnt.", "Connection refused."},
      {"TimedOut", "Zeitüberschreitung, der Server antwortet nicht.",
       "Connection timed out, the server does not answer."},
      {"ConnectionClosed", "Der Server hat die Verbindung ohne Antwort geschlossen.",
       "The server closed the connection without an answer."},
      {"Disconnected", "Die Verbindung wurde getrennt.", "Disconnected."},
      {"BadAnswer", "Der Server hat keine HTTP-Antwort gegeben.", "The server did not give an HTTP answer."},
      {"AnswerTooLarge", "Die Antwort des Servers ist zu groß.", "The server's answer is too large."},
      {"AnswerCut", "Der Server hat die Verbindung geschlossen, bevor die Antwort vollständig war.",
       "The server closed the connection before the answer was complete."},
      {"ConnectionReset", "Die Verbindung wurde abgebrochen, bevor die Antwort vollständig war.",
       "The connection was reset before the answer was complete."},
      {"CertificateUntrusted",
       "Das Zertifikat des Servers stammt nicht von einer vertrauenswürdigen Stelle; es wurde nichts gesendet.",
       "The server's certificate is not from a trusted authority; nothing was sent."},
      {"CertificateWrongHost",
       "Das Zertifikat des Servers gilt nicht für diesen Rechnernamen; es wurde nichts gesendet.",
       "The server's certificate is not valid for this host name; nothing was sent."},
      {"SecureConnectionFailed", "Die gesicherte Verbindung zum Server kam nicht zustande.",
       "The secure connection to the server could not be established."},
      {"TransferFailed", "Die Übertragung ist fehlgeschlagen (Fehler ", "The transfer failed (error "},
      {"NoHttp", "Die HTTP-Bibliothek steht nicht zur Verfügung.", "The HTTP library is not available."},
      {"BadAddress", "Keine gültige HTTP-Adresse: ", "Not a valid HTTP address: "},
      {"OrderFileUnreadable", "Die Auftragsdatei kann nicht gelesen werden: ",
       "The order file cannot be read: "},
      // Save and filing.
      {"SaveDialogAuftrag", "Auftragsdatei speichern", "Save Order File"},
      {"SaveDialogAuftragFilter",
       "Frontplatten Auftrags Dateien (*.vza)|*.vza|Alle Dateien (*.*)|*.*",
       "Front Panel Order Files (*.vza)|*.vza|All Files (*.*)|*.*"},
      {"CopyFailed", "Die Auftragsdatei konnte nicht gespeichert werden:" CRLF,
       "The order file could not be saved:" CRLF},
      {"CopyFailedTitle", "Datei nicht gespeichert", "File not saved"},
      {"FilingFailed",
       "Die Vuvorovung wurde übermittelt, aber die Auftragsdatei konnte nicht in die "
       "Auftrags-History abgelegt werden:" CRLF,
       "The order was transmitted, but the order file could not be filed in the order history:"
       CRLF},
  });
  return texts;
}

std::string ReasonMessage(const char* opening, std::string reason, const char* closing) {
  // One stop only: an ellipsis stays whole.
  if (reason.ends_with('.') && !reason.ends_with("..")) reason.pop_back();
  return TransferTexts().GetText(opening) + reason + TransferTexts().GetText(closing);
}

#undef CRLF
#undef RULE
