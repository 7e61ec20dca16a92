/*
 * Runs a recording through the race code and reports the first point where the two disagree. Begin
 * checks the start values and builds the first race; each Frame call then feeds that frame's
 * events through RunEvents, which moves screen_ from state to state. The race clock ticks between
 * frames and can end the career through ClockTick, with the input that a TimeUp event left in
 * timeUpInput_. When a race's events are used up, EndOfRace moves on through NextRace or makes the
 * closing checks. A failure is kept in error_ and stops further play.
 */
#include "race/ReplayPlayer.h"

#include "engine/GameTimer.h"
#include "engine/OmegaSprite.h"
#include "engine/Random.h"
#include "race/Career.h"
#include "race/Player.h"
#include "race/RaceBuild.h"
#include "race/RaceControl.h"

namespace game {

namespace {
constexpr int32_t kTruckPatterns = 3;
}  // namespace

// The race and the clock are kept by reference and the clock's handler holds this, so both must
// outlive the player, and the player must stay at one address while the clock can tick.
TReplayPlayer::TReplayPlayer(TRace& race, engine::TGameTimer& raceClock) : race_(race), clock_(raceClock) {
  race_.RaceTimer = &clock_;
  clock_.OnTimer = [this] { ClockTick(); };
}

// Keeps the first reason, since later mismatches may just follow from it, and stops the clock so
// that it does not carry the race on.
void TReplayPlayer::Fail(const std::string& why) {
  if (!error_.empty()) return;
  error_ = "race " + std::to_string(raceIndex_ + 1) + ", frame " + std::to_string(frame_) + ": " + why;
  clock_.SetEnabled(false);
}

bool TReplayPlayer::Live() const {
  return screen_ != TReplayScreen::Over && screen_ != TReplayScreen::GameOver;
}

// Keeps a pointer to replay, not a copy, so the recording must stay alive and unchanged until
// playing is over.
bool TReplayPlayer::Begin(const TReplay& replay) {
  replay_ = &replay;
  raceIndex_ = 0;
  careerOver_ = false;
  done_ = false;
  error_.clear();
  if (replay.Races.empty()) {
    Fail("the replay holds no race");
    return false;
  }
  worldSteps_ = 0;
  const TReplayStart& first = replay.Races.front().Start;
  if (replay.TimeTrial) {
    // One run from a trial's own values on the level's road; only the truck is the player's.
    if (first.Level < 1 || first.Level > TCatalogues::kFilledTracks) {
      Fail("not a time trial's run");
      return false;
    }
    TRace fresh;
    NewTimeTrial(fresh, first.Level);
    TReplayStart expected = TReplayStart::Of(fresh, first.RandState);
    expected.CarIndex = first.CarIndex;
    if (replay.Races.size() != 1 || replay.CareerFromStart || replay.CareerOver ||
        !expected.SameValues(first)) {
      Fail("not a time trial's run");
      return false;
    }
  }
  if (replay.CareerFromStart) {
    // A new career's values; only the truck and its paint are the player's (and the draw's).
    TRace fresh;
    // The random generator is shared, so its state is put back after NewCareer: building values to
    // compare with must not shift later draws.
    const uint64_t rand = engine::RandState();
    NewCareer(fresh);
    engine::SetRandState(rand);
    TReplayStart expected = TReplayStart::Of(fresh, first.RandState);
    // Taken from the recording, these two always match in the comparison, so they need range
    // checks of their own: the pattern just below, the car in BeginRace.
    expected.TruckPattern = first.TruckPattern;
    expected.CarIndex = first.CarIndex;
    if (!expected.SameValues(first) || first.TruckPattern < 0 || first.TruckPattern >= kTruckPatterns) {
      Fail("the career does not start from a new career's values");
      return false;
    }
  }
  return BeginRace(first);
}

bool TReplayPlayer::BeginRace(const TReplayStart& start) {
  const TCatalogues& c = race_.Catalogues;
  if (start.CarIndex < 0 || start.CarIndex > c.LastCarIndex || start.TrackIndex < 0 ||
      start.TrackIndex > c.LastTrackIndex) {
    Fail("no such truck or track");
    return false;
  }
  start.ApplyTo(race_);
  race_.TimeTrial = replay_->TimeTrial;
  // Goes in before game::BeginRace builds the race, so that whatever is drawn there comes out as
  // it did when recorded.
  engine::SetRandState(start.RandState);
  clock_.SetEnabled(false);
  race_.Phase = TRacePhase::Running;
  race_.Input = {};
  game::BeginRace(race_);
  slide_ = 0;
  screen_ = TReplayScreen::Race;
  frame_ = 0;
  next_ = 0;
  timeUpInput_.reset();
  // What happened in the frame that built the race, after it was built (a pad pulled out, say).
  steppedThisFrame_ = true;
  // Takes the events of frame 0. With steppedThisFrame_ already set, a Step among them fails: the
  // race's first step belongs to frame 1.
  RunEvents();
  return !Failed();
}

// Plays one game frame; true means there is more to play. The clock has to tick between calls: a
// TimeUp read in one call must be used up by a tick before the next.
bool TReplayPlayer::Frame() {
  if (done_ || Failed() || replay_ == nullptr) return false;
  ++frame_;
  // The clock's last tick came before this frame and took the recorded update.
  if (timeUpInput_) Fail("the recording has the clock run out where it had not");
  steppedThisFrame_ = false;
  const bool running = screen_ == TReplayScreen::Race || screen_ == TReplayScreen::Wreck;
  RunEvents();
  if (Failed()) return false;
  // A frame that began with the race running and ended so ran the race (one that went on from the
  // pause ran the pause's frame).
  if (running && (screen_ == TReplayScreen::Race || screen_ == TReplayScreen::Wreck) && !steppedThisFrame_) {
    Fail("the race ran in this frame, but the recording has no input for it");
  } else if (screen_ == TReplayScreen::GameOver) {
    Fail("game over without its last update");
  }
  // A TimeUp as the last event keeps the race open for another call, as its update is still to
  // come with the clock's tick.
  if (!Failed() && next_ >= replay_->Races[raceIndex_].Events.size() && !timeUpInput_) EndOfRace();
  return !done_ && !Failed();
}

void TReplayPlayer::RunEvents() {
  const std::vector<TReplayEvent>& events = replay_->Races[raceIndex_].Events;
  while (next_ < events.size() && events[next_].Frame <= frame_ && !Failed()) {
    // next_ moves on before the event runs, so that TakeNext, called from within a step, looks at
    // the event after it.
    const TReplayEvent e = events[next_++];
    if (!Live() && e.Kind != TReplayEventKind::SpritesUpdate && e.Kind != TReplayEventKind::Check) {
      Fail(std::string("a ") + ReplayEventName(e.Kind) + " after the race was over");
      return;
    }
    switch (e.Kind) {
      case TReplayEventKind::Step:
        if (screen_ != TReplayScreen::Race || steppedThisFrame_) {
          Fail("a race step where the race was not running");
        } else {
          RaceStep(e);
        }
        break;
      case TReplayEventKind::WreckStep:
        if (screen_ != TReplayScreen::Wreck || steppedThisFrame_) {
          Fail("a wreck's step where there was no wreck");
        } else {
          WreckStep(e);
        }
        break;
      case TReplayEventKind::TimeUp:
        // The input is just stored here; the update runs in ClockTick once the race's own clock
        // reports the time is up, so the recording alone cannot end the race.
        if (!clock_.Enabled() || timeUpInput_) {
          Fail("the clock ran out while it stood");
        } else {
          timeUpInput_ = e.Input();
        }
        break;
      case TReplayEventKind::SpritesUpdate:
        if (screen_ != TReplayScreen::GameOver) {
          Fail("game over's update without game over");
        } else {
          race_.Input[0] = e.Input();
          if (race_.OmegaSprite1) race_.OmegaSprite1->UpdateAll(0);
          race_.Input[0] = {};
          screen_ = TReplayScreen::Over;
          careerOver_ = true;
        }
        break;
      case TReplayEventKind::Pause:
      case TReplayEventKind::Menu:
        if (screen_ != TReplayScreen::Race && screen_ != TReplayScreen::Wreck) {
          Fail("a pause where nothing ran");
        } else {
          Hold(e.Kind == TReplayEventKind::Menu);
        }
        break;
      case TReplayEventKind::Resume:
        if (screen_ != TReplayScreen::Held) {
          Fail("going on where nothing was held");
        } else {
          Resume();
        }
        break;
      case TReplayEventKind::Suspend:
        if (screen_ == TReplayScreen::Suspended) {
          Fail("the exit question twice");
        } else {
          // The question can also cover a held race, so it saves into its own fields and leaves
          // heldScreen_ and heldClock_ as they are for a later Resume.
          suspendedScreen_ = screen_;
          suspendedPhase_ = race_.Phase;
          suspendedClock_ = clock_.Enabled();
          clock_.SetEnabled(false);
          race_.Phase = TRacePhase::Paused;
          screen_ = TReplayScreen::Suspended;
        }
        break;
      case TReplayEventKind::Unsuspend:
        if (screen_ != TReplayScreen::Suspended) {
          Fail("an answer to no exit question");
        } else {
          screen_ = suspendedScreen_;
          race_.Phase = suspendedPhase_;
          // A race goes on into the pause (recorded next); anything else gets its clock back.
          if (screen_ != TReplayScreen::Race) clock_.SetEnabled(suspendedClock_);
        }
        break;
      case TReplayEventKind::Quit:
        if (screen_ != TReplayScreen::Held) {
          Fail("the race left from outside the in-race menu");
        } else {
          screen_ = TReplayScreen::Over;
        }
        break;
      case TReplayEventKind::Check:
        // A mismatch means the race parted somewhere between the previous check and this point,
        // not necessarily in this frame.
        if (RaceFingerprint(race_) != e.Value) Fail("the race has gone another way than the recorded one");
        break;
      // A step takes these up itself through TakeNext; one that gets this far did not directly
      // follow such a step in its frame.
      case TReplayEventKind::Cut:
      case TReplayEventKind::DevWin:
        Fail(std::string("a ") + ReplayEventName(e.Kind) + " outside a race frame");
        break;
    }
  }
}

bool TReplayPlayer::TakeNext(TReplayEventKind kind) {
  const std::vector<TReplayEvent>& events = replay_->Races[raceIndex_].Events;
  if (next_ < events.size() && events[next_].Frame == frame_ && events[next_].Kind == kind) {
    ++next_;
    return true;
  }
  return false;
}

void TReplayPlayer::RaceStep(const TReplayEvent& e) {
  steppedThisFrame_ = true;
  ++worldSteps_;
  if (race_.OmegaSprite1) race_.OmegaSprite1->FreeDead();
  // The recorded controls are set for this one update and cleared after it, so they cannot act on
  // a later one.
  race_.Input[0] = e.Input();
  const TRaceStep step = StepRace(race_, slide_);
  race_.Input[0] = {};
  if (step == TRaceStep::RunOnOver) OpenResults();
  // The pause or the menu asked for in this frame comes first: the rest of the frame waits.
  if (TakeNext(TReplayEventKind::Cut)) return;
  if (TakeNext(TReplayEventKind::DevWin)) {
    clock_.SetEnabled(false);
    race_.FinishPlace = 1;
    OpenResults();
  }
  KeepPlayerOnRoad(race_);
  if (race_.CrashPending) Wreck();
}

void TReplayPlayer::WreckStep(const TReplayEvent& e) {
  steppedThisFrame_ = true;
  ++worldSteps_;
  if (race_.OmegaSprite1) race_.OmegaSprite1->FreeDead();
  race_.Input[0] = e.Input();
  UpdateRaceWorld(race_);
  race_.Input[0] = {};
  if (slide_ >= 0 && slide_ <= kWreckFrames) ++slide_;
  ScrollCheckpoints(race_);
  // The finish's run-on can end during a wreck. OpenResults then changes screen_, and the test on
  // screen_ below keeps the truck from being restarted in a finished race.
  if (CountFinishRunOn(race_)) OpenResults();
  if (TakeNext(TReplayEventKind::Cut)) return;
  if (slide_ != kWreckFrames || screen_ != TReplayScreen::Wreck) return;
  if (race_.Lives < 2) {
    // The last life: game over, whose first frame updates everything once more (recorded next).
    race_.Phase = TRacePhase::Finished;
    clock_.SetEnabled(false);
    screen_ = TReplayScreen::GameOver;
    return;
  }
  RestartAfterWreck(race_);
  slide_ = kAfterStartFrame;
  screen_ = TReplayScreen::Race;
  race_.Phase = TRacePhase::Running;
}

void TReplayPlayer::OpenResults() {
  race_.Phase = TRacePhase::Finished;
  screen_ = TReplayScreen::Results;
  if (race_.Player) race_.Player->Visible = true;
  // A trial's end shows the time alone: no bonus to count.
  if (!race_.TimeTrial) game::OpenResults(race_);
  slide_ = 0;
  race_.RecordBestTime();
}

void TReplayPlayer::Wreck() {
  race_.Phase = TRacePhase::Wrecked;
  screen_ = TReplayScreen::Wreck;
  slide_ = 0;
  WreckPlayerTruck(race_);
}

void TReplayPlayer::Hold(bool menu) {
  heldScreen_ = screen_ == TReplayScreen::Wreck ? TReplayScreen::Wreck : TReplayScreen::Race;
  // Read before the clock is switched off below. Resume gives this state back to a wreck; a
  // running race goes by ControlEnabled instead.
  heldClock_ = clock_.Enabled();
  race_.Phase = TRacePhase::Paused;
  screen_ = TReplayScreen::Held;
  clock_.SetEnabled(false);
  // The in-race menu starts the finish's run-on again.
  if (menu) race_.EndFrame = 0;
  if (race_.Player) race_.Player->Visible = true;
}

void TReplayPlayer::Resume() {
  screen_ = heldScreen_;
  race_.Phase = heldScreen_ == TReplayScreen::Wreck ? TRacePhase::Wrecked : TRacePhase::Running;
  if (heldScreen_ == TReplayScreen::Wreck) {
    clock_.SetEnabled(heldClock_);
  } else if (race_.Player && race_.Player->ControlEnabled) {
    // Before the start signal the clock waits for it.
    clock_.SetEnabled(true);
  }
}

// Runs from the clock's timer, not from Frame. Time running out with no stored TimeUp input means
// that the recorded race went on past this point.
void TReplayPlayer::ClockTick() {
  if (Failed() || TickRaceClock(race_) != TClockTick::TimeUp) return;
  if (!timeUpInput_) {
    Fail("the clock ran out, but the recording goes on");
    return;
  }
  race_.Phase = TRacePhase::Finished;
  clock_.SetEnabled(false);
  race_.Input[0] = *timeUpInput_;
  UpdateRaceWorld(race_);
  race_.Input[0] = {};
  if (race_.Player) race_.Player->Visible = true;
  // Left set, it would make the next Frame fail and keep the race from ending.
  timeUpInput_.reset();
  screen_ = TReplayScreen::Over;
  careerOver_ = true;
}

void TReplayPlayer::CountResults() {
  int32_t frame = slide_;
  SkipResults(race_, frame);
}

void TReplayPlayer::EndOfRace() {
  if (raceIndex_ + 1 < replay_->Races.size()) {
    if (screen_ != TReplayScreen::Results) {
      Fail("another race follows one that did not finish");
      return;
    }
    NextRace();
    return;
  }
  if (screen_ == TReplayScreen::Results && !race_.TimeTrial) CountResults();
  // A trial time of -1 stands for a run that did not finish, so there is no time to compare.
  if (replay_->TimeTrial && replay_->TrialHundredths >= 0 &&
      (!race_.RaceFinished || ToHundredths(race_.PlayerTime) != replay_->TrialHundredths)) {
    Fail("the run does not end in the time the recording says");
    return;
  }
  if (replay_->CareerOver && !careerOver_) {
    Fail("the recording says the career ended, but it goes on");
    return;
  }
  if (careerOver_ && race_.Score != replay_->FinalScore) {
    Fail("the career ends on " + std::to_string(race_.Score) + " points, not the " +
         std::to_string(replay_->FinalScore) + " the recording says");
    return;
  }
  done_ = true;
}

// The counted results, the new level and the raised difficulty must be in race_ before
// TReplayStart::Of reads it, or the comparison with the recorded start would fail.
void TReplayPlayer::NextRace() {
  CountResults();
  race_.RecordBestTime();
  ClearRace(race_);
  ++race_.Level;
  RaiseDifficulty(race_);
  const TReplayStart expected = TReplayStart::Of(race_, engine::RandState());
  const TReplayStart& recorded = replay_->Races[raceIndex_ + 1].Start;
  // Moved on before the comparisons, so that a failure names the new race and frame 0.
  ++raceIndex_;
  frame_ = 0;
  if (!expected.SameValues(recorded)) {
    Fail("the race does not start from what the race before it left");
    return;
  }
  // SameValues leaves the random state out, so it gets its own test and message: the values may
  // agree while the draws have drifted apart.
  if (expected.RandState != recorded.RandState) {
    Fail("the race does not start from the random draws the race before it left");
    return;
  }
  BeginRace(recorded);
}

}  // namespace game
