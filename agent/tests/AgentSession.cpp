/*
 * Wraps a ProcessDriver that runs the agent. Each constructor starts it another way, then waits
 * for "ready" and throws if it does not come. request writes one line, reads one reply line and
 * turns its JSON into a Reply, throwing when the write fails, no line arrives in time, or the
 * reply has neither "err" nor "res".
 */
#include "AgentSession.h"

#include <chrono>
#include <stdexcept>

namespace systest {
namespace {

const auto replyTimeout = std::chrono::seconds(30);

void awaitReady(testsupport::ProcessDriver& agent)
{
  if (agent.readLine(testsupport::deadlineIn(replyTimeout)) != std::optional<std::string>("ready"))
    throw std::runtime_error("the agent did not say ready");
}

// Settings come first as NAME=VALUE arguments to env, and the agent's path last, so env runs the
// agent with them.
std::vector<std::string> withAgent(std::vector<std::string> settings)
{
  settings.push_back(BREVLAN_AGENT_EXE);
  return settings;
}

}  // namespace

AgentSession::AgentSession(const testsupport::EnvironmentChanges& environment)
    : agent_(BREVLAN_AGENT_EXE, {}, environment)
{
  awaitReady(agent_);
}

AgentSession::AgentSession(const testsupport::ChildSetup& setup, AsSetUp) : agent_(setup)
{
  awaitReady(agent_);
}

AgentSession::AgentSession(const std::vector<std::string>& settings, ThroughEnv)
    : agent_("/usr/bin/env", withAgent(settings))
{
  awaitReady(agent_);
}

Reply AgentSession::request(const std::string& line)
{
  if (!agent_.write(line + "\n"))
    throw std::runtime_error("the agent does not read: " + line);
  const std::optional<std::string> text = agent_.readLine(testsupport::deadlineIn(replyTimeout));
  if (!text)
    throw std::runtime_error("no reply to: " + line);
  const juce::var reply = juce::JSON::parse(juce::String::fromUTF8(text->c_str()));
  // "err" is checked before "res", so a reply holding both counts as a failure.
  if (reply.hasProperty("err"))
    return {false, reply["err"].toString().toStdString(), juce::var()};
  if (!reply.hasProperty("res"))
    throw std::runtime_error("not a reply: " + *text);
  return {true, std::string(), reply["res"]};
}

Reply AgentSession::request(const std::string& name, const juce::var& args)
{
  // Once wrapped in a var, the reference-counted DynamicObject is owned by it.
  auto* object = new juce::DynamicObject();
  object->setProperty("name", juce::String(name));
  object->setProperty("args", args);
  // The second argument asks for single-line JSON, since the agent reads one request per line.
  return request(juce::JSON::toString(juce::var(object), true).toStdString());
}

juce::var textArgs(const char* name, const std::string& value)
{
  auto* object = new juce::DynamicObject();
  // fromUTF8 keeps any non-ASCII bytes of the value as the right characters.
  object->setProperty(juce::Identifier(name), juce::String::fromUTF8(value.c_str()));
  return object;
}

}  // namespace systest
