// The ordering tool's dialogs as the program composes them, driven as a user drives them:
// the profile form shows the start of every value it loads.
#include <QtCore/QCoreApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include <set>

#include "program_fixture.h"

namespace mainftest {
namespace {

// Values far wider than any field of the form, on every page of a profile with a separate
// invoice address that pays by direct debit.
TStringList LongValues(const std::string& n, const std::string& name) {
  const std::string company = "Huber Elektronik GmbH Gerätebau und Vertrieb von Messgeräten aller Art";
  TStringList lines = CompleteProfile(n, name, "DE", "70173");
  const auto set = [&](const std::string& key, const std::string& utf8) {
    SetListValue(lines, n + key, 2, platform::To1252(utf8));
  };
  for (const char* key : {"Firma", "RFirma", "Abteilung", "RAbteilung", "BEBank", "BEName"})
    set(key, company + " (" + key + ")");
  for (const char* key : {"Strasse", "RStrasse"}) set(key, "Hauptstraße 123, Hinterhaus, drittes Obergeschoss links");
  set("Email", "eva.meier.einkauf@huber-elektronik-geraetebau-und-vertrieb.invalid");
  set("URL", "http://www.huber-elektronik-geraetebau-und-vertrieb.invalid/produkte/");
  set("RName", "Buchhaltung der Huber Elektronik GmbH, Rechnungseingang");
  set("qXRaddr", "1");
  set("ZahlungIdx", "6");
  set("AnredeIdx", "-1");
  set("AnredeString", "Sehr geehrte Damen und Herren der Geschäftsleitung");
  return lines;
}

// The line edits of the form that show a value wider than themselves, each with the position
// of the first character at its left edge as drawn (0: the value's start is shown).
std::vector<std::pair<std::string, int>> ShownStarts(QWidget& window) {
  std::vector<std::pair<std::string, int>> starts;
  for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
    if (!edit->isVisibleTo(&window) || edit->text().isEmpty()) continue;
    if (edit->fontMetrics().horizontalAdvance(edit->text()) <= edit->width()) continue;
    edit->grab();  // drawn as the window draws it, which scrolls it
    std::string name = edit->objectName().toStdString();
    if (name.empty() || name == "qt_spinbox_lineedit") name = edit->parentWidget()->objectName().toStdString();
    starts.emplace_back(name, edit->cursorPositionAt(QPoint(0, edit->height() / 2)));
  }
  return starts;
}

TEST_F(ProgramTest, TheProfileFormShowsTheStartOfEveryValueItLoads) {
  TStringList lines{"ActiveProfile=001", "ProfilX=2"};
  for (const TStringList& p : {LongValues("001", "Werkstatt"), LongValues("002", "Lager")})
    lines.insert(lines.end(), p.begin(), p.end());
  Start(lines);
  std::set<std::string> checked;
  // Every page of the form as the user opens it, each field as drawn.
  const auto expectStarts = [&](TStammdaten& f, const std::string& when) {
    for (int page : {0, 1, 2}) {
      f.PageControl1->setCurrentIndex(page);
      QCoreApplication::processEvents();
      for (const auto& [name, start] : ShownStarts(f)) {
        checked.insert(name);
        EXPECT_EQ(start, 0) << name << " shows the end of its value, " << when << ", page " << page;
      }
    }
    f.PageControl1->setCurrentIndex(0);
  };
  const auto session = [&](const std::function<void(TStammdaten&)>& inside) {
    dialogs.script.push_back([&, inside](QDialog& d) {
      auto& f = dynamic_cast<TStammdaten&>(d);
      f.show();
      inside(f);
      f.ButtonCancelClick();
      return f.result();
    });
    window->Button2->click();
    EXPECT_TRUE(dialogs.script.empty());
  };
  session([&](TStammdaten& f) {
    expectStarts(f, "first shown");
    // Another profile chosen in the form's own box.
    f.ComboProfil->setCurrentIndex(1);
    f.ComboProfilCloseUp();
    expectStarts(f, "chosen in the box");
  });
  session([&](TStammdaten& f) { expectStarts(f, "shown again"); });
  for (const char* name : {"EditFirma", "EditStrasse", "EditEmail", "EditURL", "EditAbteilung", "ComboAnrede",
                           "EditRFirma", "EditRName", "EditRStrasse", "EditBEBank", "EditBEName"})
    EXPECT_TRUE(checked.count(name)) << name << " was not shown with a value wider than itself";
}

}  // namespace
}  // namespace mainftest
