/*
 * Stocks two image lists with single-colour pictures made in memory and wires a race to them and
 * to a sprite manager. Two tables give each picture's name, tile size, tile count and colour, and
 * AddPicture turns a row into a list item. A test that needs a further picture can call AddPicture
 * itself on either list.
 */
#include "tests/support/RaceFixture.h"

#include "engine/Picture.h"

namespace test_support {

namespace {

// Width and height are those of one tile; the picture made from the row is width * tiles across.
struct PictureRow {
  const char* name;
  int32_t width;
  int32_t height;
  int32_t tiles;
  uint32_t argb;
};

// Rows for the race's own list. A car row has 3 tiles of 40 x 70, so its picture is 120 x 70. The
// carten rows have alpha 0x80, about half transparent; the rest are opaque.
constexpr PictureRow kRacePictures[] = {
    {"r_str", 284, 300, 1, 0xFF505050},
    {"r_left", 705, 300, 1, 0xFF505050},
    {"r_right", 705, 300, 1, 0xFF505050},
    {"r_str_right", 450, 300, 1, 0xFF505050},
    {"r_str_left", 520, 300, 1, 0xFF505050},
    {"r_right_str", 520, 300, 1, 0xFF505050},
    {"r_left_str", 450, 300, 1, 0xFF505050},
    {"back1", 800, 300, 1, 0xFF3C8C3C},
    {"back2", 800, 300, 1, 0xFFC8B464},
    {"back3", 800, 300, 1, 0xFF8CA050},
    {"back4", 800, 300, 1, 0xFF8CA050},
    {"inplace", 60, 90, 1, 0xFFE0E0E0},
    {"startline", 300, 24, 1, 0xFFFFFFFF},
    {"trees", 120, 120, 6, 0xFF1E6E1E},
    {"desert", 120, 120, 6, 0xFFB4A050},
    {"houses", 120, 120, 6, 0xFF8C5A3C},
    {"groundpoint", 4, 4, 1, 0xFFFF0000},
    {"wall1", 224, 150, 1, 0xFF969696},
    {"wall2", 196, 212, 1, 0xFF969696},
    {"bonus1", 30, 30, 1, 0xFFFFD700},
    {"bonus2", 30, 30, 1, 0xFFFFD700},
    {"bonus3", 30, 30, 1, 0xFFFFD700},
    {"luga", 60, 40, 1, 0xFF3050A0},
    {"kolodec2", 40, 40, 1, 0xFF303030},
    {"kolodec1", 40, 40, 1, 0xFF404040},
    {"bomb", 30, 30, 1, 0xFF101010},
    {"repair", 30, 30, 1, 0xFFFFFFFF},
    {"life", 30, 30, 1, 0xFFFF4040},
    {"time", 30, 30, 1, 0xFF40A0FF},
    {"shipi", 60, 20, 1, 0xFF202020},
    {"speedup", 30, 30, 1, 0xFFFF8000},
    {"barier", 60, 24, 2, 0xFFFF2020},
    {"boxes", 60, 24, 2, 0xFFA07040},
    {"fline", 300, 20, 1, 0xFF000000},
    {"begarrows", 120, 120, 1, 0xFFFFFF00},
    {"speeder", 800, 169, 1, 0xFF303040},
    {"radar", 54, 300, 1, 0xFF303040},
    {"panel", 100, 60, 1, 0xFF303040},
    {"healthbar", 101, 12, 1, 0xFF20C020},
    {"speedarrow", 12, 80, 1, 0xFFFF0000},
    {"backlight", 16, 16, 1, 0xFFFF8000},
    {"radarcar1", 16, 16, 1, 0xFF00FF00},
    {"radarcar2", 16, 16, 1, 0xFFFF0000},
    {"dim", 32, 32, 5, 0xFFC0C0C0},
    {"arrows", 40, 10, 3, 0xFFFFFFFF},
    {"exploid", 64, 64, 8, 0xFFFF8000},
    {"exploid2", 64, 64, 8, 0xFFFF8000},
    {"exploid3", 64, 64, 8, 0xFFFF8000},
    {"carten1", kTruckWidth, kTruckHeight, 1, 0x80000000},
    {"carten2", kTruckWidth, kTruckHeight, 1, 0x80000000},
    {"carten3", kTruckWidth, kTruckHeight, 1, 0x80000000},
    {"carten4", kTruckWidth, kTruckHeight, 1, 0x80000000},
    {"carten5", kTruckWidth, kTruckHeight, 1, 0x80000000},
    {"car1", kTruckWidth, kTruckHeight, 3, 0xFFD02020},
    {"car2", kTruckWidth, kTruckHeight, 3, 0xFF2020D0},
    {"car3", kTruckWidth, kTruckHeight, 3, 0xFF20D020},
    {"car4", kTruckWidth, kTruckHeight, 3, 0xFFD0D020},
    {"car5", kTruckWidth, kTruckHeight, 3, 0xFFD020D0},
};

// Rows for the menu list. Names such as dim, arrows and car1 stand in both tables with equal
// values, because each list is filled separately; change both rows together to keep them alike.
constexpr PictureRow kMenuPictures[] = {
    {"light1", 80, 40, 1, 0xFFFFFFA0},
    {"light2", 80, 40, 1, 0xFFFFFFA0},
    {"chooseline", 330, 20, 1, 0xFF4060FF},
    {"dim", 32, 32, 5, 0xFFC0C0C0},
    {"arrows", 40, 10, 3, 0xFFFFFFFF},
    {"groundpoint", 4, 4, 1, 0xFFFF0000},
    {"car1", kTruckWidth, kTruckHeight, 3, 0xFFD02020},
    {"car2", kTruckWidth, kTruckHeight, 3, 0xFF2020D0},
    {"car3", kTruckWidth, kTruckHeight, 3, 0xFF20D020},
    {"car4", kTruckWidth, kTruckHeight, 3, 0xFFD0D020},
    {"car5", kTruckWidth, kTruckHeight, 3, 0xFFD020D0},
};

}  // namespace

// The race receives the addresses of members of this same object, so the fixture has to stay where
// it was built for as long as the race is in use.
RaceFixture::RaceFixture() {
  AddRacePictures(gameImages, menuImages);
  race.OmegaSprite1 = &sprites;
  race.GameImageList = &gameImages;
  race.OmegaImageList1 = &menuImages;
}

// Members go in reverse order of declaration: the race first, then the sprites, then the two image
// lists they refer to.
RaceFixture::~RaceFixture() = default;

void RaceFixture::AddPicture(engine::TOmegaImageList& list, const std::string& name, int32_t tileWidth,
                             int32_t tileHeight, int32_t tiles, uint32_t argb) {
  platform::Image image;
  // Tiles lie side by side in one strip, so only the width grows: 2 tiles of 60 x 24 make a
  // picture of 120 x 24.
  image.width = tileWidth * tiles;
  image.height = tileHeight;
  image.pixels.assign(static_cast<size_t>(image.width) * image.height, argb);
  engine::TPicture picture;
  // The pixels are moved out here, so image must not be read afterwards.
  picture.SetGraphic(std::move(image));
  engine::TImageListItem* item = list.ImageList().Add();
  item->Name = name;
  item->SetPicture(picture);
  // The picture is one plain strip with no mark of where tiles begin, so the tile size is set on
  // the item separately.
  item->SetTileWidth(tileWidth);
  item->SetTileHeight(tileHeight);
}

// Appends every row without looking for names already present, so call it once for a given pair of
// lists.
void RaceFixture::AddRacePictures(engine::TOmegaImageList& race, engine::TOmegaImageList& menu) {
  for (const PictureRow& p : kRacePictures) AddPicture(race, p.name, p.width, p.height, p.tiles, p.argb);
  for (const PictureRow& p : kMenuPictures) AddPicture(menu, p.name, p.width, p.height, p.tiles, p.argb);
}

}  // namespace test_support
