/*
 * Checks that one Service pass sets a looping song back to 0 once its position is at or past its
 * duration: of the songs lasting 12.0, those at 12.0 and 13.0 rewind, and 11.9 stays.
 */
#include "engine/OmegaMusic.h"

#include <gtest/gtest.h>

namespace {

TEST(OmegaMusic, ServiceRewindsOnlyLoopingSongsThatReachedTheirEnd) {
  engine::TOmegaMusic music;
  music.Service();  // the game's empty list: nothing to do
  struct Case {
    bool loop;
    double position;
    double expected;
  };
  const Case cases[] = {{true, 12.0, 0.0}, {true, 11.9, 11.9}, {false, 12.0, 12.0}, {true, 13.0, 0.0}};
  for (const Case& c : cases) {
    engine::TSongListItem& song = music.Songs.Add();
    song.Loop = c.loop;
    song.Duration = 12.0;
    song.Position = c.position;
  }
  music.Service();
  for (int i = 0; i < music.Songs.Count(); ++i) {
    EXPECT_EQ(music.Songs.Items(i)->Position, cases[i].expected) << i;
  }
}

}  // namespace
