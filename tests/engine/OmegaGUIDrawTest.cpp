// What the widgets draw: the picture of each visual state, captions, edit text and caret, bar fills
// and scroll-bar knobs, as quads recorded by the headless renderer.

#include "tests/engine/GuiFixture.h"

#include "engine/Color.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace gui_fixture;
using platform::RecordedQuad;

// Glyph tiles of 9 x 14 pixels, 16 to a row.
constexpr int kGlyphW = 9;
constexpr int kGlyphH = 14;
// Button picture: three 32 x 32 tiles side by side, in a 128 x 32 texture.
constexpr int kTile = 32;
constexpr float kTileU = 0.25f;

class GuiDrawTest : public GuiTest {
 protected:
  GuiDrawTest() {
    list.SetOmegaScreen(&screen);
    button = AddPicture("button", 3 * kTile, kTile, kTile, kTile);
    back = AddPicture("back", 168, 28, 0, 0);
    knob = AddPicture("knob", 56, 28, 28, 28);
    glyphs = AddPicture("glyphs", 16 * kGlyphW, 8 * kGlyphH, kGlyphW, kGlyphH);
    fill = AddPicture("fill", 200, 100, 0, 0);
    font.SetOmegaScreen(&screen);
    font.SetOmegaImageList(&list);
    font.SetOmegaImageIndex(3);  // glyphs
    // Builds the textures and restores the font, as after the device's creation.
    screen.ResetDevice();
  }

  engine::TImageListItem* AddPicture(const std::string& name, int width, int height, int tileW, int tileH) {
    engine::TImageListItem* item = list.ImageList().Add();
    item->Name = name;
    platform::Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height, engine::OpaqueWhite);
    engine::TPicture picture;
    picture.SetGraphic(image);
    item->SetPicture(picture);
    item->SetTileWidth(tileW);
    item->SetTileHeight(tileH);
    return item;
  }

  // A widget as the game's button recipe makes it: no caption, tile 0 normal, tile 1 under the mouse.
  TOmegaButton* RecipeButton(int left, int top) {
    TOmegaButton* b = Make<TOmegaButton>(left, top, button->TileWidth(), button->TileHeight());
    b->Caption.clear();
    b->Name = "0";
    b->TextColor = engine::OpaqueBlack;
    b->SetStateImage(0, button);
    b->SetStatePattern(0, 0);
    b->SetStateImage(1, button);
    b->SetStatePattern(1, 1);
    return b;
  }

  // Quads of one call of draw.
  std::vector<RecordedQuad> Recorded(const std::function<void()>& draw) {
    backend.Recorder()->Clear(0);
    draw();
    return backend.Recorder()->CurrentFrame();
  }
  std::vector<RecordedQuad> DrawGui() {
    return Recorded([this] { gui.Draw(); });
  }
  std::vector<RecordedQuad> Of(const std::vector<RecordedQuad>& quads, const engine::TImageListItem* item) {
    std::vector<RecordedQuad> out;
    for (const auto& q : quads) {
      if (q.texture == item->Texture()) out.push_back(q);
    }
    return out;
  }
  static std::vector<float> Lefts(const std::vector<RecordedQuad>& quads) {
    std::vector<float> lefts;
    for (const auto& q : quads) lefts.push_back(q.corners[0].x);
    return lefts;
  }
  static void ExpectSameCorners(const std::vector<RecordedQuad>& actual,
                                const std::vector<RecordedQuad>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
      for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(actual[i].corners[c].x, expected[i].corners[c].x, 1e-3)
            << "quad " << i << " corner " << c;
        EXPECT_NEAR(actual[i].corners[c].y, expected[i].corners[c].y, 1e-3)
            << "quad " << i << " corner " << c;
      }
    }
  }

  engine::TImageListItem* button = nullptr;
  engine::TImageListItem* back = nullptr;
  engine::TImageListItem* knob = nullptr;
  engine::TImageListItem* glyphs = nullptr;
  engine::TImageListItem* fill = nullptr;  // 256 x 128 texture
};

TEST_F(GuiDrawTest, EachStateDrawsItsPictureAndStatesWithoutOneDrawTheNormalPicture) {
  TOmegaButton* b = RecipeButton(100, 50);
  const struct {
    bool hover, leftDown, pressedPicture;
    int tile;
  } cases[] = {
      {false, false, false, 0}, {true, false, false, 1}, {true, true, false, 0},
      {true, true, true, 2},    {false, true, true, 0},
  };
  for (const auto& c : cases) {
    b->SetStateImage(2, c.pressedPicture ? button : nullptr);
    b->SetStatePattern(2, 2);
    gui.Hover = c.hover ? b->ID : 0;
    gui.LeftDown = c.leftDown;
    const auto quads = DrawGui();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].corners[0].u, c.tile * kTileU) << c.hover << c.leftDown << c.pressedPicture;
    EXPECT_EQ(quads[0].texture, button->Texture());
  }
  // Stretched over the rectangle, left and top half a pixel out.
  b->Width = 64;
  const auto quads = DrawGui();
  EXPECT_FLOAT_EQ(quads[0].corners[0].x, 99.5f);
  EXPECT_FLOAT_EQ(quads[0].corners[0].y, 49.5f);
  EXPECT_FLOAT_EQ(quads[0].corners[2].x, 164.0f);
  EXPECT_FLOAT_EQ(quads[0].corners[2].y, 82.0f);
}

TEST_F(GuiDrawTest, PressingThroughTheHookShowsTheNormalPicture) {
  TOmegaButton* b = RecipeButton(100, 50);
  MoveTo(110, 60);
  EXPECT_FLOAT_EQ(DrawGui()[0].corners[0].u, kTileU);
  Turn({Down(110, 60)});
  EXPECT_FLOAT_EQ(DrawGui()[0].corners[0].u, 0.0f);
  Turn({Up(110, 60)});
  EXPECT_FLOAT_EQ(DrawGui()[0].corners[0].u, kTileU);
  // Unavailable buttons are hidden and disabled: not drawn.
  b->Visible = false;
  b->Enabled = false;
  EXPECT_TRUE(DrawGui().empty());
}

TEST_F(GuiDrawTest, GroupsDrawInListOrderOverTheBackground) {
  gui.Background = back;
  RecipeButton(10, 10);
  TOmegaButton* hidden = RecipeButton(50, 10);
  hidden->Visible = false;
  TOmegaGUIList* other = gui.NewList();
  TOmegaButton* inOther = other->Create<TOmegaButton>();
  inOther->Caption.clear();
  inOther->Left = 90;
  inOther->SetStateImage(0, button);
  auto quads = DrawGui();
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_EQ(quads[0].texture, back->Texture());  // the whole background picture at 0,0
  EXPECT_FLOAT_EQ(quads[0].corners[2].x, 168.0f);
  EXPECT_EQ(Lefts({quads[1], quads[2]}), (std::vector<float>{9.5f, 89.5f}));
  page->BringToFront();
  quads = DrawGui();
  EXPECT_EQ(Lefts({quads[1], quads[2]}), (std::vector<float>{89.5f, 9.5f}));
  other->Visible = false;
  EXPECT_EQ(DrawGui().size(), 2u);
}

TEST_F(GuiDrawTest, AnimatedPictureStepsOncePerDraw) {
  TOmegaButton* b = RecipeButton(0, 0);
  b->States[0].Animated = true;
  b->States[0].PatternCount = 2;
  std::vector<float> us;
  for (int i = 0; i < 4; ++i) us.push_back(DrawGui()[0].corners[0].u);
  EXPECT_EQ(us, (std::vector<float>{0, kTileU, 2 * kTileU, 0}));
}

TEST_F(GuiDrawTest, CaptionIsCentredWithTheTextScale) {
  TOmegaButton* b = Make<TOmegaButton>(100, 50, 64, 32);
  b->SetStateImage(0, button);
  b->Caption = "12";
  b->TextColor = engine::OpaqueBlack;
  const struct {
    bool centre;
    int offsetX, offsetY;
    float scale;
    float x, y;  // top-left of the first glyph
    float next;  // left of the second glyph
  } cases[] = {
      // x = 100 + 64 div 2 - 18 div 2, y = 50 + 32 div 2 - 14 div 2
      {true, 0, 0, 1, 123, 59, 132},
      {false, 0, 0, 1, 116, 59, 125},  // a quarter of the width in
      {true, 3, -2, 1, 126, 57, 135},
      {true, 0, 0, 2, 114, 52, 132},  // 132 - 36 div 2, 66 - 28 div 2
  };
  for (const auto& c : cases) {
    b->CenterCaption = c.centre;
    b->CaptionOffsetX = c.offsetX;
    b->CaptionOffsetY = c.offsetY;
    b->TextScaleX = b->TextScaleY = c.scale;
    const auto text = Of(DrawGui(), glyphs);
    ASSERT_EQ(text.size(), 2u);
    EXPECT_FLOAT_EQ(text[0].corners[0].x, c.x) << c.centre << c.offsetX << c.scale;
    EXPECT_FLOAT_EQ(text[0].corners[0].y, c.y) << c.centre << c.offsetX << c.scale;
    EXPECT_FLOAT_EQ(text[1].corners[0].x, c.next) << c.centre << c.offsetX << c.scale;
    // The text colour reaches the glyphs (through the screen's colour rule).
    EXPECT_EQ(text[0].corners[0].color, 0xFE000000u);
  }
  // The state-3 overlay, only with ShowOverlay: tile-sized at the widget's corner.
  b->SetStateImage(3, knob);
  b->SetStatePattern(3, 1);
  EXPECT_TRUE(Of(DrawGui(), knob).empty());
  b->ShowOverlay = true;
  const auto overlay = Of(DrawGui(), knob);
  ASSERT_EQ(overlay.size(), 1u);
  EXPECT_FLOAT_EQ(overlay[0].corners[0].x, 99.5f);
  EXPECT_FLOAT_EQ(overlay[0].corners[2].x, 128.0f);
  EXPECT_FLOAT_EQ(overlay[0].corners[0].u, 0.4375f);  // tile 1 of the 64-texel-wide knob texture
}

TEST_F(GuiDrawTest, EditTextAndCaret) {
  TOmegaEdit* e = Make<TOmegaEdit>(10, 100, 200, 30);
  e->SetStateImage(0, back);
  e->SetStateImage(3, knob);
  e->TextOffsetX = 3;
  e->Text = "12";
  // Text line: x = 10 + 3, y = 100 + 30 div 2 - 14 div 2.
  auto text = Of(DrawGui(), glyphs);
  EXPECT_EQ(Lefts(text), (std::vector<float>{13, 22}));
  EXPECT_FLOAT_EQ(text[0].corners[0].y, 108.0f);
  EXPECT_TRUE(Of(DrawGui(), knob).empty());  // the overlay waits for the focus

  e->Focus();
  const struct {
    int caret;
    float caretX;
  } cases[] = {{1, 22}, {2, 31}, {3, 31}, {0, 14}};  // an empty string measures 1 pixel
  for (const auto& c : cases) {
    e->Caret = c.caret;
    const auto quads = DrawGui();
    text = Of(quads, glyphs);
    ASSERT_EQ(text.size(), 3u);
    EXPECT_FLOAT_EQ(text[2].corners[0].x, c.caretX) << c.caret;
    EXPECT_FLOAT_EQ(text[2].corners[0].y, 108.0f);
    EXPECT_EQ(Of(quads, knob).size(), 1u);
  }
  // The game blinks the caret by emptying its string.
  e->CaretText.clear();
  EXPECT_EQ(Of(DrawGui(), glyphs).size(), 2u);
}

TEST_F(GuiDrawTest, TurnedEditText) {
  TOmegaEdit* e = Make<TOmegaEdit>(10, 100, 200, 30);
  e->SetStateImage(0, back);
  e->TextOffsetX = 3;
  e->Text = "12";
  e->Caret = 2;
  e->Focus();
  const uint32_t white = engine::OpaqueWhite;

  // Characters turned one by one, each at k times its own width.
  e->TextRotation = 30;
  auto expected = Recorded([&] {
    font.TextOutEx(13, 108, 30, 1, 1, white, "1", 0);
    font.TextOutEx(22, 108, 30, 1, 1, white, "2", 0);
    font.TextOutEx(31, 108, 30, 1, 1, white, "_", 0);
  });
  ExpectSameCorners(Of(DrawGui(), glyphs), expected);

  // The whole line turned with the picture, about the middle of the box; the caret follows the
  // line: 18 pixels along 90 degrees is straight down.
  e->TextRotation = 0;
  e->Angle = 90;
  expected = Recorded([&] {
    font.CenterX = 100;
    font.CenterY = 15;
    font.TextOutEx(13, 108, 90, 1, 1, white, "12", 0);
    font.TextOutEx(13, 100 + 15 + 18 - 7, 90, 1, 1, white, "_", 0);
    font.CenterX = font.CenterY = 0;
  });
  ExpectSameCorners(Of(DrawGui(), glyphs), expected);
  EXPECT_EQ(font.CenterX, 0.0f);  // put back for other text
}

TEST_F(GuiDrawTest, ScrollBarKnobSitsOnItsStep) {
  // The options screen's level bar: 168 x 28, steps of 28.
  TOmegaScrollBar* bar = Make<TOmegaScrollBar>(482, 323, 168, 28);
  bar->Max = 5;
  bar->SetStateImage(0, back);
  bar->SetStateImage(1, button);  // never shown: the bar has no mouse-over look
  bar->SetStateImage(3, knob);
  bar->SetStatePattern(3, 1);  // not used for the knob
  bar->Position = 3;
  MoveTo(500, 330);
  const auto quads = DrawGui();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[0].texture, back->Texture());
  EXPECT_FLOAT_EQ(quads[0].corners[2].x, 650.0f);
  // Texels (0, 0, 28, 28) of the knob at 482 + 3 * 28.
  EXPECT_EQ(quads[1].texture, knob->Texture());
  EXPECT_FLOAT_EQ(quads[1].corners[0].x, 565.5f);
  EXPECT_FLOAT_EQ(quads[1].corners[0].y, 322.5f);
  EXPECT_FLOAT_EQ(quads[1].corners[2].x, 594.0f);
  EXPECT_FLOAT_EQ(quads[1].corners[2].y, 351.0f);
  EXPECT_FLOAT_EQ(quads[1].corners[0].u, 0.0f);
  EXPECT_FLOAT_EQ(quads[1].corners[2].u, 28.0f / 64);

  // Vertical: counted up from the bottom.
  bar->Vertical = true;
  bar->Width = 28;
  bar->Height = 168;
  const auto vertical = Of(DrawGui(), knob);
  ASSERT_EQ(vertical.size(), 1u);
  EXPECT_FLOAT_EQ(vertical[0].corners[0].x, 481.5f);
  EXPECT_FLOAT_EQ(vertical[0].corners[0].y, 323 + 168 - 4 * 28 - 0.5f);
}

TEST_F(GuiDrawTest, BarFillsUpToItsPositionAndShowsTheValue) {
  TOmegaBar* bar = Make<TOmegaBar>(10, 10, 200, 20);
  bar->SetStateImage(0, back);
  bar->SetStateImage(3, fill);
  bar->Position = 50;
  auto quads = Of(DrawGui(), fill);
  ASSERT_EQ(quads.size(), 1u);
  // Texels (0, 0, 100, 20) at the bar's corner.
  EXPECT_FLOAT_EQ(quads[0].corners[0].x, 9.5f);
  EXPECT_FLOAT_EQ(quads[0].corners[2].x, 110.0f);
  EXPECT_FLOAT_EQ(quads[0].corners[2].y, 30.0f);
  EXPECT_FLOAT_EQ(quads[0].corners[2].u, 100.0f / 256);
  // "50" centred as if three digits wide: 10 + (200 - 27) div 2; 10 + 10 - 7.
  auto text = Of(DrawGui(), glyphs);
  EXPECT_EQ(Lefts(text), (std::vector<float>{96, 105}));
  EXPECT_FLOAT_EQ(text[0].corners[0].y, 13.0f);

  bar->Vertical = true;
  bar->Width = 20;
  bar->Height = 100;
  bar->Position = 25;
  quads = Of(DrawGui(), fill);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_FLOAT_EQ(quads[0].corners[0].y, 84.5f);  // the bottom quarter: 10 + 75
  EXPECT_FLOAT_EQ(quads[0].corners[0].v, 75.0f / 128);

  bar->Position = 0;
  EXPECT_EQ(DrawGui().size(), 1u);
}

}  // namespace
