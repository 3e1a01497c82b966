#pragma once
// The service registration options. Registering the proxy as a system service belongs to another
// platform; here the options are accepted on the command line so that a parent's command line
// parses the same, and a run that asks for one of them fails clearly instead of pretending.

#include <Poco/Util/OptionSet.h>

#include <string>

// Adds registerService, unregisterService, displayName, description and startup, in this order.
void defineServiceOptions(Poco::Util::OptionSet& options);

// True when the full option name is one of the service options.
bool isServiceOption(const std::string& name);

// The error text logged when a service option was given.
std::string serviceOptionError(const std::string& name);
