#pragma once
// The results that the ordering tool's dialogs give their callers (QDialog::result()).
enum TModalResult : int {
  mrNone = 0,
  mrOK = 1,
  mrCancel = 2,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
};
