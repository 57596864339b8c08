/*
 * Turns the rule evaluator's results into a warning and, once the user accepts it, opens the first
 * page that lacks data. RunCompletenessCheck evaluates the rules while the host has the pages
 * filled; ExplainIncomplete then reads the same evaluator, so the evaluation has to come first.
 * One report feeds both steps: its markup lines go to the warning, its first page and field to the
 * form.
 */
#include "ordering/Profile/CompletenessCheck.h"

#include "order/OtherItems/OtherItems.h"

void AppendMissingGroup(TStringList& list, const TStringList& group) {
  for (size_t i = 0; i < group.size(); ++i) {
    std::string line = RemoveChars(group[i], '&', ':');
    if (i == 0) line = "<Bold=1>" + line + "<Bold=0>";
    list.push_back(std::move(line));
  }
}

TMissingReport ExplainIncomplete(StringListLogic& rules) {
  TMissingReport report;
  report.Complete = rules.Result(0).Value;
  if (report.Complete) return report;
  int failing = 0;
  for (int g = 0; g < 3; ++g) {
    report.Failing[g] = !rules.Result(g + 1).Value;
    if (!report.Failing[g]) continue;
    ++failing;
    rules.Explain(g + 1, "FALSE", report.Groups[g], &rules.CaptionList());
    if (report.FirstPage == 0) report.FirstPage = g + 1;
  }
  // Line 0 of a group is its heading and never a missing field.
  for (int g = 0; g < 3 && report.FirstMissing.empty(); ++g) {
    const TStringList& group = report.Groups[g];
    for (size_t i = 1; i < group.size(); ++i) {
      if (!group[i].empty()) {
        report.FirstMissing = group[i];
        break;
      }
    }
  }
  // When the first and third groups fail, the lines run SpaltenEin=2, Spalte=1, first group,
  // Spalte=2, third group, SpaltenAus. A single failing group is written without column markup.
  int written = 0;
  if (failing > 1) {
    report.Warning.push_back("<SpaltenEin=" + std::to_string(failing) + ">");
    report.Warning.push_back("<Spalte=1>");
  }
  for (int g = 0; g < 3; ++g) {
    if (!report.Failing[g]) continue;
    AppendMissingGroup(report.Warning, report.Groups[g]);
    ++written;
    if (failing > 1 && written < failing)
      report.Warning.push_back("<Spalte=" + std::to_string(written + 1) + ">");
  }
  if (failing > 1) report.Warning.push_back("<SpaltenAus>");
  return report;
}

TProfileCheckState RunCompletenessCheck(TCompletenessHost& host, StringListLogic& rules,
                                        bool forOrder, int languageIndex) {
  host.FillPagesForEvaluation();
  rules.Evaluate();
  host.RestoreAfterEvaluation();
  TMissingReport report = ExplainIncomplete(rules);
  if (report.Complete) return pcsComplete;

  const std::string language = LanguageCodeFromIndex(languageIndex);
  const std::string section = forOrder ? "IncompleteMSGVuvorov" : "IncompleteMSG";
  if (host.ShowWarning(section + ":" + language, report.Warning) != mrOK) return pcsStop;

  // Taken before the form opens, so that an edit which alters the shipping during an order shows
  // as a difference. Confirming that warning ends the check with pcsStop; any other answer falls
  // through to pcsCompleting.
  const std::string before = host.ShippingSnapshot();
  host.OpenIncompletePage(report.FirstPage, report.FirstMissing);
  if (forOrder && host.ShippingSnapshot() != before) {
    if (host.ShowWarning("WarnVersand:" + language, {}) == mrOK) {
      host.CloseOrderDialog();
      return pcsStop;
    }
  }
  return pcsCompleting;
}
