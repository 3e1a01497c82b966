/*
 * Shortens log texts: a 3000-byte one keeps 1024 bytes plus "... (3000 bytes)".
 */
#include "serving/LogText.h"

std::string loggedText(const std::string& text)
{
  if (text.size() <= maxLoggedText) return text;
  return text.substr(0, maxLoggedText) + "... (" + std::to_string(text.size()) + " bytes)";
}
