#pragma once
// What the profile form and the order dialog take from the main window and its start
// settings, for the program's start and for whoever builds the same windows.
#include "ordering/Profile/Stammdaten.h"
#include "ordering/Vuvorovdialog/FormVuvoroven.h"

class TMainForm;
struct TStartSettings;

// The profile form's settings, its destination (the main window's shipping and tax) and the
// main window's shipping as shown.
TStammdatenEnvironment ProfileFormEnvironment(TMainForm& mainForm);

// The order dialog's settings.
TOrderDialogEnvironment OrderDialogEnvironment(const TStartSettings& start);
