/*
 * Reads an image archive front to back with a cursor and writes one by appending bytes. Reading is
 * a chain of steps, from resource header through signature and component header to the "List"
 * collection and its entries; each step returns false as soon as something does not fit, and the
 * items read so far stay in the result. An entry's properties are first decoded into a general
 * value, then matched by name and kind. Writing builds the component stream in a buffer of its
 * own, because the header in front of it states its size.
 */
#include "engine/ImageArchive.h"

#include "platform/Codepage.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace archive {
namespace {

// Value tags of the component stream.
enum Tag : uint8_t {
  kTagEnd = 0,
  kTagList = 1,
  kTagInt8 = 2,
  kTagInt16 = 3,
  kTagInt32 = 4,
  kTagString = 6,
  kTagIdent = 7,
  kTagFalse = 8,
  kTagTrue = 9,
  kTagBinary = 10,
  kTagLongString = 12,
  kTagCollection = 14,
  kTagWideString = 18,
  kTagUtf8String = 20,
};

// Resource header.
constexpr uint8_t kResourceMarker = 0xFF;
constexpr uint16_t kRawDataType = 10;
constexpr size_t kMaxResourceName = 76;  // bytes, the terminating zero included
constexpr const char* kWriterResourceName = "IMAGES";
constexpr uint16_t kWriterMemoryFlags = 0x1030;  // moveable, pure, discardable

// Component stream.
constexpr std::string_view kSignature = "TPF0";
constexpr uint8_t kFlagsPrefixMask = 0xF0;
constexpr uint8_t kFlagHasPosition = 0x02;
constexpr const char* kWrapperClass = "TImageListCollectionComponent";
constexpr size_t kMaxShortString = 255;

// The hex escape ends at the P, which is no hex digit, so the signature is eight bytes long.
constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
constexpr std::string_view kBmpSignature = "BM";

struct ColorName {
  const char* name;
  uint32_t value;
};

constexpr uint32_t kSystemColor = 0x80000000u;

// Blue is in the high byte, so clRed is 0x0000FF. Two names may share a value, as clSilver and
// clLtGray do, so a value alone cannot give back the name a file used.
constexpr ColorName kColorNames[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clLtGray", 0xC0C0C0},
    {"clDkGray", 0x808080},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    {"clScrollBar", kSystemColor + 0},
    {"clBackground", kSystemColor + 1},
    {"clActiveCaption", kSystemColor + 2},
    {"clInactiveCaption", kSystemColor + 3},
    {"clMenu", kSystemColor + 4},
    {"clWindow", kSystemColor + 5},
    {"clWindowFrame", kSystemColor + 6},
    {"clMenuText", kSystemColor + 7},
    {"clWindowText", kSystemColor + 8},
    {"clCaptionText", kSystemColor + 9},
    {"clActiveBorder", kSystemColor + 10},
    {"clInactiveBorder", kSystemColor + 11},
    {"clAppWorkSpace", kSystemColor + 12},
    {"clHighlight", kSystemColor + 13},
    {"clHighlightText", kSystemColor + 14},
    {"clBtnFace", kSystemColor + 15},
    {"clBtnShadow", kSystemColor + 16},
    {"clGrayText", kSystemColor + 17},
    {"clBtnText", kSystemColor + 18},
    {"clInactiveCaptionText", kSystemColor + 19},
    {"clBtnHighlight", kSystemColor + 20},
    {"cl3DDkShadow", kSystemColor + 21},
    {"cl3DLight", kSystemColor + 22},
    {"clInfoText", kSystemColor + 23},
    {"clInfoBk", kSystemColor + 24},
    {"clHotLight", kSystemColor + 26},
    {"clGradientActiveCaption", kSystemColor + 27},
    {"clGradientInactiveCaption", kSystemColor + 28},
    {"clMenuHighlight", kSystemColor + 29},
    {"clMenuBar", kSystemColor + 30},
};

// Changes A to Z only, so the result does not depend on the locale.
char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Identifiers and property names of the stream ignore letter case.
bool SameIdent(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

bool StartsWith(const uint8_t* data, size_t size, std::string_view prefix) {
  // The size is tested first so that memcmp never reads past a short buffer.
  return size >= prefix.size() && std::memcmp(data, prefix.data(), prefix.size()) == 0;
}

// UTF-16LE code units to the game's code page; unpaired surrogates and characters without a
// code-page byte are dropped.
std::string WideToCp1251(const uint8_t* units, size_t count) {
  std::string utf8;
  utf8.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    // Each unit is put together from two bytes, low byte first, so neither the data's alignment
    // nor the host's byte order matters.
    const uint32_t unit = units[2 * i] | (static_cast<uint32_t>(units[2 * i + 1]) << 8);
    // A high surrogate is joined with the low one after it: 0xD83D and 0xDE00 give 0x10000 +
    // 0xF400 + 0x200 = 0x1F600. Testing i + 1 against count keeps the read of the second unit
    // inside the text.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count) {
      const uint32_t low = units[2 * i + 2] | (static_cast<uint32_t>(units[2 * i + 3]) << 8);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        platform::AppendUtf8(utf8, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    // Reached by a low surrogate on its own or a high one without its partner. Only this unit is
    // dropped; the next one is examined afresh.
    if (unit >= 0xD800 && unit <= 0xDFFF) continue;
    platform::AppendUtf8(utf8, unit);
  }
  return platform::Utf8ToCp1251(utf8);
}

// A decoded value. Lists, collections and the end marker carry no payload here: the parser
// handles them where the layout allows them, and anywhere else they are a value of the wrong kind.
struct Value {
  enum class Kind { Integer, String, Ident, Boolean, Binary, Structure };
  Kind kind = Kind::Structure;
  uint8_t tag = 0;
  size_t offset = 0;  // of the tag in the file
  int32_t integer = 0;
  bool boolean = false;
  std::string text;  // strings (code page 1251) and identifiers
  // Set for binary values only. It points into the archive's buffer and is not a copy, so it is
  // valid only as long as that buffer.
  const uint8_t* bytes = nullptr;
  size_t byteCount = 0;
};

// Works through the buffer with one cursor, pos_, which never passes size_ because every read
// checks what remains before moving. A reading method that fails has noted the error, so its
// caller only hands the false upward. The buffer and the result belong to the caller and must
// outlive the parser.
class Parser {
 public:
  // A null buffer counts as empty whatever size is given, so the first read fails instead of
  // touching it.
  Parser(const uint8_t* data, size_t size, PictureBytes pictureBytes, ReadResult& result)
      : data_(data), size_(data == nullptr ? 0 : size), pictureBytes_(pictureBytes), result_(result) {}

  // The order is the layout of the file, and && stops at the first step that fails. Bytes after
  // the last end marker are not looked at.
  bool Run() {
    return ReadResourceHeader() && ReadSignature() && ReadFlagsPrefix() && ReadComponentHeader() &&
           ReadWrapperProperties() && ReadChildren();
  }

 private:
  bool Fail(const char* what) { return FailAt(pos_, what); }

  // at: where the offending byte or value starts, so that the message points at it.
  bool FailAt(size_t at, const char* what) {
    // A message already set is not overwritten, so the text describes the first fault.
    if (result_.error.empty()) result_.error = std::string(what) + " at byte " + std::to_string(at);
    return false;
  }

  size_t Remaining() const { return size_ - pos_; }

  bool Byte(uint8_t& out) {
    if (Remaining() < 1) return Fail("unexpected end of data");
    out = data_[pos_++];
    return true;
  }

  bool PeekByte(uint8_t& out) {
    if (Remaining() < 1) return Fail("unexpected end of data");
    out = data_[pos_];
    return true;
  }

  // Numbers are stored low byte first. When too little is left the cursor does not move, so the
  // error points at the start of the number.
  bool U16(uint16_t& out) {
    if (Remaining() < 2) return Fail("unexpected end of data");
    out = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }

  bool U32(uint32_t& out) {
    if (Remaining() < 4) return Fail("unexpected end of data");
    // Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 as an int
    // would run into the sign bit.
    out = static_cast<uint32_t>(data_[pos_]) | (static_cast<uint32_t>(data_[pos_ + 1]) << 8) |
          (static_cast<uint32_t>(data_[pos_ + 2]) << 16) | (static_cast<uint32_t>(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return true;
  }

  // A length read from the file is checked against what is left before anything is taken.
  bool Bytes(size_t count, const uint8_t*& out) {
    // The count is compared with what remains and not added to pos_, because with a 32-bit size_t
    // such a sum could wrap round and pass the test.
    if (count > Remaining()) return Fail("length beyond the end of data");
    out = data_ + pos_;
    pos_ += count;
    return true;
  }

  bool Text(size_t count, std::string& out) {
    const uint8_t* p = nullptr;
    if (!Bytes(count, p)) return false;
    out.assign(reinterpret_cast<const char*>(p), count);
    return true;
  }

  bool ShortString(std::string& out) {
    uint8_t length = 0;
    return Byte(length) && Text(length, out);
  }

  // Checks the marker, the type and that the name ends in time. The memory flags and the data size
  // are read only to step over them, so the stream that follows is bounded by the buffer, not by
  // the stated size.
  bool ReadResourceHeader() {
    uint8_t marker = 0;
    uint16_t type = 0;
    if (!Byte(marker)) return false;
    // The byte has already been taken, so the position goes back by one to point at it.
    if (marker != kResourceMarker) return FailAt(pos_ - 1, "not a resource file");
    if (!U16(type)) return false;
    if (type != kRawDataType) return FailAt(pos_ - 2, "resource is not raw data");
    // The search covers at most 76 bytes and never more than is left, so a missing terminator
    // becomes an error and not a read past the end.
    const size_t limit = std::min(Remaining(), kMaxResourceName);
    const void* zero = std::memchr(data_ + pos_, 0, limit);
    if (zero == nullptr) return Fail("resource name too long or cut off");
    // Steps over the terminator too: the name "IMAGES" starts at byte 3 and takes seven bytes, so
    // the flags begin at byte 10.
    pos_ = static_cast<size_t>(static_cast<const uint8_t*>(zero) - data_) + 1;
    uint16_t memoryFlags = 0;
    uint32_t dataSize = 0;
    return U16(memoryFlags) && U32(dataSize);
  }

  bool ReadSignature() {
    const uint8_t* p = nullptr;
    if (!Bytes(kSignature.size(), p)) return false;
    if (std::memcmp(p, kSignature.data(), kSignature.size()) != 0) {
      return FailAt(pos_ - kSignature.size(), "no component stream");
    }
    return true;
  }

  // The prefix is optional. A first byte below 0xF0 is already the length of the class name, so it
  // is only peeked at and left for ReadComponentHeader. A byte of 0xF2 is taken, and the integer
  // position after it is read just to step over it.
  bool ReadFlagsPrefix() {
    uint8_t b = 0;
    if (!PeekByte(b)) return false;
    if ((b & kFlagsPrefixMask) != kFlagsPrefixMask) return true;
    ++pos_;
    if ((b & kFlagHasPosition) == 0) return true;
    Value position;
    if (!ReadValue(position)) return false;
    if (position.kind != Value::Kind::Integer)
      return FailAt(position.offset, "component position is not an integer");
    return true;
  }

  // Both names have to be present but are compared with nothing, so a collection stored under
  // another class name reads the same way.
  bool ReadComponentHeader() {
    std::string className;
    std::string componentName;
    return ShortString(className) && ShortString(componentName);
  }

  // The end marker is a zero byte, which reads as a name of length 0 and ends the loop. "List" may
  // occur more than once; ReadCollection settles which items remain.
  bool ReadWrapperProperties() {
    for (;;) {
      std::string property;
      if (!ShortString(property)) return false;
      if (property.empty()) return true;
      if (!SameIdent(property, "List")) {
        // The cursor stands behind the name, so going back over its characters and its length byte
        // finds where the property starts: for a three-letter name ending at 50 that is 50 - 3 - 1
        // = 46.
        return FailAt(pos_ - property.size() - 1, "unknown property of the image collection");
      }
      uint8_t tag = 0;
      if (!Byte(tag)) return false;
      if (tag != kTagCollection) return FailAt(pos_ - 1, "\"List\" is not a collection");
      if (!ReadCollection()) return false;
    }
  }

  bool ReadChildren() {
    uint8_t end = 0;
    if (!Byte(end)) return false;
    if (end != kTagEnd) return FailAt(pos_ - 1, "child components are not supported");
    return true;
  }

  // An entry is an optional integer, a list tag and properties up to an empty name. The first tag
  // is only peeked at, because ReadValue must see it again if it belongs to the integer.
  bool ReadCollection() {
    bool first = true;
    for (;;) {
      uint8_t tag = 0;
      if (!PeekByte(tag)) return false;
      if (tag == kTagEnd) {
        ++pos_;
        return true;
      }
      // A non-empty collection replaces whatever the list held before.
      if (first) {
        // This happens at the first entry, not at the start, so a later "List" without entries
        // leaves the earlier items in place. Both vectors are cleared and extended together to
        // keep one span per item.
        result_.items.clear();
        result_.pictures.clear();
      }
      first = false;
      if (tag == kTagInt8 || tag == kTagInt16 || tag == kTagInt32) {
        Value order;
        if (!ReadValue(order)) return false;  // the order number is not used
      }
      if (!Byte(tag)) return false;
      if (tag != kTagList) return FailAt(pos_ - 1, "collection entry does not begin with a list");
      result_.items.emplace_back();
      result_.pictures.emplace_back();
      // The two references stay valid because nothing is appended to the vectors until this call
      // returns.
      if (!ReadItemProperties(result_.items.back(), result_.pictures.back())) return false;
    }
  }

  // Properties may come in any order. One that occurs twice is applied twice, and the later value
  // wins.
  bool ReadItemProperties(ArchiveItem& item, PictureSpan& picture) {
    for (;;) {
      // Noted before the name is read, so an unknown property is reported at its own start and not
      // at its value.
      const size_t nameAt = pos_;
      std::string property;
      if (!ShortString(property)) return false;
      if (property.empty()) return true;
      Value value;
      if (!ReadValue(value)) return false;
      if (!ApplyProperty(item, picture, nameAt, property, value)) return false;
    }
  }

  // Puts a value into the field its property name selects and refuses a value of the wrong kind.
  // An unknown name ends the reading; it is not skipped.
  bool ApplyProperty(ArchiveItem& item, PictureSpan& picture, size_t nameAt, const std::string& property,
                     const Value& value) {
    using Kind = Value::Kind;
    const size_t at = value.offset;
    if (SameIdent(property, "Name")) {
      if (value.kind != Kind::String) return FailAt(at, "\"Name\" is not a string");
      item.name = value.text;
    } else if (SameIdent(property, "Filepath")) {
      if (value.kind != Kind::String) return FailAt(at, "\"Filepath\" is not a string");
      item.filepath = value.text;
    } else if (SameIdent(property, "TileWidth") || SameIdent(property, "TileHeight")) {
      if (value.kind != Kind::Integer) return FailAt(at, "tile size is not an integer");
      // One branch serves both sizes. The flag records that the file gave a size, so a stored 0
      // differs from an absent property and is written back.
      const bool width = SameIdent(property, "TileWidth");
      (width ? item.hasTileWidth : item.hasTileHeight) = true;
      (width ? item.tileWidth : item.tileHeight) = value.integer;
    } else if (SameIdent(property, "TransparentColor")) {
      int32_t color = value.integer;
      std::string name;
      if (value.kind == Kind::Ident) {
        if (!ColorFromIdent(value.text, color)) return FailAt(at, "unknown colour name");
        name = value.text;
      } else if (value.kind != Kind::Integer) {
        return FailAt(at, "\"TransparentColor\" is not a colour");
      }
      item.hasTransparentColor = true;
      item.transparentColor = color;
      // Empty when the colour came as a number, which also removes a name left by an earlier value
      // of the same property.
      item.transparentColorName = name;
    } else if (SameIdent(property, "Transparent")) {
      // Accepts the two Boolean tags, which carry no payload, and also the identifiers True and
      // False in any letter case.
      bool on = value.boolean;
      if (value.kind == Kind::Ident) {
        if (SameIdent(value.text, "True")) {
          on = true;
        } else if (SameIdent(value.text, "False")) {
          on = false;
        } else {
          return FailAt(at, "\"Transparent\" is neither True nor False");
        }
      } else if (value.kind != Kind::Boolean) {
        return FailAt(at, "\"Transparent\" is not a Boolean");
      }
      item.hasTransparent = true;
      item.transparent = on;
    } else if (SameIdent(property, "Picture.Data")) {
      if (value.kind != Kind::Binary) return FailAt(at, "\"Picture.Data\" is not binary data");
      return ReadPicture(item, picture, at, value.bytes, value.byteCount);
    } else {
      return FailAt(nameAt, "unknown property of an image");
    }
    return true;
  }

  // The picture's class name, then its data; the class decides how the data is framed.
  bool ReadPicture(ArchiveItem& item, PictureSpan& picture, size_t at, const uint8_t* bytes, size_t count) {
    if (count < 1) return FailAt(at, "picture data without a class name");
    const size_t nameLength = bytes[0];
    // The length byte is itself part of count, hence the 1: in 12 bytes the name can take at most
    // 11.
    if (nameLength > count - 1) return FailAt(at, "picture class name cut off");
    std::string className(reinterpret_cast<const char*>(bytes + 1), nameLength);
    const uint8_t* data = bytes + 1 + nameLength;
    size_t size = count - 1 - nameLength;
    // Unlike property names, class names are compared with their letter case. A class that is
    // neither of the two known ones is no error: all that follows its name is kept unchecked.
    if (className == kBitmapClass) {
      if (size < 4) return FailAt(at, "bitmap size cut off");
      const uint32_t bmpSize = static_cast<uint32_t>(data[0]) | (static_cast<uint32_t>(data[1]) << 8) |
                               (static_cast<uint32_t>(data[2]) << 16) |
                               (static_cast<uint32_t>(data[3]) << 24);
      // At least four bytes are present here, so the subtraction cannot wrap. Bytes left over
      // behind the bitmap are accepted and ignored.
      if (bmpSize > size - 4) return FailAt(at, "bitmap longer than its picture data");
      data += 4;
      size = bmpSize;
      // A length of 0 is an empty bitmap, which has no signature to test.
      if (size != 0 && !StartsWith(data, size, kBmpSignature)) return FailAt(at, "bitmap is not a BMP file");
    } else if (className == kPngClass) {
      if (!StartsWith(data, size, kPngSignature)) return FailAt(at, "PNG picture is not a PNG file");
    }
    // The item changes only after all checks have passed, so a picture that fails leaves it as it
    // was.
    item.pictureClass = std::move(className);
    // data still points into the archive's buffer, so the difference is an offset from the start
    // of the whole file.
    picture.offset = static_cast<size_t>(data - data_);
    picture.size = size;
    if (pictureBytes_ == PictureBytes::Copied) {
      item.pictureData.assign(data, data + size);
    } else {
      item.pictureData.clear();
    }
    return true;
  }

  // Reads a tag and the payload it calls for, leaving the cursor just behind the value. Structure
  // tags succeed here without a payload; the callers that need another kind refuse them and report
  // the tag's offset.
  bool ReadValue(Value& value) {
    uint8_t tag = 0;
    value.offset = pos_;
    if (!Byte(tag)) return false;
    value.tag = tag;
    using Kind = Value::Kind;
    switch (tag) {
      case kTagEnd:
      case kTagList:
      case kTagCollection:
        value.kind = Kind::Structure;
        return true;
      case kTagInt8: {
        uint8_t b = 0;
        if (!Byte(b)) return false;
        value.kind = Kind::Integer;
        // The cast through the signed type carries the sign over: 0xFF gives -1, not 255.
        value.integer = static_cast<int8_t>(b);
        return true;
      }
      case kTagInt16: {
        uint16_t w = 0;
        if (!U16(w)) return false;
        value.kind = Kind::Integer;
        value.integer = static_cast<int16_t>(w);
        return true;
      }
      case kTagInt32: {
        uint32_t d = 0;
        if (!U32(d)) return false;
        value.kind = Kind::Integer;
        value.integer = static_cast<int32_t>(d);
        return true;
      }
      case kTagString:
        value.kind = Kind::String;
        return ShortString(value.text);
      case kTagIdent:
        value.kind = Kind::Ident;
        return ShortString(value.text);
      case kTagFalse:
      case kTagTrue:
        value.kind = Kind::Boolean;
        value.boolean = tag == kTagTrue;
        return true;
      case kTagBinary: {
        uint32_t length = 0;
        if (!U32(length) || !Bytes(length, value.bytes)) return false;
        value.kind = Kind::Binary;
        value.byteCount = length;
        return true;
      }
      case kTagLongString:
      case kTagUtf8String: {
        uint32_t length = 0;
        if (!U32(length) || !Text(length, value.text)) return false;
        // Only the UTF-8 tag needs converting; the bytes of a long string are taken as they stand.
        if (tag == kTagUtf8String) value.text = platform::Utf8ToCp1251(value.text);
        value.kind = Kind::String;
        return true;
      }
      case kTagWideString: {
        uint32_t count = 0;
        if (!U32(count)) return false;
        // Halving what remains avoids doubling count, which could overflow a 32-bit size_t. With 7
        // bytes left, at most 3 units are accepted.
        if (count > Remaining() / 2) return Fail("length beyond the end of data");
        const uint8_t* units = nullptr;
        if (!Bytes(static_cast<size_t>(count) * 2, units)) return false;
        value.kind = Kind::String;
        value.text = WideToCp1251(units, count);
        return true;
      }
      default:
        // Without a known tag the length of the value is unknown too, so the parser cannot step
        // over it and go on.
        return FailAt(value.offset, "unknown value type");
    }
  }

  const uint8_t* data_;
  size_t size_;
  PictureBytes pictureBytes_;
  size_t pos_ = 0;
  ReadResult& result_;
};

// Appends values low byte first, as the parser reads them. Nothing goes back to fill in a length,
// so a caller must know it before writing the data it covers.
class Writer {
 public:
  std::vector<uint8_t> bytes;

  void Byte(uint8_t b) { bytes.push_back(b); }
  void U16(uint16_t v) {
    Byte(static_cast<uint8_t>(v));
    Byte(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void Raw(const void* data, size_t count) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + count);
  }
  // Only called with names this module chooses, all below 256 bytes.
  void ShortString(std::string_view s) {
    Byte(static_cast<uint8_t>(s.size()));
    Raw(s.data(), s.size());
  }
  // Takes the first tag whose signed range holds the value. With the tag counted, 127 takes two
  // bytes, 128 three and 40000 five.
  void Integer(int32_t v) {
    if (v >= INT8_MIN && v <= INT8_MAX) {
      Byte(kTagInt8);
      Byte(static_cast<uint8_t>(static_cast<int8_t>(v)));
    } else if (v >= INT16_MIN && v <= INT16_MAX) {
      Byte(kTagInt16);
      U16(static_cast<uint16_t>(static_cast<int16_t>(v)));
    } else {
      Byte(kTagInt32);
      U32(static_cast<uint32_t>(v));
    }
  }
  // One length byte reaches 255, so a string of 256 bytes goes out under the other tag with a
  // four-byte length.
  void String(const std::string& s) {
    if (s.size() <= kMaxShortString) {
      Byte(kTagString);
      ShortString(s);
    } else {
      Byte(kTagLongString);
      U32(static_cast<uint32_t>(s.size()));
      Raw(s.data(), s.size());
    }
  }
};

// Writes the list tag, the properties that are present, and a zero byte that the reader takes as
// the empty name ending the entry. No order number is written, as the reader does not need one.
void WriteItem(Writer& w, const ArchiveItem& item) {
  w.Byte(kTagList);
  if (!item.name.empty()) {
    w.ShortString("Name");
    w.String(item.name);
  }
  if (!item.pictureClass.empty() && item.pictureClass.size() <= kMaxShortString) {
    const bool bitmap = item.pictureClass == kBitmapClass;
    // Must count everything inside the binary value, because the reader steps on by this length. A
    // "TBitmap" picture of 100 bytes gives 1 + 7 + 4 + 100 = 112.
    const size_t length = 1 + item.pictureClass.size() + (bitmap ? 4 : 0) + item.pictureData.size();
    w.ShortString("Picture.Data");
    w.Byte(kTagBinary);
    w.U32(static_cast<uint32_t>(length));
    w.ShortString(item.pictureClass);
    if (bitmap) w.U32(static_cast<uint32_t>(item.pictureData.size()));
    w.Raw(item.pictureData.data(), item.pictureData.size());
  }
  if (item.hasTileHeight) {
    w.ShortString("TileHeight");
    w.Integer(item.tileHeight);
  }
  if (item.hasTileWidth) {
    w.ShortString("TileWidth");
    w.Integer(item.tileWidth);
  }
  if (item.hasTransparentColor) {
    w.ShortString("TransparentColor");
    // Only receives the looked-up value; what counts is whether the name is found.
    int32_t known = 0;
    // A name the reader would not accept is not written; the value is.
    if (!item.transparentColorName.empty() && item.transparentColorName.size() <= kMaxShortString &&
        ColorFromIdent(item.transparentColorName, known)) {
      w.Byte(kTagIdent);
      w.ShortString(item.transparentColorName);
    } else {
      w.Integer(item.transparentColor);
    }
  }
  if (item.hasTransparent) {
    w.ShortString("Transparent");
    w.Byte(item.transparent ? kTagTrue : kTagFalse);
  }
  if (!item.filepath.empty()) {
    w.ShortString("Filepath");
    w.String(item.filepath);
  }
  w.Byte(kTagEnd);
}

}  // namespace

// Leaves value untouched when the name is unknown. Reading and writing both ask this function, so
// a colour name that is written can also be read back.
bool ColorFromIdent(const std::string& ident, int32_t& value) {
  for (const ColorName& c : kColorNames) {
    if (SameIdent(ident, c.name)) {
      // System colours become negative here: 0x8000000F turns into -2147483633.
      value = static_cast<int32_t>(c.value);
      return true;
    }
  }
  return false;
}

// The parser fills result through a reference, so after a failure it still holds the items read,
// along with the error text.
ReadResult ReadArchive(const uint8_t* data, size_t size, PictureBytes pictureBytes) {
  ReadResult result;
  Parser parser(data, size, pictureBytes, result);
  result.ok = parser.Run();
  return result;
}

std::vector<uint8_t> WriteArchive(const std::vector<ArchiveItem>& items) {
  Writer stream;
  stream.Raw(kSignature.data(), kSignature.size());
  stream.ShortString(kWrapperClass);
  stream.ShortString("");
  stream.ShortString("List");
  stream.Byte(kTagCollection);
  // Without items the collection consists of its end marker alone, which is valid to the reader.
  for (const ArchiveItem& item : items) WriteItem(stream, item);
  stream.Byte(kTagEnd);  // end of the collection
  stream.Byte(kTagEnd);  // end of the wrapper's properties
  stream.Byte(kTagEnd);  // no child components

  Writer file;
  file.Byte(kResourceMarker);
  file.U16(kRawDataType);
  // The added 1 takes in the terminating zero that the reader searches for.
  file.Raw(kWriterResourceName, std::strlen(kWriterResourceName) + 1);
  file.U16(kWriterMemoryFlags);
  file.U32(static_cast<uint32_t>(stream.bytes.size()));
  file.bytes.insert(file.bytes.end(), stream.bytes.begin(), stream.bytes.end());
  // A member of a local object is not moved by a plain return, so std::move saves copying the
  // whole buffer.
  return std::move(file.bytes);
}

}  // namespace archive
