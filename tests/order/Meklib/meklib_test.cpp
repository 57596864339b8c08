#include "order/Meklib/Meklib.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/core/ini.h"
#include "platform/core/scramble.h"
#include "tests/order/support/recording_error_display.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// ---- Key=value lists ----------------------------------------------------------------

TEST(KeyValueList, FindKeyLineNeedsTheSeparatorRightAfterTheKey) {
  TStringList list{"key=Meier", "keyx=1", "ke", "other=key=2"};
  // Start -1 searches the whole list. The key must open the line and be followed by the separator,
  // so neither "keyx=1" nor the "key" inside "other=key=2" matches.
  EXPECT_EQ(FindKeyLine(list, "key", -1, '='), 0);
  EXPECT_EQ(FindKeyLine(list, "keyx", -1, '='), 1);
  EXPECT_EQ(FindKeyLine(list, "ke", -1, '='), -1);
  EXPECT_EQ(FindKeyLine(list, "other", -1, '='), 3);
  EXPECT_EQ(FindKeyLine(list, "", -1, '='), -1);
  EXPECT_EQ(FindKeyLine(list, "key", 1, '='), 1) << "not found from 1: the start comes back";
  EXPECT_EQ(FindKeyLine(list, "keyx", 1, '='), 1);
}

TEST(KeyValueList, FindKeyLineOnALineThatIsExactlyTheKeyOrPastTheEnd) {
  // "ke" is exactly the key with nothing after it: no match and no read past the line.
  TStringList list{"ke", "k"};
  EXPECT_EQ(FindKeyLine(list, "ke", -1, '='), -1);
  EXPECT_EQ(FindKeyLine(list, "k", -1, '='), -1);
  // A start past the end, or below -1, also comes back unchanged when nothing matches.
  EXPECT_EQ(FindKeyLine(list, "ke", 5, '='), 5);
  EXPECT_EQ(FindKeyLine(list, "ke", -7, '='), -7);
  EXPECT_EQ(FindKeyLine(TStringList{}, "ke", -1, '='), -1);
}

TEST(KeyValueList, KeyLineIndexAnswersAsTheWalkingLookups) {
  // The list mixes what could make an index differ from a line-by-line search: a repeated key, a
  // line without separator, a line starting with one, and "a=b=c", where the key "a=b" itself
  // holds the separator.
  const TStringList list{"b=2",  "a=1=x", "a=again", "ab=3", "=no key", "plain", "c",
                         "c=",   "a=b=c", "d=4"};
  const TKeyLineIndex index(list);
  for (const char* key : {"a", "b", "ab", "c", "d", "", "a=b", "a=1", "zz", "plain", "=no key"}) {
    EXPECT_EQ(index.Find(key), FindKeyLine(list, key, -1, '=')) << key;
    for (int field = 1; field <= 3; ++field)
      EXPECT_EQ(index.Value(key, field), GetListValue(list, key, field)) << key << field;
  }
  const TStringList semicolons{"k;v", "k;w"};
  // The first of two lines with the same key counts, and without a field number Value returns
  // field 2.
  EXPECT_EQ(TKeyLineIndex(semicolons, ';').Value("k"), "v");
}

TEST(KeyValueList, FindLineContaining) {
  TStringList list{"Rechnung", "Vorkasse", "Nachnahme", "Vorkasse 2"};
  EXPECT_EQ(FindLineContaining(list, "kasse", -1), 1);
  EXPECT_EQ(FindLineContaining(list, "kasse", 1), 3);
  EXPECT_EQ(FindLineContaining(list, "kasse", 3), -1);
  EXPECT_EQ(FindLineContaining(list, "", -1), -1);
  EXPECT_EQ(FindLineContaining(list, "Rech", 100), -1);
  // Stepping from INT_MAX to the next line would overflow an int, so this start has to be handled
  // before any addition.
  EXPECT_EQ(FindLineContaining(list, "Rech", INT_MAX), -1);
}

TEST(KeyValueList, GetListValueFields) {
  TStringList list{"empty=", "two=a=b", "lead==b", "plain"};
  struct Case {
    const char* key;
    int field;
    const char* expected;
  } cases[] = {
      {"empty", 2, ""}, {"two", 1, "two"}, {"two", 2, "a"},    {"two", 3, "b"},
      {"two", 4, ""},   {"lead", 2, "=b"}, {"lead", 3, "b"},   {"missing", 2, ""},
      {"plain", 2, ""}, {"two", 0, ""},    {"two", -3, ""},
  };
  // A missing key, a missing field and an empty value all read as an empty text, so a caller
  // cannot tell them apart here.
  for (const auto& c : cases)
    EXPECT_EQ(GetListValue(list, c.key, c.field, '='), c.expected) << c.key << " field " << c.field;
}

TEST(KeyValueList, SetListValueResults) {
  qxtest::RecordingErrorDisplay display;
  TStringList list{"key=old=x", "end=old=", "short=a", "plain=old"};
  // The result is 2 when a line was added, 1 when one was changed and -1 when the line lacks the
  // field. A new line is padded with separators up to the field asked for: field 3 of "new" gives
  // "new==value".
  EXPECT_EQ(SetListValue(list, "new", 3, "value", '='), 2);
  EXPECT_EQ(SetListValue(list, "key", 2, "new", '='), 1);
  // The empty field behind the last separator is lost: "end=old=" becomes "end=new", while
  // "key=old=x" keeps its third field.
  EXPECT_EQ(SetListValue(list, "end", 2, "new", '='), 1);
  EXPECT_EQ(SetListValue(list, "short", 3, "b", '='), -1);
  EXPECT_EQ(SetListValue(list, "plain", 0, "v", '='), 1) << "field below 2 means the value";
  EXPECT_EQ(SetListValue(list, "added", 2, "", '='), 2);
  EXPECT_THAT(list, ElementsAre("key=new=x", "end=new", "short=a", "plain=v", "new==value", "added="));
  EXPECT_THAT(display.shown, IsEmpty());
}

TEST(KeyValueList, SetListValueReportsAValueHoldingTheSeparatorAndStoresIt) {
  qxtest::RecordingErrorDisplay display;
  CreateErrorList();
  TStringList list;
  // The message does not stop the call: the line is added and 2 comes back. Read again, field 2 of
  // "k=a=b" is just "a", which is why the separator is reported.
  EXPECT_EQ(SetListValue(list, "k", 2, "a=b", '='), 2);
  EXPECT_THAT(list, ElementsAre("k=a=b"));
  EXPECT_THAT(display.shown, ElementsAre("Kein '=' (Seperatorzeichen) erlaubt!"));
  EXPECT_THAT(*ErrorList(), ElementsAre("Kein '=' (Seperatorzeichen) erlaubt!"));
}

TEST(KeyValueList, IndexesOutsideTheListRaiseAListError) {
  TStringList list{"a=1", "b=2"};
  EXPECT_EQ(GetListLine(list, 1), "b=2");
  EXPECT_EQ(GetLineField(list, 0, 2, '='), "1");
  // The direct accessors do not tolerate a bad index as the searches do. A -1 from a failed search
  // must be checked before it is passed on.
  for (int bad : {-1, 2, INT_MAX, INT_MIN}) {
    EXPECT_THROW(GetListLine(list, bad), EListError) << bad;
    EXPECT_THROW(GetLineField(list, bad, 2, '='), EListError) << bad;
  }
  try {
    GetListLine(list, 7);
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (7)");
  }
}

TEST(KeyValueList, ReadIniValueEndsAtTheFirstEquals) {
  auto ini = platform::IniFile::FromText(
      "[misc]\r\nStandort=DE01\r\nPair=a=b\r\nEmpty=\r\n[Other]\r\nStandort=US01\r\n");
  EXPECT_EQ(ReadIniValue(ini, "misc", "Standort"), "DE01");
  EXPECT_EQ(ReadIniValue(ini, "MISC", "Standort"), "DE01");
  // "Pair=a=b" loses everything from the second equals sign, because the value is read as one
  // field of the line.
  EXPECT_EQ(ReadIniValue(ini, "misc", "Pair"), "a");
  EXPECT_EQ(ReadIniValue(ini, "misc", "Empty"), "");
  EXPECT_EQ(ReadIniValue(ini, "misc", "Missing"), "");
  EXPECT_EQ(ReadIniValue(ini, "nosection", "Standort"), "");
  EXPECT_EQ(ReadIniValue(platform::IniFile(), "misc", "Standort"), "");
}

// ---- Texts --------------------------------------------------------------------------

TEST(Texts, GetField) {
  // A field starts after its separator and ends at the next one, but a separator in its very first
  // position does not end it. So field 2 of "a==b" is "=b", and "=x" as a whole is field 1.
  struct Case {
    const char* text;
    int n;
    const char* expected;
  } cases[] = {
      {"abc", 1, "abc"}, {"abc", 2, ""},     {"a=b=c", 1, "a"}, {"a=b=c", 2, "b"},
      {"a=b=c", 3, "c"}, {"a=b=c", 4, ""},   {"=x", 1, "=x"},   {"a==b", 2, "=b"},
      {"a=", 2, ""},     {"", 1, ""},        {"abc", 0, ""},    {"a=b", -1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GetField(c.text, c.n, '='), c.expected) << c.text << " " << c.n;
}

TEST(Texts, FindNthSeparatorAndSplitAtPosition) {
  // Positions count from 1, so the second "=" of "a=b=c" is at 4. SplitAtPosition counts the same
  // way and drops the character at the position, so it can take this result directly.
  EXPECT_EQ(FindNthSeparator("a=b=c", 2, '='), 4);
  EXPECT_EQ(FindNthSeparator("a=b=c", 1, '='), 2);
  EXPECT_EQ(FindNthSeparator("a=b=c", 3, '='), -1);
  EXPECT_EQ(FindNthSeparator("a=b=c", 0, '='), -1);

  std::string before = "x", after = "y";
  EXPECT_EQ(SplitAtPosition("abcde", 3, before, after), 3);
  EXPECT_EQ(before, "ab");
  EXPECT_EQ(after, "de");
  EXPECT_EQ(SplitAtPosition("abcde", 1, before, after), 1);
  EXPECT_EQ(before, "");
  EXPECT_EQ(after, "bcde");
  EXPECT_EQ(SplitAtPosition("abcde", 5, before, after), 5);
  EXPECT_EQ(after, "");
  // Both outputs are filled beforehand to show that a position outside the text returns -1 and
  // leaves them as they were.
  before = "keep";
  after = "keep";
  EXPECT_EQ(SplitAtPosition("abcde", 6, before, after), -1);
  EXPECT_EQ(SplitAtPosition("abcde", 0, before, after), -1);
  EXPECT_EQ(SplitAtPosition("", 1, before, after), -1);
  EXPECT_EQ(before, "keep");
  EXPECT_EQ(after, "keep");
}

TEST(Texts, SplitLinesAppendsEveryPiece) {
  TStringList list{"old"};
  SplitLines("", list);
  // Pieces are added to what the list already holds, and an empty text still adds one empty line.
  // In general there is one piece more than there are line feeds.
  EXPECT_THAT(list, ElementsAre("old", ""));
  list.clear();
  SplitLines("a\n", list);
  EXPECT_THAT(list, ElementsAre("a", ""));
  list.clear();
  SplitLines("x=1\r\ny=2\n\nz", list);
  // Only the line feed separates, so a carriage return stays at the end of its piece.
  EXPECT_THAT(list, ElementsAre("x=1\r", "y=2", "", "z"));
}

TEST(Texts, RemoveCharsShortNameRightAlignNumber) {
  EXPECT_EQ(RemoveChars("&Name:", '&', ':'), "Name");
  EXPECT_EQ(RemoveChars("", '&', ':'), "");

  EXPECT_EQ(ShortName("C:\\Auftrag\\Projekt.vzp"), "Projekt.vzp");
  EXPECT_EQ(ShortName("/home/user/Projekt.vzp"), "Projekt.vzp");
  EXPECT_EQ(ShortName("C:\\Auftrag\\"), "");
  // Without a slash or backslash the result is this error text, not the name itself, so callers
  // should pass a full path.
  EXPECT_EQ(ShortName("Projekt.vzp"), "##Error in Short Name");
  EXPECT_EQ(ShortName(""), "##Error in Short Name");

  EXPECT_EQ(RightAlignNumber("000", 7), "007");
  EXPECT_EQ(RightAlignNumber("000", 123), "123");
  // The number overwrites the right end of the mask and the rest of the mask stays. A number
  // longer than the mask gives an empty text rather than a cut one; a minus sign takes up a place
  // too, as in "00-12".
  EXPECT_EQ(RightAlignNumber("000", 1234), "");
  EXPECT_EQ(RightAlignNumber("00000", -12), "00-12");
  EXPECT_EQ(RightAlignNumber("S000", 5), "S005");
  EXPECT_EQ(RightAlignNumber("", 0), "");
}

TEST(Texts, StrToIntReadsDecimalIntegersOnly) {
  EXPECT_EQ(StrToInt("42"), 42);
  EXPECT_EQ(StrToInt("  -7"), -7);
  EXPECT_EQ(StrToInt("+007"), 7);
  EXPECT_EQ(StrToInt("2147483647"), INT32_MAX);
  EXPECT_EQ(StrToInt("-2147483648"), INT32_MIN);
  EXPECT_EQ(TryStrToInt("  -7"), -7);
  // Leading blanks are accepted but a trailing one is not, and a value one past the 32-bit range
  // is refused rather than wrapped. Both functions accept the same texts and differ only in how
  // they refuse.
  for (const char* bad : {"", " ", "-", "1.5", "12 ", "x1", "$10", "2147483648", "99999999999999999999"}) {
    EXPECT_THROW(StrToInt(bad), EConvertError) << bad;
    EXPECT_EQ(TryStrToInt(bad), std::nullopt) << bad;
  }
}

// ---- Numbers ------------------------------------------------------------------------

TEST(Rounding, HalvesGoAwayFromZero) {
  // The usual round-to-even would turn 2.5 into 2; here halves move away from zero on both sides.
  EXPECT_EQ(RoundHalfAway(2.5L), 3);
  EXPECT_EQ(RoundHalfAway(-2.5L), -3);
  EXPECT_EQ(RoundHalfAway(2.4999L), 2);
  EXPECT_EQ(RoundHalfAway(-2.4999L), -2);
  EXPECT_EQ(RoundHalfAway(0.0L), 0);
  EXPECT_EQ(RoundHalfAway(0.5L), 1);
}

TEST(Rounding, ProductsKeepExtendedPrecision) {
  // 1.345 is stored just below its decimal. Its double product with 100 rounds up to
  // exactly 134.5; formed in extended precision it stays below and rounds down.
  double price = 1.345;
  // Asserts the premise first: if the double product were not exactly 134.5, the next check would
  // say nothing about precision.
  ASSERT_EQ(price * 100.0, 134.5);
  // The L suffix makes the multiplication run in long double. Dropping it, or building where long
  // double is no wider than double, gives 134.5 and so 135.
  EXPECT_EQ(RoundHalfAway(price * 100.0L), 134);
  EXPECT_EQ(RoundHalfAway(-price * 100.0L), -134);
  // 2.345 is stored just above its decimal and rounds up either way.
  EXPECT_EQ(RoundHalfAway(2.345 * 100.0L), 235);
  EXPECT_EQ(RoundHalfAway(0.125 * 100.0L), 13);
}

TEST(Rounding, OverflowIsClamped) {
  EXPECT_EQ(RoundHalfAway(1e12L), INT32_MAX);
  EXPECT_EQ(RoundHalfAway(-1e12L), INT32_MIN);
  // This one rounds down to the limit itself and is still in range. The larger values must be
  // caught before the conversion, since converting an out-of-range floating value to an integer is
  // undefined in C++. NaN becomes 0.
  EXPECT_EQ(RoundHalfAway(2147483647.4L), INT32_MAX);
  EXPECT_EQ(RoundHalfAway(-2147483648.4L), INT32_MIN);
  EXPECT_EQ(RoundHalfAway(std::numeric_limits<long double>::infinity()), INT32_MAX);
  EXPECT_EQ(RoundHalfAway(-std::numeric_limits<long double>::max()), INT32_MIN);
  EXPECT_EQ(RoundHalfAway(std::numeric_limits<long double>::quiet_NaN()), 0);
}

// ---- Grid ---------------------------------------------------------------------------

class FakeGrid : public TGridColumns {
 public:
  FakeGrid(int width, std::vector<int> columns, int minWidth = 0)
      : width_(width), columns_(std::move(columns)), minWidth_(minWidth) {}
  int Width() const override { return width_; }
  int ColumnCount() const override { return static_cast<int>(columns_.size()); }
  int ColumnWidth(int c) const override { return columns_.at(static_cast<size_t>(c)); }
  // May store more than was asked for, as a grid with a minimum column width does, so the caller
  // has to read the width back to know what is left.
  void SetColumnWidth(int c, int w) override { columns_.at(static_cast<size_t>(c)) = std::max(w, minWidth_); }
  const std::vector<int>& columns() const { return columns_; }

 private:
  int width_;
  std::vector<int> columns_;
  int minWidth_;
};

TEST(Grid, FitGridColumnsScalesAndGivesTheRestToTheLastColumn) {
  // 420 wide, two columns: 414 pixels to share; 118 of 395 rounds to 124.
  FakeGrid grid(420, {118, 277});
  FitGridColumns(grid);
  // Two columns leave 6 pixels unshared, three leave 7. 118 * 414 / 395 is 123.7 and rounds to
  // 124; the last column takes the remaining 290 instead of its own rounded share, so the sum is
  // exactly 414.
  EXPECT_THAT(grid.columns(), ElementsAre(124, 290));

  FakeGrid three(107, {10, 20, 30});  // 100 to share
  FitGridColumns(three);
  EXPECT_THAT(three.columns(), ElementsAre(17, 33, 50));
}

TEST(Grid, FitGridColumnsUsesTheWidthsTheGridReportsAndGuardsDegenerateGrids) {
  // The first column's share is 27, but the grid makes it 40; the 14 that remain for the last
  // column are raised to 40 as well.
  FakeGrid clamped(60, {50, 50}, 40);  // 54 to share, the grid keeps at least 40
  FitGridColumns(clamped);
  EXPECT_THAT(clamped.columns(), ElementsAre(40, 40));

  // Widths that add up to 0 would make the scaling divide by zero; they stay as they are. A grid
  // without columns, next, has no last column to take the rest.
  FakeGrid zero(420, {0, 0});
  FitGridColumns(zero);
  EXPECT_THAT(zero.columns(), ElementsAre(0, 0));

  FakeGrid none(420, {});
  FitGridColumns(none);
  EXPECT_THAT(none.columns(), IsEmpty());

  FakeGrid tiny(3, {10, 10});  // less than nothing to share
  FitGridColumns(tiny);
  EXPECT_THAT(tiny.columns(), ElementsAre(0, 0));
}

// ---- Errors -------------------------------------------------------------------------

TEST(ErrorList, LogErrorKeepsEveryEntryOnceTheListExists) {
  qxtest::RecordingErrorDisplay display;
  // Before CreateErrorList a message is shown but not kept, and logging it does not create the
  // list.
  LogError("early");
  // The list is shared by the whole process, so this also needs any list from an earlier test to
  // be gone by now.
  EXPECT_EQ(ErrorList(), nullptr);
  CreateErrorList();
  LogError("first");
  // The second argument makes an entry quiet: it is listed but not shown. ShowErrorMessage below
  // does the opposite.
  LogError("quiet", true);
  LogError("second", false);
  EXPECT_THAT(*ErrorList(), ElementsAre("first", "quiet", "second"));
  EXPECT_THAT(display.shown, ElementsAre("early", "first", "second"));
  ShowErrorMessage("shown only");
  EXPECT_THAT(*ErrorList(), ElementsAre("first", "quiet", "second"));
  EXPECT_EQ(display.shown.back(), "shown only");
}

TEST(ErrorList, AFileNameIsShownWholeAndListedInTheCodePage) {
  // Engine text is Windows-1252 ("\xE4" is "ä"); names are UTF-8. The display shows UTF-8;
  // the list, which goes into the order text, holds the code page.
  struct Case {
    const char* name;
    const char* listed;
  };
  const Case cases[] = {
      {"/home/u/Ende.vzk", "/home/u/Ende.vzk"},
      {"/home/u/Ende \u00e4.vzk", "/home/u/Ende \xE4.vzk"},
      {"/home/u/Ende \u03a9.vzk", "/home/u/Ende ?.vzk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qxtest::RecordingErrorDisplay display;
    // Each round expects exactly two entries, so it has to start from an empty list.
    CreateErrorList();
    LogErrorNaming("Kann nicht l\xE4" "nger: ", c.name, "\nGr\xFC" "nde");
    LogErrorNaming("quiet ", c.name, {}, true);
    // The surrounding text is converted to UTF-8 for the display while the name passes through
    // unchanged. For the list it is the other way round, and a letter the code page lacks, such as
    // the Greek omega, becomes "?".
    EXPECT_THAT(display.shown, ElementsAre(std::string("Kann nicht l\u00e4nger: ") + c.name + "\nGr\u00fcnde"));
    EXPECT_THAT(*ErrorList(), ElementsAre(std::string("Kann nicht l\xE4nger: ") + c.listed + "\nGr\xFCnde",
                                          std::string("quiet ") + c.listed));
  }
}

// ---- Scrambling ---------------------------------------------------------------------

TEST(Scrambling, UnscrambleUndoesScramble) {
  // 7 is odd, so the pattern runs through all 256 byte values, and 1000 bytes carry both key
  // tables past their ends several times.
  std::string source;
  for (int i = 0; i < 1000; ++i) source += static_cast<char>(i * 7 + 3);
  std::string target(source.size(), '\0');
  Scramble(source.data(), target.data(), source.size());
  // The positions checked next lie around the wraps: 96 and 100 are the last places of the two
  // tables, and at 101 the longer one is back at 0 while the shorter is at 4.
  EXPECT_NE(target, source);
  // The system's key tables, both positions from 0 at every call.
  for (size_t i : {size_t{0}, size_t{96}, size_t{100}, size_t{101}, size_t{999}})
    EXPECT_EQ(static_cast<uint8_t>(target[i]),
              static_cast<uint8_t>(source[i]) ^ platform::kScrambleKey101[i % 101] ^
                  platform::kScrambleKey97[i % 97])
        << i;
  std::string again(source.size(), '\0');
  Scramble(source.data(), again.data(), source.size());
  EXPECT_EQ(again, target) << "no state carries over between calls";

  // Works in place. XOR with the same key bytes cancels itself, so this succeeds only if both key
  // positions start from 0 again.
  Unscramble(target.data(), target.size());
  EXPECT_EQ(target, source);

  std::string inPlace = source;
  // Source and target may be the same buffer.
  Scramble(inPlace.data(), inPlace.data(), inPlace.size());
  Unscramble(inPlace.data(), inPlace.size());
  EXPECT_EQ(inPlace, source);
  // With length 0 the pointers may be null, so callers need no special case for empty data.
  Scramble(nullptr, nullptr, 0);
  Unscramble(nullptr, 0);
}

}  // namespace
