#pragma once
// The `scale` command's request and its three thumbnail makers.

#include <juce_core/juce_core.h>

#include <string>

namespace brevlan {

// The validated arguments of one `scale` request.
struct ScaleRequest {
  juce::String spath;  // the source file
  juce::String tpath;  // the JPEG file to write
  int mtype = 0;       // 1 image, 8 PDF, any other value the file's icon
  int ftype = 0;       // checked, not used further
  int index = 0;       // PDF: page index, 0 = first page
  int width = 0;       // thumbnail width in pixels (images: see imageThumbnail)
  int height = 0;      // thumbnail height in pixels
  int bcolor = 0;      // icon: background colour 0xRRGGBB, negative for no fill
  int orn = 0;         // image other than JPEG: EXIF orientation of the source, 1 to 8
};

// Scales an image so that its larger side is at most the larger of width and height (never
// enlarged), turns it upright and writes it.
juce::Result imageThumbnail(const ScaleRequest& request);

// Draws one PDF page fitted on a white width x height surface and writes it.
juce::Result pdfThumbnail(const ScaleRequest& request);

// Draws the file's desktop icon stretched over a width x height surface filled with bcolor and
// writes it.
juce::Result iconThumbnail(const ScaleRequest& request);

// The makers' decoding parts, which run in the decode worker (BoundedDecode.h): the picture
// decoded and scaled, the PDF page drawn, the icon file drawn, each encoded as the thumbnail's
// JPEG bytes in `jpeg`, which the agent writes to the target.
juce::Result decodedImageThumbnail(const ScaleRequest& request, std::string& jpeg);
juce::Result drawnPdfThumbnail(const ScaleRequest& request, std::string& jpeg);
juce::Result drawnIconThumbnail(const ScaleRequest& request, const juce::String& iconFile, std::string& jpeg);

}  // namespace brevlan
