/*
 * Keeps one table of the five service options and builds from it both the Poco option definitions
 * and the name test, so the two always agree.
 */
#include "platform/ServiceOptions.h"

#include <Poco/Util/Option.h>

#include <array>

namespace {

struct ServiceOption
{
  const char* name;
  const char* description;
  // Empty for a flag; otherwise the argument's display name, which makes the option take a value.
  const char* argument;
};

// Names and arguments of the service options, in the order a parent's command line expects.
const std::array<ServiceOption, 5> serviceOptions = {{
    {"registerService", "register as a system service (not supported here)", ""},
    {"unregisterService", "remove the system service (not supported here)", ""},
    {"displayName", "display name of the service (not supported here)", "name"},
    {"description", "description of the service (not supported here)", "text"},
    {"startup", "start mode of the service (not supported here)", "automatic|manual"},
}};

}  // namespace

void defineServiceOptions(Poco::Util::OptionSet& options)
{
  for (const ServiceOption& service : serviceOptions)
  {
    // Each option has only a full name and no short one; it is optional and may appear once.
    Poco::Util::Option option(service.name, "", service.description);
    option.required(false).repeatable(false);
    if (*service.argument) option.argument(service.argument);
    options.addOption(option);
  }
}

bool isServiceOption(const std::string& name)
{
  for (const ServiceOption& service : serviceOptions)
  {
    // The match is exact and case-sensitive, so only full names are recognised.
    if (name == service.name) return true;
  }
  return false;
}

std::string serviceOptionError(const std::string& name)
{
  return "Option " + name +
         " is not supported: this system has no service manager to register "
         "the proxy with; start it from its parent process instead";
}
