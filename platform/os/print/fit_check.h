#pragma once
// Whether the picture fits the printable area of its paper.
#include "page.h"

namespace os::print {

// A page the paper would cut is not printed: the user could not tell what is missing from it.
// Throws PrintError naming the paper and how much of the picture it lacks. White prints nothing,
// so only the rest counts.
void RefuseIfCut(const RgbImage& image, int pixelsPerInch, const PageGeometry& page);

}  // namespace os::print
