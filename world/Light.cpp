/*
 * Cycles a light between darkness and full alpha, one alpha step per update, steered by a frame
 * counter and the fade direction.
 */
#include "world/Light.h"

#include "engine/Random.h"
#include "race/Race.h"

namespace game {

namespace {
constexpr int32_t kLightZ = 149;
constexpr int32_t kDarkMin = 200;
constexpr int32_t kDarkSpread = 200;
constexpr int32_t kFullAlpha = 255;
}  // namespace

TLight::TLight(engine::TOmegaSprite* sprites, TRace& race, double x, double y, int32_t kind)
    : TRaceSprite(sprites, race) {
  UseImage(race.MenuImage(kind == 1 ? "light2" : "light1"));
  SetName("light");
  SetPatternIndex(0);
  RotationCenterX = 0;
  RotationCenterY = 0.5f;
  SetAlpha(0);
  LightFrame = 1;
  SetX(static_cast<float>(x));
  SetY(static_cast<float>(y));
  SetZ(kLightZ);
  FadeStep = 1;
  DarkFrames = kDarkMin + engine::Random(kDarkSpread);
  Visible = true;
}

void TLight::Update(float) {
  if (LightFrame > DarkFrames) {
    if (FadeStep > 0) {
      if (Alpha() < kFullAlpha) {
        SetAlpha(Alpha() + 1);
      } else {
        FadeStep = -1;
      }
    } else {
      if (Alpha() > 0) {
        SetAlpha(Alpha() - 1);
      } else {
        FadeStep = 1;
        // The increment below turns this into 1, the constructor's starting value, so later dark
        // phases last as long as the first: with DarkFrames 200, 200 updates pass before the first
        // brightening step.
        LightFrame = 0;
      }
    }
  }
  ++LightFrame;
}

}  // namespace game
