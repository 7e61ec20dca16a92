/*
 * Draws textured, coloured quads with OpenGL in an SDL window, scaling a picture of fixed logical
 * size to fit. Clear and DrawQuad only record into frame_; DrawFrame later turns the recorded
 * quads into batches of triangles, and Present swaps the result onto the screen. A finished frame
 * is kept in shown_, so that an identical next one can be skipped without drawing. drawnQuads_
 * marks how far the current frame has been drawn, which lets a texture change or a pixel read draw
 * the pending quads early without drawing them twice. Methods that issue OpenGL calls make the
 * context current first, through Use or by way of DrawFrame.
 */
#include "platform/SdlRenderer.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace platform {

namespace {

// Fragment programs in the assembly language: untextured quads, textures addressed in fractions,
// rectangle textures addressed in texels. Each is texel times vertex colour, nothing more; the
// driver translates them without starting its shading-language compiler.
enum Program { kSolid = 0, kNormalised = 1, kTexels = 2, kProgramCount = 3 };
// Indexed by Program, so the order here must follow the enum.
constexpr const char* kPrograms[kProgramCount] = {
    "!!ARBfp1.0\nMOV result.color, fragment.color;\nEND\n",
    "!!ARBfp1.0\nTEMP texel;\nTEX texel, fragment.texcoord[0], texture[0], 2D;\n"
    "MUL result.color, texel, fragment.color;\nEND\n",
    "!!ARBfp1.0\nTEMP texel;\nTEX texel, fragment.texcoord[0], texture[0], RECT;\n"
    "MUL result.color, texel, fragment.color;\nEND\n",
};

constexpr int kVerticesPerQuad = 6;
// Two triangles sharing the diagonal from corner 0 to corner 2, so a quad's corners must run
// around its edge, not in zigzag order.
constexpr int kTriangleCorners[kVerticesPerQuad] = {0, 1, 2, 0, 2, 3};
constexpr uint32_t kTransparentBlack = 0;
constexpr uint32_t kOpaque = 0xFF000000u;

GLenum ToGl(BlendFactor f) {
  switch (f) {
    case BlendFactor::Zero:
      return GL_ZERO;
    case BlendFactor::One:
      return GL_ONE;
    case BlendFactor::SrcColor:
      return GL_SRC_COLOR;
    case BlendFactor::InvSrcColor:
      return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha:
      return GL_SRC_ALPHA;
    case BlendFactor::InvSrcAlpha:
      return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DestColor:
      return GL_DST_COLOR;
    case BlendFactor::InvDestColor:
      return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::DestAlpha:
      return GL_DST_ALPHA;
    case BlendFactor::InvDestAlpha:
      return GL_ONE_MINUS_DST_ALPHA;
  }
  // Reached only by a value outside the enumerators.
  return GL_ONE;
}

// Subtracting one flips the lowest set bit and all below it, so a single set bit leaves nothing in
// common: 8 & 7 is 0, while 6 & 5 is 4. Zero would pass that test and is excluded by the sign
// check.
bool PowerOfTwo(int n) {
  return n > 0 && (n & (n - 1)) == 0;
}

// The picture in the top-left corner of a grid-sized image, its right column and bottom row
// repeated once so that filtering past the edge finds the edge, the rest transparent black.
Image Padded(const Image& picture, int width, int height) {
  // The picture must have at least one pixel and fit within width by height; CreateTexture checks
  // this before calling, and UpdateTexture accepts only the size checked then.
  Image padded;
  padded.width = width;
  padded.height = height;
  padded.pixels.assign(static_cast<size_t>(width) * height, kTransparentBlack);
  for (int y = 0; y < picture.height; ++y) {
    std::copy_n(&picture.pixels[static_cast<size_t>(y) * picture.width], picture.width,
                &padded.pixels[static_cast<size_t>(y) * width]);
    // A picture 3 wide in a grid 4 wide gets column 3 copied from column 2. With no spare column
    // there is nothing to repeat.
    if (picture.width < width) padded.At(picture.width, y) = padded.At(picture.width - 1, y);
  }
  if (picture.height < height) {
    // One column more than the picture, so the repeated right column is carried down too and the
    // corner texel is filled. This relies on the loop above having written that column already.
    for (int x = 0; x < std::min(picture.width + 1, width); ++x) {
      padded.At(x, picture.height) = padded.At(x, picture.height - 1);
    }
  }
  return padded;
}

}  // namespace

// One corner as the vertex arrays hold it: position, colour bytes (red, green, blue, alpha),
// texture coordinates.
struct SdlRenderer::GlVertex {
  // DrawFrame hands OpenGL the addresses of x, color and u with sizeof(GlVertex) as the stride, so
  // the field types and the counts passed there must change together.
  float x;
  float y;
  uint8_t color[4];
  float u;
  float v;
};

// The OpenGL entry points in use, looked up through SDL (no link to a GL library).
struct SdlRenderer::Gl {
  // decltype takes only the type of each function, calling convention included, and never
  // evaluates its address, so these lines create no link dependency.
  decltype(&glGetString) GetString = nullptr;
  decltype(&glGetIntegerv) GetIntegerv = nullptr;
  decltype(&glGetError) GetError = nullptr;
  decltype(&glViewport) Viewport = nullptr;
  decltype(&glMatrixMode) MatrixMode = nullptr;
  decltype(&glLoadIdentity) LoadIdentity = nullptr;
  decltype(&glOrtho) Ortho = nullptr;
  decltype(&glClearColor) ClearColor = nullptr;
  decltype(&glClear) ClearBuffer = nullptr;
  decltype(&glEnable) Enable = nullptr;
  decltype(&glDisable) Disable = nullptr;
  decltype(&glScissor) Scissor = nullptr;
  decltype(&glGenTextures) GenTextures = nullptr;
  decltype(&glDeleteTextures) DeleteTextures = nullptr;
  decltype(&glBindTexture) BindTexture = nullptr;
  decltype(&glTexParameteri) TexParameteri = nullptr;
  decltype(&glTexImage2D) TexImage2D = nullptr;
  decltype(&glTexSubImage2D) TexSubImage2D = nullptr;
  decltype(&glPixelStorei) PixelStorei = nullptr;
  decltype(&glTexEnvi) TexEnvi = nullptr;
  decltype(&glEnableClientState) EnableClientState = nullptr;
  decltype(&glVertexPointer) VertexPointer = nullptr;
  decltype(&glColorPointer) ColorPointer = nullptr;
  decltype(&glTexCoordPointer) TexCoordPointer = nullptr;
  decltype(&glDrawArrays) DrawArrays = nullptr;
  decltype(&glReadPixels) ReadPixels = nullptr;
  PFNGLBLENDFUNCSEPARATEPROC BlendFuncSeparate = nullptr;
  PFNGLBLENDEQUATIONPROC BlendEquation = nullptr;
  // Fragment programs; null where the driver has none.
  PFNGLGENPROGRAMSARBPROC GenPrograms = nullptr;
  PFNGLBINDPROGRAMARBPROC BindProgram = nullptr;
  PFNGLPROGRAMSTRINGARBPROC ProgramString = nullptr;
  PFNGLDELETEPROGRAMSARBPROC DeletePrograms = nullptr;

  // False, naming the first missing entry point, when one is not there.
  bool Load(std::string& missing) {
    // A missing entry point does not stop the loading; ok turns false once, so the name reported
    // stays the first one. The context must be current by now, since some platforms resolve
    // addresses per context.
    bool ok = true;
    auto load = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(SDL_GL_GetProcAddress(name));
      if (fn == nullptr && ok) {
        ok = false;
        missing = name;
      }
    };
    load(GetString, "glGetString");
    load(GetIntegerv, "glGetIntegerv");
    load(GetError, "glGetError");
    load(Viewport, "glViewport");
    load(MatrixMode, "glMatrixMode");
    load(LoadIdentity, "glLoadIdentity");
    load(Ortho, "glOrtho");
    load(ClearColor, "glClearColor");
    load(ClearBuffer, "glClear");
    load(Enable, "glEnable");
    load(Disable, "glDisable");
    load(Scissor, "glScissor");
    load(GenTextures, "glGenTextures");
    load(DeleteTextures, "glDeleteTextures");
    load(BindTexture, "glBindTexture");
    load(TexParameteri, "glTexParameteri");
    load(TexImage2D, "glTexImage2D");
    load(TexSubImage2D, "glTexSubImage2D");
    load(PixelStorei, "glPixelStorei");
    load(TexEnvi, "glTexEnvi");
    load(EnableClientState, "glEnableClientState");
    load(VertexPointer, "glVertexPointer");
    load(ColorPointer, "glColorPointer");
    load(TexCoordPointer, "glTexCoordPointer");
    load(DrawArrays, "glDrawArrays");
    load(ReadPixels, "glReadPixels");
    load(BlendFuncSeparate, "glBlendFuncSeparate");
    load(BlendEquation, "glBlendEquation");
    return ok;
  }

  // True when the driver offers fragment programs, with their entry points loaded.
  bool LoadPrograms() {
    // The extension is asked for first because a non-null address alone does not prove support:
    // some drivers return one for functions they cannot run.
    if (!SDL_GL_ExtensionSupported("GL_ARB_fragment_program")) return false;
    auto load = [](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(SDL_GL_GetProcAddress(name));
      return fn != nullptr;
    };
    return load(GenPrograms, "glGenProgramsARB") && load(BindProgram, "glBindProgramARB") &&
           load(ProgramString, "glProgramStringARB") && load(DeletePrograms, "glDeleteProgramsARB");
  }

  // The program made from text, or 0 when the driver refuses it.
  GLuint MakeProgram(const char* text) {
    GLuint program = 0;
    GenPrograms(1, &program);
    BindProgram(GL_FRAGMENT_PROGRAM_ARB, program);
    // Empties the error queue, so that the check after ProgramString reports on this program and
    // not on an earlier call.
    while (GetError() != GL_NO_ERROR) {
    }
    ProgramString(GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB,
                  static_cast<GLsizei>(std::strlen(text)), text);
    // The driver sets the error position to -1 when it accepts the whole text, and otherwise to
    // the offset where it failed. Both this and the error flag must be clear for the program to be
    // kept.
    GLint errorAt = -1;
    GetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &errorAt);
    if (GetError() == GL_NO_ERROR && errorAt == -1) return program;
    DeletePrograms(1, &program);
    return 0;
  }
};

// Corners are compared byte by byte, so 0.0 and -0.0 count as different. Such a mismatch costs
// only a redraw, never a stale picture.
bool SdlRenderer::FrameQuad::operator==(const FrameQuad& other) const {
  return texture == other.texture && blend == other.blend &&
         std::memcmp(corners, other.corners, sizeof corners) == 0;
}

// Must run before the window is created, because SDL picks the window's pixel format from these
// attributes. The renderer uses client vertex arrays and the matrix stack, which version 2.1 still
// has and core profiles lack.
void SdlRenderer::PrepareWindowAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
  // The other attributes keep SDL's defaults: they choose the drawable's pixel format, and with it
  // how blending rounds.
}

std::unique_ptr<SdlRenderer> SdlRenderer::Create(SDL_Window* window, int logicalWidth, int logicalHeight,
                                                 std::string& error) {
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) {
    error = std::string("no OpenGL context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(window, context);
  // Presents go out at once until the screen asks for the vertical retrace; the frame timer paces
  // the game either way.
  SDL_GL_SetSwapInterval(0);
  auto gl = std::make_unique<Gl>();
  std::string missing;
  // Until the renderer exists nothing owns the context, so this failure path deletes it by hand.
  // From construction on, the destructor does.
  if (!gl->Load(missing)) {
    SDL_GL_DeleteContext(context);
    error = "the OpenGL driver lacks " + missing;
    return nullptr;
  }
  std::unique_ptr<SdlRenderer> renderer(
      new SdlRenderer(window, context, std::move(gl), logicalWidth, logicalHeight));
  renderer->Initialise();
  return renderer;
}

SdlRenderer::SdlRenderer(SDL_Window* window, void* context, std::unique_ptr<Gl> gl, int logicalWidth,
                         int logicalHeight)
    : window_(window),
      context_(context),
      gl_(std::move(gl)),
      logicalWidth_(logicalWidth),
      logicalHeight_(logicalHeight) {}

// Sets the state that stays fixed for the life of the context. DrawFrame does not set it again, so
// code that changes blending, the vertex arrays or the texture environment elsewhere must restore
// it.
void SdlRenderer::Initialise() {
  Gl& gl = *gl_;
  GLint size = 0;
  gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  if (size > 0) maxTextureSize_ = size;
  if (SDL_GL_ExtensionSupported("GL_ARB_texture_rectangle") ||
      SDL_GL_ExtensionSupported("GL_EXT_texture_rectangle")) {
    GLint rectangle = 0;
    gl.GetIntegerv(GL_MAX_RECTANGLE_TEXTURE_SIZE_ARB, &rectangle);
    // Zero means no rectangle textures: CreateTexture compares picture sizes with this limit, and
    // a picture that is not empty never fits within zero.
    maxRectangleSize_ = std::max(rectangle, 0);
  }
  if (gl.LoadPrograms()) {
    for (int p = 0; p < kProgramCount; ++p) programs_[p] = gl.MakeProgram(kPrograms[p]);
    // The solid and normalised programs are needed together, as there is no mixing of programs and
    // fixed function within a frame. The texel program may fail alone; rectangle textures are then
    // given up instead.
    if (programs_[kSolid] != 0 && programs_[kNormalised] != 0) {
      gl.Enable(GL_FRAGMENT_PROGRAM_ARB);
      programsOn_ = true;
    } else {
      // Zeroes every name, including those that compiled, so that programs_[kSolid] == 0 reliably
      // means "no programs" to the test below and to SetFragmentPrograms.
      for (uint32_t& program : programs_) {
        if (program != 0) gl.DeletePrograms(1, &program);
        program = 0;
      }
    }
  }
  // Without rectangle textures in the programs, padded ones do.
  if (programs_[kSolid] != 0 && programs_[kTexels] == 0) maxRectangleSize_ = 0;
  // Without programs, the fixed-function stage does the same sum (texel times vertex colour, the
  // default environment) a little slower: it divides every texture coordinate by its q.
  gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  gl.Disable(GL_DEPTH_TEST);
  gl.Disable(GL_CULL_FACE);
  gl.Enable(GL_BLEND);
  gl.BlendEquation(GL_FUNC_ADD);
  // Rows of 32-bit pixels always end on a multiple of four bytes, so images go up and come back
  // without gaps between rows.
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
  gl.MatrixMode(GL_MODELVIEW);
  gl.LoadIdentity();
  gl.EnableClientState(GL_VERTEX_ARRAY);
  gl.EnableClientState(GL_COLOR_ARRAY);
  gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
}

// Returns the state now in force, so false means either switched off as asked or no programs to
// switch on.
bool SdlRenderer::SetFragmentPrograms(bool on) {
  if (programs_[kSolid] == 0) return false;
  Use();
  if (on) {
    gl_->Enable(GL_FRAGMENT_PROGRAM_ARB);
  } else {
    gl_->Disable(GL_FRAGMENT_PROGRAM_ARB);
  }
  // DrawFrame reads this for each batch. While programs are on it leaves the texture target
  // enables alone, and enabledTarget_ still tells the fixed-function path what was last enabled.
  programsOn_ = on;
  return programsOn_;
}

// Deleting textures and programs acts on the current context, so ours is made current first and
// deleted last. Use may need window_ for that, so the window must outlive the renderer.
SdlRenderer::~SdlRenderer() {
  Use();
  Gl& gl = *gl_;
  for (auto& [id, texture] : textures_) gl.DeleteTextures(1, &texture.name);
  for (uint32_t program : programs_) {
    if (program != 0) gl.DeletePrograms(1, &program);
  }
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
}

// Uploads a picture whose texture coordinates are fractions of a possibly larger grid. A 100 by 60
// picture in a 128 by 64 grid becomes a 100 by 60 rectangle texture where the driver allows it,
// and otherwise a padded 128 by 64 one. Returns 0 for an empty or inconsistent picture, a grid
// smaller than the picture, a size beyond the limit or a driver error.
TextureId SdlRenderer::CreateTexture(const Image& picture, int gridWidth, int gridHeight) {
  if (picture.Empty() || picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height ||
      gridWidth < picture.width || gridHeight < picture.height) {
    return 0;
  }
  TextureRecord record;
  record.gridWidth = gridWidth;
  record.gridHeight = gridHeight;
  const Image* texels = &picture;
  Image padded;
  const bool exact = gridWidth == picture.width && gridHeight == picture.height;
  if (!exact && PowerOfTwo(gridWidth) && PowerOfTwo(gridHeight) && picture.width <= maxRectangleSize_ &&
      picture.height <= maxRectangleSize_) {
    record.target = GL_TEXTURE_RECTANGLE_ARB;
    record.texelCoordinates = true;
  } else {
    record.target = GL_TEXTURE_2D;
    if (!exact) {
      padded = Padded(picture, gridWidth, gridHeight);
      texels = &padded;
    }
    // Checked on the padded size, which is what gets uploaded, and before any OpenGL object exists
    // that would need deleting.
    if (texels->width > maxTextureSize_ || texels->height > maxTextureSize_) return 0;
  }
  // The size uploaded, not the picture's. UpdateTexture recognises a padded texture by the
  // difference between the two.
  record.width = texels->width;
  record.height = texels->height;

  Use();
  Gl& gl = *gl_;
  while (gl.GetError() != GL_NO_ERROR) {
  }
  gl.GenTextures(1, &record.name);
  gl.BindTexture(record.target, record.name);
  // Neither filter uses mipmaps. The minifying filter has to be set because OpenGL's default for
  // 2D textures expects mipmaps, and a texture with only level 0 would count as incomplete.
  const GLint filter = linear_ ? GL_LINEAR : GL_NEAREST;
  gl.TexParameteri(record.target, GL_TEXTURE_MIN_FILTER, filter);
  gl.TexParameteri(record.target, GL_TEXTURE_MAG_FILTER, filter);
  gl.TexParameteri(record.target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(record.target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // This format and type pair reads each pixel as one 32-bit number with alpha in the top byte,
  // then red, green and blue, whatever the machine's byte order.
  gl.TexImage2D(record.target, 0, GL_RGBA8, record.width, record.height, 0, GL_BGRA,
                GL_UNSIGNED_INT_8_8_8_8_REV, texels->pixels.data());
  if (gl.GetError() != GL_NO_ERROR) {
    gl.DeleteTextures(1, &record.name);
    return 0;
  }
  record.content = TextureContent(picture);
  const TextureId id = nextId_++;
  textures_.emplace(id, std::move(record));
  return id;
}

// Replaces the texels in place and keeps the id, the grid and the target. The new image must have
// exactly the size of the picture the texture was made from; otherwise nothing changes and the
// result is false.
bool SdlRenderer::UpdateTexture(TextureId texture, const Image& image) {
  auto it = textures_.find(texture);
  if (it == textures_.end()) return false;
  TextureRecord& record = it->second;
  const int pictureWidth = record.content.Width();
  const int pictureHeight = record.content.Height();
  if (image.width != pictureWidth || image.height != pictureHeight ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
    return false;
  }
  Use();
  // Quads already given keep the old texels.
  if (drawnQuads_ < frame_.quads.size()) DrawFrame();
  const bool padded = record.width != pictureWidth || record.height != pictureHeight;
  // Padding is done afresh so that the repeated edge column and row follow the new picture.
  const Image texels = padded ? Padded(image, record.width, record.height) : Image{};
  const Image& upload = padded ? texels : image;
  gl_->BindTexture(record.target, record.name);
  gl_->TexSubImage2D(record.target, 0, 0, 0, upload.width, upload.height, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, upload.pixels.data());
  // The trimming in DrawFrame plans from this summary, so it has to describe the new texels before
  // the next quad is drawn.
  record.content = TextureContent(image);
  // SameAsShown compares texture ids, not texels, so the same quads with new contents would
  // otherwise pass for an unchanged frame.
  Invalidate();
  return true;
}

// An unknown id, 0 included, is ignored. The pending check looks only at quads from drawnQuads_
// on, since those before it are already in the back buffer.
void SdlRenderer::DestroyTexture(TextureId texture) {
  auto it = textures_.find(texture);
  if (it == textures_.end()) return;
  // Quads of this frame that draw it are drawn first.
  const bool pending =
      std::any_of(frame_.quads.begin() + static_cast<std::ptrdiff_t>(drawnQuads_), frame_.quads.end(),
                  [&](const FrameQuad& q) { return q.texture == texture; });
  if (pending) DrawFrame();
  Use();
  gl_->DeleteTextures(1, &it->second.name);
  textures_.erase(it);
  Invalidate();
}

// The filter is stored in each texture object, so the existing ones are all changed here; later
// ones take it from linear_ in CreateTexture.
void SdlRenderer::SetLinearFilter(bool linear) {
  if (linear == linear_) return;
  linear_ = linear;
  Use();
  const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
  for (auto& [id, texture] : textures_) {
    gl_->BindTexture(texture.target, texture.name);
    gl_->TexParameteri(texture.target, GL_TEXTURE_MIN_FILTER, filter);
    gl_->TexParameteri(texture.target, GL_TEXTURE_MAG_FILTER, filter);
  }
  Invalidate();
}

// Drops everything recorded so far in this frame, drawn or not, because the clear would cover it.
// Resetting frameDrawn_ makes the next DrawFrame set up the viewport and clear again.
void SdlRenderer::Clear(uint32_t argb) {
  frame_.cleared = true;
  frame_.clearColor = argb;
  frame_.quads.clear();
  frameDrawn_ = false;
  drawnQuads_ = 0;
}

// Only records. The corners are copied, while the texture is looked up by id when the quad is
// drawn.
void SdlRenderer::DrawQuad(const Vertex (&corners)[4], TextureId texture, BlendState blend) {
  FrameQuad quad;
  std::copy(std::begin(corners), std::end(corners), std::begin(quad.corners));
  quad.texture = texture;
  quad.blend = blend;
  frame_.quads.push_back(quad);
}

// Both frames must have started from a clear. A frame without one is drawn over whatever the back
// buffer holds, so equal quads would not prove an equal picture.
bool SdlRenderer::SameAsShown() const {
  return shown_.valid && frame_.cleared && shown_.clearColor == frame_.clearColor &&
         shown_.quads == frame_.quads;
}

// Finds the rectangle of drawable pixels the picture fills, with y counted from the top. A 640 by
// 480 picture in a 1920 by 1080 window is limited by height: the scale is 1080 / 480 = 2.25, the
// width 1440, and x = (1920 - 1440) / 2 = 240 leaves a bar on each side.
SdlRenderer::Viewport SdlRenderer::CurrentViewport() const {
  Viewport v;
  SDL_GL_GetDrawableSize(window_, &v.drawableWidth, &v.drawableHeight);
  const int w = v.drawableWidth;
  const int h = v.drawableHeight;
  v.width = w;
  v.height = h;
  if (w <= 0 || h <= 0 || (w == logicalWidth_ && h == logicalHeight_)) return v;
  // Scaled to fit and centred, the rest of the window left black.
  const float want = static_cast<float>(logicalWidth_) / static_cast<float>(logicalHeight_);
  const float real = static_cast<float>(w) / static_cast<float>(h);
  constexpr float kSameAspect = 0.0001f;
  // For ratios this close the full window is kept, so that rounding down cannot leave a bar one
  // pixel wide.
  if (std::abs(want - real) < kSameAspect) {
    v.scale = static_cast<float>(w) / static_cast<float>(logicalWidth_);
  } else if (want > real) {
    v.scale = static_cast<float>(w) / static_cast<float>(logicalWidth_);
    v.height = static_cast<int>(std::floor(logicalHeight_ * v.scale));
    v.y = (h - v.height) / 2;
  } else {
    v.scale = static_cast<float>(h) / static_cast<float>(logicalHeight_);
    v.width = static_cast<int>(std::floor(logicalWidth_ * v.scale));
    v.x = (w - v.width) / 2;
  }
  return v;
}

// Goes from window units to drawable pixels, which differ on high-density displays, then takes off
// the bar and divides by the scale. Positions over a bar come out negative or beyond the logical
// size, and callers must expect that.
void SdlRenderer::WindowToBackBuffer(int windowX, int windowY, int& x, int& y) const {
  const Viewport v = CurrentViewport();
  int windowWidth = 0, windowHeight = 0;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  const float toDrawableX = windowWidth > 0 ? static_cast<float>(v.drawableWidth) / windowWidth : 1.0f;
  const float toDrawableY = windowHeight > 0 ? static_cast<float>(v.drawableHeight) / windowHeight : 1.0f;
  // In double and bounded before the conversion: a position far outside the window stays an int.
  const auto toInt = [](double value) {
    return static_cast<int>(std::clamp(std::floor(value),
                                       static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
  };
  // With a bar of 240 and a scale of 2.25, window x 960 gives 320. Window x 239 gives -0.44, which
  // floor turns into -1; truncation would give 0 and place the bar's last pixel inside the
  // picture.
  x = toInt((windowX * static_cast<double>(toDrawableX) - v.x) / v.scale);
  y = toInt((windowY * static_cast<double>(toDrawableY) - v.y) / v.scale);
}

void SdlRenderer::Use() {
  if (SDL_GL_GetCurrentContext() != context_)
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

// Draws the quads not yet drawn. It may run several times in one frame: the first run sets the
// viewport and clears, and later ones only add the quads recorded since.
void SdlRenderer::DrawFrame() {
  Use();
  Gl& gl = *gl_;
  const Viewport v = CurrentViewport();
  if (!frameDrawn_) {
    // OpenGL counts viewport rows from the bottom of the window, so the offset from the top is
    // turned over. The projection below runs y downwards instead, one unit per window pixel.
    gl.Viewport(v.x, v.drawableHeight - v.y - v.height, v.width, v.height);
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadIdentity();
    gl.Ortho(0.0, static_cast<GLdouble>(v.width), static_cast<GLdouble>(v.height), 0.0, 0.0, 1.0);
    gl.MatrixMode(GL_MODELVIEW);
    if (frame_.cleared) {
      // The whole window, bars included.
      const uint32_t c = frame_.clearColor;
      constexpr float kToUnit = 1.0f / 255.0f;
      // A clear ignores the viewport but obeys the scissor, and the last batch may have left one
      // on.
      gl.Disable(GL_SCISSOR_TEST);
      gl.ClearColor(static_cast<float>((c >> 16) & 0xFF) * kToUnit,
                    static_cast<float>((c >> 8) & 0xFF) * kToUnit, static_cast<float>(c & 0xFF) * kToUnit,
                    static_cast<float>(c >> 24) * kToUnit);
      gl.ClearBuffer(GL_COLOR_BUFFER_BIT);
    }
    frameDrawn_ = true;
    ++stats_.framesDrawn;
  }

  const PixelRect target{0, 0, logicalWidth_, logicalHeight_};
  std::vector<GlVertex>& batch = batch_;
  batch.clear();
  // State of the batch being gathered, drawn when the next quad needs another.
  const TextureRecord* batchTexture = nullptr;
  BlendState batchBlend;
  bool batchClipped = false;
  PixelRect batchClip;
  bool started = false;
  // Applies the state of the gathered batch and draws it. The first call of a run finds the batch
  // empty and returns, so the unset batch state is never used.
  auto flush = [&] {
    if (batch.empty()) return;
    const GLenum target = batchTexture != nullptr ? batchTexture->target : 0;
    if (programsOn_) {
      const int program = batchTexture == nullptr          ? kSolid
                          : batchTexture->texelCoordinates ? kTexels
                                                           : kNormalised;
      gl.BindProgram(GL_FRAGMENT_PROGRAM_ARB, programs_[program]);
    } else if (target != enabledTarget_) {
      if (enabledTarget_ != 0) gl.Disable(enabledTarget_);
      if (target != 0) gl.Enable(target);
      enabledTarget_ = target;
    }
    if (batchTexture != nullptr) gl.BindTexture(batchTexture->target, batchTexture->name);
    gl.BlendFuncSeparate(ToGl(batchBlend.src), ToGl(batchBlend.dst), ToGl(batchBlend.src),
                         ToGl(batchBlend.dst));
    if (batchClipped) {
      // Rounded outwards so that scaling never cuts off a partly covered pixel: at scale 1.5 a
      // clip from 5 to 7 becomes 7 to 11 instead of 7.5 to 10.5.
      const int left = v.x + static_cast<int>(std::floor(batchClip.left * v.scale));
      const int right = v.x + static_cast<int>(std::ceil(batchClip.right * v.scale));
      const int top = v.y + static_cast<int>(std::floor(batchClip.top * v.scale));
      const int bottom = v.y + static_cast<int>(std::ceil(batchClip.bottom * v.scale));
      gl.Enable(GL_SCISSOR_TEST);
      gl.Scissor(left, v.drawableHeight - bottom, right - left, bottom - top);
    } else {
      gl.Disable(GL_SCISSOR_TEST);
    }
    // The pointers lead straight into batch, and DrawArrays has read the vertices by the time it
    // returns, so the vector may be cleared right after. They are set for each batch because its
    // storage can move as it grows.
    gl.VertexPointer(2, GL_FLOAT, sizeof(GlVertex), &batch[0].x);
    gl.ColorPointer(4, GL_UNSIGNED_BYTE, sizeof(GlVertex), batch[0].color);
    gl.TexCoordPointer(2, GL_FLOAT, sizeof(GlVertex), &batch[0].u);
    gl.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.size()));
    batch.clear();
  };

  for (size_t i = drawnQuads_; i < frame_.quads.size(); ++i) {
    const FrameQuad& quad = frame_.quads[i];
    const TextureRecord* texture = nullptr;
    if (quad.texture != 0) {
      auto it = textures_.find(quad.texture);
      // An id no longer in the table leaves the pointer null, and the quad is drawn with its
      // vertex colours alone.
      if (it != textures_.end()) texture = &it->second;
    }
    const TargetQuad targetQuad = ToTargetQuad(quad.corners, texture != nullptr ? texture->gridWidth : 1,
                                               texture != nullptr ? texture->gridHeight : 1);
    const QuadFill fill = trim_ ? PlanQuadFill(targetQuad, quad.blend, texture != nullptr,
                                               texture != nullptr ? &texture->content : nullptr, target,
                                               trimInParts_ ? QuadFill::kMaxParts : 1)
                                : QuadFill{};
    if (countPixels_) stats_.pixelsAsked += FilledPixels(targetQuad, target);
    if (!fill.draw) continue;
    // Parts are drawn on their own, each under its own scissor. Scaled to the window, neighbouring
    // parts could share a row of window pixels and blend it twice: there the bounding clip does.
    const bool inParts = fill.clipped && fill.partCount > 1 && v.scale == 1.0f;
    for (int p = 0; p < (inParts ? fill.partCount : 1); ++p) {
      const PixelRect& clip = inParts ? fill.parts[p] : fill.clip;
      if (countPixels_) stats_.pixelsFilled += FilledPixels(targetQuad, fill.clipped ? clip : target);
      // Comparing texture pointers is enough, as nothing here adds or removes textures. The clip
      // rectangle counts only when clipping is on. Quads keep their order, since blending depends
      // on it; only neighbours with equal state share a batch.
      if (!started || texture != batchTexture || !(quad.blend == batchBlend) ||
          fill.clipped != batchClipped || (fill.clipped && !(clip == batchClip))) {
        flush();
        started = true;
        batchTexture = texture;
        batchBlend = quad.blend;
        batchClipped = fill.clipped;
        batchClip = clip;
      }
      // Each part submits the whole quad again and leaves the cutting to the scissor, so positions
      // and texture coordinates are interpolated exactly as for the uncut quad.
      for (int corner : kTriangleCorners) {
        const Vertex& c = quad.corners[corner];
        GlVertex out;
        out.x = targetQuad.x[corner] * v.scale;
        out.y = targetQuad.y[corner] * v.scale;
        out.color[0] = static_cast<uint8_t>(c.color >> 16);
        out.color[1] = static_cast<uint8_t>(c.color >> 8);
        out.color[2] = static_cast<uint8_t>(c.color);
        out.color[3] = static_cast<uint8_t>(c.color >> 24);
        const bool texels = texture != nullptr && texture->texelCoordinates;
        // Rectangle textures take coordinates in texels, worked out by ToTargetQuad from the grid
        // size; the others take the vertex's own fractions.
        out.u = texels ? targetQuad.s[corner] : c.u;
        out.v = texels ? targetQuad.t[corner] : c.v;
        batch.push_back(out);
      }
    }
  }
  flush();
  // Keeps a later call in the same frame from blending these quads a second time.
  drawnQuads_ = frame_.quads.size();
}

// An unchanged frame is neither drawn nor swapped, so the picture already on screen stays. Once
// part of the frame has been drawn the back buffer has changed, so the frame is finished and
// swapped even if it matches.
void SdlRenderer::Present() {
  if (!frameDrawn_ && SameAsShown()) {
    ++stats_.framesUnchanged;
  } else {
    DrawFrame();
    SDL_GL_SwapWindow(window_);
    // Only a frame that started from a clear stands on its own.
    shown_.valid = frame_.cleared;
    shown_.cleared = frame_.cleared;
    shown_.clearColor = frame_.clearColor;
    // Swapping hands the recorded quads over without copying and gives frame_ the old storage to
    // reuse. The old quads are still in it until the clear below.
    shown_.quads.swap(frame_.quads);
  }
  frame_.cleared = false;
  frame_.quads.clear();
  frameDrawn_ = false;
  drawnQuads_ = 0;
}

// The window needs a fresh picture after the switch, so the next frame must not be skipped for
// matching the one shown before.
bool SdlRenderer::SetFullScreen(bool fullScreen) {
  if (window_ == nullptr) return false;
  Invalidate();
  return SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

bool SdlRenderer::SetVerticalSync(bool sync) {
  // The swap interval belongs to the current context.
  Use();
  if (!sync) return SDL_GL_SetSwapInterval(0) == 0;
  // Adaptive where the driver has it: a picture that misses its retrace goes out at once, so a slow
  // frame costs a tear instead of a whole refresh period.
  if (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0) return true;
  // A driver without swap control keeps presenting at once.
  SDL_GL_SetSwapInterval(0);
  return false;
}

// Draws the pending quads, then reads the picture area from the back buffer, without the bars. The
// size is that of the viewport in window pixels, not the logical size. On failure out is left
// untouched, and Present can still follow as usual because the quads are marked as drawn.
bool SdlRenderer::ReadPixels(Image& out) {
  DrawFrame();
  const Viewport v = CurrentViewport();
  if (v.width <= 0 || v.height <= 0) return false;
  std::vector<uint32_t> rows(static_cast<size_t>(v.width) * v.height);
  gl_->ReadPixels(v.x, v.drawableHeight - v.y - v.height, v.width, v.height, GL_BGRA,
                  GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
  if (gl_->GetError() != GL_NO_ERROR) return false;
  out.width = v.width;
  out.height = v.height;
  out.pixels.resize(rows.size());
  // OpenGL's rows run bottom to top.
  for (int y = 0; y < v.height; ++y) {
    // With three rows, row 0 of the result comes from row 2 of what was read.
    const uint32_t* from = &rows[static_cast<size_t>(v.height - 1 - y) * v.width];
    uint32_t* to = &out.pixels[static_cast<size_t>(y) * v.width];
    // Alpha in the back buffer is only a by-product of blending, so each pixel is made opaque.
    for (int x = 0; x < v.width; ++x) to[x] = from[x] | kOpaque;
  }
  return true;
}

}  // namespace platform
