/*
 * Parses JSON text into a JsonCpp value with a recursive descent parser that keeps going after
 * errors. JsonReader::Parse clears its error list, runs one Parser over the whole text and stores
 * whatever value was built, even a partial one. The Parser reports each mistake through AddError
 * with the 1-based line and column where it was seen. Faults are recovered where they occur: a bad
 * word becomes a string and a missing value becomes null. Only nesting that is too deep abandons
 * the rest of the text.
 */
#include "json/JsonReader.h"

#include "json/NumberText.h"

#include <cerrno>
#include <cstdlib>
#include <cwctype>
#include <string>

namespace brevlan {

namespace {

// One pass over the text; errors are reported and the parse goes on, so that a page author sees
// several mistakes at once.
class Parser {
public:
  // The text is held as a wide string, so that each position indexes one character.
  Parser(const wxString& text, JsonReader& reader) : text(text.ToStdWstring()), reader(reader) {}

  Json::Value parseDocument()
  {
    // For "data = {...}" the parse starts at the "{".
    while (!atEnd() && peek() != L'[' && peek() != L'{')
      advance();
    if (atEnd()) {
      error("Cannot find a start object/array character");
      return Json::Value();
    }
    // Only one value is read; nothing after its closing bracket is examined.
    return parseValue();
  }

private:
  bool atEnd() const { return position >= text.size(); }
  wchar_t peek() const { return text[position]; }

  // A newline moves to column 1 of the next line; a carriage return counts as an ordinary column.
  void advance()
  {
    if (peek() == L'\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
    ++position;
  }

  void skipSpace()
  {
    while (!atEnd() && (peek() == L' ' || peek() == L'\t' || peek() == L'\n' || peek() == L'\r'))
      advance();
  }

  void error(const wxString& description) { errorAt(line, column, description); }

  // Once the parse is abandoned, the unwinding levels add nothing to the list.
  void errorAt(int errorLine, int errorColumn, const wxString& description)
  {
    if (!abandoned)
      reader.AddError(errorLine, errorColumn, description);
  }

  // Words end only at whitespace, punctuation or a quote, so "12abc" is read as one word, while in
  // "12]" the word ends at the "]".
  static bool isDelimiter(wchar_t c)
  {
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L',' || c == L':' || c == L'[' || c == L']' ||
           c == L'{' || c == L'}' || c == L'"';
  }

  Json::Value parseValue()
  {
    skipSpace();
    if (atEnd()) {
      error("Unexpected end of text, a value is missing");
      return Json::Value();
    }
    switch (peek()) {
      case L'[': return parseArray();
      case L'{': return parseObject();
      case L'"': return Json::Value(parseString());
      case L',':
      case L':':
      case L']':
      case L'}':
        // Stray punctuation is consumed, so that the enclosing loop always moves forward.
        error(wxString::Format("Unexpected character '%c', a value is missing", peek()));
        advance();
        return Json::Value();
      default: return parseWord();
    }
  }

  // Nesting is bounded so that a hostile text cannot exhaust the stack.
  bool tooDeep()
  {
    // Depth counts the containers open around this one, so 512 nested levels are accepted and the
    // 513th is refused.
    if (depth < maxDepth)
      return false;
    error("Values are nested too deeply");
    abandoned = true;
    // Jumping to the end makes every enclosing loop stop; their end-of-text errors are then
    // dropped because the parse is abandoned.
    while (!atEnd())
      advance();
    return true;
  }

  Json::Value parseArray()
  {
    advance();  // the "["
    if (tooDeep())
      return Json::Value(Json::arrayValue);
    // The guard undoes the increment on every return path.
    const DepthGuard guard(depth);
    Json::Value array(Json::arrayValue);
    skipSpace();
    if (!atEnd() && peek() == L']') {
      advance();
      return array;
    }
    for (;;) {
      // After a missing comma the loop still reads the next element, so "[1 2]" gives [1,2] with
      // one error.
      array.append(parseValue());
      skipSpace();
      if (atEnd()) {
        error("Unexpected end of text, ']' is missing");
        return array;
      }
      if (peek() == L']') {
        advance();
        return array;
      }
      if (peek() == L',') {
        advance();
        continue;
      }
      error("A ',' or ']' is expected after an array element");
    }
  }

  Json::Value parseObject()
  {
    advance();  // the "{"
    if (tooDeep())
      return Json::Value(Json::objectValue);
    const DepthGuard guard(depth);
    Json::Value object(Json::objectValue);
    skipSpace();
    if (!atEnd() && peek() == L'}') {
      advance();
      return object;
    }
    for (;;) {
      const std::string key = parseKey();
      skipSpace();
      if (!atEnd() && peek() == L':') {
        advance();
      } else {
        error("A ':' is expected after an object key");
      }
      // The value is read even when the colon is missing. A repeated key overwrites the earlier
      // member, so {"a":1,"a":2} keeps 2.
      object[key] = parseValue();
      skipSpace();
      if (atEnd()) {
        error("Unexpected end of text, '}' is missing");
        return object;
      }
      if (peek() == L'}') {
        advance();
        return object;
      }
      if (peek() == L',') {
        advance();
        continue;
      }
      error("A ',' or '}' is expected after an object member");
    }
  }

  std::string parseKey()
  {
    skipSpace();
    if (!atEnd() && peek() == L'"')
      return parseString();
    error("An object key must be a quoted string");
    const std::wstring word = readWord();
    // Consuming one character here ensures that a key made of punctuation, as in "{,}", cannot
    // stall the loop.
    if (word.empty() && !atEnd())
      advance();  // a bracket or comma where a key should stand
    // An unquoted word still serves as the key, so {a:1} yields the member "a" with one error.
    return wxString(word).utf8_string();
  }

  std::wstring readWord()
  {
    std::wstring word;
    while (!atEnd() && !isDelimiter(peek())) {
      word += peek();
      advance();
    }
    return word;
  }

  // Reads up to the next delimiter: a number, true, false or null, else an error.
  Json::Value parseWord()
  {
    // The position is taken before reading, so that the error points at the word's first
    // character.
    const int wordLine = line;
    const int wordColumn = column;
    const std::wstring word = readWord();
    if (word == L"true")
      return Json::Value(true);
    if (word == L"false")
      return Json::Value(false);
    if (word == L"null")
      return Json::Value();
    Json::Value number;
    if (parseNumber(word, number))
      return number;
    errorAt(wordLine, wordColumn, "Invalid value '" + wxString(word) + "' (a text needs double quotes)");
    // Keeping the word as a string preserves the structure: [abc] yields ["abc"] with one error.
    return Json::Value(wxString(word).utf8_string());
  }

  // JSON's number grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
  static bool parseNumber(const std::wstring& word, Json::Value& number)
  {
    // "-0" passes, while "01", "+1", ".5", "1." and "1e" are refused and reported by the caller as
    // invalid values.
    size_t i = 0;
    const auto digits = [&] {
      const size_t start = i;
      while (i < word.size() && word[i] >= L'0' && word[i] <= L'9')
        ++i;
      return i - start;
    };
    if (i < word.size() && word[i] == L'-')
      ++i;
    const size_t intStart = i;
    const size_t intDigits = digits();
    if (intDigits == 0 || (intDigits > 1 && word[intStart] == L'0'))
      return false;
    // A number stays whole only without a fraction or an exponent, so "1e3" takes the non-integer
    // path.
    bool whole = true;
    if (i < word.size() && word[i] == L'.') {
      ++i;
      if (digits() == 0)
        return false;
      whole = false;
    }
    if (i < word.size() && (word[i] == L'e' || word[i] == L'E')) {
      ++i;
      if (i < word.size() && (word[i] == L'+' || word[i] == L'-'))
        ++i;
      if (digits() == 0)
        return false;
      whole = false;
    }
    if (i != word.size())
      return false;
    // Every character is an ASCII digit, sign, dot or exponent letter by now, so the narrowing
    // copy is exact.
    const std::string ascii(word.begin(), word.end());
    if (whole && storeWhole(ascii, number))
      return true;
    // Fractions, exponents and whole numbers beyond 64 bits are stored as what parseNumberText
    // returns for the text.
    number = Json::Value(parseNumberText(ascii));
    return true;
  }

  // A whole number is kept as an integer while it fits in 64 bits; larger ones become doubles.
  static bool storeWhole(const std::string& ascii, Json::Value& number)
  {
    // errno is cleared first because strtoll only sets it on overflow and never resets it.
    errno = 0;
    const long long signedValue = std::strtoll(ascii.c_str(), nullptr, 10);
    if (errno == 0) {
      number = Json::Value(static_cast<Json::Int64>(signedValue));
      return true;
    }
    // A negative number below the signed range, such as -9223372036854775809, has no unsigned form
    // and goes to the non-integer path.
    if (ascii[0] == '-')
      return false;
    errno = 0;
    // Positive numbers from 2^63 up to 18446744073709551615 still fit as unsigned 64-bit values.
    const unsigned long long unsignedValue = std::strtoull(ascii.c_str(), nullptr, 10);
    if (errno != 0)
      return false;
    number = Json::Value(static_cast<Json::UInt64>(unsignedValue));
    return true;
  }

  std::string parseString()
  {
    // A string without a closing quote ends at the end of the text, with one error reported.
    advance();  // the opening quote
    std::wstring out;
    for (;;) {
      if (atEnd()) {
        error("Unexpected end of text inside a string");
        break;
      }
      const wchar_t c = peek();
      if (c == L'"') {
        advance();
        break;
      }
      if (c != L'\\') {
        out += c;
        advance();
        continue;
      }
      // An escape's position is taken at its backslash, so that errors point there.
      const int escapeLine = line;
      const int escapeColumn = column;
      advance();
      parseEscape(out, escapeLine, escapeColumn);
    }
    // Characters are gathered wide and then stored as UTF-8, which is JsonCpp's string form.
    return wxString(out).utf8_string();
  }

  void parseEscape(std::wstring& out, int escapeLine, int escapeColumn)
  {
    if (atEnd())
      return;  // the unterminated string is reported by the caller
    const wchar_t c = peek();
    advance();
    switch (c) {
      case L'"': out += L'"'; return;
      case L'\\': out += L'\\'; return;
      case L'/': out += L'/'; return;
      case L'b': out += L'\b'; return;
      case L'f': out += L'\f'; return;
      case L'n': out += L'\n'; return;
      case L'r': out += L'\r'; return;
      case L't': out += L'\t'; return;
      case L'u': parseUnicodeEscape(out); return;
      // An unknown escape such as "\q" adds nothing to the string and is reported at its
      // backslash.
      default: errorAt(escapeLine, escapeColumn, wxString::Format("Invalid escape sequence '\\%c' in a string", c));
    }
  }

  bool readHex4(unsigned& code)
  {
    code = 0;
    for (int n = 0; n < 4; ++n) {
      if (atEnd() || !std::iswxdigit(peek()))
        return false;
      const wchar_t c = peek();
      // "c | 0x20" folds 'A'-'F' to lowercase, so "00E9" and "00e9" both give 14*16+9 = 233.
      code = code * 16 + (c <= L'9' ? c - L'0' : (c | 0x20) - L'a' + 10);
      advance();
    }
    return true;
  }

  void parseUnicodeEscape(std::wstring& out)
  {
    unsigned code = 0;
    if (!readHex4(code)) {
      error("A '\\u' escape needs four hexadecimal digits");
      return;
    }
    if (code >= 0xD800 && code <= 0xDBFF) {
      unsigned low = 0;
      if (position + 1 < text.size() && peek() == L'\\' && text[position + 1] == L'u') {
        advance();
        advance();
        if (readHex4(low) && low >= 0xDC00 && low <= 0xDFFF) {
          out += static_cast<wchar_t>(0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
          return;
        }
      }
      error("A '\\u' escape holds an unpaired surrogate");
      return;
    }
    // A low surrogate with no high one before it is refused.
    if (code >= 0xDC00 && code <= 0xDFFF) {
      error("A '\\u' escape holds an unpaired surrogate");
      return;
    }
    out += static_cast<wchar_t>(code);
  }

  struct DepthGuard {
    explicit DepthGuard(int& depth) : depth(depth) { ++depth; }
    ~DepthGuard() { --depth; }
    int& depth;
  };
  static constexpr int maxDepth = 512;

  const std::wstring text;
  JsonReader& reader;
  int depth = 0;
  // Set once nesting is too deep, after which no further error is recorded.
  bool abandoned = false;
  size_t position = 0;
  int line = 1;
  int column = 1;
};

}  // namespace

JsonReader::JsonReader(int maxErrors) : maxErrors(maxErrors) {}

int JsonReader::Parse(const wxString& text, JsonValue* value)
{
  // Both are reset, so a reused reader reports only the errors of this text.
  errorCount = 0;
  errors.clear();
  Parser parser(text, *this);
  Json::Value parsed = parser.parseDocument();
  // A null `value` lets a caller only count the errors.
  if (value)
    *value = JsonValue(std::move(parsed));
  return errorCount;
}

void JsonReader::AddError(int line, int column, const wxString& description)
{
  ++errorCount;
  // With maxErrors 2, errors 1 and 2 are listed, the third adds the "too many" line, and later
  // ones are only counted.
  if (errorCount <= maxErrors) {
    errors.Add(wxString::Format("Error: line %d, col %d - %s", line, column, description));
    return;
  }
  if (errorCount == maxErrors + 1)
    errors.Add("ERROR: too many error messages - ignoring further errors");
}

}  // namespace brevlan
