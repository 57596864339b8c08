/*
 * Pins down how ReadToken and ReadNumberToken consume text through a string_view cursor: a call
 * skips leading blanks and commas, takes one token and moves the cursor in place, so the order of
 * calls within a test matters. A semicolon or a NUL holds the cursor, and further calls return an
 * empty token until the caller steps over it. Number reading uses the same cursor and yields 0
 * where no usable number is found. The last test covers DebugOutput, which goes to an installed
 * sink or else to stderr.
 */
#include "panel/elements/DefinitionTokens.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "panel/elements/DebugOutput.h"
#include "panel/files/PanelServices.h"

namespace {

TEST(DefinitionTokens, PlainTokensAndSeparators) {
  std::string_view cursor = "  ,12.5,7";
  EXPECT_EQ(ReadToken(cursor), "12.5");
  EXPECT_EQ(cursor, ",7");  // stays on the terminator
  EXPECT_EQ(ReadToken(cursor), "7");
  EXPECT_EQ(cursor, "");
  EXPECT_EQ(ReadToken(cursor), "");
}

TEST(DefinitionTokens, QuotedTokens) {
  std::string_view cursor = "\"a b;c\" x";
  EXPECT_EQ(ReadToken(cursor), "a b;c");
  EXPECT_EQ(cursor, " x");
  EXPECT_EQ(ReadToken(cursor), "x");

  cursor = "\"abc";  // no closing quote
  EXPECT_EQ(ReadToken(cursor), "abc");
  EXPECT_TRUE(cursor.empty());

  // An empty result alone does not mean the end of the text: the second call still finds y behind
  // the empty quotes.
  cursor = ", \"\" ,y";  // an empty quoted token
  EXPECT_EQ(ReadToken(cursor), "");
  EXPECT_EQ(ReadToken(cursor), "y");
}

TEST(DefinitionTokens, SemicolonStopsUntilSteppedOver) {
  std::string_view cursor = ";B";
  EXPECT_EQ(ReadToken(cursor), "");
  EXPECT_EQ(cursor, ";B");
  EXPECT_EQ(ReadToken(cursor), "");
  cursor = "A;B";
  EXPECT_EQ(ReadToken(cursor), "A");
  EXPECT_EQ(ReadToken(cursor), "");
  // The caller has to drop the semicolon itself; without this step the next call would return an
  // empty token again.
  cursor.remove_prefix(1);
  EXPECT_EQ(ReadToken(cursor), "B");
}

TEST(DefinitionTokens, NulEndsTheText) {
  const char text[] = {'a', 'b', '\0', 'c', 'd'};
  // The length is given because the array has no terminator at its end and the view must include
  // what follows the NUL: 5 bytes less "ab" leaves 3.
  std::string_view cursor(text, sizeof text);
  EXPECT_EQ(ReadToken(cursor), "ab");
  EXPECT_EQ(cursor.size(), 3u);
  EXPECT_EQ(ReadToken(cursor), "");  // never reads past the NUL
  EXPECT_EQ(cursor.size(), 3u);

  const char quoted[] = {'"', 'x', '\0', 'y', '"'};
  cursor = std::string_view(quoted, sizeof quoted);
  EXPECT_EQ(ReadToken(cursor), "x");
  EXPECT_EQ(cursor.front(), '\0');
}

// Text from shared memory need not be terminated: the readers stop at the end of the view.
// The text sits in a heap block of exactly its size, so a read past it is caught by the
// address sanitizer.
TEST(DefinitionTokens, UnterminatedTextIsNotOverrun) {
  for (const std::string s : {"1234", "\"12 4", "  , ", "7,\"x"}) {
    SCOPED_TRACE(s);
    auto block = std::make_unique<char[]>(s.size());
    std::memcpy(block.get(), s.data(), s.size());
    std::string_view cursor(block.get(), s.size());
    std::vector<std::string> tokens;
    // No text here holds more than two tokens, so the fourth read must come back empty with the
    // cursor at the end.
    for (int i = 0; i < 4; ++i) tokens.push_back(ReadToken(cursor));
    EXPECT_TRUE(cursor.empty());
    EXPECT_EQ(tokens.back(), "");
  }
  auto block = std::make_unique<char[]>(3);
  std::memcpy(block.get(), "2.5", 3);
  std::string_view cursor(block.get(), 3);
  EXPECT_DOUBLE_EQ(ReadNumberToken(cursor), 2.5);
}

TEST(DefinitionTokens, LongTokensComeBackWhole) {
  const std::string longToken(5000, 'x');
  const std::string text = longToken + "," + "\"" + longToken + " " + longToken + "\"";
  std::string_view cursor = text;
  EXPECT_EQ(ReadToken(cursor), longToken);
  EXPECT_EQ(ReadToken(cursor), longToken + " " + longToken);

  // A number of more than 256 characters is read as a whole, not cut or run over.
  const std::string number = "1" + std::string(299, '0') + ".5";
  cursor = number;
  EXPECT_DOUBLE_EQ(ReadNumberToken(cursor), 1e299);
  // The 1 stands at the 401st decimal place and the exponent brings it back to 1.0; a reader that
  // cut the digits would lose both.
  const std::string fraction = "0." + std::string(400, '0') + "1e401";
  cursor = fraction;
  EXPECT_DOUBLE_EQ(ReadNumberToken(cursor), 1.0);
}

TEST(DefinitionTokens, NumberTokens) {
  struct Case {
    const char* text;
    double value;
  };
  // The longest decimal number at the front counts: 7mm gives 7, 1e+ gives 1, and 0x10 only its
  // leading 0. Values beyond the range of a double, such as 1e400, give 0 and not infinity.
  const std::vector<Case> cases = {
      {"12.5", 12.5},   {"-3e2", -300},     {"+.5", 0.5},     {"5.", 5},
      {"1E-3", 0.001},  {"7mm", 7},         {"1e", 1},        {"1e+", 1},
      {"2.5.1", 2.5},   {"abc", 0},         {"", 0},          {"-", 0},
      {".", 0},         {"inf", 0},         {"nan", 0},       {"0x10", 0},
      {"1e400", 0},     {"-1e400", 0},      {"1e-400", 0},    {"\"4.25\"", 4.25},
      {"\" 3\"", 3},    {"-0", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string_view cursor = c.text;
    EXPECT_DOUBLE_EQ(ReadNumberToken(cursor), c.value);
    // The whole token is used up even when only its front, or nothing, was a number.
    EXPECT_TRUE(cursor.empty());
  }
}

TEST(DefinitionTokens, NumberTokensInARow) {
  std::string_view cursor = "10, 20.5 -3;X";
  EXPECT_DOUBLE_EQ(ReadNumberToken(cursor), 10);
  EXPECT_DOUBLE_EQ(ReadNumberToken(cursor), 20.5);
  EXPECT_DOUBLE_EQ(ReadNumberToken(cursor), -3);
  EXPECT_DOUBLE_EQ(ReadNumberToken(cursor), 0);  // the semicolon
  EXPECT_EQ(cursor, ";X");
}

class RecordingSink : public TDebugSink {
 public:
  // Copies the text, since a view is valid only as long as the characters behind it.
  void Write(std::string_view text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

TEST(DebugOutput, GoesToTheInstalledSinkElseToTheLog) {
  RecordingSink sink;
  {
    // Installed for this scope only; after the closing brace output goes to stderr again.
    TInstallDebugSink install(&sink);
    DebugOutput("first");
    DebugOutput(std::string("second"));
  }
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"first", "second"}));

  testing::internal::CaptureStderr();
  // A line end is added only where the text lacks one, so both calls give one line each.
  DebugOutput("to the log");
  DebugOutput("ends a line\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "to the log\nends a line\n");
  EXPECT_EQ(sink.lines.size(), 2u);
}

}  // namespace
