/*
 * Checks that scoped replacements of a local, a global and members of a shared service set take
 * effect at once and put the value they found back when their block ends. Nested scopes rely on
 * locals being destroyed in reverse order, and both tests finish with the shared state as it
 * began.
 */
#include "platform/core/scoped.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int g_counter = 1;

struct Services : platform::ServiceSet<Services> {
  int* Counter = nullptr;
  std::string Name = "none";
};

using InstallCounter = platform::ScopedInstall<Services, &Services::Counter>;
using InstallName = platform::ScopedInstall<Services, &Services::Name>;

TEST(Scoped, NestedScopesPutEveryValueBack) {
  std::string text = "a";
  {
    platform::ScopedValue<std::string> outer(text, "b");
    EXPECT_EQ(text, "b");
    {
      platform::ScopedValue<std::string> kept(text);  // keeps "b", restores it at the end
      text = "changed";
      // Saves "changed", not "b": at the brace inner puts "changed" back first, then kept puts
      // back "b".
      platform::ScopedValue<std::string> inner(text, "c");
      EXPECT_EQ(text, "c");
    }
    EXPECT_EQ(text, "b");
  }
  EXPECT_EQ(text, "a");

  {
    platform::ScopedGlobal<g_counter> two(2);
    platform::ScopedGlobal<g_counter> three(3);
    EXPECT_EQ(g_counter, 3);
  }
  EXPECT_EQ(g_counter, 1);
}

TEST(Scoped, InstallersChangeOneMemberOfTheSetEach) {
  int a = 0, b = 0;
  EXPECT_EQ(Services::Current().Counter, nullptr);
  {
    InstallCounter first(&a);
    InstallName name("program");
    {
      InstallCounter second(&b);
      EXPECT_EQ(Services::Current().Counter, &b);
      EXPECT_EQ(Services::Current().Name, "program");
    }
    EXPECT_EQ(Services::Current().Counter, &a);
  }
  EXPECT_EQ(Services::Current().Counter, nullptr);
  EXPECT_EQ(Services::Current().Name, "none");
}

}  // namespace
