#pragma once
// The truck shared by the player's truck and the opponents: driving figures from the truck
// catalogue, speed and the two angles of a top-down truck (where the body points, where it
// travels), the collision quadrilateral, two ground sensors, shadow, hidden direction arrows and
// the bonus effects. Angles are degrees, -90 pointing up the road; speeds are pixels per frame.
//
// The subclasses run their own Update (the player reads the keys and moves the world, an opponent
// drives itself and moves on the screen); the controls and the common motion step they share are
// here. Where the two kinds of truck differ inside that step, MotionStep takes their rules.

#include "world/Geometry.h"
#include "world/RaceSprite.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace game {

class TArrow;
class TCarTen;
class TGroundPoint;
class TRadarCar;

constexpr int32_t kTouchingSlots = 21;

class TCar : public TRaceSprite {
 public:
  // (x, y) is the truck's centre; angle its heading. The picture comes from the menu image list
  // when useMenuImages is set (trucks shown on menu screens), else from the race image list.
  TCar(engine::TOmegaSprite* sprites, TRace& race, double x, double y, int32_t carType,
       const std::string& name, double angle, bool useMenuImages, int32_t pattern);

  // Who is driving: the player and the opponents move, turn and smoke by slightly different rules.
  enum class TDriverKind : uint8_t { Player, Opponent };

  // Speed := 0, Propulsion := 0, the catalogue's figures, and the fixed driving constants.
  void SetupPhysics();
  // Corners about the rotation centre for the current angle, and the ground sensors' points
  // (front: 40 pixels ahead along the body; centre: the rotation centre).
  void UpdateCorners();

  // Throttle: Propulsion := Acceleration below MaxSpeed; a speed above MaxSpeed is cut back to it.
  // At exactly MaxSpeed the previous Propulsion stays.
  void Accelerate();
  // Brake (and reverse): Propulsion := -BrakeRate above ReverseLimit; a lower speed is raised to it.
  void Brake();
  // Steering turns the body; the travel direction follows at once only when the body has run far
  // ahead of it (more than 70 degrees), partly while the gap lies between 25 and 70 (a skid).
  // Reversing steers the other way round. SteerLeft does nothing from 0 up to 0.2 forward;
  // SteerRight at a standstill turns as in reverse.
  void SteerLeft();
  void SteerRight();
  // Progress := the distance along the road of the nearest checkpoint, plus or minus the distance
  // from it along the road toward the next one (pixels / 10). Ties keep the lower checkpoint.
  void MeasureProgress();
  // The motion step both kinds of truck run each frame, from the speed change to the corners.
  void MotionStep(TDriverKind driver);
  // Moves SpinRate toward 0 by SpinDecay.
  void DecaySpin();

  double CentreX() const { return X() + Width() / 2.0; }
  double CentreY() const { return Y() + Height() / 2.0; }
  // The unit vector from other's centre to this truck's centre ((1, 1) when the centres coincide):
  // the way a contact pushes this truck.
  void AwayFrom(const TCar& other, double& ux, double& uy) const;

  // Contacts between trucks, the same for both kinds but for the driver's rules.
  // Marks in Touching the opponents whose quadrilaterals overlap this truck's (never itself); with
  // a range, only those whose centres lie closer than it are tested.
  void MarkTouchingOpponents(std::optional<double> range);
  // One contact with another truck: this truck is pushed 1.5 to 3 pixels per axis away from it and
  // turns 1.5 degrees by the two courses. The push is stronger along an opponent's heading while it
  // moves: the other truck's for the player, its own for an opponent. The truck the world moves
  // around stays where it is drawn, so the world moves the other way instead; a player's truck
  // loses a little speed.
  // Returns the closing speed of the two.
  double RespondToContact(const TCar& other, TDriverKind driver);

  // What both kinds of truck do last in their update: the ground sensors are cleared for the road
  // pieces to mark again, and the shadow follows the truck.
  void EndFrame();
  // The radar marker climbs with the race distance until it has passed the top of the strip.
  void PlaceRadarMarker();
  // The mean of the four corners.
  TPoint CornerCentre() const;
  // CornerCentre, the farthest corner's distance from it (std::hypot), and the corners' disk for
  // contact tests: every wall asks for them in every frame, so they are kept while the corners stay.
  struct TCornerReach {
    TPoint Centre;
    double Reach = 0;
  };
  const TCornerReach& CornerReach() const;
  const TQuadDisk& CornerDisk() const;

  int32_t Health = 100;  // 0..100
  double Steering = 0;
  double Grip = 0;
  double SkidTurnFactor = 0.5;
  double Braking = 0.011;
  double Speed = 0;  // along MoveAngle; negative when reversing
  double MaxSpeed = 0;
  double ReverseLimit = -2.0;
  double Acceleration = 0;
  double BrakeRate = 0.03;
  double Propulsion = 0;
  double BodyAngle = 0;  // where the body points
  double MoveAngle = 0;  // where the truck travels
  double Drag = 0.003;
  double SkidDrag = 0.008;
  bool Skidding = false;
  TArrow* BodyArrow = nullptr;
  TArrow* MoveArrow = nullptr;
  int32_t SmokeCounter = 0;
  // In cyclic order: the two corners on the picture's top side (0.3 of the height from the pivot),
  // then the two on its bottom side. The picture faces down and is drawn half turned, so on the
  // screen the top side is the truck's tail.
  TQuad Corners{};
  mutable TQuadMemo<TCornerReach> cornerReach_;
  mutable TQuadMemo<TQuadDisk> cornerDisk_;
  std::array<double, 4> CornerRadius{};
  std::array<double, 4> CornerAngle{};
  std::array<bool, kTouchingSlots> Touching{};
  double SpinRate = 0;
  double SpinDecay = 1.0;
  std::array<TGroundPoint*, 2> GroundPoints{};  // front, centre
  double Traction = 0;
  double Progress = 0;
  int32_t Place = 0;
  int32_t FinishCount = 0;
  int32_t CarType = 0;
  bool Racing = true;
  double SmokeRadius = 0;
  double SmokeAngleLeft = 0;
  double SmokeAngleRight = 0;
  bool UseMenuImages = false;
  TCarTen* Shadow = nullptr;
  TRadarCar* RadarMarker = nullptr;
  // The truck the world moves around: it stays where it is drawn, and its motion and the pushes it
  // takes move the world instead. Only a player's truck, and only one at a time.
  bool MovesWorld = false;

  // Effects that last. A spin turns the body about its middle at 10 to 14 degrees a frame, either
  // way, until the rate has decayed below 1 (the motion step ends it). A bonus's speed effect lasts
  // its frames: nitro doubles the limits and sharpens the handling, a slow-down halves the speed and
  // the limits (and the player's grip); each undoes itself when its frames run out. The two never
  // overlap: either ends the other.
  enum class TSpeedEffect : uint8_t { None, Nitro, Slowdown };
  static constexpr int32_t kNitroFrames = 300;
  static constexpr int32_t kMoreNitroFrames = 200;
  static constexpr int32_t kSlowFrames = 400;
  static constexpr int32_t kMoreSlowFrames = 300;
  bool Spinning = false;
  TSpeedEffect SpeedEffect = TSpeedEffect::None;
  int32_t EffectFrames = 0;  // frames the speed effect has left
  bool NitroOn() const { return SpeedEffect == TSpeedEffect::Nitro; }
  bool Slowed() const { return SpeedEffect == TSpeedEffect::Slowdown; }
  void StartSpin();
  void StartNitro();
  void StartSlowdown(TDriverKind driver);
  // The effect's frames left grow by more.
  void ExtendSpeedEffect(int32_t more) { EffectFrames += more; }
  // Ends the speed effect at once, undoing it (the end of a nitro also halves the speed).
  void EndSpeedEffect(TDriverKind driver);

  // The rotation centre as a fraction of the height, while driving and while spinning.
  static constexpr float kDrivingPivotY = 0.3f;
  static constexpr float kSpinPivot = 0.5f;
  // Sets the truck's and its shadow's rotation centre (a spin turns them about their middle).
  void SetPivot(float x, float y);
};

}  // namespace game
