#pragma once
// The completeness check of the active profile, without widgets: the rule evaluator's
// results E000 (all complete), E001 (recipient), E002 (invoice address) and E003 (payment)
// become a grouped warning, the first incomplete page and the first missing field. The
// profile form supplies the steps that need its controls through TCompletenessHost.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "order/Meklib/Meklib.h"
#include "order/Stringlistlogic/StringListLogic.h"
#include "platform/qt/ModalResult.h"

// The outcome of the last check, on which the order workflow loops.
enum TProfileCheckState : uint8_t {
  pcsUnchecked = 0,  // not checked since the last reset
  pcsComplete = 1,
  pcsStop = 4,       // the warning was cancelled, or the shipping change was confirmed
  pcsCompleting = 5,  // the user chose to complete the data: check again
};

// The missing items as the warning shows them.
struct TMissingReport {
  bool Complete = false;             // E000
  std::array<bool, 3> Failing{};     // E001, E002, E003 false
  std::array<TStringList, 3> Groups; // the captions that made each failing result false
  TStringList Warning;               // markup lines for the warning dialog
  std::string FirstMissing;          // caption of the first missing field; empty when none
  int FirstPage = 0;                 // 1 to 3, the page of the first failing group; 0 none
};

// Appends the group's lines without "&" and ":"; the first line (the heading) in bold.
void AppendMissingGroup(TStringList& list, const TStringList& group);

// Reads the results of an evaluation and, when the profile is incomplete, explains them.
TMissingReport ExplainIncomplete(StringListLogic& rules);

// What the check needs of the profile form and the windows around it.
class TCompletenessHost {
 public:
  virtual ~TCompletenessHost() = default;
  // Shows every field of the active profile without asking for a password, so the rules
  // see all data.
  virtual void FillPagesForEvaluation() = 0;
  // Restores the page and the lock, and blanks the pages again.
  virtual void RestoreAfterEvaluation() = 0;
  // Shows the warning of a vuvorov.ini section, with the extra markup lines, modally.
  virtual TModalResult ShowWarning(const std::string& section, const TStringList& lines) = 0;
  // The shipping cost and service the main window shows.
  virtual std::string ShippingSnapshot() = 0;
  // Opens the profile form on the page (0: keep the page) with the focus on the first
  // field whose label begins with `firstMissing`.
  virtual void OpenIncompletePage(int page, const std::string& firstMissing) = 0;
  // Closes the order dialog when it is on screen.
  virtual void CloseOrderDialog() = 0;
};

// One check: evaluates the rules between the host's fill and restore, warns and opens the
// form when data are missing. `forOrder` is 1 while the order workflow runs the check.
TProfileCheckState RunCompletenessCheck(TCompletenessHost& host, StringListLogic& rules,
                                        bool forOrder, int languageIndex);
