#pragma once
#include <string>

#include "print/PrintKit.h"

class QPainter;

namespace rimo::print {

// Replays one recorded page onto the painter's device. `pixelsPerUnit` is
// how many device pixels one 0.1 mm takes (resolution / 254 for a printer or
// a PDF at full size; smaller or larger for a zoomed preview). The painter's
// origin must be the page's top-left corner.
void renderPage(QPainter& painter, const Page& page, double pixelsPerUnit);

// Writes the document as an A4 PDF file (no window needed). Returns false
// and sets `error` when the file cannot be written.
bool writePdf(const Document& doc, const std::string& file, std::string* error = nullptr);

} // namespace rimo::print
