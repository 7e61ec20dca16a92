#pragma once
// The second music component: a list of songs serviced once per frame. The game's list is empty,
// so it never sounds; Service still keeps looping songs going for any list it is given.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class TSongListItem {
 public:
  // Published.
  int Volume = 100;
  int Pan = 0;
  std::string FileName;
  std::string Name;
  bool Loop = false;

  // Run-time: playback position and length in seconds, kept by whatever plays the song.
  double Position = 0;
  double Duration = 0;

  // Shown for the item in lists.
  const std::string& DisplayName() const { return Name; }
};

class TSongListCollection {
 public:
  TSongListItem& Add();
  int Count() const { return static_cast<int>(items_.size()); }
  TSongListItem* Items(int index) const;
  void Clear() { items_.clear(); }

 private:
  std::vector<std::unique_ptr<TSongListItem>> items_;
};

class TOmegaMusic {
 public:
  TSongListCollection Songs;

  // Once per frame while music is enabled: a looping song that has reached its end starts again.
  void Service();
};

}  // namespace engine
