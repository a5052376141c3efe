#include "sections/top_ten_selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "bulletin/fixed_field.h"
#include "bulletin/number_value.h"
#include "sections/ranking_file.h"
#include "support/recording_console.h"

namespace talvenmark {
namespace {

std::string rankingLine(std::string_view name, std::string_view count) {
  return fitField(name, 25) + fitField(count, 10);
}

// `values` stays empty in a selection read from slots, so two selections can be compared by
// `lines` alone.
struct Selection {
  std::vector<std::string> lines;  // slot lines 1 to 10
  std::vector<float> values;       // their values, in the ten passes only
};

// The ten slots of a finished selection.
Selection selectionOf(const TopTenSlots& slots) {
  Selection selection;
  for (int k = 1; k <= 10; ++k) selection.lines.push_back(slots.line(k));
  return selection;
}

Selection select(const std::vector<std::string>& fileLines, RecordingConsole& console) {
  TopTenSlots slots;
  slots.startSelection();
  // Offers every line without asking takes() first, as offerLine turns away by itself what would
  // get no slot.
  for (const std::string& line : fileLines) slots.offerLine(line, rankingLineValue(line));
  finishTopTen(slots, console);
  return selectionOf(slots);
}

Selection select(const std::vector<std::string>& fileLines) {
  RecordingConsole console;
  return select(fileLines, console);
}

// The same as the record walk selects: runs of `runLength` lines each into
// slots of their own, the lines offered only where they would take one, and
// their slots offered in file order.
Selection selectInRuns(const std::vector<std::string>& fileLines, std::size_t runLength) {
  TopTenSlots slots;
  slots.startSelection();
  for (std::size_t start = 0; start < fileLines.size(); start += runLength) {
    TopTenSlots run;
    run.startSelection();
    // The last run may be shorter: 39 lines in runs of 30 give one of 30 and one of 9.
    const std::size_t end = std::min(fileLines.size(), start + runLength);
    for (std::size_t at = start; at < end; ++at) {
      const float value = rankingLineValue(fileLines[at]);
      if (run.takes(value)) run.offerLine(fileLines[at], value);
    }
    // A run's best lines must be offered before those of the next run, or an earlier line would
    // win a tie between them.
    run.offerPlacesTo(slots);
  }
  slots.finishSelection();
  return selectionOf(slots);
}

// The host's own way, kept here as the reference: ten passes over the lines,
// each taking the best value below those of the slots before it.
Selection selectInTenPasses(const std::vector<std::string>& fileLines) {
  Selection selection;
  for (int k = 1; k <= 10; ++k) {
    // Starting from 0 keeps negative counts out. A pass that finds nothing records 0, after which
    // no later pass can find a value either, being asked for one below 0 and not below 0 at once.
    float best = 0.0f;
    std::string line;
    for (const std::string& candidate : fileLines) {
      float value = rankingLineValue(candidate);
      bool belowEarlierSlots = true;
      for (float earlier : selection.values) belowEarlierSlots = belowEarlierSlots && value < earlier;
      // "Not less than the best" lets the later of two equal lines win, and "below every earlier
      // slot" gives each count one slot. For 9, 9, 7, 5 the first pass ends on the second 9, the
      // second on 7, the third on 5.
      if (value >= best && belowEarlierSlots) {
        best = value;
        line = candidate;
      }
    }
    selection.values.push_back(best);
    selection.lines.push_back(best < 1.0f ? placeholderLine(k) : line);
  }
  return selection;
}

TEST(TopTenSelection, PlaceholdersHaveTheHostsLengths) {
  const std::size_t lengths[] = {55, 55, 53, 54, 54, 55, 53, 53, 54, 55};
  for (int k = 1; k <= 10; ++k) {
    std::string line = placeholderLine(k);
    EXPECT_EQ(line.size(), lengths[k - 1]) << k;
    EXPECT_EQ(line.substr(0, line.find_last_not_of(' ') + 1), "0 At Slot #" + std::to_string(k));
  }
  Selection emptyFile = select({});
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(emptyFile.lines[k - 1], placeholderLine(k)) << k;
  // Slots with nothing offered: name and count are then cut from the placeholder. "0 At Slot #4"
  // is 12 characters, so 13 blanks fill the name, and the last ten of slot 10's 55 characters are
  // all blank.
  TopTenSlots slots;
  slots.startSelection();
  slots.finishSelection();
  EXPECT_EQ(slots.name(4), "0 At Slot #4             ");
  EXPECT_EQ(slots.count(10), "          ");
}

TEST(TopTenSelection, TakesTheTenHighestDistinctCountsAndTheLastOfATie) {
  struct Case {
    std::string what;
    std::vector<std::string> file;
    // In the case of zeros, blanks and negatives this is empty for two reasons: -5 is refused when
    // offered, while 0 and 0.5 do take places and lose them to placeholders at the end, being
    // below 1.
    std::vector<std::string> shown;  // slot lines that are not placeholders, slot 1 first
  } cases[] = {
      {"9, 9, 7, 5",
       {rankingLine("A", "9"), rankingLine("B", "9"), rankingLine("C", "7"), rankingLine("D", "5")},
       {rankingLine("B", "9"), rankingLine("C", "7"), rankingLine("D", "5")}},
      {"tie at the top, later wins; the earlier is shown nowhere",
       {rankingLine("EARLY", "50"), rankingLine("MID", "20"), rankingLine("LATE", "50")},
       {rankingLine("LATE", "50"), rankingLine("MID", "20")}},
      {"only zeros, blanks and negatives",
       {rankingLine("Z", "0"), rankingLine("B", ""), rankingLine("N", "-5"), rankingLine("H", "0.5")},
       {}},
      {"16777217 ties with 16777216 in single precision",
       {rankingLine("BIG", "16777217"), rankingLine("BIGGER", "16777216"), rankingLine("SMALL", "16777215")},
       {rankingLine("BIGGER", "16777216"), rankingLine("SMALL", "16777215")}},
      {"a ten-digit kilobyte count, shown as stored",
       {rankingLine("HOARDER", "4294967295"), rankingLine("PADDED", "123")},
       {rankingLine("HOARDER", "4294967295"), rankingLine("PADDED", "123")}},
      {"a line too short for a count is worth 0", {"SHORT", rankingLine("OK", "3")}, {rankingLine("OK", "3")}},
  };
  for (const auto& c : cases) {
    Selection selection = select(c.file);
    for (int k = 1; k <= 10; ++k) {
      std::size_t slot = static_cast<std::size_t>(k - 1);
      std::string expected = slot < c.shown.size() ? c.shown[slot] : placeholderLine(k);
      EXPECT_EQ(selection.lines[slot], expected) << c.what << ", slot " << k;
    }
  }
}

TEST(TopTenSelection, ValuesALineByItsCountFieldInSinglePrecision) {
  // The expected values are exact floats, so they can be compared for equality. 4294967295 becomes
  // 4294967296, since floats just below that are 256 apart.
  struct Case {
    std::string line;
    float value;
  } cases[] = {
      {rankingLine("A", "12"), 12.0f},
      {rankingLine("A", ""), 0.0f},
      {rankingLine("A", "4294967295"), 4294967296.0f},
      {rankingLine("A", "16777217"), 16777216.0f},
      {rankingLine("A", "0000000012"), 12.0f},
      {rankingLine("A", " 12"), 12.0f},
      {rankingLine("A", "1 2"), 12.0f},
      {rankingLine("A", "12.5"), 12.5f},
      {rankingLine("A", "-5"), -5.0f},
      {rankingLine("A", "1E3"), 1000.0f},
      {rankingLine("A", "12/"), 12.0f},
      {fitField("A", 25) + "12", 12.0f},
      {fitField("A", 25) + "12        " + "99", 12.0f},  // past column 35 nothing counts
      {"SHORT", 0.0f},
  };
  for (const auto& c : cases) EXPECT_EQ(rankingLineValue(c.line), c.value) << ::testing::PrintToString(c.line);
}

TEST(TopTenSelection, ShowsTheNameAndCountOfASlotByTheirColumns) {
  // What stands after column 35, as a layout of more columns would print
  // it, is neither; a line cut short shows what it has.
  TopTenSlots slots;
  slots.startSelection();
  const std::string longer = rankingLine("ANNA", "12") + "99 NEW";
  const std::string shorter = fitField("BERT", 25) + "7";
  slots.offerLine(longer, rankingLineValue(longer));
  slots.offerLine(shorter, rankingLineValue(shorter));
  slots.finishSelection();
  EXPECT_EQ(slots.name(1), fitField("ANNA", 25));
  EXPECT_EQ(slots.count(1), "12        ");
  EXPECT_EQ(slots.name(2), fitField("BERT", 25));
  EXPECT_EQ(slots.count(2), "7");
}

TEST(TopTenSelection, KeepsOnlyTheTenBestOfMany) {
  std::vector<std::string> file;
  for (int count = 1; count <= 40; ++count)
    file.push_back(rankingLine("USER " + std::to_string(count), std::to_string(count)));
  Selection selection = select(file);
  // Count c stands at index c - 1 and slot k should hold count 41 - k, hence index 40 - k: slot 1
  // has count 40, slot 10 has count 31. Rising counts also make each new line enter at the top
  // and, once ten are held, push the lowest out.
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(selection.lines[k - 1], file[40 - k]) << k;
}

TEST(TopTenSelection, AgreesWithTenPassesOnRandomWorkFiles) {
  // Few distinct counts make ties, fractions and signs make values below 1,
  // and large counts collide in single precision.
  std::mt19937 random(20261222);
  // The fixed seed gives the same files in every run, so a round that fails can be repeated. The
  // counts have twelve distinct values from 0 up, more than there are slots, so some lines can be
  // pushed out.
  const std::vector<std::string> counts = {"0", "1",          "2",        "3",        "5",        "8",     "0.5", "-3",
                                           "",  "12\x03\x03", "16777216", "16777217", "16777218", "99999", "7"};
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> file;
    // From 0 to 39 users, so a file may be empty or have fewer lines than there are slots.
    std::size_t users = random() % 40;
    for (std::size_t user = 0; user < users; ++user) {
      file.push_back(rankingLine("U" + std::to_string(user), counts[random() % counts.size()]));
    }
    // Shorter than the name field, so it is worth 0 and competes with the zero counts as the last
    // line of the file.
    if (random() % 4 == 0) file.push_back("cut short");
    Selection selection = select(file);
    Selection reference = selectInTenPasses(file);
    ASSERT_EQ(selection.lines, reference.lines) << "round " << round;
    // Selected in runs, as the record walk takes them.
    for (std::size_t runLength : {std::size_t{1}, std::size_t{2} + random() % 12, std::size_t{30}}) {
      Selection inRuns = selectInRuns(file, runLength);
      ASSERT_EQ(inRuns.lines, reference.lines) << "round " << round << ", runs of " << runLength;
    }
  }
}

TEST(TopTenSelection, TheLeastWholeCountTakingASlotIsTheBoundOfSinglePrecision) {
  // Tenth places in the whole numbers, past 2^24 where whole numbers round,
  // on each side of a power of two, about the largest count of ten digits,
  // and past every number of 64 bits.
  std::vector<float> tenths = {0.5f,        1.0f,        12.5f,       16777215.0f, 16777216.0f, 16777218.0f,
                               16777220.0f, 33554430.0f, 33554432.0f, 33554436.0f, 1e9f,        9999998976.0f,
                               1e10f,       0x1p63f,     0x1p64f,     1e30f,       3.4e38f};
  tenths.push_back(std::nextafter(0x1p64f, 1e30f));
  std::mt19937 random(20260104);
  for (int i = 0; i < 2000; ++i) tenths.push_back(std::uniform_real_distribution<float>(1.0f, 2e10f)(random));
  for (float tenth : tenths) {
    TopTenSlots slots;
    slots.startSelection();
    EXPECT_EQ(slots.leastWholeTaking().whole(), 0u);
    float value = tenth;
    for (int k = 0; k < TopTenSlots::slotTotal; ++k, value = std::nextafter(value, std::numeric_limits<float>::max())) {
      slots.offerLine("LINE", value);
    }
    const std::uint64_t least = slots.leastWholeTaking().whole();
    if (least != ~std::uint64_t{0}) {
      ASSERT_TRUE(slots.takes(static_cast<float>(least))) << tenth << ", least " << least;
    } else {
      ASSERT_FALSE(slots.takes(static_cast<float>(least))) << tenth;
    }
    if (least != 0) {
      ASSERT_FALSE(slots.takes(static_cast<float>(least - 1))) << tenth << ", least " << least;
    }
  }
}

// The bound is that of the selection under way: one started again, as a
// helper's is for each block it takes, takes every count until its own ten
// slots are filled, whatever the last one ended with.
TEST(TopTenSelection, ASelectionStartedAgainIsBoundOnlyByItsOwnTenSlots) {
  TopTenSlots slots;
  slots.startSelection();
  for (int k = 0; k < TopTenSlots::slotTotal; ++k) slots.offerLine("HIGH", 1000.0f + static_cast<float>(k));
  ASSERT_EQ(slots.leastWholeTaking().whole(), 1000u);
  slots.startSelection();
  for (int k = 1; k < TopTenSlots::slotTotal; ++k) {
    EXPECT_EQ(slots.leastWholeTaking().whole(), 0u) << k - 1 << " slots filled";
    slots.offerLine("LOW", static_cast<float>(k));
  }
  EXPECT_EQ(slots.leastWholeTaking().whole(), 0u) << "9 slots filled";
  EXPECT_TRUE(slots.takes(0.0f));
  slots.offerLine("LOW", 10.0f);
  EXPECT_EQ(slots.leastWholeTaking().whole(), 1u);
}

TEST(TopTenSelection, ShowsSortingAndTheTenSlotLines) {
  RecordingConsole console;
  // Set by the caller, since finishTopTen sets no colours: all eleven lines must come out in 12 on
  // 0.
  console.setColours(12, 0);
  select({rankingLine("ANNA", "4")}, console);
  std::vector<RecordingConsole::Line> expected = {{12, 0, "sorting"}, {12, 0, rankingLine("ANNA", "4")}};
  for (int k = 2; k <= 10; ++k) expected.push_back({12, 0, placeholderLine(k)});
  EXPECT_EQ(console.lines(), expected);
}

}  // namespace
}  // namespace talvenmark
