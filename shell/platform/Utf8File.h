#pragma once
// Reading small UTF-8 text files without the toolkit's own error reports.

#include <wx/string.h>

#include <optional>

// The file's text; nothing when it cannot be read or is not valid UTF-8. A leading byte-order mark
// is dropped.
std::optional<wxString> readUtf8File(const wxString& path);
