/*
 * Turns the JSON that the test media server writes with --record=PATH into a ServerRecord, so
 * tests can learn the pid, arguments, open descriptors and working folder of the process that
 * actually ran.
 */
#pragma once
// What the test media server recorded about its start (--record=PATH).

#include <Poco/JSON/Array.h>
#include <Poco/JSON/Object.h>
#include <Poco/JSON/Parser.h>

#include <string>
#include <vector>

struct ServerRecord {
  long pid = 0;
  std::vector<std::string> argv;
  std::vector<int> fds;
  std::string cwd;
};

inline ServerRecord parseServerRecord(const std::string& json)
{
  ServerRecord record;
  Poco::JSON::Parser parser;
  // The parsed value must be a JSON object at the top level; extracting any other kind throws.
  const Poco::JSON::Object::Ptr object = parser.parse(json).extract<Poco::JSON::Object::Ptr>();
  record.pid = object->getValue<long>("pid");
  record.cwd = object->getValue<std::string>("cwd");
  const Poco::JSON::Array::Ptr argv = object->getArray("argv");
  for (std::size_t index = 0; index < argv->size(); ++index)
    record.argv.push_back(argv->getElement<std::string>(static_cast<unsigned>(index)));
  const Poco::JSON::Array::Ptr fds = object->getArray("fds");
  for (std::size_t index = 0; index < fds->size(); ++index)
    record.fds.push_back(fds->getElement<int>(static_cast<unsigned>(index)));
  return record;
}
