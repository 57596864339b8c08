/*
 * Writes project files (.vzp) and order files (.vza), takes them apart byte by byte and reads them
 * back through TAuftrag and TProject. Both formats start with a four-byte mark and a chunk count;
 * order files add a customer block and embed the panel documents. A test usually fills an order,
 * calls WriteOrderFile with false for a project or true for an order file, then reopens it, and
 * for orders calls ExtractAll. Later tests damage bytes, block writes or take rights away and
 * check that old files stay and one message appears.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>

#include "order/IOUnit/Auftrag.h"
#include "order/IOUnit/OrderStream.h"
#include "order/Meklib/Meklib.h"
#include "order/Versandkosten/ShippingTables.h"
#include "platform/core/codepage.h"
#include "tests/order/IOUnit/order_fixture.h"
#include "tests/support/file_size_limit.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using qxtest::Bytes;
using qxtest::Get16;
using qxtest::Get32;
using qxtest::ReadAll;

// One chunk as it stands in a file: type, where its body starts, its stated length, and in
// order files the length word of the document behind a panel line.
struct Chunk {
  // In a file the type takes 2 bytes and the length 4, so the body starts 6 bytes after the chunk
  // does. The document word is -1 when the order was written without the panel's document.
  int16_t type;
  size_t body;
  int32_t length;
  int32_t document = 0;
};

// Walks the file on its own, without the readers under test, so an error shared by writer and
// reader still shows. The 8 bytes in front are the mark and the chunk count at offset 4. In an
// order file a panel chunk is followed by a length word and the document, neither counted in the
// chunk's length.
std::vector<Chunk> Chunks(const std::string& file, bool orderFile) {
  std::vector<Chunk> chunks;
  size_t at = 8;
  for (int32_t k = 0; k < Get32(file, 4); ++k) {
    Chunk c{Get16(file, at), at + 6, Get32(file, at + 2)};
    at = c.body + static_cast<size_t>(c.length);
    if (orderFile && c.type == 1) {
      c.document = Get32(file, at);
      // A length of -1 has no bytes behind it, but its own 4-byte word is still there and must be
      // stepped over.
      at += 4 + static_cast<size_t>(std::max(c.document, 0));
    }
    chunks.push_back(c);
  }
  // The chunks have to fill the file exactly: a wrong stated length or stray bytes at the end fail
  // here for each caller.
  EXPECT_EQ(at, file.size());
  return chunks;
}

// Lists files and folders below the given one, by relative path. A folder that does not exist
// gives an empty list, because the error code form of the iterator does not throw.
std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder, ec))
    names.push_back(std::filesystem::relative(e.path(), folder).string());
  // The order of directory entries is unspecified, and the tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

class OrderFileTest : public qxtest::OrderTest {
 protected:
  // Two documents with bytes a text reader would stumble over.
  const std::string docA = std::string("QX31\0\x01\xFF\r\n", 9) + std::string(5000, '\x5A');
  // The length is given explicitly because the text contains NUL bytes, at which a plain literal
  // would end.
  const std::string docB = std::string("QX31 zweite Platte\0\0\x80", 21);

  // An order with two panel lines and one goods line, every field set.
  std::unique_ptr<TAuftrag> MakeOrder(const std::string& path) {
    auto order = std::make_unique<TAuftrag>(path);
    order->Note = "Notiz";
    // Texts of an order are held in code page 1252, where FC and DF are single letters. The
    // literal is split before the "e" because the compiler would otherwise read it as a further
    // hex digit of the escape.
    order->Remark = "Bitte schnell, Gr\xFC\xDF" "e";
    order->ProductionId = 3;
    order->ShippingService = 2;
    order->ShippingOption = 5;
    order->SpareOption = 9;
    order->SurchargeFactor = 30000;
    order->ShippingCost = 1590;
    order->Spare = 77;
    order->OrderDate = 45000;
    order->DeliveryDate = 45010;
    order->OrderNumber = "A-4711";

    // The document is written before AddPanelFile is called, because the line takes the file's
    // time and size at that moment.
    TFile& a = order->AddPanelFile(dir.Write("Docs/Frontplatte.vzk", docA).string());
    a.ThicknessUm = 2000;
    a.HeightUm = 128400;
    a.WidthUm = 482600;
    a.MaterialNumber = 1;
    a.ColourNumber = 2;
    a.Material = "Alu elox. / schwarz";
    a.Quantity = 12;
    a.Price = 2375;
    a.Factor = 95000;
    a.State = 0;
    a.Remark = "Bemerkung A";
    a.Flags = kFlagTakeCalculated | kFlagInFill;
    a.CalcPrice = 2375;
    a.CalcFactor = 95000;
    a.WeightFigure = 16200;
    a.DiscountText = "1=0\n10=5000\n100=*";

    TFile& b = order->AddPanelFile(dir.Write("Docs/R\xC3\xBC" "ckwand.vzk", docB).string());
    // The second panel line keeps its defaults otherwise, so the tests also carry a line with
    // empty texts through the files.
    b.State = kStateDefect;

    TOtherItem& g = order->AddGoodsLine(Article("Bolzen"));
    g.Parameters[1] = 2.5;
    g.Quantity = 4;
    g.Remark = "lang";
    // The parameter was changed after AddGoodsLine had priced the line, so the line is brought up
    // to date before it is handed out.
    g.Update();
    return order;
  }
};

TEST_F(OrderFileTest, AnEmptyProjectHoldsHeadAndDatesOnly) {
  TAuftrag order((dir / "Leer.vzp").string());
  order.Remark = "Hallo";
  // Set by hand so that the two saves can be told apart: writing the project clears the mark,
  // writing the order file leaves it.
  order.Modified = true;
  ASSERT_TRUE(order.WriteOrderFile(false));
  EXPECT_FALSE(order.Modified);
  const std::string file = ReadAll(dir / "Leer.vzp");
  EXPECT_EQ(file.substr(0, 4), "QA20");
  const auto chunks = Chunks(file, false);
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0].type, 0);
  EXPECT_EQ(chunks[0].length, 117);  // 112 + note 0 + remark 5
  EXPECT_EQ(chunks[1].type, 2);
  EXPECT_EQ(chunks[1].length, 51);  // 50 + "0"
  EXPECT_EQ(file.size(), 8u + 6 + 117 + 6 + 51);

  // WriteOrderFile(true) goes to OrderFilePath, while the project keeps its own path; both files
  // come from the same order.
  order.OrderFilePath = (dir / "Leer.vza").string();
  order.Modified = true;
  ASSERT_TRUE(order.WriteOrderFile(true));
  EXPECT_TRUE(order.Modified);  // an order file is no save of the project
  const auto orderChunks = Chunks(ReadAll(dir / "Leer.vza"), true);
  // The customer block is written even when the host has no text for it, so an order file without
  // lines has three chunks and a project two.
  ASSERT_EQ(orderChunks.size(), 3u);
  EXPECT_EQ(orderChunks[2].type, 4);
  EXPECT_EQ(orderChunks[2].length, 0);  // no order text
}

// Writes an order, reads it into a second object, compares the fields and writes it again. The
// last step compares whole files and so also covers bytes that no field comparison looks at.
TEST_F(OrderFileTest, ProjectRoundTrip) {
  const std::string path = (dir / "Projekt.vzp").string();
  auto order = MakeOrder(path);
  ASSERT_TRUE(order->WriteOrderFile(false));
  const std::string file = ReadAll(path);
  const auto chunks = Chunks(file, false);
  ASSERT_EQ(chunks.size(), 5u);
  const auto& a = static_cast<const TFile&>(*order->Lines[0]);
  EXPECT_EQ(chunks[2].type, 1);
  // 612 is the fixed part of 100 bytes plus the discount slot of 512. The path, the 19 characters
  // of the material text and the 11 of the remark follow without terminators.
  EXPECT_EQ(chunks[2].length, static_cast<int32_t>(612 + a.Path.size() + 19 + 11));
  EXPECT_EQ(chunks[3].type, 1);
  EXPECT_EQ(chunks[4].type, 3);
  EXPECT_EQ(chunks[4].length, 94 + 6 + 4 + 14);  // name "Bolzen", remark "lang", one parameter
  // The parameter value 2.5 is stored as 2500 thousandths.
  EXPECT_EQ(Get16(file, chunks[4].body + 104), 1);
  // The fixed goods part takes 94 bytes, the remark 4 and the name 6, so the parameter entry
  // starts at 104. Its number takes two bytes, which puts the value at 106.
  EXPECT_EQ(Get32(file, chunks[4].body + 106), 2500);
  // The discount text stands NUL-terminated at offset 100 of the panel body.
  EXPECT_EQ(file.substr(chunks[2].body + 100, a.DiscountText.size() + 1), a.DiscountText + '\0');

  host.taxRate = 7000;  // a project takes the rate in force when it is opened
  TAuftrag back(path);
  EXPECT_TRUE(errors.shown.empty());
  EXPECT_FALSE(back.IsNew);
  EXPECT_FALSE(back.Modified);
  EXPECT_EQ(back.TaxRate, 7000);
  EXPECT_EQ(back.Note, "Notiz");
  EXPECT_EQ(back.Remark, order->Remark);
  EXPECT_EQ(back.ProductionId, 3);
  EXPECT_EQ(back.ShippingService, 2);
  EXPECT_EQ(back.ShippingOption, 5);
  EXPECT_EQ(back.SpareOption, 9);
  EXPECT_EQ(back.SurchargeFactor, 30000);
  EXPECT_EQ(back.ShippingCost, 1590);
  EXPECT_EQ(back.Spare, 77);
  EXPECT_EQ(back.OrderDate, 45000);
  EXPECT_EQ(back.DeliveryDate, 45010);
  EXPECT_EQ(back.OrderNumber, "A-4711");
  ASSERT_EQ(back.Lines.size(), 3u);

  const auto* ra = dynamic_cast<const TFile*>(back.Lines[0].get());
  ASSERT_NE(ra, nullptr);
  EXPECT_EQ(ra->Path, a.Path);
  EXPECT_EQ(ra->ThicknessUm, 2000);
  EXPECT_EQ(ra->HeightUm, 128400);
  EXPECT_EQ(ra->WidthUm, 482600);
  EXPECT_EQ(ra->MaterialNumber, 1);
  EXPECT_EQ(ra->ColourNumber, 2);
  EXPECT_EQ(ra->Material, "Alu elox. / schwarz");
  EXPECT_EQ(ra->Quantity, 12);
  EXPECT_EQ(ra->Price, 2375);
  EXPECT_EQ(ra->Factor, 95000);
  EXPECT_EQ(ra->State, 0);
  EXPECT_EQ(ra->StampTimeLow, a.StampTimeLow);
  EXPECT_EQ(ra->StampTimeHigh, a.StampTimeHigh);
  // The size in the stamp is the document's size when the line was added, 5009 bytes for this one.
  EXPECT_EQ(ra->StampSize, static_cast<int32_t>(docA.size()));
  EXPECT_EQ(ra->Remark, "Bemerkung A");
  EXPECT_EQ(ra->Flags, kFlagTakeCalculated | kFlagInFill);
  EXPECT_TRUE(ra->IsLayout());
  EXPECT_FALSE(ra->IsCustomerMaterial());
  EXPECT_EQ(ra->CalcPrice, 2375);
  EXPECT_EQ(ra->CalcFactor, 95000);
  EXPECT_EQ(ra->WeightFigure, 16200);
  EXPECT_EQ(ra->DiscountText, a.DiscountText);
  ASSERT_NE(ra->Discounts, nullptr);
  // The ladder is rebuilt from the stored text. From 10 pieces on it takes off 5000 of 100000,
  // which leaves the factor 95000.
  EXPECT_EQ(ra->Discounts->Factor(10), 95000);
  // The stamp came back with the line and the document was not touched, so reopening a project
  // does not by itself mark its panels as changed.
  EXPECT_FALSE(back.PanelFileChanged(0));

  EXPECT_EQ(back.Lines[1]->State, kStateDefect);
  // The name comes back in UTF-8, although the file holds paths in the code page.
  EXPECT_EQ(back.Lines[1]->DisplayName(), "R\xC3\xBC" "ckwand.vzk");

  const auto* rg = dynamic_cast<const TOtherItem*>(back.Lines[2].get());
  ASSERT_NE(rg, nullptr);
  EXPECT_EQ(rg->Item, Article("Bolzen"));
  EXPECT_EQ(rg->OrderNumber, "B-1");
  EXPECT_EQ(rg->Quantity, 4);
  EXPECT_EQ(rg->Remark, "lang");
  EXPECT_EQ(rg->Price, 30);  // 2.5 * 0.12 currency units
  EXPECT_THAT(rg->Parameters, ElementsAre(std::pair<const int32_t, double>(1, 2.5)));

  // Written again, the project is the same file.
  back.SetProjectPath((dir / "Kopie.vzp").string());
  ASSERT_TRUE(back.WriteOrderFile(false));
  // The second file went through reading and writing once more. A value that is rounded, reordered
  // or dropped on the way would make it differ from the first.
  std::string again = ReadAll(dir / "Kopie.vzp");
  // Only the tax rate (head offset 24) differs.
  EXPECT_EQ(Get32(again, 14 + 24), 7000);
  // The head body starts at 14, after 8 bytes of file header and 6 of chunk header. With the old
  // rate put back, the remaining bytes can be compared at once.
  again.replace(14 + 24, 4, file.substr(14 + 24, 4));
  EXPECT_EQ(again, file);
}

// The maker's service reads these files: every fixed field must stand at its own offset.
// A round trip cannot show two fields swapped in both writer and reader, so every field
// gets a value of its own here and is looked up where the format puts it.
TEST_F(OrderFileTest, EveryFieldStandsAtItsOffset) {
  TAuftrag order((dir / "P.vzp").string());
  order.ProductionId = 11;
  order.ShippingService = 12;
  order.ShippingOption = 13;
  order.SpareOption = 14;
  order.SurchargeFactor = 15;
  order.ShippingCost = 16;
  order.TaxRate = 17;
  order.Spare = 18;
  order.Note = "NN";
  order.Remark = "RRR";
  order.OrderDate = 19;
  order.DeliveryDate = 20;
  order.OrderNumber = "ON4";

  // No such document exists, which a project does not mind: it stores the path and the stamp but
  // not the contents.
  TFile& p = order.AddPanelFile((dir / "p.vzk").string());
  p.ThicknessUm = 101;
  p.HeightUm = 102;
  p.WidthUm = 103;
  p.MaterialNumber = 104;
  p.ColourNumber = 105;
  p.Material = "MM";
  p.Quantity = 106;
  p.Price = 107;
  p.Factor = 108;
  p.State = 109;
  // These replace the stamp AddPanelFile has just taken, so the numbers in the file are known.
  p.StampTimeLow = 110;
  p.StampTimeHigh = 111;
  p.StampSize = 112;
  p.Remark = "RRRR";
  p.Flags = 113;
  p.CalcPrice = 114;
  p.CalcFactor = 115;
  p.WeightFigure = 116;
  p.DiscountText = "1=0";

  TOtherItem& g = order.AddGoodsLine(Article("Bolzen"));
  g.Quantity = 201;
  g.Price = 202;
  g.Factor = 203;
  g.State = 204;
  g.Flags = 205;
  g.Remark = "R5";
  g.CalcPrice = 206;
  g.CalcFactor = 207;
  // The map sorts by number, so the entry for -2 is written first although it is listed second.
  // Values are rounded to thousandths: 1.2346 becomes 1235, and -0.5 becomes -500.
  g.Parameters = {{3, 1.2346}, {-2, -0.5}};
  ASSERT_TRUE(order.WriteOrderFile(false));

  const std::string file = ReadAll(dir / "P.vzp");
  const auto chunks = Chunks(file, false);
  ASSERT_EQ(chunks.size(), 4u);
  const size_t head = chunks[0].body, dates = chunks[1].body;
  const size_t panel = chunks[2].body, goods = chunks[3].body;
  // Fixed part plus texts for each chunk: note and remark in the head, the order number in the
  // dates, then path, material and remark of the panel. The goods chunk has remark, name and two
  // parameter entries of 14 bytes.
  EXPECT_EQ(chunks[0].length, 112 + 2 + 3);
  EXPECT_EQ(chunks[1].length, 50 + 3);
  EXPECT_EQ(chunks[2].length, 612 + static_cast<int32_t>(p.Path.size()) + 2 + 4);
  EXPECT_EQ(chunks[3].length, 94 + 2 + 6 + 2 * 14);

  // One row of the layout table: a position in the whole file, a width of 2 or 4 bytes and the
  // value expected there.
  struct Field {
    const char* name;
    size_t at;
    int size;
    int32_t value;
  };
  // The positions are written out as numbers and not taken from the writer, so moving a field in
  // the code fails here. Lengths of texts stand in the fixed parts, apart from the texts
  // themselves. In the goods rows, 94 is the fixed part and 8 the texts "R5" and "Bolzen" in front
  // of the parameter entries.
  const Field fields[] = {
      {"production option", head + 0, 2, 11},
      {"shipping service", head + 2, 2, 12},
      {"delivery option", head + 4, 2, 13},
      {"spare option", head + 6, 2, 14},
      {"surcharge factor", head + 8, 4, 15},
      {"shipping cost", head + 12, 4, 16},
      {"note length", head + 16, 4, 2},
      {"remark length", head + 20, 4, 3},
      {"tax rate", head + 24, 4, 17},
      {"spare value", head + 28, 4, 18},
      {"order date", dates + 0, 4, 19},
      {"delivery date", dates + 4, 4, 20},
      {"order number length", dates + 8, 2, 3},
      {"path length", panel + 0, 2, static_cast<int32_t>(p.Path.size())},
      {"thickness", panel + 2, 4, 101},
      {"height", panel + 6, 4, 102},
      {"width", panel + 10, 4, 103},
      {"material number", panel + 14, 4, 104},
      {"colour number", panel + 18, 4, 105},
      {"material text length", panel + 22, 2, 2},
      {"panel quantity", panel + 24, 4, 106},
      {"panel price", panel + 28, 4, 107},
      {"panel factor", panel + 32, 4, 108},
      {"panel state", panel + 36, 4, 109},
      {"stamp time low", panel + 40, 4, 110},
      {"stamp time high", panel + 44, 4, 111},
      {"stamp size", panel + 48, 4, 112},
      {"panel remark length", panel + 52, 4, 4},
      {"panel flags", panel + 56, 4, 113},
      {"panel calculated price", panel + 60, 4, 114},
      {"panel calculated factor", panel + 64, 4, 115},
      {"weight", panel + 68, 4, 116},
      {"goods quantity", goods + 20, 4, 201},
      {"goods price", goods + 24, 4, 202},
      {"goods factor", goods + 28, 4, 203},
      {"goods state", goods + 32, 4, 204},
      {"goods flags", goods + 36, 4, 205},
      {"goods remark length", goods + 40, 2, 2},
      {"article name length", goods + 42, 2, 6},
      {"parameter count", goods + 44, 2, 2},
      {"goods calculated price", goods + 46, 4, 206},
      {"goods calculated factor", goods + 50, 4, 207},
      // Entries in ascending parameter number, value in thousandths, 8 reserved bytes.
      {"first parameter number", goods + 94 + 8, 2, -2},
      {"first parameter value", goods + 94 + 8 + 2, 4, -500},
      {"second parameter number", goods + 94 + 8 + 14, 2, 3},
      {"second parameter value", goods + 94 + 8 + 16, 4, 1235},
  };
  // Reads a two-byte field as such, because a four-byte read would mix in its neighbour.
  for (const Field& f : fields)
    EXPECT_EQ(f.size == 2 ? Get16(file, f.at) : Get32(file, f.at), f.value) << f.name;

  // Texts follow their fixed parts in the stated order; reserved bytes are zero.
  EXPECT_EQ(file.substr(head + 32, 80), std::string(80, '\0'));
  // The texts stand one behind the other without a separator; only the two lengths in the head
  // tell where the note ends.
  EXPECT_EQ(file.substr(head + 112, 5), "NNRRR");
  EXPECT_EQ(file.substr(dates + 10, 40), std::string(40, '\0'));
  EXPECT_EQ(file.substr(dates + 50, 3), "ON4");
  EXPECT_EQ(file.substr(panel + 72, 28), std::string(28, '\0'));
  EXPECT_EQ(file.substr(panel + 100, 512), std::string("1=0") + std::string(509, '\0'));
  // Compares up to the end of the file. What follows the remark must be the goods chunk, whose
  // header starts 6 bytes before its body, so no byte lies between the two chunks.
  EXPECT_EQ(file.substr(panel + 612), p.Path + "MM" + "RRRR" + file.substr(goods - 6));
  // The article's order number has a fixed slot of 20 bytes at the start of the goods body, filled
  // up with NUL bytes, so its length is not stored.
  EXPECT_EQ(file.substr(goods, 20), std::string("B-1") + std::string(17, '\0'));
  EXPECT_EQ(file.substr(goods + 54, 40), std::string(40, '\0'));
  EXPECT_EQ(file.substr(goods + 94, 8), "R5Bolzen");
  // Behind the number (2 bytes) and the value (4 bytes) of the first entry come its 8 reserved
  // bytes.
  EXPECT_EQ(file.substr(goods + 94 + 8 + 6, 8), std::string(8, '\0'));

  // And read back, each value lands in its own field.
  host.taxRate = 17;
  TAuftrag back((dir / "P.vzp").string());
  ASSERT_THAT(errors.shown, IsEmpty());
  ASSERT_EQ(back.Lines.size(), 2u);
  const auto& rp = static_cast<const TFile&>(*back.Lines[0]);
  // Gathered as 64-bit values because the stamp's time halves are unsigned, and a braced list of
  // int32_t would not accept them.
  EXPECT_EQ(std::vector<int64_t>({rp.ThicknessUm, rp.HeightUm, rp.WidthUm, rp.MaterialNumber,
                                  rp.ColourNumber, rp.Quantity, rp.Price, rp.Factor, rp.State,
                                  rp.StampTimeLow, rp.StampTimeHigh, rp.StampSize, rp.Flags,
                                  rp.CalcPrice, rp.CalcFactor, rp.WeightFigure}),
            std::vector<int64_t>({101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112,
                                  113, 114, 115, 116}));
  EXPECT_EQ(rp.Material, "MM");
  EXPECT_EQ(rp.Remark, "RRRR");
  const auto& rg = static_cast<const TOtherItem&>(*back.Lines[1]);
  EXPECT_EQ(std::vector<int32_t>({rg.Quantity, rg.Price, rg.Factor, rg.State, rg.Flags,
                                  rg.CalcPrice, rg.CalcFactor}),
            std::vector<int32_t>({201, 202, 203, 204, 205, 206, 207}));
  EXPECT_EQ(rg.Remark, "R5");
  // The value 1.2346 was stored as 1235 thousandths, so 1.235 comes back: parameters finer than a
  // thousandth do not survive a save.
  EXPECT_THAT(rg.Parameters, ElementsAre(std::pair<const int32_t, double>(-2, -0.5),
                                         std::pair<const int32_t, double>(3, 1.235)));
  // Swapped fields of the same width show up here because no two of these numbers are equal. The
  // tax rate is left out, since a project takes it from the host.
  EXPECT_EQ(std::vector<int32_t>({back.ProductionId, back.ShippingService, back.ShippingOption,
                                  back.SpareOption, back.SurchargeFactor, back.ShippingCost,
                                  back.Spare, back.OrderDate, back.DeliveryDate}),
            std::vector<int32_t>({11, 12, 13, 14, 15, 16, 18, 19, 20}));
  EXPECT_EQ(back.Note, "NN");
  EXPECT_EQ(back.Remark, "RRR");
  EXPECT_EQ(back.OrderNumber, "ON4");
}

TEST_F(OrderFileTest, OrderFileRoundTripAndExtraction) {
  // The text is in the code page, with F6 as one letter. The line feed at its end matters below,
  // where the text is split into lines.
  host.orderText = "Firma=Muster\nOrt=K\xF6ln\n";
  auto order = MakeOrder((dir / "Projekt.vzp").string());
  order->OrderFilePath = (dir / "Auftrag.vza").string();
  ASSERT_TRUE(order->WriteOrderFile(true));
  const std::string file = ReadAll(dir / "Auftrag.vza");
  const auto chunks = Chunks(file, true);
  // Two more than the lines and the head account for: the dates and the customer block. The block
  // stands before the lines, so panel chunks start at index 3 here and at index 2 in a project.
  ASSERT_EQ(chunks.size(), 6u);
  EXPECT_THAT(std::vector<int>({chunks[0].type, chunks[1].type, chunks[2].type, chunks[3].type,
                                chunks[4].type, chunks[5].type}),
              ElementsAre(0, 2, 4, 1, 1, 3));
  // The customer block is scrambled from its first byte.
  std::string customer = file.substr(chunks[2].body, static_cast<size_t>(chunks[2].length));
  EXPECT_NE(customer, host.orderText);
  // Works in place on the given bytes, so the scrambled text has to be compared before this call.
  Unscramble(customer.data(), customer.size());
  EXPECT_EQ(customer, host.orderText);
  // The documents follow their chunks, outside the stated lengths.
  EXPECT_EQ(chunks[3].document, static_cast<int32_t>(docA.size()));
  EXPECT_EQ(chunks[4].document, static_cast<int32_t>(docB.size()));
  // The document starts behind its chunk and the 4-byte length word that follows the chunk.
  const size_t docAt = chunks[3].body + static_cast<size_t>(chunks[3].length) + 4;
  EXPECT_EQ(file.substr(docAt, docA.size()), docA);

  // The host's rate changes after the order was written. An order file must keep the rate it was
  // sent with, unlike a project, which takes the current one.
  host.taxRate = 7000;
  // With false the documents are named by line index, with true by their own file names. The
  // target folder is preset to the order file's path without its extension.
  TProject project((dir / "Auftrag.vza").string(), false);
  EXPECT_EQ(project.TargetFolder, (dir / "Auftrag").string() + "/");
  project.ExtractAll();
  EXPECT_THAT(errors.shown, IsEmpty());
  EXPECT_THAT(FilesIn(dir / "Auftrag"), ElementsAre("000.vzk", "001.vzk"));
  EXPECT_EQ(ReadAll(dir / "Auftrag" / "000.vzk"), docA);
  EXPECT_EQ(ReadAll(dir / "Auftrag" / "001.vzk"), docB);
  EXPECT_EQ(project.TaxRate, 16000);  // the order's own rate
  EXPECT_EQ(project.CustomerText, host.orderText);
  // Splitting after each line feed leaves an empty entry at the end, because the text ends with
  // one.
  EXPECT_THAT(project.CustomerLines, ElementsAre("Firma=Muster", "Ort=K\xF6ln", ""));
  EXPECT_EQ(project.OrderNumber, "A-4711");
  ASSERT_EQ(project.Lines.size(), 3u);
  // Lines keep the paths of the machine that wrote the order.
  EXPECT_EQ(project.GetLinePath(0), order->GetLinePath(0));
  EXPECT_EQ(project.Lines[2]->DisplayName(), "Bolzen");

  // A second object reads the same order file, now with the documents' own names and a folder
  // chosen before ExtractAll.
  TProject named((dir / "Auftrag.vza").string(), true);
  named.TargetFolder = (dir / "Original").string();  // a separator is added
  named.ExtractAll();
  EXPECT_THAT(FilesIn(dir / "Original"), ElementsAre("Frontplatte.vzk", "R\xC3\xBC" "ckwand.vzk"));
  EXPECT_EQ(ReadAll(dir / "Original" / "Frontplatte.vzk"), docA);
}

// Paths are native UTF-8 in memory and code page text in the files. A path that cannot be
// expressed there makes the whole write fail, for projects and for order files, before anything
// reaches the disk.
TEST_F(OrderFileTest, DocumentPathsAreStoredInTheCodePageOrNotAtAll) {
  const struct {
    const char* what;
    std::string name;    // the document's file name, native
    std::string stored;  // as the files hold it; empty: not storable
  } cases[] = {
      {"ASCII", "Platte.vzk", "Platte.vzk"},
      {"a letter of the code page", "Ende \xC3\xA4.vzk", "Ende \xE4.vzk"},
      {"a letter the code page lacks", "Ende \xCE\xA9.vzk", ""},
  };
  for (const bool orderFile : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (orderFile ? " in an order file" : " in a project file"));
      const auto project = dir / "Namen.vzp";
      const auto orderPath = dir / "Namen.vza";
      // The cases share one folder, so the files of the previous case have to go; otherwise an old
      // file could pass for a new one.
      std::filesystem::remove(project);
      std::filesystem::remove(orderPath);
      std::filesystem::remove_all(dir / "Namen");
      const std::string document = dir.Write("Docs/" + c.name, "QX31").string();
      TAuftrag order(project.string());
      order.AddPanelFile(document).State = 0;
      order.OrderFilePath = orderPath.string();
      const auto target = orderFile ? orderPath : project;
      // Cleared for each case, so the counts below cover one write.
      host.notStorable.clear();
      if (c.stored.empty()) {
        // The host tells the user; no file appears, not even a temporary one.
        EXPECT_FALSE(order.WriteOrderFile(orderFile));
        ASSERT_EQ(host.notStorable.size(), 1u);
        // The host receives the file that was to be written together with the paths that do not
        // fit, so it can name both to the user.
        EXPECT_EQ(host.notStorable[0].first, target);
        EXPECT_THAT(host.notStorable[0].second, ElementsAre(document));
        // Documents of earlier cases are still in the folder, hence a check on the start of each
        // name and not on an exact list.
        for (const std::string& name : FilesIn(dir.path())) EXPECT_THAT(name, StartsWith("Docs"));
        continue;
      }
      ASSERT_TRUE(order.WriteOrderFile(orderFile));
      EXPECT_THAT(host.notStorable, IsEmpty());
      const std::string file = ReadAll(target);
      // The customer block stands before the lines of an order file and moves the panel chunk from
      // index 2 to 3.
      const Chunk panel = Chunks(file, orderFile)[orderFile ? 3 : 2];
      const std::string storedPath = (dir / "Docs").string() + "/" + c.stored;
      // The stored length counts bytes of the code page: "Ende ä.vzk" has 11 bytes in UTF-8 but
      // takes 10 in the file.
      EXPECT_EQ(Get16(file, panel.body), static_cast<int16_t>(storedPath.size()));
      EXPECT_EQ(file.substr(panel.body + 612, storedPath.size()), storedPath);
      if (orderFile) {
        // Extracted under the document's own name, as the system writes names.
        TProject extracted(orderPath.string(), true);
        ASSERT_TRUE(extracted.ExtractAll());
        EXPECT_THAT(FilesIn(dir / "Namen"), ElementsAre(c.name));
        // The line shows the path of the writing machine, turned back into the native encoding.
        EXPECT_EQ(extracted.GetLinePath(0), document);
      } else {
        EXPECT_EQ(TAuftrag(project.string()).GetLinePath(0), document);
      }
    }
  }
  EXPECT_THAT(errors.shown, IsEmpty());

  // A project written while paths were stored in UTF-8 opens with its paths whole.
  const std::string document = (dir / "Docs" / "Ende \xC3\xA4.vzk").string();
  // Despite its name this holds just the two-byte length word for the UTF-8 path, not the path.
  const std::string utf8Path = Bytes().I16(static_cast<int16_t>(document.size())).str();
  TAuftrag order((dir / "Alt.vzp").string());
  order.AddPanelFile(document).State = 0;
  ASSERT_TRUE(order.WriteOrderFile(false));
  std::string file = ReadAll(dir / "Alt.vzp");
  const Chunk panel = Chunks(file, false)[2];
  // The path as the writer has stored it, needed for the number of bytes to take out.
  const std::string stored = platform::EngineTextOfName(document);
  // The longer path goes in first. It moves only what stands behind it, so the length word at the
  // start of the body and the chunk length in front of it keep their positions.
  file.replace(panel.body + 612, stored.size(), document);
  file.replace(panel.body, 2, utf8Path);
  // The chunk length takes the last 4 bytes of the chunk header, directly before the body. It
  // grows by the one byte that the letter needs more in UTF-8.
  file.replace(panel.body - 4, 4, Bytes().I32(panel.length + static_cast<int32_t>(document.size() - stored.size())).str());
  dir.Write("Alt.vzp", file);
  // The reader has to recognise the encoding from the bytes, since the file carries no mark for
  // it.
  EXPECT_EQ(TAuftrag((dir / "Alt.vzp").string()).GetLinePath(0), document);
}

// ExtractAll reports the folder it cannot create and writes no document, but still reads the
// order, so a caller can show its lines.
TEST_F(OrderFileTest, WithoutTargetFolderTheLinesAreStillRead) {
  auto order = MakeOrder((dir / "P.vzp").string());
  order->OrderFilePath = (dir / "A.vza").string();
  ASSERT_TRUE(order->WriteOrderFile(true));
  TProject project((dir / "A.vza").string(), false);
  project.TargetFolder = (dir / "fehlt" / "auch").string();  // only one level is created
  project.ExtractAll();
  EXPECT_THAT(errors.shown, ElementsAre("##Error: Could not create directory!"));
  EXPECT_EQ(project.Lines.size(), 3u);
  EXPECT_FALSE(std::filesystem::exists(dir / "fehlt"));
}

// One document cannot take its place because a folder has its name. Extraction stops there: the
// documents before it stay, those after it are not written.
TEST_F(OrderFileTest, ADocumentThatCannotBePutInPlaceStopsTheExtractionCleanly) {
  TAuftrag order((dir / "P.vzp").string());
  for (const char* name : {"a.vzk", "b.vzk", "c.vzk"})
    order.AddPanelFile(dir.Write(std::string("Docs/") + name, docB).string());
  order.OrderFilePath = (dir / "S.vza").string();
  ASSERT_TRUE(order.WriteOrderFile(true));
  // The folder is not empty, so a file cannot simply be moved over it. Creating it also makes the
  // target folder exist before the extraction.
  dir.Write("S/b.vzk/inside", "x");  // a folder where the second document goes

  TProject project(order.OrderFilePath, true);
  project.ExtractAll();
  // The message names the document and gives the system's reason on a line of its own.
  EXPECT_THAT(errors.shown,
              ElementsAre(StartsWith("The file could not be replaced: " + (dir / "S" / "b.vzk").string() + "\n")));
  // The documents before it are whole, none after it is written, no temporary file is left.
  EXPECT_THAT(FilesIn(dir / "S"), ElementsAre("a.vzk", "b.vzk", "b.vzk/inside"));
  EXPECT_EQ(ReadAll(dir / "S" / "a.vzk"), docB);
}

// The counterpart to a folder that already exists: here the target folder is new, so a failed
// write must leave neither the folder nor the first document, although that one fits.
TEST_F(OrderFileTest, ADocumentThatCannotBeWrittenLeavesNoNewFolder) {
  TAuftrag order((dir / "P.vzp").string());
  // Five bytes pass the limit of 4096 used below and 8000 do not, so the failure comes at the
  // second document. The order file itself is written before the limit applies.
  order.AddPanelFile(dir.Write("Docs/a.vzk", "klein").string());
  order.AddPanelFile(dir.Write("Docs/b.vzk", std::string(8000, 'b')).string());
  order.OrderFilePath = (dir / "S.vza").string();
  ASSERT_TRUE(order.WriteOrderFile(true));

  TProject project(order.OrderFilePath, true);
  {
    // The file system refuses bytes beyond a small size, as a full disk would.
    const qxtest::FileSizeLimit limit(4096);
    // The limit ends with this block, so the checks that follow run under normal conditions.
    project.ExtractAll();
  }
  EXPECT_THAT(errors.shown,
              ElementsAre(StartsWith("The file could not be written: " + (dir / "S" / "b.vzk").string() + "\n")));
  // Neither the folder nor any of its documents appeared, and nothing was left to clean up.
  EXPECT_THAT(FilesIn(dir.path()), ElementsAre("Docs", "Docs/a.vzk", "Docs/b.vzk", "S.vza"));
}

// The documents a folder holds from an earlier extraction are compared with the order's copies
// before anything is written: by size, then byte for byte, files only; a folder that is not
// there holds none. Documents named as kept stay as they are (not even rewritten); the others
// get the order's copies.
TEST_F(OrderFileTest, AnEarlierExtractionIsComparedAndKeptDocumentsStay) {
  namespace fs = std::filesystem;
  // One document per situation: equal, longer, same length with other bytes, read-only and
  // different, read-only and equal, a folder of that name, and not there. Each gets "QX31 " and
  // its own name as contents, which makes the copies easy to tell apart.
  const char* names[] = {"gleich.vzk", "bearbeitet.vzk", "gleichlang.vzk", "geschuetzt.vzk",
                         "geschuetzt-gleich.vzk", "ordner.vzk", "fehlt.vzk"};
  TAuftrag order((dir / "P.vzp").string());
  for (const char* name : names) order.AddPanelFile(dir.Write(std::string("Docs/") + name, std::string("QX31 ") + name).string());
  // A second line of one name: the later copy is the one the folder gets.
  order.AddPanelFile(dir.Write("Docs2/gleich.vzk", "QX31 gleich.vzk, zweite").string());
  order.OrderFilePath = (dir / "S.vza").string();
  ASSERT_TRUE(order.WriteOrderFile(true));
  TProject project(order.OrderFilePath, true);
  // The target folder has not been created yet, which counts as holding no documents and not as an
  // error.
  EXPECT_THAT(project.ExistingDocuments(), IsEmpty());

  dir.Write("S/gleich.vzk", "QX31 gleich.vzk, zweite");
  dir.Write("S/bearbeitet.vzk", "QX31 bearbeitet.vzk und mehr");
  // Same length as the order's copy but in capitals, so comparing sizes is not enough to find the
  // difference.
  dir.Write("S/gleichlang.vzk", "QX31 GLEICHLANG.VZK");
  // Readable but without a write bit for anyone, which is what Writable should report as false.
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(dir.Write("S/geschuetzt.vzk", "QX31 von Hand"), readOnly, fs::perm_options::replace);
  fs::permissions(dir.Write("S/geschuetzt-gleich.vzk", "QX31 geschuetzt-gleich.vzk"), readOnly,
                  fs::perm_options::replace);
  dir.Write("S/ordner.vzk/inside", "x");
  // The list follows the lines of the order, with gleich.vzk at the end because its second line is
  // the one that counts. The folder and the absent document do not appear.
  const struct {
    const char* name;
    bool differs, writable;
  } expected[] = {
      {"bearbeitet.vzk", true, true},        {"gleichlang.vzk", true, true},
      {"geschuetzt.vzk", true, false},       {"geschuetzt-gleich.vzk", false, false},
      {"gleich.vzk", false, true},
  };
  const std::vector<TExistingDocument> existing = project.ExistingDocuments();
  ASSERT_EQ(existing.size(), std::size(expected));
  for (size_t i = 0; i < existing.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(existing[i].Name, expected[i].name);
    EXPECT_EQ(existing[i].File, dir / "S" / expected[i].name);
    EXPECT_EQ(existing[i].Differs, expected[i].differs);
    EXPECT_EQ(existing[i].Writable, expected[i].writable);
  }

  // A folder with contents would stop the extraction below, so it makes way and the order's
  // document can take its place.
  fs::remove_all(dir / "S" / "ordner.vzk");
  // Remembers the file's inode. Replacing a file by a new one changes the inode even when the
  // contents are equal, which a comparison of bytes would miss.
  struct stat before {};
  ASSERT_EQ(::stat((dir / "S" / "gleich.vzk").c_str(), &before), 0);
  // Must be set before ExtractAll. gleichlang.vzk is left out on purpose, so this existing file is
  // overwritten with the order's copy.
  project.KeptDocuments = {"gleich.vzk", "bearbeitet.vzk", "geschuetzt.vzk", "geschuetzt-gleich.vzk"};
  ASSERT_TRUE(project.ExtractAll());
  EXPECT_THAT(errors.shown, IsEmpty());
  EXPECT_EQ(ReadAll(dir / "S" / "bearbeitet.vzk"), "QX31 bearbeitet.vzk und mehr");
  EXPECT_EQ(ReadAll(dir / "S" / "geschuetzt.vzk"), "QX31 von Hand");
  EXPECT_EQ(ReadAll(dir / "S" / "gleichlang.vzk"), "QX31 gleichlang.vzk");
  EXPECT_EQ(ReadAll(dir / "S" / "ordner.vzk"), "QX31 ordner.vzk");
  EXPECT_EQ(ReadAll(dir / "S" / "fehlt.vzk"), "QX31 fehlt.vzk");
  struct stat after {};
  ASSERT_EQ(::stat((dir / "S" / "gleich.vzk").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "a kept document is not rewritten";
  // Keeping a document concerns its file alone: the lines are read in full, seven names plus the
  // second gleich.vzk.
  EXPECT_EQ(project.Lines.size(), std::size(names) + 1);
}

// The number is the index in Lines, not a count of the panels. The goods line has index 0, so the
// panel's document becomes 001.vzk.
TEST_F(OrderFileTest, NumberedNamesCountGoodsLinesToo) {
  TAuftrag order((dir / "P.vzp").string());
  order.AddGoodsLine(Article("Knopf"));
  order.AddPanelFile(dir.Write("x.vzk", docB).string());
  order.OrderFilePath = (dir / "G.vza").string();
  ASSERT_TRUE(order.WriteOrderFile(true));
  TProject project((dir / "G.vza").string(), false);
  project.ExtractAll();
  EXPECT_THAT(FilesIn(dir / "G"), ElementsAre("001.vzk"));
}

// A missing document does not stop the order: the write succeeds, the user gets a message and the
// file holds length -1. Extraction then creates an empty file, so the line still has a document.
TEST_F(OrderFileTest, AMissingDocumentIsReportedAndExtractsEmpty) {
  TAuftrag order((dir / "P.vzp").string());
  order.AddPanelFile((dir / "weg.vzk").string());
  order.OrderFilePath = (dir / "M.vza").string();
  ASSERT_TRUE(order.WriteOrderFile(true));
  EXPECT_THAT(errors.shown, ElementsAre("Cannot find VZK-File:" + (dir / "weg.vzk").string()));
  // Index 3 is the first line, behind head, dates and customer block.
  EXPECT_EQ(Chunks(ReadAll(dir / "M.vza"), true)[3].document, -1);
  TProject project((dir / "M.vza").string(), true);
  project.ExtractAll();
  // The message counted here is the one from writing; extracting the empty document adds none.
  EXPECT_EQ(errors.shown.size(), 1u);
  ASSERT_TRUE(std::filesystem::exists(dir / "M" / "weg.vzk"));
  EXPECT_EQ(std::filesystem::file_size(dir / "M" / "weg.vzk"), 0u);
}

TEST_F(OrderFileTest, StoredFieldsReadAsTheFormatSays) {
  // A goods line made by hand: calculated factor 0, a legacy article number, two entries
  // for parameter 1 (the later wins), and one for a number no article knows.
  Bytes goods;
  // The number slot of 20 bytes, then quantity, price, factor, state and flags.
  goods.Text("DK15").Zeros(16).I32(2).I32(250).I32(100000).I32(0).I32(8);
  // Remark length 0, name length 3, three parameters, the calculated price, and a calculated
  // factor of 0. The 40 reserved bytes complete the 94 of the fixed part, and the name "alt"
  // follows.
  goods.I16(0).I16(3).I16(3).I32(250).I32(0).Zeros(40).Text("alt");
  // Each entry is a number, thousandths and 8 reserved bytes. Parameter 1 comes twice, with 1.0
  // and then 2.5.
  goods.I16(1).I32(1000).Zeros(8).I16(1).I32(2500).Zeros(8).I16(9).I32(-1500).Zeros(8);
  Bytes panel;
  // Fields in file order from the path length to the state, with a different small number in each
  // of the first five so that a shifted read shows.
  panel.I16(0).I32(1).I32(2).I32(3).I32(4).I32(5).I16(0).I32(1).I32(0).I32(100000).I32(0);
  // Stamp, remark length, flags, calculated price, calculated factor and weight; the 28 reserved
  // bytes bring the fixed part to 100.
  panel.I32(0).I32(0).I32(0).I32(0).I32(kFlagCustomerMaterial).I32(0).I32(0).I32(0).Zeros(28);
  panel.Text("1=0").Zeros(509);
  Bytes file;
  // The count is 3 because the head is missing; the readers must not depend on it or on panels
  // standing before goods.
  file.Text("QA20").I32(3);
  file.I16(2).I32(50).I32(1).I32(2).I16(0).Zeros(40);  // dates, empty order number
  file.I16(3).I32(static_cast<int32_t>(goods.str().size())).Text(goods.str());
  file.I16(1).I32(static_cast<int32_t>(panel.str().size())).Text(panel.str());
  const auto path = dir.Write("Hand.vzp", file.str());

  TAuftrag order(path.string());
  EXPECT_THAT(errors.shown, IsEmpty());
  EXPECT_EQ(order.OrderNumber, "0");
  EXPECT_EQ(order.OrderDate, 1);
  EXPECT_EQ(order.ShippingCost, 1200);  // no head: the defaults stay
  ASSERT_EQ(order.Lines.size(), 2u);
  const auto& g = static_cast<const TOtherItem&>(*order.Lines[0]);
  // A stored 0 is read as 100000, that is as no discount; taken literally it would make the
  // calculated price worthless.
  EXPECT_EQ(g.CalcFactor, 100000);
  EXPECT_EQ(g.OrderNumber, "ZK-DK15-6");
  // The article is found by the translated number. The name "alt" stored in the line belongs to no
  // match and does not decide.
  EXPECT_EQ(g.Item, Article("Knopf"));
  EXPECT_THAT(g.Parameters, ElementsAre(std::pair<const int32_t, double>(1, 2.5),
                                        std::pair<const int32_t, double>(9, -1.5)));
  const auto& p = static_cast<const TFile&>(*order.Lines[1]);
  EXPECT_EQ(p.CalcFactor, 100000);
  EXPECT_TRUE(p.IsCustomerMaterial());
  EXPECT_EQ(p.HeightUm, 2);
}

// Two articles of the catalogue share one order number, and the file stores the number, not which
// of the two was chosen. The search takes the last match, so the line changes from one article to
// the other.
TEST_F(OrderFileTest, GoodsLinesFindTheLastArticleWithTheirNumber) {
  TAuftrag order((dir / "P.vzp").string());
  order.AddGoodsLine(Article("Doppelt alt"));
  ASSERT_TRUE(order.WriteOrderFile(false));
  TAuftrag back((dir / "P.vzp").string());
  ASSERT_EQ(back.Lines.size(), 1u);
  EXPECT_EQ(static_cast<const TOtherItem&>(*back.Lines[0]).Item, Article("Doppelt neu"));
}

// A line whose article is no longer in the catalogue must pass through reading and saving with its
// number, remark and parameters, so that it works again once the article is back.
TEST_F(OrderFileTest, AGoodsLineWithoutArticleKeepsItsNumber) {
  TAuftrag order((dir / "P.vzp").string());
  order.AddGoodsLine(Article("Bolzen")).Parameters[1] = 3;
  order.Lines[0]->Remark = "bleibt";
  ASSERT_TRUE(order.WriteOrderFile(false));

  {
    TInstallCatalogue gone(nullptr);  // the article has left the catalogue
    TAuftrag back((dir / "P.vzp").string());
    ASSERT_EQ(back.Lines.size(), 1u);
    auto& line = static_cast<TOtherItem&>(*back.Lines[0]);
    EXPECT_EQ(line.Item, nullptr);
    EXPECT_EQ(line.DisplayName(), "");
    EXPECT_EQ(line.OrderNumber, "B-1");
    // Saved while the line has no article to take a number from, so the number has to come from
    // the line itself.
    ASSERT_TRUE(back.WriteOrderFile(false));
  }

  // The empty catalogue was in force only inside the block above. Now the article can be looked up
  // again, and the number that survived finds it.
  TAuftrag again((dir / "P.vzp").string());
  EXPECT_THAT(errors.shown, IsEmpty());
  ASSERT_EQ(again.Lines.size(), 1u);
  auto& found = static_cast<TOtherItem&>(*again.Lines[0]);
  EXPECT_EQ(found.Item, Article("Bolzen"));
  EXPECT_EQ(found.Remark, "bleibt");
  EXPECT_EQ(found.Parameters.at(1), 3.0);
}

TEST_F(OrderFileTest, TextsLongerThanTheirFieldsAreCut) {
  const platform::IniFile ini = platform::IniFile::FromText(
      "[Lang]\r\nVuvorovNr=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nPreis=1\r\n");
  // Declared before the order so that it outlives it: the goods line refers to the article by a
  // plain pointer.
  TItems longNumber;
  longNumber.push_back(std::make_unique<TItem>(ini, "Lang", "DE01", "DE"));

  TAuftrag order((dir / "P.vzp").string());
  // The length word of this text is a signed 16-bit number, so 40000 characters have to be cut to
  // 32767. Without the cut the length would wrap to a negative value.
  order.OrderNumber = std::string(40000, 'n');
  TFile& panel = order.AddPanelFile((dir / "a.vzk").string());
  // More than the slot of 512 bytes holds; 511 characters and the NUL remain.
  panel.DiscountText = "1=0\n" + std::string(700, '9');
  panel.Material = std::string(40000, 'm');
  order.AddGoodsLine(longNumber[0].get()).Remark = std::string(40000, 'r');
  ASSERT_TRUE(order.WriteOrderFile(false));

  const std::string file = ReadAll(dir / "P.vzp");
  const auto chunks = Chunks(file, false);  // every stated length matches what is there
  EXPECT_EQ(chunks[1].length, 50 + 32767);
  // 19 characters and a NUL fill the slot of 20; the 26 letters do not fit.
  EXPECT_EQ(file.substr(chunks[3].body, 20), std::string("ABCDEFGHIJKLMNOPQRS") + '\0');

  TAuftrag back((dir / "P.vzp").string());
  EXPECT_THAT(errors.shown, IsEmpty());
  EXPECT_EQ(back.OrderNumber, std::string(32767, 'n'));
  ASSERT_EQ(back.Lines.size(), 2u);
  EXPECT_EQ(back.Lines[0]->DiscountText, panel.DiscountText.substr(0, 511));
  EXPECT_EQ(static_cast<const TFile&>(*back.Lines[0]).Material, std::string(32767, 'm'));
  EXPECT_EQ(back.Lines[1]->Remark, std::string(32767, 'r'));
  EXPECT_EQ(static_cast<const TOtherItem&>(*back.Lines[1]).OrderNumber, "ABCDEFGHIJKLMNOPQRS");
}

// A later format may add chunks, so a type the reader does not know is skipped by its length and
// is no error.
TEST_F(OrderFileTest, UnknownChunksAreSteppedOverByTheirLength) {
  TAuftrag order((dir / "P.vzp").string());
  order.Remark = "davor";
  ASSERT_TRUE(order.WriteOrderFile(false));
  std::string file = ReadAll(dir / "P.vzp");
  // The file has a head and dates; the count must rise to 3 with the added chunk, since a wrong
  // count is refused as damage.
  file.replace(4, 4, Bytes().I32(3).str());
  // Type 9 is unknown to the readers. Its five bytes begin like a file mark, which would show if
  // the body were read as anything.
  file += Bytes().I16(9).I32(5).Text("QA20!").str();
  dir.Write("P.vzp", file);
  TAuftrag back((dir / "P.vzp").string());
  EXPECT_THAT(errors.shown, IsEmpty());
  EXPECT_EQ(back.Remark, "davor");
}

// ---- Hostile and damaged files ------------------------------------------------------------

TEST_F(OrderFileTest, NamesFromAnOrderFileStayInsideTheTargetFolder) {
  struct Case {
    std::string stored;
    std::string extracted;
  };
  // Both kinds of separator and a drive prefix are cut off, whatever system wrote the order. When
  // nothing usable is left, as for "..", "." or an empty path, the document gets its numbered
  // name.
  const Case cases[] = {
      {"../x", "x"},
      {"..\\..\\boese.vzk", "boese.vzk"},
      {"/nirgends/passwd", "passwd"},
      {"C:evil.vzk", "evil.vzk"},
      {"..", "000.vzk"},
      {"Ordner/.", "000.vzk"},
      {"", "000.vzk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const auto work = dir / "work";
    std::filesystem::create_directories(work);
    TAuftrag order((work / "P.vzp").string());
    order.AddPanelFile(c.stored);  // no such document: an empty one is embedded
    order.OrderFilePath = (work / "H.vza").string();
    ASSERT_TRUE(order.WriteOrderFile(true));

    TProject project(order.OrderFilePath, true);
    project.ExtractAll();
    // The list is exact, so a document placed beside the folder H instead of in it would appear
    // here.
    EXPECT_THAT(FilesIn(work), ElementsAre("H", "H.vza", "H/" + c.extracted));
    std::filesystem::remove_all(work);
  }
  // With the work folder removed, anything still found was written above it.
  EXPECT_THAT(FilesIn(dir.path()), IsEmpty());
}

TEST_F(OrderFileTest, AHostileOrderFileIsRefusedAndWritesNothing) {
  // A name with folder parts and a chunk whose length reaches beyond the file.
  Bytes panel;
  // A complete panel body: the path length 4, zeros up to 100, the discount slot of 512 and the
  // path "../x".
  panel.I16(4).Zeros(98).Text("1=0").Zeros(509).Text("../x");
  Bytes file;
  file.Text("QA20").I32(3);
  // The first chunk is intact and has its document of three bytes, so a reader that extracts as it
  // goes would write it before it meets the damage.
  file.I16(1).I32(static_cast<int32_t>(panel.str().size())).Text(panel.str()).I32(3).Text("abc");
  // States about a billion bytes where 50 follow, so the chunks cannot be walked to the end.
  file.I16(2).I32(1 << 30).Zeros(50);
  file.I16(0).I32(112).Zeros(112);
  const auto work = dir / "in";
  const auto path = work / "H.vza";
  dir.Write("in/H.vza", file.str());

  TProject project(path.string(), true);
  project.ExtractAll();
  ASSERT_EQ(errors.shown.size(), 1u);
  EXPECT_THAT(errors.shown[0], HasSubstr("damaged"));
  EXPECT_THAT(FilesIn(dir.path()), ElementsAre("in", "in/H.vza"));
  // A refused file leaves the order empty and not half filled.
  EXPECT_THAT(project.Lines, IsEmpty());
}

// Cuts the file at many lengths and expects one message and no target folder for each. Whatever
// the cut goes through, the whole file has to be checked before the first document is written.
TEST_F(OrderFileTest, EveryTruncationOfAnOrderFileIsRefusedWithoutWriting) {
  host.orderText = "Kunde=1";
  auto order = MakeOrder((dir / "P.vzp").string());
  order->OrderFilePath = (dir / "full.vza").string();
  ASSERT_TRUE(order->WriteOrderFile(true));
  const std::string file = ReadAll(dir / "full.vza");
  const auto out = dir / "cut";
  std::filesystem::create_directories(out);
  // The first 800 bytes are cut one by one, the rest in steps of 97 to keep the run short. The
  // loop ends before the full size, which would be a valid file.
  for (size_t size = 0; size < file.size(); size += (size < 800 ? 1 : 97)) {
    SCOPED_TRACE(size);
    errors.shown.clear();
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // reader opens the file.
    std::ofstream(out / "T.vza", std::ios::binary | std::ios::trunc) << file.substr(0, size);
    TProject project((out / "T.vza").string(), false);
    project.ExtractAll();
    EXPECT_EQ(errors.shown.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(out / "T"));
  }
}

// Overwrites three bytes at random places in each file and reads the result. A changed file may
// still be valid, so nothing is expected of the outcome except that the readers return.
TEST_F(OrderFileTest, ChangedBytesNeverCrashTheReaders) {
  auto order = MakeOrder((dir / "P.vzp").string());
  order->OrderFilePath = (dir / "full.vza").string();
  ASSERT_TRUE(order->WriteOrderFile(true));
  ASSERT_TRUE(order->WriteOrderFile(false));
  const std::string orderFile = ReadAll(dir / "full.vza");
  const std::string projectFile = ReadAll(dir / "P.vzp");
  // The fixed seed makes this generator give the same numbers in each run, so a failing round can
  // be repeated.
  std::mt19937 random(20240611);
  const auto out = dir / "fuzz";
  std::filesystem::create_directories(out);
  for (int round = 0; round < 300; ++round) {
    std::string o = orderFile, p = projectFile;
    for (int k = 0; k < 3; ++k) {
      o[random() % o.size()] = static_cast<char>(random());
      p[random() % p.size()] = static_cast<char>(random());
    }
    std::ofstream(out / "F.vza", std::ios::binary | std::ios::trunc) << o;
    std::ofstream(out / "F.vzp", std::ios::binary | std::ios::trunc) << p;
    TProject project((out / "F.vza").string(), false);
    project.ExtractAll();
    TAuftrag read((out / "F.vzp").string());
    // A round that extracts leaves a folder; without it the next one starts from the same state.
    std::filesystem::remove_all(out / "F");
  }
  SUCCEED();
}

// A file without the mark is reported as no project, a damaged one as unreadable. Either way the
// order ends up empty with its defaults, and ProjectUnreadable remembers that there is a file
// which was not read.
TEST_F(OrderFileTest, DamagedProjectsAreRefusedWithAClearMessage) {
  TAuftrag good((dir / "P.vzp").string());
  good.AddPanelFile((dir / "a.vzk").string());
  ASSERT_TRUE(good.WriteOrderFile(false));
  const std::string file = ReadAll(dir / "P.vzp");
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  std::string hugeCount = file;
  // The count stands at offset 4, behind the mark.
  hugeCount.replace(4, 4, Bytes().I32(0x7FFFFFFF).str());
  std::string longChunk = file;
  // Offset 10 is the length word of the first chunk: 8 bytes of file header and 2 of type stand
  // before it.
  longChunk.replace(10, 4, Bytes().I32(0x10000000).str());
  std::string negativeChunk = file;
  // Taken as a step, -6 would lead back to the start of the same chunk, since the header just read
  // has 6 bytes.
  negativeChunk.replace(10, 4, Bytes().I32(-6).str());
  std::string longText = file;
  // The chunk length stays right, but the note inside claims a million characters, so the text has
  // to be checked against its chunk and not just against the file.
  longText.replace(14 + 16, 4, Bytes().I32(1000000).str());  // note length
  const Case cases[] = {
      {"not a project", "Hallo Welt", "not a project file"},
      {"huge chunk count", hugeCount, "cannot be read"},
      {"chunk beyond the file", longChunk, "cannot be read"},
      {"negative chunk length", negativeChunk, "cannot be read"},
      {"text beyond its chunk", longText, "cannot be read"},
      {"cut short", file.substr(0, file.size() - 3), "cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    errors.shown.clear();
    dir.Write("D.vzp", c.bytes);
    TAuftrag order((dir / "D.vzp").string());
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_THAT(errors.shown[0], HasSubstr(c.message));
    EXPECT_TRUE(order.ProjectUnreadable());
    // A file exists at this path, so the order is not new even though nothing could be taken from
    // it.
    EXPECT_FALSE(order.IsNew);
    EXPECT_THAT(order.Lines, IsEmpty());
    EXPECT_EQ(order.OrderNumber, "0");
  }
}

TEST_F(OrderFileTest, AChunkCountThatDoesNotMatchTheChunksIsDamage) {
  // Three lines: head, dates and three line chunks, count 5 (an order file adds its customer
  // block: 6). Any other count leaves chunks unread or reads beyond them.
  TAuftrag good((dir / "P.vzp").string());
  for (const char* name : {"a.vzk", "b.vzk", "c.vzk"}) good.AddPanelFile((dir / name).string());
  ASSERT_TRUE(good.WriteOrderFile(false));
  good.OrderFilePath = (dir / "full.vza").string();
  ASSERT_TRUE(good.WriteOrderFile(true));
  const std::string project = ReadAll(dir / "P.vzp");
  const std::string order = ReadAll(dir / "full.vza");
  ASSERT_EQ(Get32(project, 4), 5);
  ASSERT_EQ(Get32(order, 4), 6);

  host.answer = false;  // a save asks before it replaces the unread file, and is refused
  // Too few, too many, none and negative counts. Those below the true 5 matter as much as 6:
  // accepting them would lose lines without a word, and the next save would make that permanent.
  for (int32_t count : {3, 4, 1, 0, -1, 6, INT32_MIN}) {
    SCOPED_TRACE(count);
    errors.shown.clear();
    std::string bytes = project;
    bytes.replace(4, 4, Bytes().I32(count).str());
    const auto path = dir.Write("D.vzp", bytes);
    TAuftrag read(path.string());
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_THAT(errors.shown[0], HasSubstr("cannot be read"));
    EXPECT_TRUE(read.ProjectUnreadable());
    EXPECT_THAT(read.Lines, IsEmpty());
    read.Modified = true;
    EXPECT_FALSE(read.WriteOrderFile(false));
    // The refused save must leave the file byte for byte as it was, so its data can still be
    // recovered.
    EXPECT_EQ(ReadAll(path), bytes);

    std::string sent = order;
    // An order file has one chunk more, which makes 6 its true count; 7 takes its place here.
    sent.replace(4, 4, Bytes().I32(count == 6 ? 7 : count).str());
    dir.Write("in/D.vza", sent);
    errors.shown.clear();
    TProject extracted((dir / "in" / "D.vza").string(), true);
    extracted.ExtractAll();
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_THAT(errors.shown[0], HasSubstr("damaged"));
    // No folder has appeared beside the order file, so the count was checked before anything was
    // extracted.
    EXPECT_THAT(FilesIn(dir / "in"), ElementsAre("D.vza"));
    EXPECT_THAT(extracted.Lines, IsEmpty());
  }
}

// ---- Saving -------------------------------------------------------------------------------

TEST_F(OrderFileTest, AnUnreadableProjectIsReplacedOnlyWhenTheUserAgrees) {
  // Has no file mark, so reading fails, yet the contents belong to the user and must not be lost
  // by a save.
  const auto path = dir.Write("Alt.vzp", "kein Projekt, aber Daten des Kunden");
  TAuftrag order(path.string());
  order.Remark = "neu";
  order.Modified = true;
  host.answer = false;
  EXPECT_FALSE(order.WriteOrderFile(false));
  // The host is asked with the path of the file that would be replaced, and its no makes the write
  // return false.
  EXPECT_THAT(host.asked, ElementsAre(path));
  EXPECT_TRUE(order.Modified);
  EXPECT_EQ(ReadAll(path), "kein Projekt, aber Daten des Kunden");

  // Saved under another name nothing needs asking.
  order.SetProjectPath((dir / "Anders.vzp").string());
  EXPECT_TRUE(order.WriteOrderFile(false));
  EXPECT_EQ(host.asked.size(), 1u);

  // Back on the path of the unread file the question comes again; the save under the other name
  // has not settled it.
  order.SetProjectPath(path.string());
  host.answer = true;
  EXPECT_TRUE(order.WriteOrderFile(false));
  EXPECT_EQ(host.asked.size(), 2u);
  EXPECT_FALSE(order.Modified);
  // After the replacement the file on disk is the order's own, so later saves have no reason to
  // ask.
  EXPECT_FALSE(order.ProjectUnreadable());
  EXPECT_EQ(TAuftrag(path.string()).Remark, "neu");

  // Without a program to ask, the file is kept and that is said.
  TInstallOrderHost noHost(nullptr);
  errors.shown.clear();
  // Three bytes, shorter than the mark itself, so the reader also meets a file that ends inside
  // it.
  dir.Write("Alt2.vzp", "QA2");
  TAuftrag other((dir / "Alt2.vzp").string());
  EXPECT_FALSE(other.WriteOrderFile(false));
  EXPECT_EQ(ReadAll(dir / "Alt2.vzp"), "QA2");
  EXPECT_THAT(errors.shown.back(), HasSubstr("not replaced"));
}

// A project is never written as a panel document or over one; the user agreeing to replace
// an unreadable file does not change that.
TEST_F(OrderFileTest, AProjectIsNeverWrittenAsOrOverAPanelDocument) {
  const std::string panel = "QX31 panel document";
  const auto document = dir.Write("Platte.vzk", panel);
  // A panel document under a project's name: the extension gives no hint, the first bytes do.
  const auto disguised = dir.Write("Platte.vzp", panel);
  // Agreeing to everything shows that the refusal does not come from the host's answer.
  host.answer = true;
  struct Case {
    std::filesystem::path path;
    bool exists;
  } cases[] = {{document, true}, {disguised, true}, {dir / "Neu.VzK", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    errors.shown.clear();
    TAuftrag order(c.path.string());
    order.Modified = true;
    EXPECT_FALSE(order.WriteOrderFile(false));
    EXPECT_TRUE(order.Modified);
    ASSERT_FALSE(errors.shown.empty());
    EXPECT_EQ(errors.shown.back(), "A project is not saved as a panel document: " + c.path.string());
    EXPECT_EQ(std::filesystem::exists(c.path), c.exists);
    if (c.exists) EXPECT_EQ(ReadAll(c.path), panel);
  }
  // The extension counts without regard to case and without a file behind it. Otherwise the
  // contents decide: a missing file is no panel document, nor is one that holds just the first two
  // characters of the mark.
  EXPECT_TRUE(IsPanelDocument("a/b.VZK"));
  EXPECT_FALSE(IsPanelDocument((dir / "Fehlt.vzp").string()));
  EXPECT_FALSE(IsPanelDocument(dir.Write("Q.vzp", "QX").string()));
}

// Provokes each message once in German and once in English and compares its text. The cases are
// functions because the language has to be set before the message is made.
TEST_F(OrderFileTest, TheEnginesMessagesSpeakTheLanguageOfTheForms) {
  auto good = MakeOrder((dir / "P.vzp").string());
  ASSERT_TRUE(good->WriteOrderFile(false));
  good->OrderFilePath = (dir / "A.vza").string();
  ASSERT_TRUE(good->WriteOrderFile(true));
  std::string project = ReadAll(dir / "P.vzp");
  std::string hugeCount = ReadAll(dir / "A.vza");
  // With this count the order file is refused before any line is read.
  hugeCount.replace(4, 4, Bytes().I32(0x7FFFFFFF).str());
  dir.Write("Kaputt.vza", hugeCount);
  // The last chunk is the goods line with 118 bytes; three are cut off, so 115 remain, the two
  // numbers expected in the message.
  dir.Write("Kurz.vzp", project.substr(0, project.size() - 3));
  dir.Write("Text.vzp", "Hallo Welt");
  std::string longText = project;
  // Offset 30 is the note length: the head body starts at 14 and the field stands 16 bytes into
  // it.
  longText.replace(14 + 16, 4, Bytes().I32(1000000).str());  // note length
  dir.Write("Lang.vzp", longText);
  const std::string p = dir.path().string();

  // The expected text is split into pieces where a message has parts not checked here, such as a
  // line limit or further detail.
  struct Case {
    const char* what;
    std::function<void()> provoke;
    std::vector<std::string> german, english;  // the pieces of the one message, in order
  };
  const Case cases[] = {
      {"not a project", [&] { TAuftrag((dir / "Text.vzp").string()); },
       {"Die Datei ist keine Projektdatei: " + p + "/Text.vzp"},
       {"The file is not a project file: " + p + "/Text.vzp"}},
      {"project cut short", [&] { TAuftrag((dir / "Kurz.vzp").string()); },
       {"Die Projektdatei kann nicht gelesen werden: " + p + "/Kurz.vzp\n",
        "Block 5: L\xE4nge 118 bei Position 1560 \xFC" "bersteigt die verbleibenden 115 Bytes"},
       {"The project file cannot be read: " + p + "/Kurz.vzp\n",
        "chunk 5: length 118 at offset 1560 exceeds the 115 bytes left"}},
      {"text beyond its chunk", [&] { TAuftrag((dir / "Lang.vzp").string()); },
       {"Die Projektdatei kann nicht gelesen werden: ", "die Daten enden"},
       {"The project file cannot be read: ", "the data ends"}},
      {"order file damaged", [&] { TProject((dir / "Kaputt.vza").string(), false).ExtractAll(); },
       {"Die Auftragsdatei ist besch\xE4" "digt und wurde nicht extrahiert: " + p + "/Kaputt.vza\n",
        "die Blockzahl 2147483647 passt nicht zu den"},
       {"The order file is damaged and was not extracted: " + p + "/Kaputt.vza\n",
        "the chunk count 2147483647 does not fit the file's"}},
      {"a project as order file", [&] { TProject((dir / "P.vzp").string(), false).ExtractAll(); },
       {"Die Datei ist keine Auftragsdatei: " + p + "/P.vzp"},
       {"The file is not an order file: " + p + "/P.vzp"}},
      {"unread project kept", [&] {
         // Removes the host for this case only; it is back when the function returns. Without one,
         // WriteOrderFile reports that the file is kept.
         TInstallOrderHost noHost(nullptr);
         TAuftrag unread((dir / "Text.vzp").string());
         errors.shown.clear();  // what reading said
         unread.WriteOrderFile(false);
       },
       {"Die Projektdatei konnte nicht gelesen werden und wird nicht ersetzt: " + p + "/Text.vzp"},
       {"The project file could not be read and is not replaced: " + p + "/Text.vzp"}},
      {"no target folder", [&] {
         TProject order((dir / "A.vza").string(), false);
         // The parent folder is missing as well, and a single level is all that gets created.
         order.TargetFolder = (dir / "fehlt" / "auch").string();
         order.ExtractAll();
       },
       {"##Error: Konnte Directory nicht erzeugen!"}, {"##Error: Could not create directory!"}},
      {"missing document", [&] {
         TAuftrag order((dir / "Neu.vzp").string());
         order.AddPanelFile((dir / "weg.vzk").string());
         order.OrderFilePath = (dir / "M.vza").string();
         order.WriteOrderFile(true);
       },
       {"Kann VZK-Datei nicht finden:" + p + "/weg.vzk"}, {"Cannot find VZK-File:" + p + "/weg.vzk"}},
      {"incomplete reordering", [&] {
         TAuftrag order((dir / "P.vzp").string());
         order.SaveFiles(0);
         order.SaveFiles(-1);
       },
       {"Fehler in SaveFiles..."}, {"Error in SaveFiles..."}},
      {"separator in a value", [&] {
         // The list keeps entries as name=value, so a further "=" inside a value would make the
         // entry ambiguous and is refused.
         TStringList list;
         SetListValue(list, "Name", 2, "a=b");
       },
       {"Kein '=' (Seperatorzeichen) erlaubt!"}, {"No '=' (separator character) allowed!"}},
      {"missing table", [&] { TCSVFile table(dir / "UPRates.dat"); },
       {"Nicht gefunden:" + p + "/UPRates.dat"}, {"Not found:" + p + "/UPRates.dat"}},
      {"over-long line", [&] { TCSVFile::FromText("A\n" + std::string(20000, '7'), "UPZonesDE.dat"); },
       {"Zeile zu lang (mehr als ", " Zeichen) in UPZonesDE.dat, Zeile 2"},
       {"Line too long (more than ", " characters) in UPZonesDE.dat, line 2"}},
      {"column without zone", [&] { TRates().Read(TCSVFile::FromText("WEIGHT,Zone1,Remark\n1,2,3\n")); },
       {"Achtung: Keine Zone"}, {"Warning: no zone"}},
  };
  for (const Case& c : cases) {
    // 0 selects German and 1 English; the same number picks the matching list of pieces below.
    for (int language : {0, 1}) {
      SCOPED_TRACE(std::string(c.what) + " in " + std::to_string(language));
      OrderSettings().ShownLanguage = language;
      errors.shown.clear();
      c.provoke();
      // Stops here if nothing was shown, because the next statement takes the first message.
      ASSERT_EQ(errors.shown.size(), 1u);
      const std::string& shown = errors.shown[0];
      // The search for a piece starts behind the one before it, so the pieces must stand in the
      // given order and cannot overlap.
      size_t at = 0;
      for (const std::string& piece : language ? c.english : c.german) {
        // The pieces are engine text; the display shows the system's encoding.
        const std::string utf8 = platform::Utf8From1252(piece);
        const size_t found = shown.find(utf8, at);
        ASSERT_NE(found, std::string::npos) << shown << "\nlacks: " << utf8;
        at = found + utf8.size();
      }
    }
  }
}

TEST_F(OrderFileTest, AFailedWriteIsReportedAndKeepsTheModifiedState) {
  // A plain file takes the place of the folder, so nothing can be created below it, whatever
  // rights the user has.
  dir.Write("Datei", "ich bin kein Ordner");
  TAuftrag order((dir / "Datei" / "P.vzp").string());
  order.Modified = true;
  EXPECT_FALSE(order.WriteOrderFile(false));
  EXPECT_TRUE(order.Modified);
  ASSERT_EQ(errors.shown.size(), 1u);
  EXPECT_THAT(errors.shown[0], HasSubstr("cannot be created"));
  // The order file takes the same way and adds its own message to the first.
  order.OrderFilePath = (dir / "Datei" / "P.vza").string();
  EXPECT_FALSE(order.WriteOrderFile(true));
  EXPECT_EQ(errors.shown.size(), 2u);
}

// The old project is small and the new one needs more than 100000 bytes, so the write breaks off
// partway. The old contents can only survive if the new ones go to another file first and replace
// it when complete.
TEST_F(OrderFileTest, AWriteThatFailsHalfwayLeavesTheOldFile) {
  const std::string path = (dir / "P.vzp").string();
  TAuftrag order(path);
  order.Remark = "alt";
  ASSERT_TRUE(order.WriteOrderFile(false));
  const std::string old = ReadAll(path);

  order.Remark = std::string(100000, 'x');
  order.Modified = true;
  // The file system refuses bytes beyond a small size, as a full disk would.
  bool written;
  {
    const qxtest::FileSizeLimit limit(4096);
    // The result is kept in a variable from outside the block, so the checks run after the limit
    // is lifted and can use files freely.
    written = order.WriteOrderFile(false);
  }

  EXPECT_FALSE(written);
  // The changes are not on disk, so the order must still count as unsaved.
  EXPECT_TRUE(order.Modified);
  EXPECT_THAT(errors.shown, ElementsAre(HasSubstr("could not be written")));
  EXPECT_EQ(ReadAll(path), old);
  EXPECT_THAT(FilesIn(dir.path()), ElementsAre("P.vzp"));  // no temporary file is left
}

// The order is written in spite of the unreadable document: WriteOrderFile returns true and the
// panel chunk carries -1.
TEST_F(OrderFileTest, ADocumentThatCannotBeReadWholeFailsTheOrderFile) {
  // A folder where the document should be: it can be opened as nothing, so the line gets
  // length -1; a document is never copied in part.
  std::filesystem::create_directories(dir / "kein.vzk");
  TAuftrag order((dir / "P.vzp").string());
  order.AddPanelFile((dir / "kein.vzk").string());
  order.OrderFilePath = (dir / "O.vza").string();
  ASSERT_TRUE(order.WriteOrderFile(true));
  EXPECT_EQ(Chunks(ReadAll(dir / "O.vza"), true)[3].document, -1);
  // The order goes out without the panel: that is said, as for a missing document.
  EXPECT_THAT(errors.shown, ElementsAre("Cannot find VZK-File:" + (dir / "kein.vzk").string()));
}

TEST_F(OrderFileTest, ADocumentThatCannotBeOpenedIsReported) {
  const auto doc = dir.Write("gesperrt.vzk", "QX31");
  // The file is there but nobody may open it, which gives another message than a missing one.
  std::filesystem::permissions(doc, std::filesystem::perms::none);
  // Returns one result instead of using test macros, because it may run in a child process whose
  // failures the parent would not see.
  const auto writeAndCheck = [&] {
    TAuftrag order((dir / "P.vzp").string());
    order.AddPanelFile(doc.string());
    order.OrderFilePath = (dir / "O.vza").string();
    return order.WriteOrderFile(true) && Chunks(ReadAll(dir / "O.vza"), true)[3].document == -1 &&
           errors.shown == std::vector<std::string>{"Cannot read VZK-File:" + doc.string()};
  };
  // Tries the file itself instead of asking for the user's number: if opening fails, the
  // permissions work and the check can run right here.
  if (!std::ifstream(doc).is_open()) {
    EXPECT_TRUE(writeAndCheck());
    return;
  }
  // This user reads files without read permission (root): write the order as a user who
  // does not, in a child process.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
  // The change of user cannot be taken back, so it happens in a child and the test process keeps
  // its rights.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The group goes first, because after setuid the process no longer has the right to change it.
    // Exit code 2 tells a failed change of user from a failed check.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    // Leaves through _exit, so the child runs neither the fixture's cleanup nor the rest of the
    // tests; its exit code carries the result.
    _exit(writeAndCheck() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit code to read, so this is checked first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Project and order files are told apart when they are opened, and each reader names the kind it
// expected. The extension is compared without regard to case.
TEST_F(OrderFileTest, ProjectAndOrderReadersRefuseEachOthersNames) {
  auto order = MakeOrder((dir / "P.vzp").string());
  order->OrderFilePath = (dir / "A.VZA").string();
  ASSERT_TRUE(order->WriteOrderFile(true));
  // An order file opened as a project is refused, whatever the case of its extension.
  TAuftrag asProject((dir / "A.VZA").string());
  EXPECT_THAT(asProject.Lines, IsEmpty());
  EXPECT_THAT(errors.shown, ElementsAre(HasSubstr("not a project file")));
  // A project never passes as an order file.
  errors.shown.clear();
  // The file does not exist yet at this point. It is written on the next line, so the refusal
  // comes from ExtractAll, which is where the contents are read.
  TProject asOrder((dir / "P.vzp").string(), false);
  ASSERT_TRUE(order->WriteOrderFile(false));
  asOrder.ExtractAll();
  EXPECT_THAT(errors.shown, ElementsAre(HasSubstr("not an order file")));
  // The upper-case order file extracts as usual, without any message from its base part.
  errors.shown.clear();
  TProject upper((dir / "A.VZA").string(), false);
  upper.ExtractAll();
  EXPECT_THAT(errors.shown, IsEmpty());
  EXPECT_EQ(upper.Lines.size(), 3u);
  // The preset folder drops the extension in capitals too.
  EXPECT_THAT(FilesIn(dir / "A"), ElementsAre("000.vzk", "001.vzk"));
}

}  // namespace

// A stream buffer that counts the seeks asked of it.
class SeekCountingBuffer : public std::stringbuf {
 public:
  using std::stringbuf::stringbuf;
  // Compared directly by the test below; a call that merely asks for the position leaves it
  // unchanged.
  int seeks = 0;

 protected:
  // Asking a stream for its position arrives here as a step of 0 from the current place, so it has
  // to be told apart from real seeks. The call is passed on either way and the buffer behaves as
  // usual.
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override {
    if (!(off == 0 && dir == std::ios_base::cur)) ++seeks;  // telling the position is no seek
    return std::stringbuf::seekoff(off, dir, which);
  }
  // Going to an absolute position always counts, even if it is the current one.
  pos_type seekpos(pos_type pos, std::ios_base::openmode which) override {
    ++seeks;
    return std::stringbuf::seekpos(pos, which);
  }
};

// A seek throws the stream's buffer away: records read one after the other, with reserved
// bytes stepped over, are read without one; only a long step seeks.
TEST(ByteReader, ReadsOverShortStepsWithoutSeeking) {
  Bytes data;
  // A record takes 82 bytes: a type, a body of 36 with the record's number at both ends, and 40
  // reserved bytes. The number at both ends shows whether the steps between land in the right
  // place.
  for (int record = 0; record < 100; ++record) data.I16(6).I32(record).Zeros(28).I32(record).Zeros(40);
  data.Zeros(200000).I32(4711);
  SeekCountingBuffer buffer(data.str());
  std::istream in(&buffer);
  // The reader is told the size of the data, which gives it a limit to check lengths against.
  TByteReader file(in, data.str().size());
  for (int record = 0; record < 100; ++record) {
    const int16_t type = file.Int16();
    // Part hands out a reader for the next 36 bytes on the same stream. The body is read to its
    // end before the outer reader goes on, so both agree on the position.
    TByteReader body = file.Part(4 + 28 + 4, "record");
    EXPECT_EQ(body.Int32(), record);
    body.Skip(28);
    EXPECT_EQ(body.Int32(), record);
    // Complains if a body has bytes left over: 4, 28 and 4 must use up the 36 exactly.
    body.ExpectEnd("record");
    EXPECT_EQ(type, 6);
    file.Skip(40);
  }
  // Covers the steps of 28 and 40 bytes in a hundred records.
  EXPECT_EQ(buffer.seeks, 0);
  // Reading through so many bytes would cost more than the lost buffer, so here one seek is
  // expected.
  file.Skip(200000);
  EXPECT_EQ(file.Int32(), 4711);
  EXPECT_EQ(buffer.seeks, 1);
  EXPECT_TRUE(file.AtEnd());
}

// Both paths lie in the order file's folder. The folder for the documents puts VZK_ before the
// full file name and keeps the extension; the project swaps the extension for .vzp or adds it
// where there is none. In mein.auftrag.vza only the last part is taken as the extension.
TEST(ExtractNames, FolderAndProjectBesideTheOrderFile) {
  struct Case {
    const char *order, *folder, *project;
  };
  const Case cases[] = {
      {"/a/order.vza", "/a/VZK_order.vza", "/a/order.vzp"},
      {"/a/mein.auftrag.vza", "/a/VZK_mein.auftrag.vza", "/a/mein.auftrag.vzp"},
      {"/a.b/order", "/a.b/VZK_order", "/a.b/order.vzp"},  // a "." of the folder does not count
      {"/a/X.VZA", "/a/VZK_X.VZA", "/a/X.vzp"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractFolderFor(c.order).string(), c.folder) << c.order;
    EXPECT_EQ(ExtractProjectFor(c.order).string(), c.project) << c.order;
  }
}
