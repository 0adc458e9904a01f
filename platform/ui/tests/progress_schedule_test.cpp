/*
 * Checks the timing rules behind the progress display by polling a schedule with made-up
 * millisecond times. Most expectations sit in tables of offsets from the start, so the same table
 * can run from different start times.
 */
#include "platform/ui/progress_schedule.h"

#include <gtest/gtest.h>

using quvel::ui::ProgressSchedule;

namespace {

// When `ticks` is false the remaining fields are placeholders and are not compared.
struct Expect {
  std::uint32_t at;  // ms after the start
  bool ticks;
  int elapsedSeconds;
  int hidden;
  int shown;
  bool first;
};

void runTable(std::uint32_t startMs, const std::vector<Expect>& table) {
  ProgressSchedule schedule;
  schedule.start(startMs);
  for (const auto& e : table) {
    // The unsigned sum may wrap past 32 bits, which the wrap test relies on.
    auto tick = schedule.poll(startMs + e.at);
    ASSERT_EQ(tick.has_value(), e.ticks) << "at +" << e.at;
    if (!tick) continue;
    EXPECT_EQ(tick->elapsedSeconds, e.elapsedSeconds) << "at +" << e.at;
    EXPECT_EQ(tick->hiddenPicture, e.hidden) << "at +" << e.at;
    EXPECT_EQ(tick->shownPicture, e.shown) << "at +" << e.at;
    EXPECT_EQ(tick->first, e.first) << "at +" << e.at;
  }
}

// The picture shown becomes the one hidden at the next tick, and after 3 comes 0. The last row
// polls 999 ms late and still reads 13, since elapsed seconds are rounded down.
const std::vector<Expect> kOnTime = {
    {0, false, 0, 0, 0, false},     {2999, false, 0, 0, 0, false}, {3000, true, 3, 0, 1, true},
    {3001, false, 0, 0, 0, false},  {4999, false, 0, 0, 0, false}, {5000, true, 5, 1, 2, false},
    {7000, true, 7, 2, 3, false},   {9000, true, 9, 3, 0, false},  {11000, true, 11, 0, 1, false},
    {12999, false, 0, 0, 0, false}, {13999, true, 13, 1, 2, false},
};

}  // namespace

TEST(ProgressSchedule, FirstTickAfterThreeSecondsThenEveryTwoWithFourPicturesInTurn) {
  runTable(1000, kOnTime);
}

TEST(ProgressSchedule, KeepsItsScheduleAcrossTheTickCountWrap) {
  runTable(0xFFFFFFFFu - 4000, kOnTime);  // the wrap falls between the first and second tick
}

// After a first poll at 10000 the next tick is due at 12000, counted from that poll. The missed
// ticks are not made up.
TEST(ProgressSchedule, LateCheckDeliversOneTickAndTheNextFallsAFullPeriodLater) {
  runTable(0, {
                  {10000, true, 10, 0, 1, true},
                  {10001, false, 0, 0, 0, false},
                  {11999, false, 0, 0, 0, false},
                  {12000, true, 12, 1, 2, false},
              });
}

TEST(ProgressSchedule, MsUntilDueCountsDownAndStopsAtZero) {
  ProgressSchedule schedule;
  schedule.start(500);
  EXPECT_EQ(schedule.msUntilDue(500), 3000u);
  EXPECT_EQ(schedule.msUntilDue(3499), 1u);
  EXPECT_EQ(schedule.msUntilDue(3500), 0u);
  EXPECT_EQ(schedule.msUntilDue(90000), 0u);
  ASSERT_TRUE(schedule.poll(3500));
  EXPECT_EQ(schedule.msUntilDue(3500), 2000u);
}

TEST(ProgressSchedule, StoppedDeliversNothingAndRestartBeginsAfresh) {
  ProgressSchedule schedule;
  EXPECT_FALSE(schedule.running());
  EXPECT_FALSE(schedule.poll(100000));
  schedule.start(0);
  ASSERT_TRUE(schedule.poll(3000));
  ASSERT_TRUE(schedule.poll(5000));
  schedule.stop();
  EXPECT_FALSE(schedule.poll(7000));
  schedule.start(7000);
  // Only 2000 ms after the restart: the new run waits the full first 3000 ms again, although the
  // earlier run had already ticked.
  EXPECT_FALSE(schedule.poll(9000));
  auto tick = schedule.poll(10000);
  ASSERT_TRUE(tick);
  EXPECT_TRUE(tick->first);
  EXPECT_EQ(tick->elapsedSeconds, 3);
  EXPECT_EQ(tick->hiddenPicture, 0);
  EXPECT_EQ(tick->shownPicture, 1);
}
