/*
 * Builds sample panel documents, turns them into seed files and images through the engine's own
 * writers, and puts a document through drawing, measuring, checking and hit testing.
 * UseShippedConfiguration has to run before samples are built, since they use the fonts, colours,
 * libraries and drawing store it installs. ForEachSample makes the documents one after another and
 * lends each to a callback, which takes the bytes it wants before the document goes.
 */
#include "fuzz/support/panel_documents.h"


#include "fuzz/support/fuzz_target.h"
#include "panel/Grafik/DrawArea.h"
#include "panel/files/CodeStream.h"
#include "panel/Hpglfile/HpglFiles.h"
#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/elements/DHole.h"
#include "panel/elements/ElementFactory.h"
#include "panel/elements/GravurItem.h"
#include "panel/elements/Group.h"
#include "panel/elements/HPGLGravur.h"
#include "panel/elements/Hole.h"
#include "panel/elements/LibElement.h"
#include "panel/elements/Plane.h"
#include "panel/elements/RectHole.h"
#include "panel/elements/TextGravur.h"
#include "panel/files/GravurColors.h"
#include "panel/files/LibElementIO.h"
#include "panel/files/PanelServices.h"
#include "panel/shxfont/FontInfos.h"

namespace qxfuzz {
namespace {

// Recalc comes last so that it works on the final position and unit. A caller that changes fields
// afterwards calls it again, as the thread and countersink holes below do. The element's own type
// is returned, so its fields stay within reach.
template <class T>
T* Placed(T* element, int32_t x, int32_t y, uint8_t unit = UnitMillimetre) {
  element->Position = {x, y};
  element->Unit = unit;
  element->Recalc();
  return element;
}

THole* Hole(TPlatte* doc, int32_t x, int32_t y, int32_t diameter) {
  auto* h = new THole(doc);
  h->Diameter = diameter;
  return Placed(h, x, y);
}

// Outline and one element of every class and kind, and a group three deep.
void FillEveryKind(TPlatte& doc, int outlineShape, const std::string& remark) {
  // The outline is appended first, and others rely on that: ForEachSample casts the first element
  // to TBorder, and SampleImages starts its selection at the element after it.
  auto* outline = new TBorder(&doc);
  outline->ShapeKind = static_cast<uint8_t>(outlineShape);
  outline->Width = 160000;
  outline->Height = 90000;
  outline->Thickness = 2500;
  outline->Params[TBorder::ParamRadius1] = 3000;
  outline->Params[TBorder::ParamRadius3] = 1000;
  outline->Params[TBorder::ParamIndividualRadii] = 1;
  outline->Remark = remark;
  doc.AppendElement(Placed(outline, 0, 0));

  doc.AppendElement(Hole(&doc, 10000, 10000, 3200));
  THole* thread = Hole(&doc, 20000, 10000, 4000);
  thread->ThreadKind = 1;
  thread->Blind = true;
  thread->Depth = 1800;
  // Hole() has already run Recalc on a plain through hole, so it is repeated once the thread and
  // depth are set.
  thread->Recalc();
  doc.AppendElement(thread);
  THole* sunk = Hole(&doc, 30000, 10000, 3000);
  sunk->CountersinkKind = 1;
  sunk->Flags = 0x1C1;
  sunk->Recalc();
  doc.AppendElement(sunk);
  THole* free = Hole(&doc, 40000, 10000, 5000);
  free->CountersinkKind = 2;
  free->FreeCountersink = true;
  free->ConeDiameter = 9000;
  free->ConeAngle = 90000;
  free->FlatDepth = 200;
  free->Recalc();
  doc.AppendElement(free);

  auto* d = new TDHole(&doc);
  d->TwoFlats = true;
  d->AutoCutter = false;
  d->CutterDiameter = 2000;
  doc.AppendElement(Placed(d, 50000, 20000, UnitInch));

  auto* cutout = new TRectHole(&doc);
  cutout->Width = 22000;
  cutout->Height = 11000;
  cutout->CornerRadius = 1500;
  cutout->CutterDiameter = 2000;
  cutout->SetAngle(30000);
  doc.AppendElement(Placed(cutout, 80000, 40000));

  for (uint8_t shape : TPlane::kListedShapes) {
    auto* plane = new TPlane(&doc);
    plane->Shape = shape;
    plane->Width = 20000;
    plane->Height = 12000;
    plane->InnerWidth = 6000;
    plane->InnerHeight = 4000;
    plane->Depth = 500;
    // The remainder keeps x between 0 and 140000 on the 160000 wide outline: shape 3 goes to
    // 60000, and a shape 11 would go there too.
    doc.AppendElement(Placed(plane, 20000 * (shape % 8), 60000));
  }

  // The groups are built from the inside out: each gets its children and its Recalc before it is
  // added to its parent, so the parent's Recalc meets finished children.
  auto* deepest = new TGroup(&doc);
  deepest->ReferenceMode = TGroup::RefUpperRight;
  deepest->AddChild(Hole(&doc, 120000, 30000, 3000));
  deepest->Recalc();
  auto* middle = new TGroup(&doc);
  middle->ReferenceMode = TGroup::RefLowerLeft;
  middle->AddChild(Placed(new TDHole(&doc), 110000, 20000));
  middle->AddChild(deepest);
  middle->Recalc();
  auto* top = new TGroup(&doc);
  top->ReferenceMode = TGroup::RefChild;
  top->ReferenceIndex = 1;
  top->AddChild(Hole(&doc, 100000, 10000, 2000));
  top->AddChild(middle);
  top->Recalc();
  top->SetAngle(45000);
  doc.AppendElement(top);

  // Engravings: a text in the default font, a plot in the document's store placed twice,
  // items of every shape, and a part of the shipped library.
  auto* text = new TTextGravur(&doc);
  text->SetLines({"Frontplatte", "\x8E\x99\x9A \xE6 1,5 mm"});  // code page 850
  text->FontName = FontInfos->GetDefaultFont()->InternalName;
  text->Alignment = TTextGravur::AlignCentre;
  // With an empty colour table there is no entry 0 to ask for, so the name is left empty.
  text->ColorName = GravurColors->Count() ? GravurColors->Get(0)->SectionName : "";
  doc.AppendElement(Placed(text, 80000, 70000));
  const std::string plot = "IN;IP0,0,4,4;SC0,100,0,100;SP1;PU100,200;PD5100,200,5100,3200;"
                           "AA2000,2000,90;SP3;PU4000,1000;PD6000,1000;PU5000,0;PD5000,1500;";
  // The cast is valid only because UseShippedConfiguration makes the store of every document a
  // THPGLFiles. The store takes ownership of the drawing, and both engravings below point at that
  // one object.
  THPGLFile* drawing = static_cast<THPGLFiles*>(doc.GetHpglStore())
                           ->Add(std::make_unique<THPGLFile>("front.plt", plot.data(), plot.size()));
  for (uint8_t mode : {2, 15}) {
    auto* e = new THPGLGravur(&doc);
    e->File = drawing;
    e->PenAssigns = drawing->PenAssigns;
    e->ReferenceMode = mode;
    e->ReferencePart = 1;
    e->Scale = 800;
    // Each mode also sets the place and the angle: mode 2 gives x 32000 and angle 20000, mode 15
    // gives x 45000 and angle 150000.
    e->SetAngle(mode * 10000);
    doc.AppendElement(Placed(e, 30000 + mode * 1000, 40000));
  }
  for (uint8_t kind : {1, 2, 3}) {
    auto* item = new TGravurItem(&doc);
    item->Kind = kind;
    // Only kind 3 is filled; kinds 1 and 2 are stored without filling.
    item->Fill = kind == 3;
    item->CornerRadius = 500;
    item->LineWidth = 1000;
    doc.AppendElement(Placed(item, 10000 * kind, 80000));
  }
  // Without a library the part is left out. A library without elements still gives a part, with an
  // empty element key, because front() must not be called on an empty list.
  if (LibElementIO->GetLibraryCount() > 0) {
    const TLibrary& library = *LibElementIO->GetLibrary(0);
    auto* part = new TLibElement(&doc);
    part->LibraryKey = library.Head.KeyName;
    part->ElementKey = library.Elements.empty() ? "" : library.Elements.front().Head.KeyName;
    part->Angle = 90000;
    doc.AppendElement(Placed(part, 140000, 20000));
  }
}

TOptionsRecord SampleOptions() {
  TOptions o = BuiltInDefaultOptions();
  o.GridX = 1270;
  o.OriginX = -5000;
  o.Unit = 1;
  o.KdMat = true;
  TOptionsRecord r;
  PackOptions(o, r);
  return r;
}

std::vector<uint8_t> Saved(TPlatte& doc, const TOptionsRecord* options) {
  // Every sample goes through this same file, so its bytes are read back at once, before the next
  // save replaces them.
  const auto file = PrivateDir() / "sample.vzk";
  doc.SaveDocument(file, options);
  const std::string bytes = ReadFile(file);
  return {bytes.begin(), bytes.end()};
}

// Documents with their options: every kind in both outline shapes, an outline alone, and a
// long document whose stream fills several compressed blocks.
template <class Use>
void ForEachSample(Use use) {
  // Declared outside the blocks because several samples hand out its address. Each document lives
  // only to the end of its block, so a callback must copy what it keeps, not store the reference.
  const TOptionsRecord options = SampleOptions();
  {
    TPlatte doc;
    FillEveryKind(doc, TBorder::ShapeRectangle, "Frontplatte f\xFCr Ger\xE4t 7; Eloxal schwarz");
    use(doc, &options);
  }
  {
    TPlatte doc;
    FillEveryKind(doc, TBorder::ShapeEllipse, std::string(600, 'r'));
    // Changed after the document is filled, which works because the outline is its first element.
    static_cast<TBorder*>(doc.GetFirstElement())->MachiningKind = TBorder::MachiningLaser;
    use(doc, nullptr);
  }
  {
    TPlatte doc;
    doc.AppendElement(Placed(new TBorder(&doc), 0, 0));
    use(doc, &options);
  }
  {
    TPlatte doc;
    FillEveryKind(doc, TBorder::ShapeRectangle, "");
    // 997 has no factor in common with 150000, so all 1200 x positions differ: hole 151 gives
    // 150547 and lands at 547. The diameters run from 2000 to 3199, so no two of these holes are
    // alike.
    for (int i = 0; i < 1200; ++i) doc.AppendElement(Hole(&doc, (i * 997) % 150000, (i * 31) % 80000, 2000 + i));
    use(doc, &options);
  }
}

}  // namespace

void UseShippedConfiguration() {
  // The paths must be set before the statics below are built, as the library table takes LibPath
  // in its constructor.
  GlobalOptions.ConfPath = ShippedDir();
  GlobalOptions.ProgramPath = ShippedDir();
  GlobalOptions.FontPath = ShippedDir() / "Font";
  GlobalOptions.LibPath = ShippedDir() / "QXLib";
  GlobalOptions.MacroPath = ShippedDir() / "Makros";
  // As the design program does at start: documents keep their HPGL drawings, and the run's
  // colour table, fonts and element libraries are installed.
  static const TInstallDocumentServices installed(
      TDocumentServices{.MakeHpglStore = [] { return std::make_unique<THPGLFiles>(); }});
  // Each table is defined before its installer. Statics are destroyed in reverse order, so the
  // installer goes first and does not outlive the table it points to.
  static TGravurColors colours;
  static const TInstallGravurColors installedColours(&colours);
  static TFontInfos fonts;
  static const TInstallFontInfos installedFonts(&fonts);
  static TLibElementIO libraries(GlobalOptions.LibPath);
  static const TInstallLibElementIO installedLibraries(&libraries);
}

TBorder* AddOutline(TPlatte& doc, int32_t width, int32_t height) {
  auto* outline = new TBorder(&doc);
  outline->Width = width;
  outline->Height = height;
  // Position and unit stay as the constructor left them; Recalc follows once the size is known.
  outline->Recalc();
  doc.AppendElement(outline);
  return outline;
}

void UseElements(TPlatte& doc) {
  // One piece per kilometre, far longer than a panel such as the 160 mm wide samples.
  constexpr double kCoarse = 1e9;  // micrometres per piece
  for (TElement* e = doc.GetFirstElement(); e; e = e->Next) {
    // A new area for each element, so nothing drawn for the one before carries over. The results
    // below are discarded: the calls only have to come back without a crash or an endless loop.
    TDrawArea area;
    // Arcs in their fewest pieces: a damaged size asks for the most (bounded, but slow
    // enough to starve the search), and what is checked here is reading, not flattening.
    area.SetResolution(kCoarse);
    e->Draw(&area, true);
    e->Draw(&area, false);
    (void)e->GetPathLength();
    (void)e->CheckGeometry(nullptr);
    (void)e->HitTest({0, 0}, true);
  }
  TDrawArea area;
  area.SetResolution(kCoarse);
  doc.Draw(&area, true, true, true);
}

std::vector<uint8_t> StoredImage(TPlatte& doc, const TOptionsRecord* options) {
  // With elements selected, WriteImage writes the selection, which SampleImages makes use of. It
  // is cleared here to get the whole document, so the caller's selection is lost.
  doc.ClearSelection();
  return doc.WriteImage(options);
}

std::vector<std::vector<uint8_t>> SampleFiles() {
  UseShippedConfiguration();
  std::vector<std::vector<uint8_t>> files;
  ForEachSample([&](TPlatte& doc, const TOptionsRecord* options) { files.push_back(Saved(doc, options)); });
  return files;
}

std::vector<std::vector<uint8_t>> SampleImages() {
  UseShippedConfiguration();
  std::vector<std::vector<uint8_t>> images;
  ForEachSample([&](TPlatte& doc, const TOptionsRecord* options) {
    // The document with 1200 extra holes ends here and adds only its saved form.
    if (doc.GetElementCount() > 100) {
      images.push_back(Saved(doc, options));  // a compressed stream of several blocks
      return;
    }
    images.push_back(StoredImage(doc, options));
    images.push_back(Saved(doc, options));  // a file's bytes are a compressed image
    // A selection as the clipboard carries it: no options, no outline.
    std::vector<TElement*> some;
    // Starting after the first element leaves the outline out. The document must not be empty, as
    // the first element is used without a test.
    for (TElement* e = doc.GetFirstElement()->Next; e; e = e->Next) some.push_back(e);
    // The document that is only an outline has nothing to select, so it adds two images and no
    // selection.
    if (some.empty()) return;
    doc.SelectList(some);
    images.push_back(doc.WriteImage(nullptr));
    doc.ClearSelection();
  });
  return images;
}

}  // namespace qxfuzz
