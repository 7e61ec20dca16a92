#pragma once
// The game's sounds: one stereo audio path, the named effects and the three songs.

namespace engine {

class TOmegaSound3D;

// Fills the component's three lists with the game's items (replacing what they held).
void DefineGameSoundLists(TOmegaSound3D& sound);

}  // namespace engine
