#pragma once
// Instruments of the songs, their samples synthesised here. Tonal samples hold a whole number of
// waveform cycles in their loop, so a held note repeats without a click.

#include "tools/sounds/XmWriter.h"

namespace sounds {

enum class TLeadColour {
  Square,  // hollow, bouncy: the menu tune
  Saw,     // bright and cutting: the race
  Flute,   // soft and breathy: game over
};

TXmInstrument MakeLead(TLeadColour colour);
TXmInstrument MakeBass(bool bright);
TXmInstrument MakePad(bool warm);
TXmInstrument MakePluck();
TXmInstrument MakeKick();
TXmInstrument MakeSnare();
TXmInstrument MakeClosedHat();
TXmInstrument MakeOpenHat();
TXmInstrument MakeCrash();

}  // namespace sounds
