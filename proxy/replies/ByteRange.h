#pragma once

#include <Poco/RegularExpression.h>
#include <Poco/Types.h>

#include <string>

// The one byte range of a file that a client's "Range" header asks for.

const Poco::RegularExpression& rangePattern();
/// "^bytes\s*=\s*(\d+)\s*-\s*(\d*)", case-insensitive, built once and shared by every request.

struct ByteRange
/// What to serve of a file of a given size for a "Range" value.
{
  enum Kind {
    NOT_MATCHED,   /// the value does not match rangePattern: the whole file
    IGNORED,       /// a last position below the first: the whole file
    PARTIAL,       /// bytes first to last of the file
    UNSATISFIABLE  /// nothing of the file can be served
  };

  static ByteRange fromHeader(const std::string& value, Poco::UInt64 size);
  /// Reads the first range of a trimmed "Range" value. A last position of 0 or beyond the
  /// file means the file's last byte; a first position at or beyond the size, any range of an
  /// empty file and numbers too large for 64 bits are unsatisfiable.

  Poco::UInt64 length() const;
  /// The number of bytes of a PARTIAL range.

  Kind kind;
  Poco::UInt64 first;
  Poco::UInt64 last;
};
