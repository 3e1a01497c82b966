#pragma once
// Small JSON values kept under text keys: the program-wide store and each web window's own.

#include "json/JsonValue.h"

#include <unordered_map>

namespace brevlan {

using JsonStore = std::unordered_map<wxString, JsonValue>;

}  // namespace brevlan
