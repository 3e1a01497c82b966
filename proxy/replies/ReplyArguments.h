#pragma once

#include <json/value.h>

#include <istream>
#include <string>

// The body of a marker reply is a JSON array of texts: a file path, or a program and its arguments.

Json::Value parseReplyArguments(std::istream& replyBody);
/// Reads the body to its end and parses it as JSON. Invalid JSON writes "Error from reader: "
/// and the parser's report to standard error and throws std::runtime_error("reader error"); a
/// body stream that throws (a reply cut short) lets its exception through.

std::string argumentText(const Json::Value& element);
/// A string unchanged, a number as its text, true/false as words, null as an empty text;
/// an array or object throws "Type is not convertible to string".
