/*
 * Packs recorded races into a compact byte string, reads them back with checks along the way, and
 * computes the fingerprints that show where a rerun parts from its recording. RecordReplayEvent
 * appends events while a race runs. EncodeReplay builds the body first, since the length and the
 * checksum around it need the finished bytes; DecodeReplay works from the outside in and hands
 * over its result once everything has been read. Writer and Reader, like WriteEvents and
 * ReadEvents, mirror each other, so a change on one side needs the same change on the other.
 */
#include "race/Replay.h"

#include "race/EnemyCar.h"
#include "race/Player.h"

#include <array>
#include <cstring>

namespace game {

namespace {

constexpr size_t kMagicLength = 4;
constexpr size_t kHeaderLength = kMagicLength + 2 + 4;
constexpr size_t kChecksumLength = 4;
constexpr uint8_t kCareerFromStart = 1;
constexpr uint8_t kCareerOver = 2;
constexpr uint8_t kTimeTrial = 4;
constexpr int kDeltaInline = 15;  // frame gaps below this sit in the record's first byte
// In a step's record Held shares its byte with the two flags below, so bits 0 to 5 are kept there;
// the other input kinds write Held whole.
constexpr uint8_t kControlBits = 0x3F;
constexpr uint8_t kHasReleased = 0x40;
constexpr uint8_t kHasRun = 0x80;
constexpr size_t kMaxText = 255;

class Writer {
 public:
  void Byte(uint8_t b) { out_.push_back(static_cast<char>(b)); }
  void Fixed(uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) Byte(static_cast<uint8_t>(v >> (8 * i)));
  }
  // Seven bits a byte, lowest group first, with the top bit set while more follow: 300 becomes AC
  // 02.
  void Varint(uint64_t v) {
    while (v >= 0x80) {
      Byte(static_cast<uint8_t>(v | 0x80));
      v >>= 7;
    }
    Byte(static_cast<uint8_t>(v));
  }
  // Folds the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
  // become 0, 1, 2, 3. Written plainly, -1 would take ten bytes.
  void Svarint(int64_t v) { Varint((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
  void Text(std::string_view text) {
    text = text.substr(0, kMaxText);
    Byte(static_cast<uint8_t>(text.size()));
    out_.append(text);
  }
  std::string& Out() { return out_; }

 private:
  std::string out_;
};

// Reads forward through bytes it does not own, so they must outlive it. A read that returns false
// may already have moved pos_, so nothing more should be read after a failure.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool Byte(uint8_t& b) {
    if (pos_ >= in_.size()) return false;
    b = static_cast<uint8_t>(in_[pos_++]);
    return true;
  }
  bool Fixed(uint64_t& v, int bytes) {
    v = 0;
    for (int i = 0; i < bytes; ++i) {
      uint8_t b = 0;
      if (!Byte(b)) return false;
      v |= static_cast<uint64_t>(b) << (8 * i);
    }
    return true;
  }
  // Ten bytes cover 64 bits (shifts 0 to 63). If the tenth still asks for more, the number is
  // refused, which also bounds the loop on damaged input.
  bool Varint(uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      uint8_t b = 0;
      if (!Byte(b)) return false;
      v |= static_cast<uint64_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) return true;
    }
    return false;
  }
  bool Svarint(int64_t& v) {
    uint64_t u = 0;
    if (!Varint(u)) return false;
    v = static_cast<int64_t>(u >> 1) ^ -static_cast<int64_t>(u & 1);
    return true;
  }
  bool Int32(int32_t& v) {
    int64_t wide = 0;
    if (!Svarint(wide) || wide < INT32_MIN || wide > INT32_MAX) return false;
    v = static_cast<int32_t>(wide);
    return true;
  }
  bool Text(std::string& text) {
    uint8_t n = 0;
    // Compares with what is left instead of adding to pos_; pos_ never passes the size, so the
    // subtraction cannot wrap.
    if (!Byte(n) || in_.size() - pos_ < n) return false;
    text.assign(in_.substr(pos_, n));
    pos_ += n;
    return true;
  }
  bool AtEnd() const { return pos_ == in_.size(); }

 private:
  std::string_view in_;
  size_t pos_ = 0;
};

// The start values in the order of the file.
template <typename Start>
auto StartFields(Start& s) {
  // One list serves both writing and reading, so the two cannot differ in order. That order is
  // part of the file format: moving or adding an entry makes existing files read wrongly.
  // RandState is handled apart, as eight fixed bytes.
  return std::array{&s.Level,
                    &s.Lives,
                    &s.Score,
                    &s.OpponentCount,
                    &s.RoadLength,
                    &s.BonusBase,
                    &s.CurveRunMin,
                    &s.CurveRunMax,
                    &s.CoinLimit,
                    &s.HazardLimit,
                    &s.TimeLimitMinutes,
                    &s.TimeLimitSeconds,
                    &s.TimeLimitHundredths,
                    &s.TruckPattern,
                    &s.CarIndex,
                    &s.TrackIndex};
}

// Joins runs of equal steps into single records. Sixty steps in frames 1 to 60 with Held 1 and
// nothing let go become three bytes: 01 (kind 0, gap 1), 81 (run flag and controls), 3B (59
// further frames).
void WriteEvents(Writer& w, const std::vector<TReplayEvent>& events) {
  // Records first, so that their count can lead.
  Writer records;
  uint64_t count = 0;
  int64_t lastFrame = 0;
  for (size_t i = 0; i < events.size();) {
    const TReplayEvent& e = events[i];
    // Counted from the last frame the previous record covered, its run included. Frames must not
    // go backwards: a negative gap would be written as a huge varint, which ReadEvents refuses.
    const int64_t delta = e.Frame - lastFrame;
    const auto kind = static_cast<uint8_t>(e.Kind);
    // A 15 in the low four bits announces a varint with the whole gap, not the part above 15: a
    // gap of 20 is written as 15 and then 20.
    const bool inline_delta = delta >= 0 && delta < kDeltaInline;
    records.Byte(static_cast<uint8_t>(kind << 4 | (inline_delta ? delta : kDeltaInline)));
    if (!inline_delta) records.Varint(static_cast<uint64_t>(delta));
    ++count;
    lastFrame = e.Frame;
    ++i;
    if (e.Kind == TReplayEventKind::Step || e.Kind == TReplayEventKind::WreckStep) {
      // Further frames of the same kind and input, one frame apart, join the record.
      uint64_t run = 0;
      // A Check between two steps ends the run, since it has to keep its place in the order; the
      // step after it opens a new record.
      while (i < events.size() && events[i].Kind == e.Kind && events[i].Held == e.Held &&
             events[i].Released == e.Released && events[i].Frame == lastFrame + 1) {
        lastFrame = events[i].Frame;
        ++run;
        ++i;
      }
      records.Byte(static_cast<uint8_t>((e.Held & kControlBits) | (e.Released != 0 ? kHasReleased : 0) |
                                        (run > 0 ? kHasRun : 0)));
      if (e.Released != 0) records.Byte(e.Released);
      if (run > 0) records.Varint(run);
    } else if (CarriesInput(e.Kind)) {
      records.Byte(e.Held);
      records.Byte(e.Released);
    } else if (e.Kind == TReplayEventKind::Check) {
      records.Fixed(e.Value, 4);
    }
  }
  w.Varint(count);
  w.Out() += records.Out();
}

// Expands the records into single events and appends them to events. Forms that WriteEvents does
// not produce, a let-go byte of 0 or a run of 0 behind its flag, count as damage. On false, events
// may already hold part of the race; DecodeReplay drops it.
bool ReadEvents(Reader& r, std::vector<TReplayEvent>& events) {
  uint64_t count = 0;
  if (!r.Varint(count) || count > static_cast<uint64_t>(kMaxReplayEvents)) return false;
  int64_t frame = 0;
  for (uint64_t n = 0; n < count; ++n) {
    uint8_t head = 0;
    if (!r.Byte(head)) return false;
    const int kind = head >> 4;
    if (kind >= kReplayEventKinds) return false;
    uint64_t delta = head & 0x0F;
    if (delta == kDeltaInline && !r.Varint(delta)) return false;
    // Tested while still unsigned: a huge gap cast to int64_t could turn negative and move the
    // frame backwards.
    if (delta > static_cast<uint64_t>(kMaxReplayEvents)) return false;
    frame += static_cast<int64_t>(delta);
    TReplayEvent e;
    e.Kind = static_cast<TReplayEventKind>(kind);
    e.Frame = frame;
    uint64_t run = 0;
    if (e.Kind == TReplayEventKind::Step || e.Kind == TReplayEventKind::WreckStep) {
      uint8_t controls = 0;
      if (!r.Byte(controls)) return false;
      e.Held = controls & kControlBits;
      if ((controls & kHasReleased) != 0 && (!r.Byte(e.Released) || e.Released == 0)) return false;
      if ((controls & kHasRun) != 0 && (!r.Varint(run) || run == 0)) return false;
    } else if (CarriesInput(e.Kind)) {
      if (!r.Byte(e.Held) || !r.Byte(e.Released)) return false;
    } else if (e.Kind == TReplayEventKind::Check) {
      uint64_t value = 0;
      if (!r.Fixed(value, 4)) return false;
      e.Value = static_cast<uint32_t>(value);
    }
    if (events.size() + run + 1 > static_cast<uint64_t>(kMaxReplayEvents)) return false;
    events.push_back(e);
    // Moving frame along with the run makes the next gap count from the run's last frame, as
    // WriteEvents measured it.
    for (uint64_t k = 0; k < run; ++k) {
      e.Frame = ++frame;
      events.push_back(e);
    }
  }
  return true;
}

// Built on the first call and then kept. Entry i is the byte i taken through eight single-bit
// steps, which lets Crc32 go a byte at a time.
const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  return table;
}

}  // namespace

// Gathers the chosen fields as raw bytes and sums them up with Crc32. Recorded Check events hold
// the result, so adding, dropping, reordering or retyping a field here makes the checks in
// existing recordings fail.
uint32_t RaceFingerprint(const TRace& race) {
  std::string bytes;
  const auto add = [&bytes](auto value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
  };
  for (const int32_t v : {race.Level, race.Lives, race.Score, race.ClockMinutes, race.ClockSeconds,
                          race.ClockHundredths, race.EndFrame, race.FinishPlace, race.RaceBonus,
                          race.PieceIndex, race.EnemyCount, race.NextFinishSlot}) {
    add(v);
  }
  add(static_cast<uint8_t>(race.RaceFinished));
  add(static_cast<uint8_t>(race.CrashPending));
  add(race.PlayerProgress);
  if (const TPlayer* p = race.Player) {
    add(p->Health);
    add(p->Speed);
    add(p->BodyAngle);
    add(p->MoveAngle);
    add(p->Progress);
    add(p->NextCheckpoint);
    add(p->WrongWay);
    add(static_cast<uint8_t>(p->ControlEnabled));
    add(static_cast<uint8_t>(p->Blinking));
  }
  for (int32_t i = 0; i < race.EnemyCount; ++i) {
    if (const TEnemyCar* e = race.Enemy(i)) {
      add(static_cast<double>(e->X()));
      add(static_cast<double>(e->Y()));
      add(e->Speed);
      add(race.EnemyProgress[static_cast<size_t>(i)]);
      add(e->TargetCheckpoint);
      add(e->FinishCount);
    }
  }
  return Crc32(bytes);
}

// The register starts as all ones, so that leading zero bytes change the result, and is inverted
// at the end. Empty input gives 0.
uint32_t Crc32(std::string_view bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (const char ch : bytes) c = CrcTable()[(c ^ static_cast<uint8_t>(ch)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

bool CarriesInput(TReplayEventKind kind) {
  return kind == TReplayEventKind::Step || kind == TReplayEventKind::WreckStep ||
         kind == TReplayEventKind::TimeUp || kind == TReplayEventKind::SpritesUpdate;
}

const char* ReplayEventName(TReplayEventKind kind) {
  // Indexed by the enum's value, so the names must keep its order. A kind added without a name
  // would leave a null pointer here, not the "?" of an unknown value.
  static constexpr const char* kNames[kReplayEventKinds] = {
      "step",   "wreck step", "time up",   "sprites update", "cut",  "pause", "menu",
      "resume", "suspend",    "unsuspend", "developer win",  "quit", "check"};
  const auto i = static_cast<size_t>(kind);
  return i < std::size(kNames) ? kNames[i] : "?";
}

// Takes down what ApplyTo puts back. A new start value needs a line here, in ApplyTo and in
// StartFields, or it is lost on the way through a file.
TReplayStart TReplayStart::Of(const TRace& race, uint64_t randState) {
  TReplayStart s;
  s.Level = race.Level;
  s.Lives = race.Lives;
  s.Score = race.Score;
  s.OpponentCount = race.OpponentCount;
  s.RoadLength = race.RoadLength;
  s.BonusBase = race.BonusBase;
  s.CurveRunMin = race.CurveRunMin;
  s.CurveRunMax = race.CurveRunMax;
  s.CoinLimit = race.CoinLimit;
  s.HazardLimit = race.HazardLimit;
  s.TimeLimitMinutes = race.TimeLimitMinutes;
  s.TimeLimitSeconds = race.TimeLimitSeconds;
  s.TimeLimitHundredths = race.TimeLimitHundredths;
  s.TruckPattern = race.TruckPattern;
  s.CarIndex = race.Catalogues.CarIndex;
  s.TrackIndex = race.Catalogues.TrackIndex;
  s.RandState = randState;
  return s;
}

void TReplayStart::ApplyTo(TRace& race) const {
  race.Level = Level;
  race.Lives = Lives;
  race.Score = Score;
  race.OpponentCount = OpponentCount;
  race.RoadLength = RoadLength;
  race.BonusBase = BonusBase;
  race.CurveRunMin = CurveRunMin;
  race.CurveRunMax = CurveRunMax;
  race.CoinLimit = CoinLimit;
  race.HazardLimit = HazardLimit;
  race.TimeLimitMinutes = TimeLimitMinutes;
  race.TimeLimitSeconds = TimeLimitSeconds;
  race.TimeLimitHundredths = TimeLimitHundredths;
  race.TruckPattern = TruckPattern;
  race.Catalogues.CarIndex = CarIndex;
  race.Catalogues.TrackIndex = TrackIndex;
}

bool TReplayStart::SameValues(const TReplayStart& other) const {
  TReplayStart a = *this;
  a.RandState = other.RandState;
  return a == other;
}

// Frame numbers start again with each race, so a race's last event gives its length: races ending
// on 1200 and 900 make 2100.
int64_t TReplay::Frames() const {
  int64_t frames = 0;
  for (const TReplayRace& race : Races) {
    if (!race.Events.empty()) frames += race.Events.back().Frame;
  }
  return frames;
}

void RecordReplayEvent(TReplayRace& recording, int64_t& steps, TReplayEventKind kind,
                       const TDriverInput& input, int64_t frame, const TRace& race) {
  TReplayEvent e;
  e.Kind = kind;
  e.Frame = frame;
  if (CarriesInput(kind)) {
    e.Held = input.Held;
    e.Released = input.Released;
  }
  // The kind is tested first, so other kinds leave steps alone; with an interval of 90, the 90th
  // and the 180th step get a Check. It goes in ahead of the step, under the same frame, because
  // the replay compares before it runs that step. So race must not have run the step yet when this
  // is called.
  if (kind == TReplayEventKind::Step && ++steps % kReplayCheckInterval == 0) {
    recording.Events.push_back({TReplayEventKind::Check, e.Frame, 0, 0, RaceFingerprint(race)});
  }
  recording.Events.push_back(e);
}

std::string EncodeReplay(const TReplay& replay) {
  Writer body;
  body.Text(replay.GameVersion);
  body.Text(replay.Player);
  body.Byte(static_cast<uint8_t>((replay.CareerFromStart ? kCareerFromStart : 0) |
                                 (replay.CareerOver ? kCareerOver : 0) |
                                 (replay.TimeTrial ? kTimeTrial : 0)));
  body.Svarint(replay.FinalScore);
  if (replay.TimeTrial) body.Svarint(replay.TrialHundredths);
  body.Varint(replay.Races.size());
  for (const TReplayRace& race : replay.Races) {
    TReplayStart start = race.Start;
    for (const int32_t* field : StartFields(start)) body.Svarint(*field);
    body.Fixed(start.RandState, 8);
    WriteEvents(body, race.Events);
  }
  Writer file;
  file.Out().append(kReplayMagic, kMagicLength);
  file.Fixed(kReplayFormatVersion, 2);
  file.Fixed(body.Out().size(), 4);
  file.Out() += body.Out();
  file.Fixed(Crc32(body.Out()), 4);
  return std::move(file.Out());
}

// Checks the format before anything whose layout could depend on it, the size before the checksum,
// and the checksum before the fields. On false, out is an empty replay and error is set; on true,
// error is left as it was.
bool DecodeReplay(std::string_view bytes, const std::string& gameVersion, TReplay& out, std::string& error) {
  out = TReplay{};
  if (bytes.size() < kMagicLength || std::memcmp(bytes.data(), kReplayMagic, kMagicLength) != 0) {
    error = "not a replay file";
    return false;
  }
  Reader header(bytes.substr(kMagicLength));
  uint64_t format = 0;
  uint64_t length = 0;
  if (!header.Fixed(format, 2) || !header.Fixed(length, 4)) {
    error = "the replay file is cut short";
    return false;
  }
  if (format < kOldestReplayFormatVersion || format > kReplayFormatVersion) {
    error = "the replay file is of format version " + std::to_string(format) + "; this game reads versions " +
            std::to_string(kOldestReplayFormatVersion) + " to " + std::to_string(kReplayFormatVersion);
    return false;
  }
  if (bytes.size() < kHeaderLength + length + kChecksumLength) {
    error = "the replay file is cut short (" + std::to_string(bytes.size()) + " of " +
            std::to_string(kHeaderLength + length + kChecksumLength) + " bytes)";
    return false;
  }
  if (bytes.size() > kHeaderLength + length + kChecksumLength) {
    error = "the replay file is damaged (bytes after its end)";
    return false;
  }
  const std::string_view body = bytes.substr(kHeaderLength, length);
  Reader tail(bytes.substr(kHeaderLength + length));
  uint64_t checksum = 0;
  // The two size tests above leave exactly four bytes here, so this read cannot fail.
  tail.Fixed(checksum, 4);
  if (checksum != Crc32(body)) {
    error = "the replay file is damaged (its checksum does not match)";
    return false;
  }
  Reader r(body);
  TReplay replay;
  uint8_t flags = 0;
  int64_t score = 0;
  if (!r.Text(replay.GameVersion) || !r.Text(replay.Player) || !r.Byte(flags) || !r.Svarint(score)) {
    error = "the replay file is damaged (its header does not read)";
    return false;
  }
  if (!gameVersion.empty() && replay.GameVersion != gameVersion) {
    error = "the replay was recorded by Kartova " + replay.GameVersion +
            " and plays only in that version (this is " + gameVersion + ")";
    return false;
  }
  // Version 1 had no time trial bit: a flags byte of 4 is damage in a version 1 file and a time
  // trial in a version 2 file.
  const uint8_t known =
      format >= 2 ? (kCareerFromStart | kCareerOver | kTimeTrial) : (kCareerFromStart | kCareerOver);
  if ((flags & ~known) != 0) {
    error = "the replay file is damaged (its header does not read)";
    return false;
  }
  replay.CareerFromStart = (flags & kCareerFromStart) != 0;
  replay.CareerOver = (flags & kCareerOver) != 0;
  replay.TimeTrial = (flags & kTimeTrial) != 0;
  // Cast before its range has been tested; if score did not fit, the test below refuses the file
  // and replay is dropped.
  replay.FinalScore = static_cast<int32_t>(score);
  int64_t trialTime = -1;
  if (replay.TimeTrial && (!r.Svarint(trialTime) || trialTime < -1 || trialTime > INT32_MAX)) {
    error = "the replay file is damaged (its header does not read)";
    return false;
  }
  replay.TrialHundredths = static_cast<int32_t>(trialTime);
  uint64_t races = 0;
  bool ok = score >= INT32_MIN && score <= INT32_MAX && r.Varint(races) && races <= kMaxReplayRaces;
  for (uint64_t i = 0; ok && i < races; ++i) {
    TReplayRace race;
    // Once ok is false, the && keeps the remaining fields from being read.
    for (int32_t* field : StartFields(race.Start)) ok = ok && r.Int32(*field);
    ok = ok && r.Fixed(race.Start.RandState, 8) && ReadEvents(r, race.Events);
    if (ok) replay.Races.push_back(std::move(race));
  }
  // Bytes left over in the body mean damage too, even if each read went well.
  if (!ok || !r.AtEnd()) {
    error = "the replay file is damaged (its races do not read)";
    return false;
  }
  out = std::move(replay);
  return true;
}

}  // namespace game
