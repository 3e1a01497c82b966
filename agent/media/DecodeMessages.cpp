#include "media/DecodeMessages.h"

#include "isolation/ChildChannel.h"
#include "pictures/JpegHeader.h"
#include "protocol/JsonKeys.h"
#include "protocol/JsonParser.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

namespace brevlan {
namespace {

// The first byte of a reply says what follows.
constexpr char thumbnailTag = 'j';
constexpr char membersTag = 'o';
constexpr char errorTag = 'e';

// The request's members as a job carries them, by name.
constexpr std::pair<const char*, juce::String ScaleRequest::*> textMembers[] = {{"spath", &ScaleRequest::spath},
                                                                                {"tpath", &ScaleRequest::tpath}};
constexpr std::pair<const char*, int ScaleRequest::*> numberMembers[] = {
    {"mtype", &ScaleRequest::mtype}, {"ftype", &ScaleRequest::ftype},   {"index", &ScaleRequest::index},
    {"width", &ScaleRequest::width}, {"height", &ScaleRequest::height}, {"bcolor", &ScaleRequest::bcolor},
    {"orn", &ScaleRequest::orn}};

// The texts each maker fails with; any other text from the worker is not the maker's.
const juce::StringArray& errorTexts(DecodeJob job)
{
  static const juce::StringArray image{"Unrecognized image format", "Unable to load image", "Image is too large",
                                       "FreeImage_MakeThumbnail() error", "FreeImage_SaveU() error"};
  static const juce::StringArray pdf{"Unable to mmap PDF file", "CreateCompatibleBitmap() error",
                                     "RenderPDFPageToDC() error", "saveBitmapJPEG() error"};
  static const juce::StringArray icon{"CreateCompatibleBitmap() error", "Error ImageList->Draw()", "Error gx.fib()",
                                      "Error saveImageJPEG()"};
  static const juce::StringArray imageInfo{"Unknown image format", "Unable to load image"};
  switch (job) {
    case DecodeJob::pdf: return pdf;
    case DecodeJob::icon: return icon;
    case DecodeJob::imageInfo: return imageInfo;
    default: return image;
  }
}

// The largest thumbnail the request asks for: a picture's larger side is at most the larger of
// width and height; a page or an icon is drawn at exactly width x height.
struct AskedBox {
  juce::int64 width;
  juce::int64 height;
};

AskedBox askedBox(const JobMessage& message)
{
  const juce::int64 width = std::max(message.request.width, 0);
  const juce::int64 height = std::max(message.request.height, 0);
  if (message.job != DecodeJob::image)
    return {width, height};
  const juce::int64 side = std::max(width, height);
  return {side, side};
}

// A baseline JPEG at the highest quality takes at most a few bytes a pixel; this bound leaves room
// for the worst picture and its headers, and nothing like room for another file besides.
constexpr juce::int64 maxJpegBytesPerPixel = 24;
constexpr juce::int64 jpegHeaderBytes = 64 * 1024;
constexpr std::uint32_t maxMembersBytes = 64 * 1024;
constexpr std::uint32_t maxErrorBytes = 1024;

bool fitsAskedSize(const JobMessage& message, const JpegHeader& header)
{
  const AskedBox box = askedBox(message);
  return header.width >= 1 && header.height >= 1 && header.width <= box.width && header.height <= box.height;
}

struct StreamCloser {
  void operator()(std::FILE* stream) const { std::fclose(stream); }
};

// Whether the bytes are a JPEG whose header gives at most the asked size, read with the agent's own
// marker reader, which decodes nothing.
bool isAskedJpeg(const JobMessage& message, std::string& bytes)
{
  if (bytes.empty())
    return false;
  const std::unique_ptr<std::FILE, StreamCloser> stream(::fmemopen(bytes.data(), bytes.size(), "rb"));
  const std::optional<JpegHeader> header = stream != nullptr ? readJpegHeader(stream.get()) : std::nullopt;
  return header && fitsAskedSize(message, *header);
}

// The picture members of `minfo` and the kind each must be of.
struct PictureMember {
  const juce::Identifier& (*key)();
  bool (*isOfItsType)(const juce::var&);
};

bool isInteger(const juce::var& value)
{
  return value.isInt();
}

bool isFlag(const juce::var& value)
{
  return value.isBool();
}

bool isColourName(const juce::var& value)
{
  static const juce::StringArray names{"Black and White", "RGB", "Palette", "RGBA", "CMYK"};
  return value.isString() && names.contains(value.toString());
}

constexpr PictureMember pictureMembers[] = {
    {&JsonKeys::mtype, isInteger},  {&JsonKeys::bpp, isInteger},   {&JsonKeys::clr, isColourName},
    {&JsonKeys::idxclr, isFlag},    {&JsonKeys::orn, isInteger},   {&JsonKeys::width, isInteger},
    {&JsonKeys::height, isInteger}, {&JsonKeys::count, isInteger},
};

// The picture members of the worker's object, each of its type, in the reply's order; none when the
// text is no object.
bool takePictureMembers(const juce::String& text, juce::DynamicObject& into)
{
  juce::var parsed;
  if (parseJson(text, parsed).failed() || parsed.getDynamicObject() == nullptr)
    return false;
  for (const PictureMember& member : pictureMembers) {
    const juce::var& value = parsed.getDynamicObject()->getProperty(member.key());
    if (member.isOfItsType(value))
      into.setProperty(member.key(), value);
  }
  return true;
}

ReplyReading refusal(const juce::String& why)
{
  ReplyReading reading;
  reading.text = why;
  return reading;
}

}  // namespace

std::string jobText(const JobMessage& message)
{
  auto* object = new juce::DynamicObject();
  const juce::var owner(object);
  object->setProperty("job", static_cast<int>(message.job));
  object->setProperty("icon", message.iconFile);
  juce::Array<juce::var> handed;
  for (const juce::String& name : message.handed)
    handed.add(name);
  object->setProperty("handed", handed);
  for (const auto& [name, member] : textMembers)
    object->setProperty(name, message.request.*member);
  for (const auto& [name, member] : numberMembers)
    object->setProperty(name, message.request.*member);
  return juce::JSON::toString(owner, true).toStdString();
}

JobMessage jobOf(const std::string& text)
{
  const juce::var job = juce::JSON::parse(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())));
  JobMessage message;
  message.job = static_cast<DecodeJob>(static_cast<int>(job["job"]));
  message.iconFile = job["icon"].toString();
  if (const juce::Array<juce::var>* const handed = job["handed"].getArray()) {
    for (const juce::var& name : *handed)
      message.handed.add(name.toString());
  }
  for (const auto& [name, member] : textMembers)
    message.request.*member = job[name].toString();
  for (const auto& [name, member] : numberMembers)
    message.request.*member = job[name];
  return message;
}

std::string thumbnailReply(const std::string& jpeg)
{
  return thumbnailTag + jpeg;
}

std::string membersReply(const juce::DynamicObject& members)
{
  return membersTag + juce::JSON::toString(juce::var(const_cast<juce::DynamicObject*>(&members)), true).toStdString();
}

std::string errorReply(const juce::String& text)
{
  return errorTag + text.toStdString();
}

std::uint32_t maxReplyBytes(const JobMessage& message)
{
  if (message.job == DecodeJob::imageInfo)
    return maxMembersBytes;
  // The pixels are capped before they are multiplied, so nothing overflows.
  const AskedBox box = askedBox(message);
  const juce::int64 pixels = std::min<juce::int64>(box.width * box.height, maxMessageBytes);
  const juce::int64 bytes = pixels * maxJpegBytesPerPixel + jpegHeaderBytes;
  return static_cast<std::uint32_t>(std::clamp<juce::int64>(bytes, maxErrorBytes, maxMessageBytes));
}

ReplyReading readReply(const JobMessage& message, std::string reply)
{
  if (reply.empty())
    return refusal("an empty reply");
  const char tag = reply[0];
  std::string rest = std::move(reply.erase(0, 1));
  const juce::String text = juce::String::fromUTF8(rest.data(), static_cast<int>(rest.size()));
  ReplyReading reading;
  if (tag == errorTag) {
    if (!errorTexts(message.job).contains(text))
      return refusal("an error text that is not the maker's");
    reading.kind = ReplyReading::Kind::failure;
    reading.text = text;
  } else if (tag == thumbnailTag && message.job != DecodeJob::imageInfo) {
    if (!isAskedJpeg(message, rest))
      return refusal("a thumbnail that is no JPEG of at most the asked size");
    reading.kind = ReplyReading::Kind::thumbnail;
    reading.jpeg = std::move(rest);
  } else if (tag == membersTag && message.job == DecodeJob::imageInfo) {
    if (!takePictureMembers(text, *reading.members))
      return refusal("picture members that are no object");
    reading.kind = ReplyReading::Kind::members;
  } else {
    return refusal("a reply of another kind than the job's");
  }
  return reading;
}

}  // namespace brevlan
