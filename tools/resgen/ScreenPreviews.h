#pragma once
// Assembled screens (layouts with their pictures) for the contact sheet.
#include <cairo.h>
#include <cstddef>
#include <string>
#include "resgen/Canvas.h"

namespace resgen {

size_t screenPreviewCount();
double screenPreviewsHeight(double width, int perRow, size_t count);
// Draws the previews into sheet from (x, y), `perRow` across `width` pixels.
void drawScreenPreviews(const Fonts& fonts, const std::string& resRoot, cairo_t* sheet, double x, double y,
                        double width, int perRow, double& usedHeight);

} // namespace resgen
