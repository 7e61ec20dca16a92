/*
 * Fills the sound component's three lists from two constant tables, so that a sound is added or
 * changed by editing a row. The lists are emptied first, then the one audio path is added, then
 * the effects, which refer to that path by its index, and last the songs. Running it again
 * therefore replaces the items instead of doubling them.
 */
#include "engine/SoundLists.h"

#include "engine/OmegaSound3D.h"

namespace engine {
namespace {

constexpr int kGamePathChannels = 32;

// Holds only what differs between effects; the settings they share are written in the loop that
// copies the rows.
struct SoundRow {
  const char* name;
  const char* file;
  bool loop;
  int volume;
};

// "check" and "check2" really do play each other's file number.
constexpr SoundRow kSounds[] = {
    {"check", "Sounds/check2.wav", false, 100},
    {"check2", "Sounds/check1.wav", false, 100},
    {"begin", "Sounds/start.wav", false, 95},
    {"finish", "Sounds/finish.wav", false, 90},
    {"svet1", "Sounds/svet1.wav", false, 100},
    {"svet2", "Sounds/svet2.wav", false, 100},
    {"timesup", "Sounds/timesup.wav", false, 100},
    {"sweep", "Sounds/sweep.wav", false, 100},
    {"time", "Sounds/time.wav", false, 100},
    {"exp", "Sounds/exp.wav", false, 100},
    {"coin", "Sounds/coin.wav", false, 100},
    {"nitro", "Sounds/nitro.wav", false, 100},
    {"skid", "Sounds/skid.wav", false, 100},
    {"repair", "Sounds/repair.wav", false, 100},
    {"horn", "Sounds/horn.wav", false, 100},
    {"addtime", "Sounds/addtime.wav", false, 100},
    {"up", "Sounds/up.wav", false, 100},
    {"refuse", "Sounds/refuse.wav", false, 100},  // a typed character the box will not take
    {"s1", "Sounds/s1.wav", true, 100},
    {"s2", "Sounds/s2.wav", true, 100},
};

// Songs need no loop flag or volume here, since each one loops at volume 100.
struct ModRow {
  const char* name;
  const char* file;
};

constexpr ModRow kMods[] = {
    {"menumusic", "Sounds/1.xm"},
    {"gamemusic", "Sounds/2.xm"},
    {"losemusic", "Sounds/3.xm"},
};

}  // namespace

void DefineGameSoundLists(TOmegaSound3D& sound) {
  sound.ModList.Clear();
  sound.SoundList.Clear();
  sound.AudioPathList.Clear();

  TAudioPathListItem& path = sound.AudioPathList.Add();
  path.Name = "path";
  path.AudioPathType = aptStereo;
  path.Pool = false;
  path.Channels = kGamePathChannels;

  for (const SoundRow& row : kSounds) {
    TSoundListItem& item = sound.SoundList.Add();
    item.Name = row.name;
    item.FileName = row.file;
    // The loop flag alone sets s1 and s2 apart from the one-shot effects, as the repeat count is 0
    // for every row.
    item.SetLoop(row.loop);
    item.SetRepeatCount(0);
    item.Volume = row.volume;
    item.Frequency = 0;
    item.Pan = 0;
    // Index 0 is the path added above, the only one after the clear. A path added ahead of it
    // would take over every effect.
    item.AudioPathIndex = 0;
    item.AudioPathPool = appUseIndex;
  }

  for (const ModRow& row : kMods) {
    TModListItem& item = sound.ModList.Add();
    item.Name = row.name;
    item.FileName = row.file;
    item.Loop = true;
    item.RepeatCount = 0;
    item.Volume = 100;
  }
}

}  // namespace engine
