#pragma once
// Screen positions the pictures have to line up with: where the game draws its texts, buttons and
// instruments (800 x 600 screen pixels). The pictures are drawn around these points, and the
// review screens put sample texts on them.

namespace pictures::layout {

struct TPoint {
  int x;
  int y;
};

// ---- race instruments ----
constexpr TPoint kSpeederCorner = {0, 431};  // "speeder" panel, 800 wide, down to the screen's bottom
constexpr int kSpeederHeight = 600 - 431;
constexpr TPoint kPlaceText = {78, 500};     // top-left of "place/count"
constexpr TPoint kClockText = {95, 532};     // centre x, top y
constexpr TPoint kLivesText = {111, 562};    // centre x, top y
constexpr TPoint kScoreText = {735, 569};    // centre x, top y
constexpr TPoint kNeedlePivot = {683, 463};  // speedometer needle turns about this point
constexpr TPoint kHealthBarCorner = {206, 581};
constexpr TPoint kReverseLamp = {660, 579};  // centre
constexpr TPoint kRadarCorner = {746, 100};
constexpr int kRadarMarkerX = 774;
constexpr int kRadarStartY = 335;   // markers start here...
constexpr int kRadarFinishY = 168;  // ...and stop once past here
// The player's truck is drawn centred here; the panel must leave it visible.
constexpr TPoint kPlayerTruck = {396, 460};
// The needle's sweep, degrees clockwise from straight up: rest, full speed, and the stop.
constexpr double kNeedleRest = -135;
constexpr double kNeedleFull = 62;
constexpr double kNeedleStop = 267.92 - 495 + 360;

// ---- start lights ----
constexpr TPoint kLightsCorner = {0, 70};
constexpr TPoint kRedLamp = {-7, 48};
constexpr TPoint kYellowLamp = {-7, 102};
constexpr TPoint kGreenLamp = {-7, 157};

// ---- menu screens ----
constexpr TPoint kPanel = {60, 90};      // most screen panels
constexpr TPoint kHelpPanel = {55, 80};  // help pages and the exit question
constexpr int kPanelWidth = 680;
constexpr int kPanelHeight = 420;
constexpr int kHelpPanelWidth = 690;
constexpr int kHelpPanelHeight = 440;

}  // namespace pictures::layout
