#include "shared/window_size.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/os/binary_file.h"
#include "platform/os/replace_file.h"
#include "platform/ui/forms.h"

namespace {

enum class StoredFit { kUnusable, kFits, kLargerThanTheScreen };

// The window system would clip anything larger than the screen; a maximised window reports its
// frame on top of a client area as large as the screen, so that much still fits. Worked out in
// 64 bits, as a stored size near the most negative int would wrap around when the frame is taken off.
StoredFit FitOf(const TForm& window, WindowSize size) {
  const std::int64_t clientWidth = std::int64_t{size.width} - window.FrameWidth();
  const std::int64_t clientHeight = std::int64_t{size.height} - window.FrameHeight();
  if (clientWidth <= 0 || clientHeight <= 0) return StoredFit::kUnusable;
  if (clientWidth > Screen->Width() || clientHeight > Screen->Height()) return StoredFit::kLargerThanTheScreen;
  return StoredFit::kFits;
}

}  // namespace

std::string EncodeWindowSize(WindowSize size) {
  os::LittleEndianWriter out(kWindowSizeBytes);
  out.Int32(size.width);
  out.Int32(size.height);
  return std::move(out).Bytes();
}

std::optional<WindowSize> DecodeWindowSize(std::string_view bytes) {
  if (bytes.size() < kWindowSizeBytes) return std::nullopt;
  os::LittleEndianReader in(bytes);
  const std::int32_t width = in.Int32();
  return WindowSize{width, in.Int32()};
}

void ReadWindowSize(const std::string& path, TForm& window, std::int32_t& savedWidth, std::int32_t& savedHeight) {
  const std::optional<WindowSize> stored = DecodeWindowSize(os::ReadFileHead(path, kWindowSizeBytes).bytes);
  const StoredFit fit = stored ? FitOf(window, *stored) : StoredFit::kUnusable;
  if (fit != StoredFit::kFits) {
    const bool cut = window.Height > Screen->Height() || window.Width > Screen->Width();
    window.Height = std::min<int>(window.Height, Screen->Height());
    window.Width = std::min<int>(window.Width, Screen->Width());
    // A size too large for this screen is the user's for a larger one: the size shown instead is
    // this screen's, not one to write over it.
    if (cut || fit == StoredFit::kLargerThanTheScreen) window.SetSizeCutToScreen(true);
    return;
  }
  savedWidth = stored->width;
  savedHeight = stored->height;
  window.Height = savedHeight;
  window.Width = savedWidth;
}

void SaveWindowSize(const std::string& path, TForm& window, std::int32_t& savedWidth, std::int32_t& savedHeight) {
  if (window.SizeCutToScreen()) return;  // a small screen's choice, not the user's
  const WindowSize now{window.Width, window.Height};
  if (now.width == savedWidth && now.height == savedHeight) return;
  if (!os::ReplaceFile(path, EncodeWindowSize(now))) return;
  savedWidth = now.width;
  savedHeight = now.height;
}
