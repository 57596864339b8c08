/*
 * Edits an engraved text through a working copy, Gravur, which FormShow assigns from Element. Most
 * settings go into Gravur as soon as their control changes, while the text itself stays in Memo
 * until OKBtnClick has checked it and assigns Gravur back to Element. The bound font decides the
 * code page of the stored lines and whether a cutter can be chosen automatically, so a font change
 * must be followed by BindFont and UpdateCutterControls. Ready silences the change handlers while
 * controls are filled. CloseAllowed lets OKBtnClick keep the dialog open when the text is refused.
 */
#include "designer/Dialogs/Elements/EditTextGravurDlg.h"

#include <QtGui/QTextOption>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <vector>

#include "designer/Dialogs/Common/CutterCombo.h"
#include "designer/Dialogs/Common/NumberEdit.h"
#include "designer/Prompts/Prompts.h"
#include "designer/Sprachen/Sprachen.h"
#include "panel/files/Cutters.h"
#include "panel/files/GravurColors.h"
#include "panel/files/PanelServices.h"
#include "panel/shxfont/FontInfos.h"
#include "panel/shxfont/ShxFont.h"
#include "platform/core/rounding.h"
#include "platform/qt/FieldKeys.h"

namespace {

// The LineToLong and LostChars entries are fragments that OKBtnClick joins around numbers and
// characters, so their spaces and line breaks belong to the message.
const TTranslation& Texts() {
  static const TTranslation texts("EditTextGravurDlg", {
      {"EditTextGravurDlg", "Eigenschaften der Text Gravur", "Text Engraving Properties"},
      {"LabelFont", "Zeichen&satz:", "&Font:"},
      {"LabelText", "&Text:", "&Text:"},
      {"LabelAlign", "Ausrichtung:", "Alignment:"},
      {"AlignLeftBtn", "Links", "Left"},
      {"AlignCenterBtn", "Zentriert", "Centred"},
      {"AlignRightBtn", "Rechts", "Right"},
      {"LabelH", "Schrifth&öhe:", "Text h&eight:"},
      {"Points", "Punkte", "Points"},
      {"LabelXF", "&X-Dehnung:", "&X-Scaling:"},
      {"LabelW", "Dreh&winkel:", "&Angle:"},
      {"LabelWE", "Grad", "Degree"},
      {"LabelF", "Werk&zeug:", "too&l:"},
      {"CheckAutoF", "Automatisch auwählen", "Automatic Selection"},
      {"LabelFarbe", "Ausleg&farbe:", "In-fill colo&r:"},
      {"LabelLS", "Zeilena&bstand:", "Line &spacing:"},
      {"LabelLSE", "* Texthöhe", "* Textheight"},
      {"LabelS", "Schrä&gstellung:", "Sla&nt:"},
      {"LabelSE", "%", "%"},
      {"LabelWS", "Wortabstand:", "Word spacing:"},
      {"LabelCS", "Zeichenabstand", "Character spacing"},
      {"LineToLong0", "Eingegebene Zeile ist zu lang", "Line is too long"},
      {"LineToLong1", "Die Länge einer Zeile darf zur Zeit nicht größer als 78 Zeichen sein.\n\nZeile ",
       "The length of a line must not be greater than 78 characters.\n\nLine "},
      {"LineToLong2", " enthält ", " contains "},
      {"LineToLong3", " Zeichen!", " characters!"},
      {"LostChars0", "Zeichen nicht im Zeichensatz", "Characters not in the font"},
      {"LostChars1", "Diese Zeichen kann der gewählte Zeichensatz nicht gravieren:\n\n",
       "The chosen font cannot engrave these characters:\n\n"},
      {"LostChars2", "\n\nSie werden als \"?\" graviert. Trotzdem übernehmen?",
       "\n\nThey will be engraved as \"?\". Apply anyway?"},
  });
  return texts;
}

// Height field format per unit: decimals, arrow step, and the largest magnitude. Points go up
// to what 100 mm is, so that no height the millimetre field can hold is cut when shown in
// points.
struct THeightFormat {
  int decimals;
  double step;
  double limit;
};
// Indexed by height unit in the order millimetre, inch, point. The last limit works out at about
// 283.46 points.
constexpr THeightFormat kHeightFormats[] = {{2, 0.5, 100}, {4, 0.01, 100}, {2, 0.5, 100 * 72 / 25.4}};

// Maps anything outside 0 to 2 to left. That covers odd stored values and the -1 QButtonGroup
// returns when no button is checked, so the result can index kAlign and name a button.
int AlignmentOf(int button) { return button >= 0 && button <= 2 ? button : 0; }

}  // namespace

TEditTextGravurDlg::TEditTextGravurDlg(TPrompts& prompts, QWidget* parent)
    : TElementDialog<TTextGravur>(prompts, Texts(), "EditTextGravurDlg", kHelpContext, parent),
      Gravur(std::make_unique<TTextGravur>(nullptr)) {
  // Must come before Translate, which writes into the unit list and the alignment buttons.
  BuildControls();
  Translate();
}

TEditTextGravurDlg::~TEditTextGravurDlg() = default;

void TEditTextGravurDlg::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);

  auto label = &MakeLabel;
  auto combo = [](const char* name) { return MakeListCombo(name, 16); };
  // The range is symmetric, so these fields accept negative numbers too.
  auto number = [](const char* name, double limit, int decimals, double step) {
    auto* field = new TNumberEdit(name);
    field->setRange(-limit, limit);
    field->SetFormat(decimals, step);
    return field;
  };

  int row = 0;
  ComboBoxFont = combo("ComboBoxFont");
  grid->addWidget(label("LabelFont", ComboBoxFont), row, 0);
  grid->addWidget(ComboBoxFont, row++, 1, 1, 4);

  Memo = new QPlainTextEdit;
  Memo->setObjectName(QStringLiteral("Memo"));
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Without wrapping, one visible row is one line of the engraving.
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  MoveFocusOnTab(Memo);
  QFont memoFont = Memo->font();
  memoFont.setPixelSize(13);
  Memo->setFont(memoFont);
  Memo->setMinimumHeight(110);
  grid->addWidget(label("LabelText", Memo), row, 0, Qt::AlignTop);
  grid->addWidget(Memo, row++, 1, 1, 4);

  alignGroup_ = new QButtonGroup(this);
  alignGroup_->setExclusive(true);
  auto* alignRow = new QHBoxLayout;
  int id = 0;
  for (QToolButton** button : {&AlignLeftBtn, &AlignCenterBtn, &AlignRightBtn}) {
    *button = new QToolButton;
    (*button)->setCheckable(true);
    (*button)->setAutoRaise(false);
    // The ids 0, 1 and 2 are also the values stored in Alignment and the positions in kAlign, so
    // the order of the buttons must not change.
    alignGroup_->addButton(*button, id++);
    alignRow->addWidget(*button);
  }
  AlignLeftBtn->setObjectName(QStringLiteral("AlignLeftBtn"));
  AlignCenterBtn->setObjectName(QStringLiteral("AlignCenterBtn"));
  AlignRightBtn->setObjectName(QStringLiteral("AlignRightBtn"));
  // With an exclusive group, one button stays checked from here on.
  AlignLeftBtn->setChecked(true);
  alignRow->addStretch(1);
  grid->addWidget(label("LabelAlign", nullptr), row, 0);
  grid->addLayout(alignRow, row++, 1, 1, 4);

  // Starts with the millimetre format; ShowHeight sets range and format anew for the unit in use.
  EditH = number("EditH", 100, 2, 0.5);
  CalcHBtn = MakeCalcButton("CalcHBtn", EditH);
  ComboBoxE = new QComboBox;
  ComboBoxE->setObjectName(QStringLiteral("ComboBoxE"));
  // Three empty entries hold the places; Translate fills them by index, and setItemText would do
  // nothing for an entry that does not exist.
  ComboBoxE->addItems({QString(), QString(), QString()});
  grid->addWidget(label("LabelH", EditH), row, 0);
  grid->addWidget(EditH, row, 1);
  grid->addWidget(CalcHBtn, row, 2);
  grid->addWidget(ComboBoxE, row++, 3, 1, 2);

  EditXF = number("EditXF", 100, 2, 0.1);
  CalcXFBtn = MakeCalcButton("CalcXFBtn", EditXF);
  EditW = number("EditW", 360, 2, 15);
  CalcWBtn = MakeCalcButton("CalcWBtn", EditW);
  EditLS = number("EditLS", 100, 2, 0.1);
  CalcLSBtn = MakeCalcButton("CalcLSBtn", EditLS);
  EditS = number("EditS", 100, 1, 5);
  CalcSBtn = MakeCalcButton("CalcSBtn", EditS);
  EditWS = number("EditWS", 100, 2, 0.1);
  CalcWSBtn = MakeCalcButton("CalcWSBtn", EditWS);
  EditCS = number("EditCS", 100, 2, 0.1);
  CalcCSBtn = MakeCalcButton("CalcCSBtn", EditCS);
  // A row whose Unit is null gets no unit label.
  const struct {
    const char* Label;
    TNumberEdit* Field;
    QToolButton* Calc;
    const char* Unit;
  } rows[] = {{"LabelXF", EditXF, CalcXFBtn, nullptr}, {"LabelW", EditW, CalcWBtn, "LabelWE"},
              {"LabelLS", EditLS, CalcLSBtn, "LabelLSE"}, {"LabelS", EditS, CalcSBtn, "LabelSE"},
              {"LabelWS", EditWS, CalcWSBtn, nullptr},     {"LabelCS", EditCS, CalcCSBtn, nullptr}};
  for (const auto& r : rows) {
    QLabel* caption = label(r.Label, r.Field);
    grid->addWidget(caption, row, 0);
    grid->addWidget(r.Field, row, 1);
    grid->addWidget(r.Calc, row, 2);
    if (r.Unit) grid->addWidget(label(r.Unit, nullptr), row, 3, 1, 2);
    // Word and character spacing are kept as they are; the form does not show them.
    if (r.Field == EditWS || r.Field == EditCS)
      for (QWidget* w : std::initializer_list<QWidget*>{caption, r.Field, r.Calc}) w->hide();
    ++row;
  }

  ComboBoxF = combo("ComboBoxF");
  grid->addWidget(label("LabelF", ComboBoxF), row, 0);
  grid->addWidget(ComboBoxF, row++, 1, 1, 4);
  CheckAutoF = new QCheckBox;
  CheckAutoF->setObjectName(QStringLiteral("CheckAutoF"));
  // Hidden but still in use: the box carries the automatic flag between the element, its toggled
  // handler and UpdateCutterControls.
  CheckAutoF->hide();
  grid->addWidget(CheckAutoF, row++, 1, 1, 4);
  ComboFarbe = combo("ComboFarbe");
  grid->addWidget(label("LabelFarbe", ComboFarbe), row, 0);
  grid->addWidget(ComboFarbe, row++, 1, 1, 4);
  grid->setColumnStretch(4, 1);

  layout->addLayout(MakeButtonRow());

  // Change handlers; all return at once while the dialog fills its controls.
  const struct {
    TNumberEdit* Field;
    void (TEditTextGravurDlg::*Change)();
  } edits[] = {{EditH, &TEditTextGravurDlg::EditHChange},
               {EditXF, &TEditTextGravurDlg::EditXFChange},
               {EditW, &TEditTextGravurDlg::EditWChange},
               {EditLS, &TEditTextGravurDlg::EditLSChange},
               {EditS, &TEditTextGravurDlg::EditSChange}};
  // The member pointer is captured by value because this table is gone by the time a handler runs.
  // EditWS and EditCS have no handler; their values pass through Gravur unchanged.
  for (const auto& e : edits)
    connect(e.Field, &QDoubleSpinBox::textChanged, this, Handler([this, change = e.Change] { (this->*change)(); }));
  // activated and idClicked report actions of the user only. The entries and buttons that code
  // selects in FormShow therefore do not come back through these handlers.
  connect(ComboBoxFont, &QComboBox::activated, this, Handler([this] { ComboBoxFontChange(); }));
  connect(ComboBoxE, &QComboBox::activated, this, Handler([this] { ComboBoxEChange(); }));
  connect(ComboBoxF, &QComboBox::activated, this, Handler([this] { ComboBoxFChange(); }));
  connect(ComboFarbe, &QComboBox::activated, this, Handler([this] { ComboFarbeChange(); }));
  connect(CheckAutoF, &QCheckBox::toggled, this, Handler([this] { CheckAutoFClick(); }));
  connect(alignGroup_, &QButtonGroup::idClicked, this, Handler([this] { AlignBtnClick(); }));
}

void TEditTextGravurDlg::Translate() {
  TElementDlg::Translate();
  ComboBoxE->setItemText(HeightMillimetre, QText("Millimeter"));
  ComboBoxE->setItemText(HeightInch, QText("Inch"));
  ComboBoxE->setItemText(HeightPoint, QText("Points"));
  // The object names double as text keys, so renaming a button also needs a new entry in the text
  // table.
  for (QToolButton* button : {AlignLeftBtn, AlignCenterBtn, AlignRightBtn})
    button->setText(QText(button->objectName().toLatin1().constData()));
}

// ---- height ----------------------------------------------------------------------------

void TEditTextGravurDlg::ShowHeight(int unit) {
  // Also catches the -1 of a combo box without a selection. The unit indexes the format table
  // below.
  if (unit < HeightMillimetre || unit > HeightPoint) unit = HeightMillimetre;
  const THeightFormat& format = kHeightFormats[unit];
  // Height is kept in thousandths of a millimetre: 10000 shows as 10 mm, 0.3937 inch or 28.35
  // points.
  double value = Gravur->Height * 0.001;
  if (unit == HeightInch) value = Gravur->Height / 25.4 * 0.001;
  if (unit == HeightPoint) value = Gravur->Height / 25.4 * 72 * 0.001;
  {
    // Setting the range can clamp the old number and fire textChanged. Going from 200 points to
    // millimetres, the field would first be cut to 100, and EditHChange would take that as 100
    // points, 35.28 mm instead of 70.56 mm.
    const TReadyGuard guard(Ready);
    // Range and format come before the number; otherwise 100 mm in points, 283.46, would be cut to
    // the old limit of 100.
    EditH->setRange(-format.limit, format.limit);
    EditH->SetFormat(format.decimals, format.step);
    EditH->SetNumber(value);
  }
  // Set last, since TakeHeight reads the field by this unit and not by the entry in ComboBoxE.
  HeightUnit = unit;
}

double TEditTextGravurDlg::ShownHeight() const {
  // Rounds to the decimals on display, so that the height taken over is the one the user sees:
  // with two decimals, 28.3465 gives 2834.65, then 2835, then 28.35.
  const double scale = std::pow(10.0, EditH->ShownDecimals());
  return platform::RoundHalfAway64(static_cast<long double>(EditH->Number()) * scale) / scale;
}

void TEditTextGravurDlg::TakeHeight() {
  const double value = ShownHeight();
  // Reverses ShowHeight, using the unit the number was last shown in. 0.3937 inch gives 9999.98
  // and is rounded to 10000.
  switch (HeightUnit) {
    case HeightInch: Gravur->Height = platform::RoundHalfAway(value * 25.4 * 1000); break;
    case HeightPoint: Gravur->Height = platform::RoundHalfAway(value * 25.4 / 72 * 1000); break;
    default: Gravur->Height = platform::RoundHalfAway(value * 1000); break;
  }
}

// ---- show ------------------------------------------------------------------------------

void TEditTextGravurDlg::FormShow() {
  Ready = false;
  // The height unit is not read from the element; the dialog goes on with the one it last showed.
  ShowIndex(ComboBoxE, HeightUnit);
  Memo->setFocus();
  // Set before the test for Element, so that the dialog can be closed even when there is nothing
  // to edit.
  CloseAllowed = true;
  // Ready stays false here, which keeps the change handlers idle.
  if (!Element) return;

  Gravur->Assign(Element);
  ShowHeight(HeightUnit);
  // The font decides the code page of the stored lines (a missing font is reported here,
  // once, and the default font stands in for it).
  Gravur->BindFont();
  {
    const platform::CodePage cp = FontCodePage();
    QStringList lines;
    for (const TTextGravur::TLine& line : Element->Lines)
      lines << QString::fromStdString(platform::ToUtf8(line.Text, cp));
    const QSignalBlocker block(Memo);
    Memo->setPlainText(lines.join(QLatin1Char('\n')));
  }

  const int alignment = AlignmentOf(Gravur->Alignment);
  // setChecked does not emit idClicked, so the alignment of the memo has to be set separately.
  alignGroup_->button(alignment)->setChecked(true);
  SetMemoAlignment(alignment);

  EditW->SetNumber(Gravur->Angle * 0.001);
  // Slant counts in tenths, unlike the thousandths around it: 150 shows as 15.0.
  EditS->SetNumber(Gravur->Slant * 0.1);
  EditXF->SetNumber(Gravur->XStretch * 0.001);
  EditLS->SetNumber(Gravur->LineSpacing * 0.001);
  EditWS->SetNumber(Gravur->WordSpacing * 0.001);
  EditCS->SetNumber(Gravur->CharSpacing * 0.001);

  {
    const QSignalBlocker block(ComboBoxFont);
    ComboBoxFont->clear();
    // The first font with a matching internal name wins. If none matches, -1 leaves the list
    // without a selection.
    int selected = -1;
    const int count = FontInfos ? FontInfos->Count() : 0;
    for (int i = 0; i < count; ++i) {
      const TFontInfo* font = FontInfos->Get(i);
      // One entry is added per font in table order, because ComboBoxFontChange uses the list index
      // as the font index.
      ComboBoxFont->addItem(From1252(font->Name(DataLanguage)));
      if (selected < 0 && font->InternalName == Element->FontName) selected = i;
    }
    ComboBoxFont->setCurrentIndex(selected);
  }

  ListEngravingColors(ComboFarbe);
  ShowIndex(ComboFarbe, TGravurColors::Resolve(Element->ColorName, Element->ColorNumber));

  {
    const QSignalBlocker block(CheckAutoF);
    CheckAutoF->setChecked(Element->AutoCutter);
  }

  // Must be true before UpdateCutterControls, which may untick CheckAutoF and relies on its
  // handler running.
  Ready = true;
  UpdateCutterControls();
  Memo->setFocus();
  Memo->selectAll();
}

void TEditTextGravurDlg::SetMemoAlignment(int alignment) {
  static constexpr Qt::Alignment kAlign[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
  // The default option of the document aligns the lines on display without changing the text.
  QTextOption option = Memo->document()->defaultTextOption();
  option.setAlignment(kAlign[AlignmentOf(alignment)]);
  Memo->document()->setDefaultTextOption(option);
}

// Follows the font bound at the moment of the call. Memo holds Unicode in between, so lines
// decoded with one font's code page can be stored with another's after a font change.
platform::CodePage TEditTextGravurDlg::FontCodePage() const { return Gravur->TextCodePage(); }

// ---- cutter ----------------------------------------------------------------------------

void TEditTextGravurDlg::UpdateCutterControls() {
  // Runs after changes of font, height, X-scaling or the automatic flag, and once when the form is
  // shown.
  ComboBoxF->setEnabled(!Gravur->AutoCutter);
  const TShxFont* font = Gravur->GetFont();
  // A missing font counts as one without automatic milling.
  if (font && font->Font && font->Font->AutoMilling) {
    CheckAutoF->setEnabled(true);
  } else {
    CheckAutoF->setEnabled(false);
    // Unticking calls CheckAutoFClick, which enters this method a second time. The box is unticked
    // by then, so no further signal follows and the nesting ends there.
    CheckAutoF->setChecked(false);  // its handler clears the flag
    // Still needed when the box was already unticked, since then no signal is sent.
    Gravur->AutoCutter = false;
    // Undoes the disabling above, which used the flag before it was cleared.
    ComboBoxF->setEnabled(true);
  }
  if (Gravur->AutoCutter) {
    // The automatic choice; with none the cutter stays as it is.
    const int index = Gravur->SelectCutter(Cutters);
    if (index >= 0) SelectCutterEntry(ComboBoxF, index);
  }
}

// ---- change handlers -------------------------------------------------------------------

void TEditTextGravurDlg::ComboBoxFontChange() {
  // The list index is the index in FontInfos; an index without a font leaves the engraving as it
  // is.
  if (!Ready || !FontInfos) return;
  const TFontInfo* font = FontInfos->Get(ComboBoxFont->currentIndex());
  if (!font) return;
  // The name is cut to the length an engraving stores, and has to be set before BindFont looks for
  // the font.
  Gravur->FontName = font->InternalName.substr(0, TTextGravur::MaxFontName);
  Gravur->BindFont();
  // The new font may differ in AutoMilling. The text is not tested here; characters the font lacks
  // are reported on OK.
  UpdateCutterControls();
}

void TEditTextGravurDlg::ComboBoxEChange() {
  if (!Ready) return;
  // Takes the number in the old unit before ShowHeight converts it: 10 mm becomes 10000 and then
  // 0.3937 inch.
  TakeHeight();
  ShowHeight(ComboBoxE->currentIndex());
}

void TEditTextGravurDlg::EditHChange() {
  if (!Ready) return;
  // Runs for each change of the field's text, so an automatic cutter follows the height while it
  // is typed.
  TakeHeight();
  UpdateCutterControls();
}

void TEditTextGravurDlg::EditXFChange() {
  if (!Ready) return;
  // Kept in thousandths: 1.25 becomes 1250.
  Gravur->XStretch = platform::RoundHalfAway(EditXF->Number() * 1000);
  UpdateCutterControls();
}

void TEditTextGravurDlg::EditWChange() {
  if (!Ready) return;
  Gravur->SetAngle(platform::RoundHalfAway(EditW->Number() * 1000));
}

void TEditTextGravurDlg::EditLSChange() {
  if (!Ready) return;
  Gravur->LineSpacing = platform::RoundHalfAway(EditLS->Number() * 1000);
}

void TEditTextGravurDlg::EditSChange() {
  if (!Ready) return;
  // Tenths, matching the one decimal of the field: 12.5 becomes 125.
  Gravur->Slant = platform::RoundHalfAway(EditS->Number() * 10);
}

void TEditTextGravurDlg::CheckAutoFClick() {
  if (!Ready) return;
  Gravur->AutoCutter = CheckAutoF->isChecked();
  // If the font has no automatic milling, this call clears the flag again.
  UpdateCutterControls();
}

void TEditTextGravurDlg::ComboBoxFChange() {
  if (!Ready) return;
  // The entry stands for its cutter; an empty list or a table without it changes nothing.
  if (const TCutter* cutter = SelectedCutter(ComboBoxF, Cutters)) {
    // Diameter and kind are set together, so the engraving describes one cutter of the table.
    Gravur->CutterDiameter = cutter->Durchmesser;
    Gravur->CutterKind = cutter->Art;
  }
}

void TEditTextGravurDlg::ComboFarbeChange() {
  if (!Ready) return;
  TakeShownColour();
}

void TEditTextGravurDlg::TakeShownColour() {
  // The list index is used as the colour index. Without a colour table or a selected entry, the
  // engraving keeps its colour.
  const TGravurColor* colour = GravurColors ? GravurColors->Get(ComboFarbe->currentIndex()) : nullptr;
  if (!colour) return;
  // Name and number are both stored because FormShow finds the list entry again from the two.
  Gravur->ColorName = colour->Name(DataLanguage).substr(0, TTextGravur::MaxColorName);
  Gravur->FillColor = colour->Farbe;
  Gravur->ColorNumber = colour->Nummer;
}

void TEditTextGravurDlg::AlignBtnClick() {
  if (!Ready) return;
  const int alignment = AlignmentOf(alignGroup_->checkedId());
  Gravur->Alignment = static_cast<uint8_t>(alignment);
  SetMemoAlignment(alignment);
}

// ---- OK and closing --------------------------------------------------------------------

QStringList TEditTextGravurDlg::MemoLines() const {
  QStringList lines = Memo->toPlainText().split(QLatin1Char('\n'));
  // Drops one empty line at the end, so a final line break adds no line: "A\nB\n" gives A and B,
  // while "A\n\n" keeps one empty line after A. An empty memo yields no lines.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

void TEditTextGravurDlg::OKBtnClick() {
  // Clears a refusal left by an earlier attempt.
  CloseAllowed = true;
  const QStringList lines = MemoLines();
  for (int i = 0; i < lines.size(); ++i) {
    // Counts code points, so a character that takes two QChar units counts once. The first line
    // over the limit is reported, numbered from 1, and the test stops there.
    const auto length = lines[i].toUcs4().size();
    if (length <= kMaxLineChars) continue;
    prompts_.MessageBox(Text("LineToLong1") + std::to_string(i + 1) + Text("LineToLong2") + std::to_string(length) +
                            Text("LineToLong3"),
                        Text("LineToLong0"), TMessageIcon::Error, TMessageButtons::Ok);
    // Makes done refuse the close that follows.
    CloseAllowed = false;
    Memo->setFocus();
    return;
  }

  // Named, in the order they first appear, are the characters the code page cannot hold
  // (stored as "?") and those the font has no shape for (stored as they are, engraved as "?"
  // until another font is chosen).
  const platform::CodePage cp = FontCodePage();
  const TShxFont* font = Gravur->GetFont();
  std::vector<std::string> texts;
  std::u32string lost;
  for (const QString& line : lines) {
    const std::string utf8 = line.toStdString();
    std::string stored = platform::FromUtf8(utf8, cp);
    std::u32string cannot = platform::Unrepresentable(utf8, cp);
    // Without a font only the limits of the code page are tested.
    if (font) {
      for (int32_t code : font->LackedCodes(stored)) {
        if (code == '?') continue;  // stands for a character named above, or is typed
        std::string bytes;
        // Codes above 0xFF stand for two bytes, high byte first: 0x8140 becomes 0x81, 0x40. ToUtf8
        // then turns them back into a character the message can show.
        if (code > 0xFF) bytes.push_back(static_cast<char>(code >> 8));
        bytes.push_back(static_cast<char>(code & 0xFF));
        const std::string character = platform::ToUtf8(bytes, cp);
        std::size_t pos = 0;
        if (!character.empty()) cannot.push_back(platform::DecodeUtf8(character, pos));
      }
    }
    // Walking the typed line again puts the names in order of appearance, whereas cannot lists
    // code page losses before font losses. The second search skips characters already named in
    // this or an earlier line.
    for (std::size_t pos = 0; pos < utf8.size();) {
      const char32_t c = platform::DecodeUtf8(utf8, pos);
      if (cannot.find(c) != std::u32string::npos && lost.find(c) == std::u32string::npos) lost.push_back(c);
    }
    texts.push_back(std::move(stored));
  }
  // Asked once for the whole text, after the lines have been converted.
  if (!lost.empty()) {
    std::string named;
    for (char32_t c : lost) {
      if (!named.empty()) named += ' ';
      platform::AppendUtf8(named, c);
    }
    // The user may go back to the text rather than have these engraved as "?".
    if (prompts_.MessageBox(Text("LostChars1") + named + Text("LostChars2"), Text("LostChars0"), TMessageIcon::Warning,
                            TMessageButtons::YesNo) != mrYes) {
      // Neither Gravur nor Element has received the new lines yet, so going back to the text
      // leaves both as they were.
      CloseAllowed = false;
      Memo->setFocus();
      return;
    }
  }
  // Reached only when the text was accepted; a refusal above returns before Gravur gets its lines.
  Gravur->SetLines(texts);
  // The element is engraved in the colour it shows, whatever value it held before.
  TakeShownColour();
  Element->Assign(Gravur.get());
}

void TEditTextGravurDlg::done(int result) {
  // QDialog ends in done for accept and reject alike, so this one test holds the dialog open. The
  // refusal lasts for a single call, and a Cancel afterwards closes as usual.
  if (!CloseAllowed) {
    CloseAllowed = true;
    return;
  }
  TElementDlg::done(result);
}

void TEditTextGravurDlg::FormClose() {
  // Brings Gravur in line with the height on display; Element is not written here.
  TakeHeight();
  TElementDlg::FormClose();
}
