#pragma once
// The tool windows as the document window reaches them (ChildDialogs.h): the price window, the
// notes window, the macro manager and the system-hole dialog behind the document window's
// interfaces. The program makes one of each for the run and installs it.
#include <string>
#include <vector>

#include "designer/Child/ChildDialogs.h"

class TBemerkForm;
class TEditMakroDlg;
class TFormPreisCalc;
class TInsertSpezialDlg;
class TPrompts;

class TPriceWindowOfForm : public TPriceWindow {
 public:
  TPriceWindowOfForm(TFormPreisCalc& form, TPrompts& prompts) : form_(form), prompts_(prompts) {}
  std::vector<std::string>& TextLines() override { return lines_; }
  void SetDocument(double price, TOptions* options, TPlatte* document, const std::string& fileName) override;
  void ShowModal() override;
  double Price() const override;
  bool OptionsChanged() const override;

 private:
  TFormPreisCalc& form_;
  TPrompts& prompts_;
  std::vector<std::string> lines_;  // Windows-1252, as the quotation writes them
};

class TNotesWindowOfForm : public TNotesWindow {
 public:
  explicit TNotesWindowOfForm(TBemerkForm& form) : form_(form) {}
  void Clear() override;
  void AddLine(const std::string& line) override;
  void Fit() override;
  bool IsShown() const override;
  void SetShown(bool shown) override;

 private:
  TBemerkForm& form_;
};

class TSystemHolesOfDialog : public TSystemHolesDialog {
 public:
  TSystemHolesOfDialog(TInsertSpezialDlg& dialog, TPrompts& prompts) : dialog_(dialog), prompts_(prompts) {}
  bool InsertSystemHoles(TPlatte& document) override;

 private:
  TInsertSpezialDlg& dialog_;
  TPrompts& prompts_;
};

class TMacroMakerOfDialog : public TMacroMaker {
 public:
  TMacroMakerOfDialog(TEditMakroDlg& dialog, TPrompts& prompts) : dialog_(dialog), prompts_(prompts) {}
  void CreateMacro(TElement* element) override;
  TElement* InsertMacroAt(TPlatte& document, int32_t x, int32_t y) override;

 private:
  TEditMakroDlg& dialog_;
  TPrompts& prompts_;
};
