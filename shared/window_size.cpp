#include "shared/window_size.h"

#include <algorithm>
#include <fstream>

#include "platform/os/replace_file.h"
#include "platform/ui/forms.h"

namespace {

void PutInt32(std::string& out, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((bits >> shift) & 0xFF));
}

std::int32_t GetInt32(std::string_view bytes) {
  std::uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(bytes[i]);
  return static_cast<std::int32_t>(bits);
}

std::string ReadHead(const std::string& path, std::size_t count) {
  std::ifstream file(path, std::ios::binary);
  std::string bytes(count, '\0');
  if (!file) return {};
  file.read(bytes.data(), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  return bytes;
}

// The window system would clip anything else; a maximised window reports its frame on top of a
// client area as large as the screen, so that much is still accepted.
bool FitsScreen(const TForm& window, WindowSize size) {
  const int clientWidth = size.width - window.FrameWidth();
  const int clientHeight = size.height - window.FrameHeight();
  return clientWidth > 0 && clientHeight > 0 && clientWidth <= Screen->Width() && clientHeight <= Screen->Height();
}

}  // namespace

std::string EncodeWindowSize(WindowSize size) {
  std::string bytes;
  PutInt32(bytes, size.width);
  PutInt32(bytes, size.height);
  return bytes;
}

std::optional<WindowSize> DecodeWindowSize(std::string_view bytes) {
  if (bytes.size() < kWindowSizeBytes) return std::nullopt;
  return WindowSize{GetInt32(bytes.substr(0, 4)), GetInt32(bytes.substr(4, 4))};
}

void ReadWindowSize(const std::string& path, TForm& window, std::int32_t& savedWidth, std::int32_t& savedHeight) {
  const std::optional<WindowSize> stored = DecodeWindowSize(ReadHead(path, kWindowSizeBytes));
  if (!stored || !FitsScreen(window, *stored)) {
    window.Height = std::min<int>(window.Height, Screen->Height());
    window.Width = std::min<int>(window.Width, Screen->Width());
    return;
  }
  savedWidth = stored->width;
  savedHeight = stored->height;
  window.Height = savedHeight;
  window.Width = savedWidth;
}

void SaveWindowSize(const std::string& path, TForm& window, std::int32_t& savedWidth, std::int32_t& savedHeight) {
  const WindowSize now{window.Width, window.Height};
  if (now.width == savedWidth && now.height == savedHeight) return;
  if (!os::ReplaceFile(path, EncodeWindowSize(now))) return;
  savedWidth = now.width;
  savedHeight = now.height;
}
