// A clipboard owner's answers to one conversion, any bytes: the first answer, then pieces. Each
// answer is read from the input as a type byte, a format byte, a byte telling whether more data
// waits behind it, a length byte and that many bytes of data. The reader never throws and gives
// text only when every answer was UTF-8 text (or, for an incremental transfer, a 32-bit size within
// the bound, or none, followed by text pieces and the empty piece that ends them), and then exactly the
// pieces' bytes, within the bound.
#include "platform/SelectionTransfer.h"

#include "FuzzCheck.h"

#include <cstring>
#include <vector>

namespace {

constexpr std::size_t maxBytes = 64;
constexpr std::size_t maxPieces = 8;

struct Input {
  const uint8_t* data;
  size_t size;

  bool take(size_t count, std::string& out)
  {
    if (size < count)
      return false;
    out.assign(reinterpret_cast<const char*>(data), count);
    data += count;
    size -= count;
    return true;
  }
};

bool nextAnswer(Input& input, PropertyAnswer& answer)
{
  std::string head;
  if (!input.take(4, head))
    return false;
  const AnswerType types[] = {AnswerType::Missing, AnswerType::Utf8Text, AnswerType::Incremental, AnswerType::Other};
  const int formats[] = {8, 16, 32, 0};
  answer.type = types[static_cast<unsigned char>(head[0]) % 4];
  answer.format = formats[static_cast<unsigned char>(head[1]) % 4];
  answer.bytesAfter = static_cast<unsigned char>(head[2]) % 2;
  if (!input.take(static_cast<unsigned char>(head[3]), answer.data))
    answer.data.clear();
  return true;
}

bool isText(const PropertyAnswer& answer)
{
  return answer.type == AnswerType::Utf8Text && answer.format == 8 && answer.bytesAfter == 0;
}

// Whether an incremental transfer's pieces read as a whole text within the bounds, and which.
bool wholePieces(const std::vector<PropertyAnswer>& pieces, std::string& text)
{
  for (std::size_t i = 0; i < pieces.size() && i < maxPieces; ++i) {
    if (!isText(pieces[i]))
      return false;
    if (pieces[i].data.empty())
      return text.size() <= maxBytes;
    text += pieces[i].data;
    if (text.size() > maxBytes)
      return false;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  Input input{data, size};
  PropertyAnswer first;
  if (!nextAnswer(input, first))
    return 0;
  std::vector<PropertyAnswer> pieces;
  PropertyAnswer piece;
  while (nextAnswer(input, piece))
    pieces.push_back(piece);

  SelectionTransfer transfer(maxBytes, maxPieces);
  if (transfer.first(first)) {
    for (const PropertyAnswer& each : pieces) {
      if (!transfer.piece(each))
        break;
    }
  }
  const SelectionBytes result = transfer.result();

  FUZZ_CHECK(result.outcome == SelectionOutcome::Text || result.data.empty(), "a refusal carries %zu bytes",
             result.data.size());
  FUZZ_CHECK(result.data.size() <= maxBytes, "%zu bytes beyond the bound", result.data.size());
  std::string expected;
  bool whole = false;
  if (first.type == AnswerType::Incremental) {
    unsigned long announced = 0;
    const bool sized = first.format == 32 && first.data.size() >= sizeof announced;
    if (sized)
      std::memcpy(&announced, first.data.data(), sizeof announced);
    whole = (first.data.empty() || (sized && announced <= maxBytes)) && wholePieces(pieces, expected);
  } else {
    whole = isText(first) && first.data.size() <= maxBytes;
    expected = first.data;
  }
  FUZZ_CHECK((result.outcome == SelectionOutcome::Text) == whole, "outcome %d, expected text: %d",
             static_cast<int>(result.outcome), whole);
  FUZZ_CHECK(!whole || result.data == expected, "text of %zu bytes, expected %zu", result.data.size(), expected.size());
  return 0;
}
