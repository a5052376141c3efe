#include "lines/spin_budget.h"

#include <gtest/gtest.h>

#include <vector>

namespace talvenmark {
namespace {

TEST(SpinBudget, SpinsNoMoreOnceSpinsRunOutAndAgainOnceAProbeSees) {
  SpinBudget budget;
  EXPECT_EQ(budget.limit(), SpinBudget::mostSpins);
  // Cut by a quarter with each spin that runs out, to none below a probe.
  std::vector<int> limits;
  while (budget.limit() > 0 && limits.size() < 100) {
    EXPECT_FALSE(budget.spinWithinBudget([] { return false; }));
    limits.push_back(budget.limit());
  }
  EXPECT_EQ(limits, (std::vector<int>{2000, 500, 0}));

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
