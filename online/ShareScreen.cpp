#include "online/ShareScreen.h"

#include "engine/OmegaFont.h"
#include "engine/OmegaImageList.h"
#include "engine/Picture.h"
#include "online/GoToLink.h"
#include "platform/FileIo.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string_view>

namespace online {

namespace {

constexpr char kCountdownFontName[] = "Verdana";
// A derived countdown size is this share of the exit button's height.
constexpr double kCountdownHeightShare = 0.6;
// Far beyond any real configuration (a few hundred bytes per button); a larger file is refused like
// a damaged one.
constexpr size_t kMaxConfigBytes = 64 * 1024;

// Game-side rounding: to nearest, ties to even (the default floating-point mode).
int32_t RoundToEven(double value) {
  return static_cast<int32_t>(std::nearbyint(value));
}

// The line reader of the configuration: every read after the first error fails too, so one fault
// anywhere makes the whole screen invalid.
class TConfigReader {
 public:
  TConfigReader(const std::string& text, bool& hasContent) : hasContent_(hasContent) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines_.push_back(std::move(line));
    }
  }

  // k integers separated by exactly one space; text after the last one needed is ignored.
  template <size_t N>
  void Numbers(int32_t (&values)[N]) {
    if (!hasContent_ || next_ >= lines_.size()) {
      hasContent_ = false;
      return;
    }
    const std::string_view line = WithoutLeadingSpaces(lines_[next_++]);
    if (line.empty()) {
      hasContent_ = false;
      return;
    }
    size_t pos = 0;
    for (int32_t& value : values) {
      // Each token runs to the next single space, so two spaces in a row give an empty token.
      const std::string_view rest = pos < line.size() ? line.substr(pos) : std::string_view();
      const size_t space = rest.find(' ');
      const std::string_view token = rest.substr(0, space);
      pos += (space == std::string_view::npos ? rest.size() : space) + 1;
      if (!ToInteger(token, value)) {
        value = 0;
        hasContent_ = false;
      }
    }
  }

  int32_t Number() {
    int32_t value[1] = {0};
    Numbers(value);
    return value[0];
  }

  std::string Text() {
    if (!hasContent_ || next_ >= lines_.size()) {
      hasContent_ = false;
      return {};
    }
    return std::string(WithoutLeadingSpaces(lines_[next_++]));
  }

  // A text naming a file that must exist.
  std::string FileName() {
    std::string name = Text();
    std::error_code ec;
    if (name.empty() || !std::filesystem::is_regular_file(name, ec)) hasContent_ = false;
    return name;
  }

 private:
  static std::string_view WithoutLeadingSpaces(std::string_view line) {
    const size_t first = line.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : line.substr(first);
  }

  // A decimal integer with an optional sign, nothing else.
  static bool ToInteger(std::string_view token, int32_t& value) {
    if (!token.empty() && token[0] == '+') {
      token.remove_prefix(1);
      if (token.empty() || token[0] == '-') return false;
    }
    if (token.empty()) return false;
    const char* end = token.data() + token.size();
    const auto [ptr, ec] = std::from_chars(token.data(), end, value, 10);
    return ec == std::errc() && ptr == end;
  }

  bool& hasContent_;
  std::vector<std::string> lines_;
  size_t next_ = 0;
};

}  // namespace

TShareScreen::TShareScreen(engine::TOmegaImageList* shareList, engine::TOmegaFont* countdownFont)
    : shareList_(shareList), countdownFont_(countdownFont) {}

int32_t TShareScreen::AddPicture(const std::string& fileName) {
  if (!HasContent) return -1;
  // A picture that exists but cannot be read spoils the screen like a missing one.
  engine::TPicture picture;
  if (!picture.LoadFromFile(fileName) || !picture.HasGraphic()) {
    HasContent = false;
    return -1;
  }
  if (shareList_ == nullptr) return pictureCount_++;
  engine::TImageListCollection& items = shareList_->ImageList();
  engine::TImageListItem* item = items.Add();
  item->Name = fileName;
  item->SetPicture(picture);  // tiles the size of the whole picture
  item->Transparent = false;
  shareList_->BuildAll();
  return items.Count() - 1;
}

bool TShareScreen::LoadConfig(const std::string& fileName) {
  std::string text;
  if (platform::ReadFileBounded(fileName, kMaxConfigBytes, text) != platform::ReadStatus::Read) {
    HasContent = false;
    return true;
  }
  HasContent = true;
  TConfigReader reader(text, HasContent);
  ButtonCount = reader.Number();
  BackgroundFile = reader.FileName();

  for (int32_t i = 1; i <= ButtonCount && HasContent; ++i) {
    const bool exitButton = i == ButtonCount;
    TButton b;
    int32_t hover[4] = {0, 0, 0, 0};
    int32_t hot[4] = {0, 0, 0, 0};
    reader.Numbers(hover);
    reader.Numbers(hot);
    b.HoverX = hover[0];
    b.HoverY = hover[1];
    b.HoverSpare[0] = hover[2];
    b.HoverSpare[1] = hover[3];
    b.HotX = hot[0];
    b.HotY = hot[1];
    b.HotWidth = hot[2];
    b.HotHeight = hot[3];
    if (exitButton) {
      int32_t idle[4] = {0, 0, 0, 0};
      reader.Numbers(idle);
      b.IdleX = idle[0];
      b.IdleY = idle[1];
      b.IdleSpare[0] = idle[2];
      b.IdleSpare[1] = idle[3];
      b.NormalFile = reader.FileName();
      b.HoverFile = reader.FileName();
      b.IdleFile = reader.FileName();
      b.Target = kExitTarget;
    } else {
      b.NormalFile = reader.FileName();
      b.HoverFile = reader.FileName();
      // A missing target only takes its own button away; the rest of the screen still shows.
      b.Target = reader.Text();
      if (b.Target.empty()) HasContent = false;
      b.Available = LinkAvailable(b.Target);
      b.IdleX = b.HotX;
      b.IdleY = b.HotY;
      b.IdleSpare[0] = b.HotWidth;
      b.IdleSpare[1] = b.HotHeight;
      b.IdleFile = b.NormalFile;
    }
    if (!HasContent) break;
    b.HoverImage = AddPicture(b.HoverFile);
    b.NormalImage = AddPicture(b.NormalFile);
    b.IdleImage = AddPicture(b.IdleFile);
    if (!HasContent) break;
    b.Active = !b.IsExit();
    Buttons.push_back(std::move(b));
  }

  int32_t centre[2] = {0, 0};
  reader.Numbers(centre);
  CountdownX = centre[0];
  CountdownY = centre[1];
  // A first number below 1 counts as 1: the exit button is live at once instead of never.
  const int64_t start = std::max<int64_t>(reader.Number(), 1);
  HoldFrames = static_cast<int32_t>(
      std::min<int64_t>((start - 1) * kCountdownStepFrames, std::numeric_limits<int32_t>::max()));
  reader.Numbers(CountdownColor);
  FixedFontSize = reader.Text() == "TRUE";
  if (FixedFontSize) FontSize = reader.Number();

  if (HasContent) BackgroundIndex = AddPicture(BackgroundFile);
  SetUpCountdownFont();
  return true;
}

void TShareScreen::SetUpCountdownFont() {
  if (countdownFont_ == nullptr) return;
  // The colour line reads red, green, blue after a "TRUE" line, and red, blue, green without one:
  // files written for this screen rely on both orders.
  const auto setColour = [this](int green, int blue) {
    countdownFont_->Red = static_cast<uint8_t>(CountdownColor[0]);
    countdownFont_->Green = static_cast<uint8_t>(CountdownColor[green]);
    countdownFont_->Blue = static_cast<uint8_t>(CountdownColor[blue]);
  };
  if (FixedFontSize) {
    countdownFont_->SetFont(kCountdownFontName, FontSize, 0);
    setColour(1, 2);
    return;
  }
  for (const TButton& b : Buttons) {
    if (!b.IsExit()) continue;
    countdownFont_->SetFont(kCountdownFontName, RoundToEven(kCountdownHeightShare * b.HotHeight), 0);
    setColour(2, 1);
  }
}

void TShareScreen::UpdateHover(int32_t x, int32_t y) {
  for (TButton& b : Buttons) {
    b.Hover =
        b.Available && b.HotX <= x && x <= b.HotX + b.HotWidth && b.HotY <= y && y <= b.HotY + b.HotHeight;
  }
}

void TShareScreen::MoveHighlight(int step) {
  std::vector<size_t> live;
  for (size_t i = 0; i < Buttons.size(); ++i) {
    if (Buttons[i].Available && Buttons[i].Active) live.push_back(i);
  }
  if (live.empty()) return;
  int current = -1;
  for (size_t k = 0; k < live.size(); ++k) {
    if (Buttons[live[k]].Hover) current = static_cast<int>(k);
  }
  const int count = static_cast<int>(live.size());
  const int next = current < 0 ? (step > 0 ? 0 : count - 1) : ((current + step) % count + count) % count;
  for (TButton& b : Buttons) b.Hover = false;
  Buttons[live[static_cast<size_t>(next)]].Hover = true;
}

void TShareScreen::PressHighlighted() {
  for (TButton& b : Buttons) {
    if (b.Hover && b.Available && b.Active) {
      Activate(b);
      return;
    }
  }
  for (TButton& b : Buttons) {
    if (b.IsExit()) {
      Activate(b);
      return;
    }
  }
}

void TShareScreen::AdvanceCountdown() {
  if (HoldFrames > 0) --HoldFrames;
}

int32_t TShareScreen::CountdownNumber() const {
  if (HoldFrames <= 0) return 0;
  return ((HoldFrames / 10) + 1) / 10 + 1;
}

void TShareScreen::DrawPicture(int32_t index, int32_t x, int32_t y) {
  if (shareList_ == nullptr || index < 0 || index >= shareList_->ImageList().Count()) return;
  shareList_->ImageList().Items(index)->Draw(x, y, 0);
}

void TShareScreen::DrawCountdown() {
  if (countdownFont_ == nullptr) return;
  const std::string number = std::to_string(CountdownNumber());
  const int32_t left = RoundToEven(CountdownX - countdownFont_->TextWidth(number) / 2.0);
  const int32_t top = RoundToEven(CountdownY - countdownFont_->TextHeight(number) / 2.0);
  countdownFont_->TextOut(left, top, number);
}

void TShareScreen::DrawScreen() {
  DrawPicture(BackgroundIndex, 0, 0);
  for (const TButton& b : Buttons) {
    if (!b.Available) continue;
    if (!b.Active) {
      DrawPicture(b.IdleImage, b.IdleX, b.IdleY);
    } else if (b.Hover) {
      DrawPicture(b.HoverImage, b.HoverX, b.HoverY);
    } else {
      DrawPicture(b.NormalImage, b.HotX, b.HotY);
    }
  }
  if (HoldFrames == 0) {
    for (TButton& b : Buttons) {
      if (b.IsExit()) b.Active = true;
    }
  } else if (HoldFrames > 0) {
    DrawCountdown();
  }
}

void TShareScreen::Activate(TButton& button) {
  if (button.IsExit()) {
    if (OnClose) OnClose();
  } else {
    OpenLink(button.Target);
  }
}

void TShareScreen::ActivateHovered() {
  for (TButton& b : Buttons) {
    if (b.Hover && b.Available) Activate(b);
  }
}

}  // namespace online
