/*
 * Decides whether a Content-Security-Policy header value places its document in a sandbox with an
 * opaque origin. The value is cut into policies at commas, each policy into directives at
 * semicolons, and each directive into lower-cased words, whose first word is the directive's name.
 */
#include "windows/ContentSecurityPolicy.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace brevlan {

namespace {

bool isAsciiSpace(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

std::string asciiLower(std::string text)
{
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return text;
}

std::vector<std::string> split(const std::string& text, char separator)
{
  std::vector<std::string> parts;
  std::string part;
  std::istringstream stream(text);
  while (std::getline(stream, part, separator))
    parts.push_back(part);
  return parts;
}

// The directive's name and values, as lower-case tokens.
std::vector<std::string> tokens(const std::string& directive)
{
  std::vector<std::string> found;
  std::string token;
  // The added trailing space flushes the last token inside the loop, so no check is needed after
  // it.
  for (const char c : directive + ' ') {
    if (!isAsciiSpace(c)) {
      token += c;
      continue;
    }
    if (!token.empty())
      found.push_back(asciiLower(token));
    token.clear();
  }
  return found;
}

bool policySandboxesToOpaqueOrigin(const std::string& policy)
{
  std::vector<std::string> seen;
  for (const std::string& directive : split(policy, ';')) {
    const std::vector<std::string> words = tokens(directive);
    // A repeated name is skipped. In "sandbox allow-same-origin; sandbox" only the first directive
    // counts, so the result is false.
    if (words.empty() || std::find(seen.begin(), seen.end(), words[0]) != seen.end())
      continue;
    seen.push_back(words[0]);
    if (words[0] == "sandbox")
      return std::find(words.begin() + 1, words.end(), "allow-same-origin") == words.end();
  }
  return false;
}

}  // namespace

bool sandboxesToOpaqueOrigin(const std::string& header)
{
  const std::vector<std::string> policies = split(header, ',');
  // One sandboxing policy among the comma-joined ones is enough.
  return std::any_of(policies.begin(), policies.end(), policySandboxesToOpaqueOrigin);
}

}  // namespace brevlan
