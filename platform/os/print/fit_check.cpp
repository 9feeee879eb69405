#include "fit_check.h"

#include <algorithm>
#include <cmath>

#include "message.h"
#include "paper.h"

namespace os::print {
namespace {

// What of the picture lies beyond the printable area, in points to its right and below it.
struct Overhang {
  double right = 0, below = 0;
};

Overhang InkBeyond(const RgbImage& image, int pixelsPerInch, const PageGeometry& page) {
  int right = -1, bottom = -1;
  const unsigned char* pixel = image.pixels.data();
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x, pixel += 3)
      if ((pixel[0] & pixel[1] & pixel[2]) != 0xFF) {
        right = std::max(right, x);
        bottom = y;
      }
  if (right < 0) return {};
  const double scale = PointsPerPixel(pixelsPerInch);
  return {std::max(0.0, (right + 1) * scale - (page.width - page.printableLeft - page.rightMargin)),
          std::max(0.0, (bottom + 1) * scale - (page.height - page.printableTop - page.bottomMargin))};
}

// "105", "81,8": millimetres to a tenth, as Turkish writes them.
std::string Millimetres(double points) {
  const long tenths = std::lround(points / kPointsPerMm * 10);
  return std::to_string(tenths / 10) + (tenths % 10 ? "," + std::to_string(tenths % 10) : "");
}

std::string Cut(const PageGeometry& page, const Overhang& beyond) {
  // Whole millimetres, rounded up: moving the page by that much is enough.
  const auto mm = [](double points) { return std::to_string(static_cast<long>(std::ceil(points / kPointsPerMm))); };
  std::string lost;
  if (beyond.right > 0) lost = "sağdan " + mm(beyond.right) + " mm'si";
  if (beyond.below > 0) lost += (lost.empty() ? "alttan " : " ve alttan ") + mm(beyond.below) + " mm'si";
  const std::string paper = page.paperName.empty() ? "kâğıda" : "\"" + page.paperName + "\" kâğıdına";
  return WithDetail("Sayfa " + paper + " (" + Millimetres(page.width) + " × " + Millimetres(page.height) +
                        " mm) sığmıyor; yazdırılmadı. Daha büyük bir kâğıt seçin ya da basılacak olanı sol üst " +
                        "köşeye yaklaştırın.",
                    "Basılacak olanın " + lost + " yazıcının basabildiği alanın dışında kalıyor.");
}

}  // namespace

void RefuseIfCut(const RgbImage& image, int pixelsPerInch, const PageGeometry& page) {
  constexpr double kSlack = 0.05;  // points: paper sizes come rounded to hundredths of a millimetre
  Overhang beyond = InkBeyond(image, pixelsPerInch, page);
  if (beyond.right <= kSlack) beyond.right = 0;
  if (beyond.below <= kSlack) beyond.below = 0;
  if (beyond.right > 0 || beyond.below > 0) throw PrintError(Cut(page, beyond));
}

}  // namespace os::print
