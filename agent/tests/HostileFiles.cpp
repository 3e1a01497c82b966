#include "HostileFiles.h"

#include "MediaFixtures.h"

#include <gtest/gtest.h>
#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace mediatest {
namespace {

void put32(std::string& bytes, juce::uint32 value)
{
  for (int shift = 24; shift >= 0; shift -= 8)
    bytes += static_cast<char>((value >> shift) & 0xFF);
}

void put16(std::string& bytes, juce::uint32 value)
{
  bytes += static_cast<char>((value >> 8) & 0xFF);
  bytes += static_cast<char>(value & 0xFF);
}

// One PNG chunk: length, type, data, checksum over type and data.
std::string pngChunk(const char* type, const std::string& data)
{
  std::string chunk;
  put32(chunk, static_cast<juce::uint32>(data.size()));
  const std::string body = std::string(type, 4) + data;
  chunk += body;
  put32(chunk, static_cast<juce::uint32>(
                   crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
  return chunk;
}

// The bytes of Adam7 interlaced rows of a picture, each row with its filter byte: the seven passes
// start at these columns and rows and step by these.
juce::int64 interlacedBytes(juce::int64 side, juce::int64 bytesPerPixel)
{
  constexpr int start[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
  constexpr int step[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
  juce::int64 total = 0;
  for (int pass = 0; pass < 7; ++pass) {
    const juce::int64 columns = (side - start[pass][0] + step[pass][0] - 1) / step[pass][0];
    const juce::int64 rows = (side - start[pass][1] + step[pass][1] - 1) / step[pass][1];
    if (columns > 0 && rows > 0)
      total += rows * (1 + columns * bytesPerPixel);
  }
  return total;
}

}  // namespace
// Deflates `count` zero bytes (zlib format) without holding them.
std::string deflatedZeros(juce::int64 count)
{
  z_stream stream{};
  deflateInit2(&stream, 1, Z_DEFLATED, 15, 9, Z_RLE);
  const std::vector<unsigned char> zeros(1 << 20, 0);
  std::vector<unsigned char> out(1 << 16);
  std::string deflated;
  for (juce::int64 left = count;;) {
    const auto chunk = static_cast<uInt>(std::min<juce::int64>(left, static_cast<juce::int64>(zeros.size())));
    left -= chunk;
    stream.next_in = const_cast<Bytef*>(zeros.data());
    stream.avail_in = chunk;
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int outcome = Z_OK;
    do {
      stream.next_out = out.data();
      stream.avail_out = static_cast<uInt>(out.size());
      outcome = deflate(&stream, flush);
      deflated.append(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
    } while (stream.avail_out == 0);
    if (outcome == Z_STREAM_END)
      break;
  }
  deflateEnd(&stream);
  return deflated;
}

// A letter page that shows one image XObject over the whole page.
std::string pdfWithImage(const std::string& imageDictionary, const std::string& imageData)
{
  const std::string content = "q 612 0 0 792 0 0 cm /Im Do Q\n";
  return pdfFile({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /Im 5 0 R >> >> "
      "/Contents 4 0 R >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
      "<< /Type /XObject /Subtype /Image " + imageDictionary + " /Length " + std::to_string(imageData.size()) +
          " >>\nstream\n" + imageData + "\nendstream",
  });
}

// A JBIG2 image of 65535 x 65535 pixels in 78 bytes: a page, one arithmetic-coded region over all
// of it whose coded data is missing (the decoder reads on as if it were there), the page's end.
std::string hugeJbig2Pdf()
{
  const std::string segments(
      "\0\0\0\0"
      "\x30"
      "\0"
      "\x01"
      "\0\0\0\x13"  // segment 0: page information
      "\0\0\xff\xff"
      "\0\0\xff\xff"
      "\0\0\0\0"
      "\0\0\0\0"
      "\0"
      "\0\0"  // 65535 x 65535, white
      "\0\0\0\x01"
      "\x26"
      "\0"
      "\x01"
      "\0\0\0\x1a"  // segment 1: generic region
      "\0\0\xff\xff"
      "\0\0\xff\xff"
      "\0\0\0\0"
      "\0\0\0\0"
      "\0"  // 65535 x 65535 at 0, 0
      "\0"
      "\x03\xff\xfd\xff\x02\xfe\xfe\xfe"  // template 0, its pixels
      "\0\0\0\x02"
      "\x31"
      "\0"
      "\x01"
      "\0\0\0\0",  // segment 2: end of page
      78);
  return pdfWithImage("/Width 65535 /Height 65535 /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /JBIG2Decode",
                      segments);
}

std::string zeroTiff(const juce::String& path, const ZeroTiff& shape)
{
  constexpr juce::uint32 rowsPerStrip = 64;
  TIFF* const tiff = TIFFOpen(path.toRawUTF8(), "w");
  EXPECT_NE(tiff, nullptr);
  if (tiff == nullptr)
    return {};
  const uint16_t alpha[] = {EXTRASAMPLE_UNASSALPHA};
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, shape.side);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, shape.side);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, shape.samples);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, shape.bitsPerSample);
  TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, shape.sampleFormat);
  if (shape.samples == 4)
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, alpha);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
  // Every strip holds the same few kilobytes of deflated zeros.
  const std::string strip =
      deflatedZeros(juce::int64(shape.side) * rowsPerStrip * shape.samples * shape.bitsPerSample / 8);
  for (juce::uint32 index = 0; index < (shape.side + rowsPerStrip - 1) / rowsPerStrip; ++index)
    TIFFWriteRawStrip(tiff, index, const_cast<char*>(strip.data()), static_cast<tmsize_t>(strip.size()));
  TIFFClose(tiff);
  std::ifstream in(path.toStdString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string interlacedRgba16Png(juce::uint32 side)
{
  std::string header;
  put32(header, side);
  put32(header, side);
  header += std::string("\x10\x06\x00\x00\x01", 5);  // 16 bits, RGBA, deflate, no filter, Adam7
  return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
         pngChunk("IDAT", deflatedZeros(interlacedBytes(side, 8))) + pngChunk("IEND", "");
}

std::string psdDeclaring(PsdBlock block, juce::uint32 length)
{
  std::string bytes = "8BPS";
  put16(bytes, 1);                // version
  bytes += std::string(6, '\0');  // reserved
  put16(bytes, 3);                // channels
  put32(bytes, 64);               // height
  put32(bytes, 64);               // width
  put16(bytes, 8);                // bits per channel
  put16(bytes, 3);                // RGB
  if (block == PsdBlock::colourModeData) {
    put32(bytes, length);
  } else {
    put32(bytes, 0);            // no colour mode data
    put32(bytes, length + 12);  // the image resources: one
    bytes += "8BIM";
    put16(bytes, 0x040F);  // an ICC profile
    put16(bytes, 0);       // an empty name, padded
    put32(bytes, length);
  }
  bytes.resize(94, '\0');
  return bytes;
}

std::string pngDeclaringText(juce::uint32 length)
{
  std::string header;
  put32(header, 64);
  put32(header, 64);
  header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey
  std::string bytes = std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header);
  put32(bytes, length);
  bytes += "zTXt";
  bytes.resize(94, '\0');
  return bytes;
}

std::string pngWithInflatingTexts(int chunks, juce::int64 inflatedBytes)
{
  std::string header;
  put32(header, 64);
  put32(header, 64);
  header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey
  std::string bytes = std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header);
  const std::string text = std::string("Comment\0\0", 9) + deflatedZeros(inflatedBytes);
  for (int chunk = 0; chunk < chunks; ++chunk)
    bytes += pngChunk("zTXt", text);
  return bytes + pngChunk("IDAT", deflatedZeros(64 * 65)) + pngChunk("IEND", "");
}

}  // namespace mediatest
