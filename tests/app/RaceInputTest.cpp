// The player's controls from the key flags and back: which keys stand for each control, and which
// key flags a release the race took clears.
#include "app/RaceInput.h"
#include "platform/Backend.h"

#include <gtest/gtest.h>

namespace {

namespace vk = platform::vk;
using game::TControl;
using game::TDriverInput;

TEST(RaceInputTest, EitherBoundKeyHoldsOrReleasesItsControl) {
  const app::TKeyBindings keys = app::TKeyBindings::FirstPlayer();
  app::TKeyFlags down{};
  app::TKeyFlags released{};
  down[vk::kUp] = true;
  down[vk::kControl] = true;
  released[vk::kSpace] = true;
  released['H'] = true;
  down['A'] = true;  // bound to nothing
  const TDriverInput input = app::FillDriverInput(keys, down, released);
  EXPECT_EQ(input.Held, TDriverInput::Bit(TControl::Accelerate) | TDriverInput::Bit(TControl::Handbrake));
  EXPECT_EQ(input.Released, TDriverInput::Bit(TControl::Handbrake) | TDriverInput::Bit(TControl::Horn));
  EXPECT_EQ(input.Taken, 0);
}

TEST(RaceInputTest, OnlyTakenReleasesClearTheirKeys) {
  const app::TKeyBindings keys = app::TKeyBindings::FirstPlayer();
  app::TKeyFlags down{};
  app::TKeyFlags released{};
  released[vk::kSpace] = true;
  down[vk::kControl] = true;  // held: the handbrake's other key stays down
  released[vk::kDown] = true;
  down[vk::kDown] = true;  // let go and pressed again in one frame
  released['H'] = true;
  TDriverInput input = app::FillDriverInput(keys, down, released);
  EXPECT_TRUE(input.TakeRelease(TControl::Handbrake));
  EXPECT_TRUE(input.TakeRelease(TControl::Brake));
  EXPECT_FALSE(input.TakeRelease(TControl::Left));
  app::TakeBackDriverInput(input, keys, down, released);
  EXPECT_FALSE(released[vk::kSpace]);
  EXPECT_TRUE(down[vk::kControl]);
  EXPECT_FALSE(released[vk::kDown]);
  EXPECT_FALSE(down[vk::kDown]);  // a taken release reads as let go until pressed again
  EXPECT_TRUE(released['H']);     // not taken: the horn is still to sound
}

}  // namespace
