#pragma once
// A group of widgets: one menu page. Made by TOmegaGUI::NewList and freed by TOmegaGUI::FreeList;
// it owns its widgets, which are made with Create<Widget>() and live until the group is cleared or
// freed.

#include "engine/OmegaGUIComponent.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class TOmegaGUI;

class TOmegaGUIList {
 public:
  // Use TOmegaGUI::NewList, which appends the group to the GUI's Lists.
  explicit TOmegaGUIList(TOmegaGUI& gui);
  // Destroys the widgets.
  virtual ~TOmegaGUIList();
  TOmegaGUIList(const TOmegaGUIList&) = delete;
  TOmegaGUIList& operator=(const TOmegaGUIList&) = delete;

  // A new widget of kind W (TOmegaButton, TOmegaEdit, TOmegaBar, TOmegaScrollBar) at the end of the
  // group, with the next widget number and the defaults of its kind.
  template <typename W>
  W* Create() {
    auto widget = std::make_unique<W>(*this);
    W* raw = widget.get();
    Add(std::move(widget));
    return raw;
  }

  // Hover test of the GUI's mouse position against the group's widgets, in creation order: the
  // last widget containing the point becomes Hover. Only when the group is Enabled and Visible.
  virtual void HitTest();
  // Takes a widget made for this group into Items.
  virtual void Add(std::unique_ptr<TOmegaGUIComponent> widget);
  // Draws the Visible widgets in creation order.
  virtual void Draw();

  // Moves the group to the end of the GUI's Lists (drawn last, hit last).
  void BringToFront();
  // Destroys all widgets of the group.
  void Clear();

  TOmegaGUI* GUI() const { return gui_; }
  // Widgets in creation order.
  const std::vector<std::unique_ptr<TOmegaGUIComponent>>& Items() const { return items_; }

  // Free label (the game names its pages "GUI2").
  std::string Name;
  // A disabled group takes no hover and its widgets get no keys; an invisible one is neither drawn
  // nor hit.
  bool Enabled = true;
  bool Visible = true;

 private:
  TOmegaGUI* gui_;
  std::vector<std::unique_ptr<TOmegaGUIComponent>> items_;
};

}  // namespace engine
