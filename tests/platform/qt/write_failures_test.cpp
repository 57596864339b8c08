// A failed write in the user's words: the step, the file and the system's reason, in the
// active language.
#include "platform/qt/WriteFailures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "platform/core/codepage.h"
#include "platform/qt/Translation.h"

namespace {

using platform::ReplaceResult;

class WriteFailureTextTest : public ::testing::Test {
 protected:
  // The active language is shared state that outlives a test, so it goes back to German here, even
  // after a failed expectation. Otherwise a later test in the same run would start in English or
  // in language 2.
  ~WriteFailureTextTest() override { SetActiveTranslationLanguage(kLanguageGerman); }
};

TEST_F(WriteFailureTextTest, TellsTheStepAndTheReasonInTheActiveLanguage) {
  // EDOM stands for an error without a sentence of its own. Number and wording come from the
  // running system; on Linux the English line ends in "System error 33 (Numerical argument out of
  // domain)", the German one in "Systemfehler 33".
  const std::string unknown = std::string(" ") + std::to_string(EDOM) + " (" + std::strerror(EDOM) + ")";
  struct Case {
    ReplaceResult result;
    // An errno value. 0 means the system gave no reason, and the second line then speaks of an
    // incomplete write.
    int error;
    std::string german;
    std::string english;
  } cases[] = {
      {ReplaceResult::WriteFailed, ENOSPC,
       "Die Datei konnte nicht geschrieben werden: /d/ä.vzk\nAuf dem Datenträger ist kein Platz mehr frei.",
       "The file could not be written: /d/ä.vzk\nThere is no space left on the disk."},
      {ReplaceResult::CannotCreate, EACCES,
       "Die Datei kann nicht angelegt werden: /d/ä.vzk\nSie haben keine Berechtigung, hier zu schreiben.",
       "The file cannot be created: /d/ä.vzk\nYou have no permission to write there."},
      {ReplaceResult::CannotReplace, EROFS,
       "Die Datei konnte nicht ersetzt werden: /d/ä.vzk\nDer Datenträger ist schreibgeschützt.",
       "The file could not be replaced: /d/ä.vzk\nThe disk is write-protected."},
      {ReplaceResult::WriteFailed, 0,
       "Die Datei konnte nicht geschrieben werden: /d/ä.vzk\nDie Daten konnten nicht vollständig geschrieben werden.",
       "The file could not be written: /d/ä.vzk\nThe data could not be written completely."},
      // The system's English words only in an English message.
      {ReplaceResult::WriteFailed, EDOM,
       "Die Datei konnte nicht geschrieben werden: /d/ä.vzk\nSystemfehler " + std::to_string(EDOM),
       "The file could not be written: /d/ä.vzk\nSystem error" + unknown},
  };
  for (const Case& c : cases) {
    const platform::ReplaceFailure failure{c.result, c.error};
    SetActiveTranslationLanguage(kLanguageGerman);
    EXPECT_EQ(WriteFailureText("/d/ä.vzk", failure), c.german);
    // The same message in Windows-1252: the "ä" of the path, two bytes in UTF-8 (C3 A4), must come
    // out as the single byte E4.
    EXPECT_EQ(WriteFailureText1252("/d/ä.vzk", failure), platform::To1252(c.german));
    SetActiveTranslationLanguage(kLanguageEnglish);
    EXPECT_EQ(WriteFailureText("/d/ä.vzk", failure), c.english);
    // A language without texts of its own is told in English.
    SetActiveTranslationLanguage(2);
    EXPECT_EQ(WriteFailureText("/d/ä.vzk", failure), c.english);
  }
}

TEST_F(WriteFailureTextTest, KindredErrorsShareTheirReason) {
  SetActiveTranslationLanguage(kLanguageEnglish);
  // Compared with each other, not with a literal: the sentence for EACCES is already pinned by the
  // table above.
  EXPECT_EQ(SystemErrorText(EPERM), SystemErrorText(EACCES));
  EXPECT_EQ(SystemErrorText(EDQUOT), "Your disk quota is exhausted.");
  EXPECT_EQ(SystemErrorText(ENOTDIR), "A part of the path is not a folder.");
}

}  // namespace
