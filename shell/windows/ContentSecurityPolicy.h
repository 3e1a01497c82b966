#pragma once
// What a response's Content-Security-Policy says about the origin of the document it carries.

#include <string>

namespace brevlan {

// True when the policies `header` (the header's value; several headers joined by commas) put the
// document in a sandbox without "allow-same-origin": its origin is then opaque, whatever its
// address. Policies are separated by commas and directives by semicolons; directive names and
// sandbox flags are compared without regard to letter case, and only the first directive of a
// name counts within one policy.
bool sandboxesToOpaqueOrigin(const std::string& header);

}  // namespace brevlan
