#include "platform/core/scramble.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Scramble, PositionsWrapIndependentlyAndRunIsItsOwnInverse) {
  std::vector<uint8_t> zeros(300, 0);
  platform::ScrambleBytes(zeros.data(), zeros.size());
  EXPECT_EQ(zeros[0], platform::kScrambleKey101[0] ^ platform::kScrambleKey97[0]);
  // The 102nd byte uses position 0 of the 101-byte table and position 4 of the 97-byte table.
  EXPECT_EQ(zeros[101], platform::kScrambleKey101[0] ^ platform::kScrambleKey97[4]);

  std::vector<uint8_t> data(1000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  auto copy = data;
  // Scrambling in pieces with one running scrambler equals one run over the whole.
  platform::Scrambler s;
  s.Apply(data.data(), 10);
  s.Apply(data.data() + 10, data.size() - 10);
  EXPECT_NE(data, copy);
  platform::ScrambleBytes(data.data(), data.size());
  EXPECT_EQ(data, copy);
}
