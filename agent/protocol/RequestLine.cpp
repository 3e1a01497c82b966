/*
 * Turns one request line into a Request, choosing the JSON, query or bare-name form by the line's
 * first characters. Every failure comes back through failed, which returns a Request with only
 * error set.
 */
#include "protocol/RequestLine.h"

#include "protocol/JsonKeys.h"
#include "protocol/JsonParser.h"
#include "protocol/QueryRequest.h"

namespace brevlan {
namespace {

Request failed(const juce::String& error)
{
  Request request;
  request.error = error;
  return request;
}

Request jsonRequest(const juce::String& line)
{
  juce::var parsed;
  const juce::Result outcome = parseJson(line, parsed);
  if (outcome.failed())
    return failed(outcome.getErrorMessage());

  Request request;
  // A parsed value that is not an object, such as an array, has no name member, so it fails as an
  // empty command name.
  request.name = parsed.getProperty(JsonKeys::name(), juce::var()).toString();
  if (request.name.isEmpty())
    return failed("Empty command name");
  request.args = parsed.getProperty(JsonKeys::args(), juce::var());
  return request;
}

}  // namespace

Request parseRequestLine(const juce::String& line)
{
  if (line.isEmpty())
    return failed("Empty command line");
  if (line[0] == '{')
    return jsonRequest(line);

  Request request;
  // The test is greater than zero, not just found: a line starting with "?" is taken whole as a
  // bare command name.
  if (line.indexOfChar('?') > 0) {
    request.name = queryCommandName(line);
    const juce::Result parsed = queryArguments(line, request.args);
    return parsed.wasOk() ? request : failed(parsed.getErrorMessage());
  }
  request.name = line;
  return request;
}

}  // namespace brevlan
