#include "replies/ReplyArguments.h"

#include <json/reader.h>

#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>

Json::Value parseReplyArguments(std::istream& replyBody)
{
  // Read whole first: a body cut short throws from its stream, which the JSON reader would take
  // for the body's end.
  const std::string text{std::istreambuf_iterator<char>(replyBody), std::istreambuf_iterator<char>()};
  std::istringstream whole(text);
  Json::CharReaderBuilder builder;
  Json::Value arguments;
  std::string report;
  if (!Json::parseFromStream(builder, whole, &arguments, &report))
  {
    std::cerr << "Error from reader: " << report;
    throw std::runtime_error("reader error");
  }
  return arguments;
}

std::string argumentText(const Json::Value& element)
{
  return element.asString();
}
