#pragma once
// The results that the programs' dialogs and message boxes give their callers
// (QDialog::result()), numbered as the original programs' modal results.
enum TModalResult : int {
  mrNone = 0,
  mrOK = 1,
  mrCancel = 2,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
};
