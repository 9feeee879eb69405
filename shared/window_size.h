#pragma once
// The window-size record: a window's outer width and height as two little-endian signed 32-bit
// integers, nothing before or after. A window reads it once, last in its construction, and a timer
// of the window writes it back whenever the size changed since.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class TForm;

struct WindowSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

constexpr std::size_t kWindowSizeBytes = 8;

std::string EncodeWindowSize(WindowSize size);
// The record at the start of `bytes`; nullopt when fewer than 8 bytes are there.
std::optional<WindowSize> DecodeWindowSize(std::string_view bytes);

// Gives `window` the stored size (height first, then width) and keeps it in the saved pair. A file
// that is missing or short, or a size whose client area would be empty, leaves the window at its
// design size cut to the screen and the saved pair as it was, so the next tick writes a good file
// (unless the cut made it: see SaveWindowSize). A size larger than the screen, given on a larger
// one, leaves the window at that design size too, but as the screen's choice: the file keeps the
// user's size until the user resizes the window here.
void ReadWindowSize(const std::string& path, TForm& window, std::int32_t& savedWidth, std::int32_t& savedHeight);

// Writes the window's size when it differs from the saved pair. The pair follows only a write that
// succeeded, so a file that could not be written is tried again at the next call. A size cut to
// fit a small screen is not written: the next run, on a larger screen, opens at the size last
// given, not at the small screen's.
void SaveWindowSize(const std::string& path, TForm& window, std::int32_t& savedWidth, std::int32_t& savedHeight);
