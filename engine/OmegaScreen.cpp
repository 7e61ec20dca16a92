/*
 * Opens the window through the platform backend, wraps its renderer in a motion layer and sends
 * every quad through that layer. Vertices are first tinted and moved in place, then drawn with the
 * texture and blend state set at that moment, and the end of a scene presents the picture.
 * Registered clients drop their resources before a display change and get them back after it.
 * Window mode, retrace wait and smooth motion together decide whether moving pictures are held, so
 * a change to one of them ends in UpdateHolding.
 */
#include "engine/OmegaScreen.h"

#include "engine/Application.h"
#include "engine/Color.h"
#include "engine/MotionRenderer.h"

#include <algorithm>
#include <clocale>
#include <cmath>

namespace engine {

namespace {
constexpr double kDegreesToRadians = 0.017453292519943295769;
// Must itself be a size that SupportedSize accepts.
constexpr int32_t kFallbackWidth = 800;
constexpr int32_t kFallbackHeight = 600;
// The display's rate when it does not say: the most common one.
constexpr double kAssumedRefreshRate = 60;
constexpr uint32_t kRefreshRates[] = {56,  60,  70,  72,  75,  85,  90,  100,
                                      120, 140, 144, 150, 160, 170, 200, 240};
}  // namespace

bool TOmegaScreen::SupportedSize(int width, int height) {
  static constexpr int kSizes[][2] = {{800, 600}, {640, 400}, {640, 480},  {1024, 768},
                                      {320, 200}, {320, 240}, {1280, 1024}};
  for (const auto& s : kSizes) {
    if (s[0] == width && s[1] == height) return true;
  }
  return false;
}

TOmegaScreen::TOmegaScreen(TApplication* application) : application_(application) {
  // Numbers are written and read with "." whatever the desktop's language.
  std::setlocale(LC_NUMERIC, "C");
}

// The window is not owned, yet it is used here and in Finalize, so it has to outlive the screen.
TOmegaScreen::~TOmegaScreen() {
  if (window_ != nullptr) window_->ShowSystemCursor(true);
  Finalize();
}

// Without a device the choice is only stored; Initialize applies it later.
void TOmegaScreen::SetShowMouseCursor(bool value) {
  showMouseCursor_ = value;
  if (device_ != nullptr && window_ != nullptr) window_->ShowSystemCursor(value);
}

// 75 is kept as 75, while 76 is not in the table and becomes 0.
void TOmegaScreen::SetFrequency(uint32_t value) {
  frequency_ = std::find(std::begin(kRefreshRates), std::end(kRefreshRates), value) != std::end(kRefreshRates)
                   ? value
                   : 0;
}

// Width and Height keep what was asked for. With 1280 x 720, a window gets that size, but full
// screen gets 800 x 600.
void TOmegaScreen::ChooseBackBufferSize() {
  backBufferWidth_ = Width;
  backBufferHeight_ = Height;
  if (fullScreen_ && !SupportedSize(Width, Height)) {
    if (window_ != nullptr) window_->Beep();
    backBufferWidth_ = kFallbackWidth;
    backBufferHeight_ = kFallbackHeight;
  }
}

void TOmegaScreen::ReportNoDevice(const std::string& text) {
  // Nothing can be drawn without a device: the game ends, but that is the game's call.
  if (application_ != nullptr) {
    application_->Report({TErrorTier::Fatal, text, "Error", platform::MessageBoxKind::OkCancel, this});
  } else {
    std::fprintf(stderr, "Error: %s\n", text.c_str());
  }
}

void TOmegaScreen::Initialize() {
  if (window_ == nullptr) {
    ReportNoDevice("Could not initialize the graphics system: no window.");
    return;
  }
  CreateDevice();
  window_->ShowSystemCursor(showMouseCursor_);
  active_ = true;
}

void TOmegaScreen::CreateDevice() {
  ChooseBackBufferSize();
  std::string error;
  platform::WindowSettings settings;
  settings.width = backBufferWidth_;
  settings.height = backBufferHeight_;
  if (application_ != nullptr && !application_->Title.empty()) settings.title = application_->Title;
  platform::Renderer* window = window_->OpenWindow(settings, error);
  if (window == nullptr) {
    ReportNoDevice(error);
    return;
  }
  motion_ = std::make_unique<TMotionRenderer>(*window);
  // Points into motion_, so it is valid only as long as motion_ lives; the two are set and cleared
  // together.
  device_ = motion_.get();
  if (fullScreen_) device_->SetFullScreen(true);
  ApplyPresentInterval();
  active_ = true;
  deviceReady_ = true;
  // Cache and factors must agree, because SetBlendMode skips a mode equal to the cache.
  blendModeCache_ = 0;
  blend_ = BlendForMode(0);
  device_->SetLinearFilter(linearFilter_);
  // Last, so that clients find a device with its mode, filter and blending already set.
  RestoreComponents();
}

bool TOmegaScreen::ResetDevice() {
  if (device_ == nullptr) return false;
  // Clients let go while the old mode still stands and restore only after the new one is in place.
  ReleaseComponents();
  texture_ = 0;
  ChooseBackBufferSize();
  device_->SetFullScreen(fullScreen_);
  ApplyPresentInterval();
  window_->ShowSystemCursor(showMouseCursor_);
  RestoreComponents();
  return true;
}

void TOmegaScreen::ApplyPresentInterval() {
  // A window shows its pictures on the display's retrace, so drawing more often than the display
  // refreshes would only be thrown away; full screen waits only when VSYNC asks for it.
  retraceWait_ = device_->SetVerticalSync(!fullScreen_ || VSYNC);
  UpdateHolding();
}

void TOmegaScreen::ToggleFullScreen() {
  // Keeps BeginScene from opening a scene while the device is being switched.
  deviceReady_ = false;
  fullScreen_ = !fullScreen_;
  ResetDevice();
  active_ = true;
  deviceReady_ = true;
}

// The order matters: holding ends and clients release while the device still exists, then the
// pointer goes before the object behind it. A second call finds no device and only clears the
// flags.
void TOmegaScreen::Finalize() {
  active_ = false;
  deviceReady_ = false;
  if (device_ != nullptr) {
    motion_->SetHolding(false);
    ReleaseComponents();
    device_ = nullptr;  // the window owns the device
    motion_.reset();
  }
}

void TOmegaScreen::SetSmoothMotion(bool on) {
  smoothMotion_ = on;
  UpdateHolding();
}

bool TOmegaScreen::HoldsPictures() const {
  return motion_ != nullptr && motion_->Holding();
}

void TOmegaScreen::UpdateHolding() {
  if (motion_ == nullptr) return;
  // A headless run shows every picture as drawn: its pictures are its results.
  const bool window = window_ != nullptr && !window_->Headless();
  motion_->SetHolding(smoothMotion_ && retraceWait_ && window);
}

void TOmegaScreen::SetQuadMotion(const TQuadMotion* motion) {
  if (!HoldsPictures()) return;
  if (motion == nullptr) {
    motion_->SetMotion(nullptr);
    return;
  }
  // Works on a copy, so the caller's motion stays in the sprite's own pixels. The linear part is
  // filled first because the pivot's transform reads it.
  TQuadMotion onScreen = *motion;
  LinearPart(onScreen.linear);
  TransformPoint(onScreen.linear, onScreen.pivotX, onScreen.pivotY);
  motion_->SetMotion(&onScreen);
}

// Scales first, then rotates. With Rotation 90, ScaleX 2 and ScaleY 1 the result is {0, -1, 2, 0}:
// a point at dx = 10 ends at dy = 20. Without rotation the scales are stored exactly, with no
// rounding from sine and cosine.
void TOmegaScreen::LinearPart(float (&m)[4]) const {
  if (Rotation == 0) {
    m[0] = ScaleX;
    m[1] = m[2] = 0;
    m[3] = ScaleY;
    return;
  }
  const double a = Rotation * kDegreesToRadians;
  const double c = std::cos(a);
  const double s = std::sin(a);
  m[0] = static_cast<float>(ScaleX * c);
  m[1] = static_cast<float>(-ScaleY * s);
  m[2] = static_cast<float>(ScaleX * s);
  m[3] = static_cast<float>(ScaleY * c);
}

void TOmegaScreen::TransformPoint(float& x, float& y) const {
  float m[4];
  LinearPart(m);
  TransformPoint(m, x, y);
}

// The offset is added after scaling, so it counts in final pixels. Unrotated, with CenterX 400,
// OffsetX 10 and ScaleX 2, x = 410 becomes 400 + 10 + 2 * 10 = 430.
void TOmegaScreen::TransformPoint(const float (&m)[4], float& x, float& y) const {
  const double dx = x - CenterX;
  const double dy = y - CenterY;
  x = static_cast<float>(CenterX + OffsetX + m[0] * dx + m[1] * dy);
  y = static_cast<float>(CenterY + OffsetY + m[2] * dx + m[3] * dy);
}

double TOmegaScreen::PacingRate() const {
  if (!HoldsPictures()) return 0;
  const double rate = window_ != nullptr ? window_->DisplayRefreshRate() : 0;
  return rate > 0 ? rate : kAssumedRefreshRate;
}

bool TOmegaScreen::PresentBetweenFrames(float fraction) {
  // HoldsPictures comes first because it also checks that motion_ exists.
  return HoldsPictures() && motion_->ShowHeld(fraction);
}

void TOmegaScreen::Clear(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  if (device_ != nullptr && drawing_) device_->Clear(MakeColor(red, green, blue, alpha));
}

void TOmegaScreen::BeginScene() {
  // Counts even when no scene can open, so the serial still tells frames apart without a device.
  ++sceneSerial_;
  if (device_ != nullptr && active_ && deviceReady_) inScene_ = true;
}

// Without an open scene this does nothing, so a stray call presents no picture.
void TOmegaScreen::EndScene() {
  if (!inScene_) return;
  inScene_ = false;
  if (drawing_) device_->Present();
}

void TOmegaScreen::SetLinearFilter(bool value) {
  linearFilter_ = value;
  if (device_ != nullptr) device_->SetLinearFilter(value);
}

// Each pair is the source factor, then the destination factor. Mode 2 adds the picture weighted by
// its alpha; mode 5 multiplies what is already there by the picture's colour.
platform::BlendState TOmegaScreen::BlendForMode(int32_t mode) {
  using F = platform::BlendFactor;
  switch (mode) {
    case 1:
      return {F::One, F::One};
    case 2:
      return {F::SrcAlpha, F::One};
    case 3:
      return {F::SrcColor, F::InvSrcColor};
    case 4:
      return {F::SrcColor, F::One};
    case 5:
      return {F::Zero, F::SrcColor};
    case 6:
      return {F::Zero, F::SrcAlpha};
    case 7:
      return {F::Zero, F::InvSrcColor};
    case 8:
      return {F::Zero, F::InvSrcAlpha};
    case 9:
      return {F::InvDestColor, F::Zero};
    case 10:
      return {F::SrcColor, F::SrcColor};
    case 11:
      return {F::DestColor, F::DestColor};
    case 12:
      return {F::InvSrcColor, F::InvSrcColor};
    case 13:
      return {F::InvDestColor, F::InvDestColor};
    default:
      return {F::SrcAlpha, F::InvSrcAlpha};
  }
}

void TOmegaScreen::SetBlendMode(int32_t mode) {
  // SetDestBlend bypasses the cache, so asking for the cached mode again does not undo it; its
  // caller has to put the factor back.
  if (mode == blendModeCache_ || mode == -1) return;
  blend_ = BlendForMode(mode);
  blendModeCache_ = mode;
}

// Works in place, so a set of vertices may pass through only once: a second pass would tint and
// move it again.
void TOmegaScreen::SubmitVertices(platform::Vertex* vertices, int count) const {
  const double a = Rotation * kDegreesToRadians;
  const double c = std::cos(a);
  const double s = std::sin(a);
  const uint32_t sa = alpha_, sr = red_, sg = green_, sb = blue_;
  for (int i = 0; i < count; ++i) {
    platform::Vertex& v = vertices[i];
    const uint32_t k = v.color;
    // Dividing by 256 rounds down: 255 under a screen channel of 255 gives 65025 / 256 = 254, and
    // under 128 it gives 127.
    v.color =
        MakeColor(RedOf(k) * sr / 256, GreenOf(k) * sg / 256, BlueOf(k) * sb / 256, AlphaOf(k) * sa / 256);
    const double dx = v.x - CenterX;
    const double dy = v.y - CenterY;
    // The same formula as TransformPoint; the two must change together, or held sprites would turn
    // about a pivot that no longer fits their quads.
    const double x = CenterX + OffsetX + ScaleX * c * dx - ScaleY * s * dy;
    const double y = CenterY + OffsetY + ScaleX * s * dx + ScaleY * c * dy;
    v.x = static_cast<float>(x);
    v.y = static_cast<float>(y);
  }
}

void TOmegaScreen::DrawQuad(const platform::Vertex (&vertices)[4]) {
  if (device_ != nullptr && drawing_) device_->DrawQuad(vertices, texture_, blend_);
}

void TOmegaScreen::SetColor(uint32_t argb) {
  screenColor_ = argb;
  alpha_ = AlphaOf(argb);
  red_ = RedOf(argb);
  green_ = GreenOf(argb);
  blue_ = BlueOf(argb);
}

// screenColor_ and the four channels hold the same colour twice; the single-channel setters call
// this to keep them in step.
void TOmegaScreen::RebuildScreenColor() {
  screenColor_ = MakeColor(red_, green_, blue_, alpha_);
}

void TOmegaScreen::SetRed(uint8_t v) {
  red_ = v;
  RebuildScreenColor();
}
void TOmegaScreen::SetGreen(uint8_t v) {
  green_ = v;
  RebuildScreenColor();
}
void TOmegaScreen::SetBlue(uint8_t v) {
  blue_ = v;
  RebuildScreenColor();
}
void TOmegaScreen::SetAlpha(uint8_t v) {
  alpha_ = v;
  RebuildScreenColor();
}

void TOmegaScreen::AddClient(TScreenClient* client, TScreenClient::Kind kind) {
  // Keeps a client from being listed, and so called, twice. Adding it again moves it to the end
  // with the new kind.
  RemoveClient(client);
  clients_.push_back({client, kind});
}

void TOmegaScreen::RemoveClient(TScreenClient* client) {
  clients_.erase(
      std::remove_if(clients_.begin(), clients_.end(), [&](const Client& c) { return c.client == client; }),
      clients_.end());
}

void TOmegaScreen::RestoreComponents() {
  texture_ = 0;
  // A client may add or remove clients while restoring: walk a copy, phase by phase.
  const std::vector<Client> clients = clients_;
  for (auto kind : {TScreenClient::Kind::ImageList, TScreenClient::Kind::Font, TScreenClient::Kind::Gui}) {
    // A client removed during the walk is still called from the copy, so it must stay alive until
    // the walk ends; one added meanwhile is not called.
    for (const Client& c : clients) {
      if (c.kind == kind) c.client->DeviceRestore();
    }
  }
}

void TOmegaScreen::ReleaseComponents() {
  texture_ = 0;
  const std::vector<Client> clients = clients_;
  // Fonts go before image lists, the reverse of the restore order; GUIs come last both times.
  for (auto kind : {TScreenClient::Kind::Font, TScreenClient::Kind::ImageList, TScreenClient::Kind::Gui}) {
    for (const Client& c : clients) {
      if (c.kind == kind) c.client->DeviceRelease();
    }
  }
}

}  // namespace engine
