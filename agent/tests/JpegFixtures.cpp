/*
 * Builds test JPEGs in memory with libjpeg and can rewrite the size a JPEG's frame header
 * declares. jpegBytes sets up the encoder from a TestJpeg and picks its scan script: the library
 * default, a simple progression, or one sequential scan per component. It then writes an optional
 * EXIF segment and fills each row from a fixed formula, so equal settings always give equal bytes.
 * declareJpegSize walks the marker segments after the start marker and patches the first frame
 * header it meets.
 */
#include "JpegFixtures.h"

#include "MediaFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace mediatest {
namespace {

J_COLOR_SPACE colourSpace(int components)
{
  // One component is grey, four are CMYK, and any other count is treated as RGB.
  return components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
}

// One sequential scan per component, as an encoder writes when asked for separate scans.
void useComponentScans(jpeg_compress_struct& encoder, std::vector<jpeg_scan_info>& script)
{
  for (int component = 0; component < encoder.num_components; ++component) {
    jpeg_scan_info scan{};
    scan.comps_in_scan = 1;
    scan.component_index[0] = component;
    scan.Ss = 0;
    scan.Se = 63;
    script.push_back(scan);
  }
  // scan_info points into the caller's vector, so `script` must stay alive until compression
  // finishes, which is why jpegBytes declares it.
  encoder.scan_info = script.data();
  encoder.num_scans = static_cast<int>(script.size());
}

struct MemoryFreer {
  void operator()(unsigned char* memory) const { std::free(memory); }
};

}  // namespace

std::string jpegBytes(const TestJpeg& picture)
{
  jpeg_compress_struct encoder{};
  jpeg_error_mgr errors{};
  encoder.err = jpeg_std_error(&errors);
  jpeg_create_compress(&encoder);
  unsigned char* output = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&encoder, &output, &size);
  encoder.image_width = static_cast<JDIMENSION>(picture.width);
  encoder.image_height = static_cast<JDIMENSION>(picture.height);
  encoder.input_components = picture.components;
  encoder.in_color_space = colourSpace(picture.components);
  // jpeg_set_defaults reads in_color_space and resets the scan script, so it must come after the
  // colour space and before either scan choice.
  jpeg_set_defaults(&encoder);
  std::vector<jpeg_scan_info> script;
  if (picture.scans == JpegScans::progressive)
    jpeg_simple_progression(&encoder);
  if (picture.scans == JpegScans::componentScans)
    useComponentScans(encoder, script);
  jpeg_start_compress(&encoder, TRUE);
  // Markers can only be written after jpeg_start_compress and before the first scanline;
  // orientation 0 writes none.
  if (picture.orientation != 0) {
    const std::vector<unsigned char> segment = exifSegment(picture.orientation);
    // The segment without its marker and length.
    jpeg_write_marker(&encoder, JPEG_APP0 + 1, segment.data() + 4, static_cast<unsigned>(segment.size() - 4));
  }
  std::vector<JSAMPLE> line(static_cast<size_t>(picture.width * picture.components));
  while (encoder.next_scanline < encoder.image_height) {
    for (size_t i = 0; i < line.size(); ++i)
      line[i] = static_cast<JSAMPLE>((i * 7 + encoder.next_scanline * 5) & 0xFF);
    JSAMPROW row = line.data();
    jpeg_write_scanlines(&encoder, &row, 1);
  }
  jpeg_finish_compress(&encoder);
  jpeg_destroy_compress(&encoder);
  // jpeg_mem_dest allocates the output buffer with malloc, so it is freed once its bytes have been
  // copied into the string.
  const std::unique_ptr<unsigned char, MemoryFreer> owned(output);
  return std::string(reinterpret_cast<const char*>(output), size);
}

void declareJpegSize(std::string& bytes, int width, int height)
{
  // Starts past the two-byte start marker. `at + 9 < size` keeps the patched bytes at at+5..at+8
  // inside the buffer.
  for (size_t at = 2; at + 9 < bytes.size();) {
    const auto marker = static_cast<unsigned char>(bytes[at + 1]);
    // The big-endian length counts itself but not the two marker bytes, hence the step of 2 +
    // length.
    const size_t length = (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    // SOF0, SOF1 or SOF2 frame header: at+4 is the precision, then two bytes of height and two of
    // width.
    if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
      bytes[at + 5] = static_cast<char>(height >> 8);
      bytes[at + 6] = static_cast<char>(height);
      bytes[at + 7] = static_cast<char>(width >> 8);
      bytes[at + 8] = static_cast<char>(width);
      return;
    }
    at += 2 + length;
  }
  // With no frame header found, the bytes stay as they were and the test fails.
  ADD_FAILURE() << "no frame header found";
}

}  // namespace mediatest
