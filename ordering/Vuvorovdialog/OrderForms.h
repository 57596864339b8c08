#pragma once
// The forms the order command works with, made once at start-up after the profile form. None
// is owned.
class TFormBekanntInfo;
class TFormVuvoroven;
class TProfilePrompts;
class TStammdaten;

struct TOrderForms {
  TStammdaten& Profiles;        // the profile form, its completeness check and warning dialog
  TProfilePrompts& Dialogs;     // shows them modally
  TFormBekanntInfo& Questionnaire;
  TFormVuvoroven& OrderDialog;
};
