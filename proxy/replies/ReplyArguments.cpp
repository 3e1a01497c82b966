#include "replies/ReplyArguments.h"

#include <json/reader.h>

#include <iostream>
#include <stdexcept>

Json::Value parseReplyArguments(std::istream& replyBody)
{
  Json::CharReaderBuilder builder;
  Json::Value arguments;
  std::string report;
  if (!Json::parseFromStream(builder, replyBody, &arguments, &report))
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
