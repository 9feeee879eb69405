#pragma once
// A page a print queue wrote, rendered by pdftoppm at 96 pixels per inch: one window pixel, one
// page pixel.
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/private_cups.h"

struct PagePixel {
  int x, y;
};

struct Raster {
  int width = 0, height = 0;
  std::string rgb;

  bool Dark(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height &&
           static_cast<unsigned char>(rgb[(static_cast<std::size_t>(y) * width + x) * 3]) < 128;
  }
  // The first dark pixel in reading order from row `fromY` on; {-1, -1} when there is none.
  PagePixel FirstDark(int fromY) const {
    for (int y = fromY; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (Dark(x, y)) return {x, y};
    return {-1, -1};
  }
};

// Empty when the page could not be rendered.
inline Raster Render(PrivateCups& cups, const std::string& pdf) {
  Raster page;
  const std::string prefix = cups.Path("page");
  if (cups.Run({"pdftoppm", "-r", "96", "-singlefile", pdf, prefix}) != 0) return page;
  std::ifstream in(prefix + ".ppm", std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> page.width >> page.height >> maxValue;
  in.get();
  page.rgb.assign(std::istreambuf_iterator<char>(in), {});
  if (magic != "P6" || page.rgb.size() != static_cast<std::size_t>(page.width) * page.height * 3) return {};
  return page;
}
