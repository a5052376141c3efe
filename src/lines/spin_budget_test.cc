#include "lines/spin_budget.h"

#include <gtest/gtest.h>

namespace talvenmark {
namespace {

TEST(SpinBudget, SpinsNoMoreOnceSpinsRunOutAndAgainOnceAProbeSees) {
  SpinBudget budget;
  EXPECT_EQ(budget.limit(), SpinBudget::mostSpins);
  int waits = 0;
  while (budget.limit() > 0 && waits < 100) {
    EXPECT_FALSE(budget.spinWithinBudget([] { return false; }));
    ++waits;
  }
  EXPECT_EQ(budget.limit(), 0);
  EXPECT_LE(waits, 5) << "a budget cut by a quarter each time";

  // Without a budget, a wait asks once, but for a probe now and then.
  int asked = 0;
  for (int wait = 0; wait < SpinBudget::probeEvery - 1; ++wait) {
    budget.spinWithinBudget([&] {
      ++asked;
      return false;
    });
  }
  EXPECT_EQ(asked, SpinBudget::probeEvery - 1);
  int probed = 0;
  EXPECT_TRUE(budget.spinWithinBudget([&] { return ++probed > 100; }));
  EXPECT_EQ(probed, 101);
  EXPECT_EQ(budget.limit(), 2 * SpinBudget::probeSpins) << "a probe that sees raises the budget";

  // What is there at once costs no spin, and counts as seen.
  EXPECT_TRUE(budget.spinWithinBudget([] { return true; }));
  EXPECT_EQ(budget.limit(), 4 * SpinBudget::probeSpins);
}

}  // namespace
}  // namespace talvenmark
