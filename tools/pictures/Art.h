#pragma once
// The picture families of the game. Each adds its pictures to the archive books in the order the
// archives list them.

#include "tools/pictures/Picture.h"

namespace pictures {

// Race world: road pieces, walls, ground zones, scenery, start grid and finish line.
void AddRoadPictures(TPictureBook& race);
// Trucks: race trucks and shadows, and the menu's truck pictures.
void AddRaceTruckPictures(TPictureBook& race);
void AddMenuTruckPictures(TPictureBook& menu);
// Coins, aids and hazards on the road.
void AddPickupPictures(TPictureBook& race);
// Instruments: speedometer panel, radar, needle, lamps, start lights, markers.
void AddHudPictures(TPictureBook& race);
// Smoke, explosions, hidden helpers ("arrows", "groundpoint"); the menu copies of the helpers.
void AddEffectPictures(TPictureBook& race);
void AddMenuEffectPictures(TPictureBook& menu);
// Bitmap font (item 0 of the menu archive).
void AddFontPicture(TPictureBook& menu);
// Menu backgrounds, logos, pointer, lights, track pictures, highlight bar.
void AddMenuScenery(TPictureBook& menu);
// Buttons, switches, edit boxes, volume bar and value bar.
void AddMenuWidgets(TPictureBook& menu);
void AddRaceWidgets(TPictureBook& race);
// Screen panels.
void AddMenuPanels(TPictureBook& menu, const TPictureBook& race);
void AddRacePanels(TPictureBook& race);

}  // namespace pictures
