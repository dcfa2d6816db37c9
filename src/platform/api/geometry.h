// Screen geometry shared by the platform interfaces: points, rectangles, sizes, monitors, images.
// Physical values are device pixels; logical values are scaled by the monitor's factor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavrinel::platform {

// A native window of any application; 0 means "no window".
using WindowHandle = std::uint64_t;

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const Point&) const = default;
};

// Physical pixels; right and bottom are exclusive.
struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::int32_t width() const { return right - left; }
    std::int32_t height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

struct LogicalSize {
    double width = 0;
    double height = 0;
    bool operator==(const LogicalSize&) const = default;
};

struct Monitor {
    std::string name;
    Rect bounds;     // the whole monitor
    Rect work_area;  // without panels and task bars
    double scale_factor = 1.0;
    bool operator==(const Monitor&) const = default;
};

// 8-bit RGBA pixels, rows top-down; pixels.size() should be width * height * 4.
struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;
    bool operator==(const RgbaImage&) const = default;
};

}  // namespace tavrinel::platform
