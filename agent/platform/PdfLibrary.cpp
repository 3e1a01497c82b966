/*
 * Opens a PDF held in memory through poppler, with poppler's error output silenced, and either
 * reports its page count and first page's shown width or draws one page onto a GdiCanvas. Each
 * public call loads the document afresh from the bytes, so nothing is kept between calls and the
 * bytes must stay valid only for the call. renderPage scales the page to fit the area, renders it
 * as ARGB on white paper, and copyOnto writes the pixels centred into the canvas's bottom-up lines
 * of three bytes per pixel.
 */
#include "platform/PdfLibrary.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace brevlan::pdf {
namespace {

// The sink handed to poppler: every message it would print is dropped.
void ignore(const std::string&, void*) {}

// poppler reports every flaw of a document on standard error, which is the agent's log.
void silencePoppler()
{
  // A function-local static is initialised once, so the handler is installed on the first call
  // only.
  static const bool silenced = [] {
    poppler::set_debug_error_function(ignore, nullptr);
    return true;
  }();
  (void)silenced;
}

std::unique_ptr<poppler::document> openDocument(const void* data, juce::int64 length)
{
  silencePoppler();
  // poppler counts the bytes of a document in an int: a larger one is refused, never cut short.
  if (data == nullptr || length <= 0 || length > INT_MAX)
    return nullptr;
  std::unique_ptr<poppler::document> document(
      poppler::document::load_from_raw_data(static_cast<const char*>(data), static_cast<int>(length)));
  // A document that needs a password counts as unreadable, like one poppler cannot parse.
  if (document == nullptr || document->is_locked())
    return nullptr;
  return document;
}

// The page's size in points as it is shown, after the page's own turn.
poppler::rectf shownRect(const poppler::page& page)
{
  const poppler::rectf box = page.page_rect();
  const auto turn = page.orientation();
  // A quarter turn swaps the sides: a 595 x 842 page turned to landscape is shown as 842 x 595.
  if (turn == poppler::page::landscape || turn == poppler::page::seascape)
    return poppler::rectf(0, 0, box.height(), box.width());
  return poppler::rectf(0, 0, box.width(), box.height());
}

void copyOnto(const poppler::image& image, GdiCanvas& canvas, int left, int top)
{
  // Clips to the canvas: a 500-pixel-wide image at left 0 on a 400-wide canvas copies 400 columns;
  // a negative count copies nothing.
  const int columns = std::min(image.width(), canvas.width - left);
  const int rows = std::min(image.height(), canvas.height - top);
  for (int row = 0; row < rows; ++row) {
    // Source rows are stepped by bytes_per_row, which may be wider than four bytes per pixel.
    const auto* source = reinterpret_cast<const juce::uint32*>(image.const_data() + row * image.bytes_per_row());
    // The canvas keeps its lines bottom-up.
    BYTE* target = FreeImage_GetScanLine(canvas.bitmap, canvas.height - 1 - (top + row)) + left * 3;
    for (int column = 0; column < columns; ++column, target += 3) {
      // The alpha byte is dropped; the white paper makes the rendered pixels opaque.
      const juce::uint32 argb = source[column];
      target[FI_RGBA_RED] = static_cast<BYTE>(argb >> 16);
      target[FI_RGBA_GREEN] = static_cast<BYTE>(argb >> 8);
      target[FI_RGBA_BLUE] = static_cast<BYTE>(argb);
    }
  }
}

}  // namespace

bool getDocInfo(const void* data, juce::int64 length, int& pageCount, double& number)
{
  const auto document = openDocument(data, length);
  if (document == nullptr)
    return false;
  pageCount = document->pages();
  // A document without pages has no first page, and its width is then reported as 0.
  const std::unique_ptr<poppler::page> first(pageCount > 0 ? document->create_page(0) : nullptr);
  number = first != nullptr ? shownRect(*first).width() : 0.0;
  return true;
}

bool renderPage(const void* data, juce::int64 length, int index, GdiCanvas& canvas, int width, int height)
{
  const auto document = openDocument(data, length);
  if (document == nullptr || !canvas.ok || index < 0 || index >= document->pages())
    return false;
  const std::unique_ptr<poppler::page> page(document->create_page(index));
  if (page == nullptr)
    return false;
  const poppler::rectf shown = shownRect(*page);
  const int areaWidth = std::min(width, canvas.width);
  const int areaHeight = std::min(height, canvas.height);
  if (shown.width() <= 0 || shown.height() <= 0 || areaWidth <= 0 || areaHeight <= 0)
    return false;
  // Fit by the tighter side: a 612 x 792 page in an 800 x 600 area gives min(1.307, 0.758) =
  // 0.758.
  const double scale = std::min(areaWidth / shown.width(), areaHeight / shown.height());
  poppler::page_renderer renderer;
  renderer.set_render_hints(poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing);
  renderer.set_paper_color(0xffffffff);
  renderer.set_image_format(poppler::image::format_argb32);
  // A point is 1/72 inch, so 72 x scale dots per inch yield scale pixels per point: about 464 x
  // 600 in the example above.
  const poppler::image image = renderer.render_page(page.get(), 72.0 * scale, 72.0 * scale);
  if (!image.is_valid())
    return false;
  // Centring offsets, here (800 - 464) / 2 = 168 left and 0 top; max keeps them non-negative if
  // rounding makes the image larger than the area.
  copyOnto(image, canvas, std::max(0, (areaWidth - image.width()) / 2), std::max(0, (areaHeight - image.height()) / 2));
  return true;
}

}  // namespace brevlan::pdf
