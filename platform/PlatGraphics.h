#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace plat {

struct NativeWindow;

// The drawing interface the toolkit's draw devices end in: a graphics context with a state stack,
// paths, fills, strokes, shadows and images, drawn with Cairo. Coordinates grow downwards, in
// pixels of the surface, as the toolkit's own do; shadow offsets alone keep the upward sense of
// the platform model (a positive y lifts the shadow).

struct GPoint {
    double x = 0;
    double y = 0;
};
struct GRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// How the first byte of each 4-byte A,R,G,B pixel is read.
enum class AlphaInfo { kNoneSkipFirst, kPremultipliedFirst, kFirst };

// Pixels of 4 bytes, alpha first, converted once into the surface format of Cairo. Born with one
// reference.
class Image {
public:
    // Copies the pixels; with a key, every pixel whose red, green and blue bytes equal key[0..2]
    // becomes fully transparent. Null for sizes outside 1..32767 or no bytes.
    static Image* create(std::int32_t width, std::int32_t height, std::int32_t rowBytes, AlphaInfo alpha,
                         const std::uint8_t* bytes, const std::uint8_t* key = nullptr);
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    std::int32_t width() const { return imageWidth; }
    std::int32_t height() const { return imageHeight; }
    // The four callbacks of a sequential pull source of pixel bytes, as data providers take them.
    struct PixelSource {
        // Fills the buffer with count bytes of the image; answers the bytes given.
        std::size_t (*getBytes)(void* info, void* buffer, std::size_t count);
        std::size_t (*skipBytes)(void* info, std::size_t count);
        void (*rewind)(void* info);
        // Ends the source; called once, also when the image cannot be made.
        void (*releaseInfo)(void* info);
    };
    // Pulls exactly height x rowBytes bytes, a row at a time, never more; null as create does, or
    // when the source gives fewer bytes than asked.
    static Image* createFromSource(std::int32_t width, std::int32_t height, std::int32_t rowBytes, AlphaInfo alpha,
                                   const PixelSource& source, void* info);

    // Premultiplied A,R,G,B bytes, the first row first.
    void readPixels(std::uint8_t* out, std::int32_t rowBytes) const;
    cairo_surface_t* surface() const { return imageSurface; }

    void retain() { ++refCount; }
    void release();

private:
    Image(cairo_surface_t* surface, std::int32_t width, std::int32_t height);
    ~Image();

    cairo_surface_t* imageSurface;
    std::int32_t imageWidth;
    std::int32_t imageHeight;
    std::int32_t refCount = 1;
};

enum class PathMode { kFill, kEOFill, kStroke };

// One recorded call of a context, for tests that check which state changes reach the platform.
struct TraceCall {
    std::string name;
    std::vector<double> args;
};
using TraceHook = std::function<void(const TraceCall&)>;
// Every context reports each call to the hook while one is set (null removes it).
void setTraceHook(TraceHook hook);

class Context {
public:
    // A context over A,R,G,B pixels of the caller; the pixels are read now and written back on
    // synchronize and when the context goes. Null for sizes outside 1..32767 or too few row bytes.
    static std::unique_ptr<Context> createBitmap(std::uint8_t* bytes, std::int32_t width, std::int32_t height,
                                                 std::int32_t rowBytes, AlphaInfo alpha);
    // A context drawing into a surface of the caller (window backbuffers); it takes a reference.
    static std::unique_ptr<Context> createForSurface(cairo_surface_t* surface);
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    ~Context();

    std::int32_t width() const { return surfaceWidth; }
    std::int32_t height() const { return surfaceHeight; }

    void saveGState();
    void restoreGState();
    // Writes the pixels back into a bitmap context's buffer.
    void synchronize();
    void flush() { synchronize(); }

    void translateCTM(double x, double y);
    void scaleCTM(double x, double y);
    void setRGBFillColor(double r, double g, double b, double a);
    void setRGBStrokeColor(double r, double g, double b, double a);
    void setLineWidth(double width);
    void setShouldAntialias(bool on);
    bool shouldAntialias() const;
    // No lengths: solid lines.
    void setLineDash(double phase, const double* lengths, std::size_t count);
    // Offset with y upwards; a null colour removes the shadow.
    void setShadowWithColor(double dx, double dy, double blur, const float* rgba);
    void setAlpha(double alpha);
    void clipToRect(const GRect& rect);
    // Makes the rect fully transparent.
    void clearRect(const GRect& rect);
    // Inverts the colours of the rect; twice gives the pixels back.
    void invertRect(const GRect& rect);

    void beginPath();
    void moveToPoint(double x, double y);
    void addLineToPoint(double x, double y);
    void addRect(const GRect& rect);
    void addArc(double x, double y, double radius, double startAngle, double endAngle, bool clockwise);
    void addArcToPoint(double x1, double y1, double x2, double y2, double radius);
    void closePath();
    void strokePath();
    void fillPath();
    void drawPath(PathMode mode);
    void strokeRect(const GRect& rect);
    void fillRect(const GRect& rect);
    // Pairs of points, one segment each.
    void strokeLineSegments(const GPoint* points, std::size_t count);
    // The image's first row at the rect's top, scaled to the rect.
    void drawImage(const GRect& rect, Image* image);
    // Text of UTF-16 units, baseline starting at (x, y), in the fill colour's place the given one.
    void showText(std::int32_t fontId, double size, std::uint32_t style, const float* rgba, const std::uint16_t* units,
                  std::size_t count, double x, double y);

    cairo_t* native() const { return cr; }

private:
    struct State;
    Context(cairo_surface_t* surface, std::uint8_t* bytes, std::int32_t rowBytes, AlphaInfo alpha);
    void trace(const char* name, std::initializer_list<double> args = {}) const;
    State& state();
    // Runs the drawing with the current shadow and global alpha applied.
    void paintWith(const std::function<void()>& draw);
    void applyFill();
    void applyStroke();
    // Strokes or fills the current path with the state's colour, then clears the path.
    void strokeCurrentPath();
    void fillCurrentPath(bool evenOdd);

    cairo_surface_t* target;
    cairo_t* cr;
    std::int32_t surfaceWidth;
    std::int32_t surfaceHeight;
    std::uint8_t* bitmapBytes;
    std::int32_t bitmapRowBytes;
    AlphaInfo bitmapAlpha;
    std::vector<State> states;
};

// Optional functions of the platform, found by bundle and name as the system looks them up:
// "com.apple.CoreGraphics" "CGContextStrokeLineSegments" and "com.apple.HIToolbox"
// "HIThemeSetFill". Tests empty the table to take the fallbacks.
using StrokeLineSegmentsFunction = void (*)(Context*, const GPoint*, std::size_t);
// Sets the context's fill to a theme brush; false when the brush is unknown.
using ThemeSetFillFunction = bool (*)(Context*, std::int32_t brush);
// "com.apple.CoreGraphics" "CGImageCreateWithImageInRect": a new image of the rect's part.
using ImageInRectFunction = Image* (*)(Image*, const GRect&);
struct OptionalFunctions {
    StrokeLineSegmentsFunction strokeLineSegments = nullptr;
    ThemeSetFillFunction themeSetFill = nullptr;
    ImageInRectFunction imageInRect = nullptr;
};
OptionalFunctions& optionalFunctions();
// Fills the table with what this platform has.
void resetOptionalFunctions();
void* lookupFunction(const char* bundle, const char* name);
// The theme brushes as colours (1: active dialog background); black for unknown ones.
void themeBrushColor(std::int32_t brush, float rgba[4]);

// Every native window has a backbuffer of its content size, remade when the size changes; its
// drawing is what the window shows.
cairo_surface_t* windowBackbuffer(NativeWindow* window);
void releaseWindowBackbuffer(NativeWindow* window);
// A context on the window's backbuffer, begun for drawing into the window; ending it shows the
// drawing. Null without a window. Begins and ends are counted, for checks of the drawing passes.
std::unique_ptr<Context> beginWindowContext(NativeWindow* window);
void endWindowContext(std::unique_ptr<Context>& context);
struct WindowContextCounts {
    std::int32_t begun = 0;
    std::int32_t ended = 0;
};
WindowContextCounts windowContextCounts();
// What the window shows: its backbuffer with its visible overlay layers composited over it, at
// their places and opacity. A new reference (the caller destroys it); null without a window.
cairo_surface_t* composeWindowOutput(NativeWindow* window);
// The same as premultiplied A,R,G,B pixels, rows of width x 4 bytes.
void readWindowOutput(NativeWindow* window, std::vector<std::uint8_t>& bytes, std::int32_t& width,
                      std::int32_t& height);
// Moves the pixels of the backbuffer's rect by (dx, dy).
void scrollWindowPixels(NativeWindow* window, const GRect& rect, std::int32_t dx, std::int32_t dy);

// PNG snapshots of premultiplied A,R,G,B pixels (written unpremultiplied as RGBA).
bool writePng(const std::string& path, const std::uint8_t* bytes, std::int32_t width, std::int32_t height,
              std::int32_t rowBytes);
// Reads into premultiplied A,R,G,B pixels with rows of width x 4 bytes; false for a file that is
// missing or not a PNG.
bool readPng(const std::string& path, std::vector<std::uint8_t>& bytes, std::int32_t& width, std::int32_t& height);
// The same from the bytes of a PNG file.
bool decodePng(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& bytes, std::int32_t& width,
               std::int32_t& height);
// Premultiplied A,R,G,B pixels (rows of rowBytes) as the bytes of a PNG file; false for sizes
// out of range or when the encoder fails.
bool encodePng(const std::uint8_t* bytes, std::int32_t width, std::int32_t height, std::int32_t rowBytes,
               std::vector<std::uint8_t>& out);
// Premultiplied A,R,G,B pixels of a backbuffer, rows of width x 4 bytes.
void readSurfacePixels(cairo_surface_t* surface, std::vector<std::uint8_t>& bytes, std::int32_t& width,
                       std::int32_t& height);

} // namespace plat
