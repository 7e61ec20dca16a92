#include "engine/OmegaGUIList.h"

#include "engine/OmegaGUI.h"

namespace engine {

TOmegaGUIList::TOmegaGUIList(TOmegaGUI& gui) : gui_(&gui) {}

TOmegaGUIList::~TOmegaGUIList() {
  Clear();
}

void TOmegaGUIList::Add(std::unique_ptr<TOmegaGUIComponent> widget) {
  if (widget != nullptr) items_.push_back(std::move(widget));
}

void TOmegaGUIList::HitTest() {
  if (!Enabled || !Visible) return;
  // Handlers may free this very group: keep what the loop needs in locals and find each widget
  // again by its number.
  TOmegaGUI* gui = gui_;
  std::vector<int32_t> ids;
  ids.reserve(items_.size());
  for (const auto& widget : items_) ids.push_back(widget->ID);
  for (int32_t id : ids) {
    TOmegaGUIComponent* widget = gui->Component(id);
    if (widget == nullptr || !widget->Enabled || !widget->Visible) continue;
    const bool inside = widget->Left <= gui->MouseX && gui->MouseX <= widget->Left + widget->Width &&
                        widget->Top <= gui->MouseY && gui->MouseY <= widget->Top + widget->Height;
    if (inside) {
      gui->Hover = id;
      widget->MouseMove();
      if (gui->PreviousState.Hover != id && gui->Component(id) == widget) widget->MouseEnter();
    } else if (gui->PreviousState.Hover == id) {
      widget->MouseLeave();
    }
  }
}

void TOmegaGUIList::Draw() {
  for (const auto& widget : items_) {
    if (widget->Visible) widget->Draw();
  }
}

void TOmegaGUIList::BringToFront() {
  gui_->BringToFront(this);
}

void TOmegaGUIList::Clear() {
  // Destroyed outside Items, so a widget's destructor never sees a half-cleared group.
  std::vector<std::unique_ptr<TOmegaGUIComponent>> doomed = std::move(items_);
  items_.clear();
  doomed.clear();
}

}  // namespace engine
