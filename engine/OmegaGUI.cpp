#include "engine/OmegaGUI.h"

#include "engine/Application.h"
#include "engine/OmegaGUIComponent.h"
#include "engine/OmegaGUIList.h"
#include "engine/OmegaImageList.h"
#include "engine/Rounding.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Pointer coordinates are kept to 16 bits, as the old window messages carried them: a position left
// of or above the window (negative) reads as a large one, past every widget.
constexpr uint32_t kPositionMask = 0xFFFF;
constexpr int32_t kWholePicture = -1;
}  // namespace

int32_t TOmegaGUI::Round(double value) {
  return RoundHalfEven(value);
}

TOmegaGUI::TOmegaGUI(TApplication* application) : application_(application) {
  components_.push_back(nullptr);  // entry 0: the GUI itself, never a widget
}

TOmegaGUI::~TOmegaGUI() {
  while (!lists_.empty()) {
    std::unique_ptr<TOmegaGUIList> last = std::move(lists_.back());
    lists_.pop_back();
  }
  if (hookInstalled_) Detach();
  if (screen_ != nullptr) screen_->RemoveClient(this);
}

void TOmegaGUI::SetOmegaScreen(TOmegaScreen* screen) {
  if (screen == screen_) return;
  if (screen_ != nullptr) screen_->RemoveClient(this);
  screen_ = screen;
  if (screen_ != nullptr) screen_->AddClient(this, TScreenClient::Kind::Gui);
}

TOmegaGUIList* TOmegaGUI::NewList(std::string name) {
  auto list = std::make_unique<TOmegaGUIList>(*this);
  list->Name = std::move(name);
  lists_.push_back(std::move(list));
  return lists_.back().get();
}

void TOmegaGUI::FreeList(TOmegaGUIList* list) {
  auto it = std::find_if(lists_.begin(), lists_.end(), [&](const auto& l) { return l.get() == list; });
  if (it == lists_.end()) return;
  // Out of Lists first, then destroyed: widget destructors run while the GUI no longer lists it.
  std::unique_ptr<TOmegaGUIList> doomed = std::move(*it);
  lists_.erase(it);
  doomed.reset();
}

void TOmegaGUI::BringToFront(TOmegaGUIList* list) {
  auto it = std::find_if(lists_.begin(), lists_.end(), [&](const auto& l) { return l.get() == list; });
  if (it == lists_.end()) return;
  std::rotate(it, it + 1, lists_.end());
}

bool TOmegaGUI::HasList(const TOmegaGUIList* list) const {
  return std::any_of(lists_.begin(), lists_.end(), [&](const auto& l) { return l.get() == list; });
}

TOmegaGUIComponent* TOmegaGUI::Component(int32_t id) const {
  if (id <= 0 || id >= ComponentCount()) return nullptr;
  return components_[static_cast<size_t>(id)];
}

int32_t TOmegaGUI::Register(TOmegaGUIComponent* widget) {
  const int32_t id = nextID_++;
  if (static_cast<size_t>(id) >= components_.size()) components_.resize(static_cast<size_t>(id) + 1, nullptr);
  components_[static_cast<size_t>(id)] = widget;
  return id;
}

void TOmegaGUI::Unregister(int32_t id, const TOmegaGUIComponent* widget) {
  if (Component(id) == widget) components_[static_cast<size_t>(id)] = nullptr;
}

void TOmegaGUI::Attach() {
  if (screen_ == nullptr) return;
  if (!hookInstalled_ && application_ != nullptr) {
    // The system timer is already fine-grained here; nothing to request for the 10 ms sampling.
    application_->OnMessage = [this](const platform::Event& event) { return MessageHook(event); };
    hookInstalled_ = true;
  }
  window_ = screen_->Window();
  UpdateScaleFactors();
}

void TOmegaGUI::Detach() {
  if (hookInstalled_ && application_ != nullptr) application_->OnMessage = nullptr;
  hookInstalled_ = false;
}

void TOmegaGUI::UpdateScaleFactors() {
  scaleFactorX_ = 1.0f;
  scaleFactorY_ = 1.0f;
  if (screen_ == nullptr || window_ == nullptr) return;
  int clientWidth = 0, clientHeight = 0;
  window_->ClientSize(clientWidth, clientHeight);
  // A zero client size (a minimised window) would divide by zero: keep 1 then too.
  if (screen_->Width != 0 && clientWidth > 0) {
    scaleFactorX_ = static_cast<float>(screen_->Width) / static_cast<float>(clientWidth);
  }
  if (screen_->Height != 0 && clientHeight > 0) {
    scaleFactorY_ = static_cast<float>(screen_->Height) / static_cast<float>(clientHeight);
  }
}

void TOmegaGUI::SaveState() {
  PreviousState = {MouseX, MouseY, Hover, Pressed, Focus, LeftDown, RightDown, MiddleDown};
}

bool TOmegaGUI::MouseMoveEvent(const platform::Event& event) {
  const uint32_t now = application_ != nullptr ? application_->Backend().Milliseconds() : 0;
  // Unsigned difference: still right when the millisecond clock wraps.
  if (mouseMoveSeen_ && now - lastMouseMoveMs_ < kMouseMoveIntervalMs) return false;
  mouseMoveSeen_ = true;
  lastMouseMoveMs_ = now;
  PointAt(event);
  return true;
}

void TOmegaGUI::PointAt(const platform::Event& event) {
  SaveState();
  const uint32_t x = static_cast<uint32_t>(event.x) & kPositionMask;
  const uint32_t y = static_cast<uint32_t>(event.y) & kPositionMask;
  MouseX = Round(static_cast<double>(x) * static_cast<double>(scaleFactorX_));
  MouseY = Round(static_cast<double>(y) * static_cast<double>(scaleFactorY_));
  Hover = 0;
  UpdateHover();
}

bool TOmegaGUI::MessageHook(const platform::Event& event) {
  // Only the screen's window: before the device exists there is none and nothing is taken.
  if (window_ == nullptr) return false;
  using Type = platform::Event::Type;
  using Button = platform::MouseButton;
  switch (event.type) {
    case Type::MouseMove:
      return MouseMoveEvent(event);
    case Type::MouseDown:
      ++ButtonPresses;
      // A button acts on the widget under the pointer at that moment: moves are sampled, so the
      // last one taken may lie elsewhere (or a key may have moved the highlight meanwhile).
      PointAt(event);
      SaveState();
      switch (event.button) {
        case Button::Left:
          LeftDown = true;
          Pressed = Hover;
          break;
        case Button::Right:
          RightDown = true;
          break;
        case Button::Middle:
          MiddleDown = true;
          break;
      }
      MouseButton(event.button, true, false);
      return true;
    case Type::MouseUp:
      PointAt(event);
      SaveState();
      switch (event.button) {
        case Button::Left:
          LeftDown = false;
          break;
        case Button::Right:
          RightDown = false;
          break;
        case Button::Middle:
          MiddleDown = false;
          break;
      }
      MouseButton(event.button, false, false);
      if (event.button == Button::Left) Pressed = -1;
      return true;
    case Type::MouseDoubleClick:
      // Only the left button's double click is the GUI's; the others go on to the form.
      if (event.button != Button::Left) return false;
      PointAt(event);
      SaveState();
      LeftDown = true;
      MouseButton(Button::Left, true, true);
      return true;
    case Type::Char:
      KeyEvent(true, event.ch);
      return true;
    case Type::KeyDown:
      KeyEvent(false, event.key);
      return false;  // the form still keeps its key flags
    default:
      return false;
  }
}

void TOmegaGUI::UpdateHover() {
  UpdateScaleFactors();
  // Enter and leave handlers may free groups: walk a copy and skip groups that have gone.
  std::vector<TOmegaGUIList*> lists;
  lists.reserve(lists_.size());
  for (const auto& list : lists_) lists.push_back(list.get());
  for (TOmegaGUIList* list : lists) {
    if (HasList(list)) list->HitTest();
  }
}

void TOmegaGUI::MouseButton(platform::MouseButton button, bool down, bool isDouble) {
  if (lists_.empty() || Hover == 0) return;
  TShiftState shift = 0;
  if (LeftDown) shift |= ssLeft;
  if (RightDown) shift |= ssRight;
  if (MiddleDown) shift |= ssMiddle;
  TOmegaGUIComponent* widget = Component(Hover);
  if (widget == nullptr) return;  // no widget yet, or it has been destroyed
  if (isDouble) {
    widget->DblClick();
  } else if (down) {
    if (widget->OnMouseDown) {
      const TGUIMouseEvent handler = widget->OnMouseDown;
      handler(this, button, shift, MouseX, MouseY);
    }
  } else if (button == platform::MouseButton::Left && Pressed == Hover) {
    widget->Click();
  } else if (widget->OnMouseUp) {
    const TGUIMouseEvent handler = widget->OnMouseUp;
    handler(this, button, shift, MouseX, MouseY);
  }
}

void TOmegaGUI::KeyEvent(bool isChar, int32_t key) {
  if (Focus < 1) return;
  TOmegaGUIComponent* widget = Component(Focus);
  if (widget == nullptr || !widget->List->Enabled) return;
  widget->KeyPress(isChar, key, 0);
}

void TOmegaGUI::Draw() {
  if (Background != nullptr) Background->Draw(0, 0, kWholePicture);
  for (const auto& list : lists_) {
    if (list->Visible) list->Draw();
  }
}

}  // namespace engine
