// The agent's pixel budget over any picture file whose header the agent reads itself (JPEG
// markers and EXIF blocks, GIF blocks, the lengths of PNG chunks and PSD sections) or through
// libpng: no fault on any input, and for JPEG files the checks that keep the budget honest:
//   - the markers are read as libjpeg reads them: where libjpeg reads a header, the agent reads
//     the same size and the same scan layout (several scans: counted at the full size);
//   - a file counted as one scan really is one: the loader's header read stops at its first scan;
//   - the header rewritten for reading gives the loader's own size, bits and colours;
//   - a thumbnail decode of a small picture never holds more pixels than the budget counted.
// The picture library's own loads here read the file without its metadata segments: its EXIF
// reader breaks on damaged blocks, which is why the agent no longer lets it read them.
#include "media/PixelBudget.h"
#include "pictures/ImageFile.h"
#include "pictures/JpegExif.h"
#include "pictures/JpegHeader.h"
#include "pictures/PictureHeader.h"
#include "pictures/PngChunks.h"
#include "pictures/PsdSections.h"
#include "platform/RegularFile.h"

#include "FuzzCheck.h"

#include <FreeImage.h>
#include <jpeglib.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

// The input as a file the agent's readers open by path: a memory file, seen through /proc.
class InputFile {
public:
  InputFile() : fd_(::memfd_create("picture", 0)), path_("/proc/self/fd/" + std::to_string(fd_)) {}
  ~InputFile() { ::close(fd_); }

  const juce::String& hold(const uint8_t* data, size_t size)
  {
    FUZZ_CHECK(::ftruncate(fd_, 0) == 0 && ::pwrite(fd_, data, size, 0) == static_cast<ssize_t>(size), "memfd write");
    return path_;
  }

private:
  int fd_;
  juce::String path_;
};

// What libjpeg's own header reader says of the file.
struct LibjpegHeader {
  long width;
  long height;
  bool multiScan;
};

struct JpegErrorExit {
  jpeg_error_mgr manager;
  std::jmp_buf back;
};

void leave(j_common_ptr decoder)
{
  std::longjmp(reinterpret_cast<JpegErrorExit*>(decoder->err)->back, 1);
}

void quiet(j_common_ptr) {}

std::optional<LibjpegHeader> libjpegHeader(const uint8_t* data, size_t size)
{
  jpeg_decompress_struct decoder{};
  JpegErrorExit errors{};
  decoder.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = leave;
  errors.manager.output_message = quiet;
  if (setjmp(errors.back) != 0) {
    jpeg_destroy_decompress(&decoder);
    return std::nullopt;
  }
  jpeg_create_decompress(&decoder);
  jpeg_mem_src(&decoder, data, static_cast<unsigned long>(size));
  std::optional<LibjpegHeader> header;
  if (jpeg_read_header(&decoder, TRUE) == JPEG_HEADER_OK)
    header = LibjpegHeader{static_cast<long>(decoder.image_width), static_cast<long>(decoder.image_height),
                           decoder.progressive_mode || decoder.comps_in_scan < decoder.num_components};
  jpeg_destroy_decompress(&decoder);
  return header;
}

// FreeImage reading from memory, remembering how far it read.
struct TrackedMemory {
  const uint8_t* data;
  size_t size;
  size_t position = 0;
  size_t furthest = 0;
};

unsigned readTracked(void* buffer, unsigned size, unsigned count, fi_handle handle)
{
  auto* memory = static_cast<TrackedMemory*>(handle);
  const size_t wanted = size_t(size) * count;
  const size_t given = std::min(wanted, memory->size - std::min(memory->position, memory->size));
  std::memcpy(buffer, memory->data + memory->position, given);
  memory->position += given;
  memory->furthest = std::max(memory->furthest, memory->position);
  return size == 0 ? 0 : static_cast<unsigned>(given / size);
}

int seekTracked(fi_handle handle, long offset, int origin)
{
  auto* memory = static_cast<TrackedMemory*>(handle);
  const long base = origin == SEEK_SET   ? 0
                    : origin == SEEK_CUR ? static_cast<long>(memory->position)
                                         : static_cast<long>(memory->size);
  if (base + offset < 0)
    return -1;
  memory->position = static_cast<size_t>(base + offset);
  return 0;
}

long tellTracked(fi_handle handle)
{
  return static_cast<long>(static_cast<TrackedMemory*>(handle)->position);
}

unsigned writeNothing(void*, unsigned, unsigned, fi_handle)
{
  return 0;
}

brevlan::OwnedBitmap loadTracked(TrackedMemory& memory, int flags)
{
  FreeImageIO io{readTracked, writeNothing, seekTracked, tellTracked};
  return brevlan::OwnedBitmap(FreeImage_LoadFromHandle(FIF_JPEG, &io, &memory, flags));
}

// The file without the application segments and comments the library parses as metadata (the
// same ones headerForReading leaves out), and how many bytes that took away before the first scan.
std::string withoutMetadata(const uint8_t* data, size_t size, const brevlan::JpegHeader& header, size_t& removed)
{
  std::string kept(reinterpret_cast<const char*>(data), size);
  removed = 0;
  for (auto segment = header.segments.rbegin(); segment != header.segments.rend(); ++segment) {
    const int marker = segment->marker;
    if ((marker >= 0xE1 && marker <= 0xED) || marker == 0xEF || marker == 0xFE) {
      kept.erase(segment->start, segment->end - segment->start);
      removed += segment->end - segment->start;
    }
  }
  return kept;
}

// The loader fills its input buffer this much at a time.
constexpr size_t loaderBufferBytes = 4096;

// Pictures small enough to decode on every input.
constexpr juce::int64 decodedHere = juce::int64(1) << 20;

void checkJpeg(const uint8_t* data, size_t size, const juce::String& path)
{
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(path.toRawUTF8(), "rb"), &std::fclose);
  FUZZ_CHECK(stream != nullptr, "open");
  const std::optional<brevlan::JpegHeader> ours = brevlan::readJpegHeader(stream.get());
  const std::optional<LibjpegHeader> theirs = libjpegHeader(data, size);
  if (theirs) {
    FUZZ_CHECK(ours.has_value(), "libjpeg reads a header the agent does not");
    FUZZ_CHECK(ours->width == theirs->width && ours->height == theirs->height, "size %ldx%ld, libjpeg %ldx%ld",
               ours->width, ours->height, theirs->width, theirs->height);
    FUZZ_CHECK(ours->multiScan == theirs->multiScan, "several scans: %d, libjpeg %d", ours->multiScan,
               theirs->multiScan);
  }
  if (!ours)
    return;
  // The agent's own EXIF reader takes any block.
  (void)brevlan::jpegExifOrientation(*ours);

  size_t removed = 0;
  const std::string plain = withoutMetadata(data, size, *ours, removed);
  const auto* plainData = reinterpret_cast<const uint8_t*>(plain.data());
  if (!ours->multiScan) {
    TrackedMemory memory{plainData, plain.size()};
    loadTracked(memory, FIF_LOAD_NOPIXELS);
    FUZZ_CHECK(memory.furthest <= ours->bytes.size() - removed + loaderBufferBytes,
               "a one-scan header read went on to byte %zu of %zu", memory.furthest, plain.size());
  }

  const bool small = juce::int64(ours->width) * ours->height <= decodedHere;
  if (small && theirs) {
    const std::optional<std::string> readable = brevlan::headerForReading(*ours);
    TrackedMemory whole{plainData, plain.size()};
    const brevlan::OwnedBitmap expected = loadTracked(whole, FIF_LOAD_NOPIXELS);
    if (expected != nullptr && readable) {
      TrackedMemory rewritten{reinterpret_cast<const uint8_t*>(readable->data()), readable->size()};
      const brevlan::OwnedBitmap actual = loadTracked(rewritten, FIF_LOAD_NOPIXELS);
      FUZZ_CHECK(actual != nullptr, "the header rewritten for reading does not load where the file does");
      FUZZ_CHECK(FreeImage_GetWidth(actual.get()) == FreeImage_GetWidth(expected.get()) &&
                     FreeImage_GetHeight(actual.get()) == FreeImage_GetHeight(expected.get()) &&
                     FreeImage_GetBPP(actual.get()) == FreeImage_GetBPP(expected.get()) &&
                     FreeImage_GetColorType(actual.get()) == FreeImage_GetColorType(expected.get()),
                 "the header rewritten for reading differs from the file");
    }
  }

  if (!small)
    return;
  for (const int thumbnail : {16, 200}) {
    const int flags = brevlan::thumbnailLoadFlags(FIF_JPEG, thumbnail);
    const juce::int64 counted = brevlan::decodedPixels(FIF_JPEG, flags, {ours->width, ours->height, ours->multiScan});
    TrackedMemory memory{plainData, plain.size()};
    const brevlan::OwnedBitmap decoded = loadTracked(memory, flags);
    if (decoded != nullptr)
      FUZZ_CHECK(juce::int64(FreeImage_GetWidth(decoded.get())) * FreeImage_GetHeight(decoded.get()) <= counted,
                 "decoded %ux%u, counted %lld pixels", FreeImage_GetWidth(decoded.get()),
                 FreeImage_GetHeight(decoded.get()), static_cast<long long>(counted));
  }
}

}  // namespace

// The chunks before a PNG's image data, as the agent measures them to choose where its header is
// read: never more than the file holds, and a header the agent reads itself (few small chunks) is
// read by the picture library without fault.
void checkPngChunks(size_t size, const juce::String& path)
{
  brevlan::RegularFile file(path);
  std::FILE* const stream = file.stream();
  FUZZ_CHECK(stream != nullptr, "input not readable");
  const std::optional<juce::int64> chunks = brevlan::pngBytesBeforeImageData(stream, file.size());
  if (!chunks)
    return;
  FUZZ_CHECK(*chunks >= 0 && *chunks + 16 <= static_cast<juce::int64>(size), "chunks measured beyond the file");
  if (*chunks <= 64 * 1024)
    brevlan::OwnedBitmap(brevlan::loadImage(FIF_PNG, path, FIF_LOAD_NOPIXELS));
}

// The big-endian 32-bit number at `at`.
juce::int64 bigEndian32At(const uint8_t* data, size_t at)
{
  return (juce::int64(data[at]) << 24) | (data[at + 1] << 16) | (data[at + 2] << 8) | data[at + 3];
}

// The lengths of a PSD's sections, as the agent checks them before the picture library reads the
// file: the stream is left where it was, and a file passed as whole holds at least its header, its
// colour mode data and the length fields that follow it.
void checkPsdSections(const uint8_t* data, size_t size, const juce::String& path)
{
  brevlan::RegularFile file(path);
  std::FILE* const stream = file.stream();
  FUZZ_CHECK(stream != nullptr, "input not readable");
  const bool within = brevlan::psdSectionsWithinFile(stream, file.size());
  FUZZ_CHECK(std::ftell(stream) == 0, "stream not left where it was");
  if (!within)
    return;
  FUZZ_CHECK(size >= 30, "a PSD shorter than its header passed");
  const juce::int64 resourcesAt = 30 + bigEndian32At(data, 26);
  FUZZ_CHECK(resourcesAt + 4 <= static_cast<juce::int64>(size), "colour mode data beyond the file passed");
  FUZZ_CHECK(resourcesAt + 8 + bigEndian32At(data, resourcesAt) <= static_cast<juce::int64>(size),
             "image resources beyond the file passed");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static InputFile input;
  const juce::String& path = input.hold(data, size);
  const FREE_IMAGE_FORMAT format = brevlan::imageFormatFromContent(path);
  if (format == FIF_PSD)
    checkPsdSections(data, size, path);
  if (format != FIF_JPEG && format != FIF_GIF && format != FIF_PNG)
    return 0;
  for (const int thumbnail : {16, 256, 4096}) {
    const int flags = brevlan::thumbnailLoadFlags(format, thumbnail);
    const bool fits = brevlan::fitsPixelBudget(format, path, flags);
    const std::optional<brevlan::PictureSize> declared = brevlan::declaredPictureSize(format, path);
    const juce::int64 pixels = declared ? brevlan::decodedPixels(format, flags, *declared) : 0;
    FUZZ_CHECK(fits == (!declared || (pixels <= brevlan::maxDecodedPixels &&
                                      pixels * declared->bitsPerPixel / 8 <= brevlan::maxDecodedBytes)),
               "budget answer differs from the counted pixels and bytes");
  }
  if (format == FIF_JPEG)
    checkJpeg(data, size, path);
  if (format == FIF_PNG)
    checkPngChunks(size, path);
  return 0;
}
