#pragma once
// The drawing surface of the main window: creates the graphics device, switches between window and
// full screen, clears, begins and ends each frame's scene, and applies one screen-wide transform and
// colour to every quad drawn through it.

#include "engine/FramePresenter.h"
#include "engine/MotionBlend.h"
#include "platform/Backend.h"
#include "platform/Renderer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class TApplication;
class TMotionRenderer;

enum class TPoolType { plManaged, plDefault };
enum class TRenderMode { rmHardware, rmReference, rmSoftware };

// Components that keep device resources: the screen tells them before a reset and after creation
// or a reset. Image lists are restored first, then fonts, then GUIs.
class TScreenClient {
 public:
  enum class Kind { ImageList, Font, Gui };
  virtual ~TScreenClient() = default;
  virtual void DeviceRestore() = 0;
  virtual void DeviceRelease() = 0;
};

class TOmegaScreen final : public TFramePresenter {
 public:
  // Sizes the back buffer may have in full screen; others fall back to 800 x 600 with a beep.
  static bool SupportedSize(int width, int height);

  explicit TOmegaScreen(TApplication* application);
  ~TOmegaScreen() override;
  TOmegaScreen(const TOmegaScreen&) = delete;
  TOmegaScreen& operator=(const TOmegaScreen&) = delete;

  // The window (here: the platform backend that owns it).
  void SetWindow(platform::Backend* window) { window_ = window; }
  platform::Backend* Window() const { return window_; }

  // Creates the device; a failure is reported fatally (message, "This application will now exit.",
  // exit code 1).
  void Initialize();
  void Finalize();
  bool ResetDevice();
  void ToggleFullScreen();

  void Clear(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
  // Each scene gets the next serial number (sprites tell a scene from the one before by it).
  void BeginScene();
  void EndScene();
  uint64_t SceneSerial() const { return sceneSerial_; }
  // Drawing switched off (a game frame that is not shown): clearing, quads, text and presenting
  // submit nothing to the device, while the frame's code runs as usual.
  bool Drawing() const { return drawing_; }
  void SetDrawing(bool drawing) { drawing_ = drawing; }
  void SetLinearFilter(bool value);
  bool LinearFilter() const { return linearFilter_; }

  // Blend factors of modes 0..13 (anything else is mode 0); -1 or the cached mode changes nothing.
  void SetBlendMode(int32_t mode);
  int32_t BlendModeCache() const { return blendModeCache_; }
  // Sets the destination factor alone, leaving the cache as it is (additive drawing).
  void SetDestBlend(platform::BlendFactor factor) { blend_.dst = factor; }
  platform::BlendState CurrentBlend() const { return blend_; }
  static platform::BlendState BlendForMode(int32_t mode);

  // Stage 0 texture for the next quads.
  void SetTexture(platform::TextureId texture) { texture_ = texture; }
  platform::TextureId Texture() const { return texture_; }

  // Pictures drawn from now on show only between these two columns of the picture (before the
  // screen-wide transform): side-by-side views each keep to their own part of the picture. Equal
  // columns (the default) clip nothing. Text is not clipped.
  void SetClipColumns(float left, float right) {
    clipLeft_ = left;
    clipRight_ = right;
  }
  bool Clipping() const { return clipLeft_ < clipRight_; }
  float ClipLeft() const { return clipLeft_; }
  float ClipRight() const { return clipRight_; }

  // Applies the colour rule (each channel k := k * s div 256 with s the screen colour's channel) and
  // the screen-wide transform to the vertices in place.
  void SubmitVertices(platform::Vertex* vertices, int count) const;
  // Draws four submitted vertices (top-left, top-right, bottom-right, bottom-left) as one quad.
  void DrawQuad(const platform::Vertex (&vertices)[4]);

  void SetColor(uint32_t argb);
  uint32_t ScreenColor() const { return screenColor_; }
  uint8_t Red() const { return red_; }
  uint8_t Green() const { return green_; }
  uint8_t Blue() const { return blue_; }
  uint8_t Alpha() const { return alpha_; }
  void SetRed(uint8_t v);
  void SetGreen(uint8_t v);
  void SetBlue(uint8_t v);
  void SetAlpha(uint8_t v);

  // Smooth motion (on by default): in a window whose pictures wait for the display's retrace,
  // pictures in which sprites move are shown at the display's pace, each with the sprites between
  // the last two game frames. Off, or without a retrace wait, or headless, every picture is shown
  // as drawn when its scene ends.
  void SetSmoothMotion(bool on);
  bool SmoothMotion() const { return smoothMotion_; }
  // Whether pictures that move are held for the frame timer now.
  bool HoldsPictures() const;
  // Whether presents wait for the display's retrace (as the device said when asked).
  bool RetraceWait() const { return retraceWait_; }
  // The motion of the quads drawn next (a sprite's, from the frame before to this one, given in the
  // sprite's own pixels); null ends it. Nothing is kept unless pictures are held.
  void SetQuadMotion(const TQuadMotion* motion);
  // The screen's transform of a point, and its linear part (scale and rotation, row-major).
  void TransformPoint(float& x, float& y) const;
  void LinearPart(float (&m)[4]) const;
  // The same with its linear part given.
  void TransformPoint(const float (&m)[4], float& x, float& y) const;
  // The device in front of the window's (null until Initialize).
  TMotionRenderer* Motion() const { return motion_.get(); }

  // TFramePresenter: the display's refresh rate while pictures are held, else 0.
  double PacingRate() const override;
  bool PresentBetweenFrames(float fraction) override;

  TPoolType Pool = TPoolType::plManaged;
  float ScaleX = 1.0f;
  float ScaleY = 1.0f;
  int32_t CenterX = 0;
  int32_t CenterY = 0;
  int32_t OffsetX = 0;
  int32_t OffsetY = 0;
  float Rotation = 0.0f;
  TRenderMode RenderMode = TRenderMode::rmHardware;
  int32_t Width = 800;
  int32_t Height = 600;
  bool ZBuffer = true;
  // Full screen: presents wait for the display's retrace (a window's always do).
  bool VSYNC = false;
  bool BackBufferAccess = false;
  int32_t BBCount = 0;

  bool ShowMouseCursor() const { return showMouseCursor_; }
  void SetShowMouseCursor(bool value);
  int32_t Bpp() const { return bpp_; }
  // Keeps 32 and turns every other value into 16.
  void SetBpp(int32_t value) { bpp_ = value == 32 ? 32 : 16; }
  uint32_t Frequency() const { return frequency_; }
  // Accepts only the usual refresh rates; anything else is stored as 0 (the default).
  void SetFrequency(uint32_t value);
  bool FullScreen() const { return fullScreen_; }
  void SetFullScreen(bool value) { fullScreen_ = value; }

  // The device: null until Initialize.
  platform::Renderer* Device() const { return device_; }
  bool Active() const { return active_; }
  bool DeviceReady() const { return deviceReady_; }
  bool InScene() const { return inScene_; }
  // Back-buffer size actually in use.
  int32_t BackBufferWidth() const { return backBufferWidth_; }
  int32_t BackBufferHeight() const { return backBufferHeight_; }

  void AddClient(TScreenClient* client, TScreenClient::Kind kind);
  void RemoveClient(TScreenClient* client);

 private:
  void CreateDevice();
  // A fatal report: the window or its device could not be made.
  void ReportNoDevice(const std::string& text);
  void ApplyPresentInterval();
  void ChooseBackBufferSize();
  void RestoreComponents();
  void ReleaseComponents();
  void RebuildScreenColor();
  void UpdateHolding();

  struct Client {
    TScreenClient* client;
    TScreenClient::Kind kind;
  };

  TApplication* application_;
  platform::Backend* window_ = nullptr;
  platform::Renderer* device_ = nullptr;
  std::unique_ptr<TMotionRenderer> motion_;
  bool smoothMotion_ = true;
  bool retraceWait_ = false;
  uint64_t sceneSerial_ = 0;
  std::vector<Client> clients_;
  bool showMouseCursor_ = true;
  int32_t bpp_ = 16;
  uint32_t frequency_ = 0;
  bool fullScreen_ = false;
  bool active_ = false;
  bool deviceReady_ = false;
  bool inScene_ = false;
  bool drawing_ = true;
  bool linearFilter_ = false;
  int32_t blendModeCache_ = 0;
  platform::BlendState blend_;
  platform::TextureId texture_ = 0;
  uint8_t red_ = 255, green_ = 255, blue_ = 255, alpha_ = 255;
  uint32_t screenColor_ = 0xFFFFFFFFu;
  float clipLeft_ = 0;
  float clipRight_ = 0;
  int32_t backBufferWidth_ = 800;
  int32_t backBufferHeight_ = 600;
};

}  // namespace engine
