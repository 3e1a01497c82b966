#pragma once
// JsonCpp as the oracle for JSON readers: which documents are plainly valid JSON, and whether two
// readings of one agree. Numbers agree when equal to within rounding, so that readers that keep
// integers and fractions differently still compare.

#include <json/value.h>

#include <optional>
#include <string>

// The value of a text that JsonCpp's strict reader accepts as one object or array (text after it
// is allowed, as the programs' readers ignore it), when the text is one the oracle can judge:
// valid UTF-8, nesting no deeper than `maxDepth`, numbers that follow JSON's grammar (JsonCpp is
// lenient there), and strings free of NULs and surrogate escapes.
std::optional<Json::Value> strictJson(const std::string& text, int maxDepth);

// Rounding in the last bits of a double.
constexpr double lastBits = 1e-15;

// True when two doubles are the same number to within a relative `tolerance`.
bool sameNumber(double a, double b, double tolerance = lastBits);

// True when two JsonCpp values hold the same JSON (numbers by sameNumber).
bool sameJson(const Json::Value& a, const Json::Value& b, double tolerance = lastBits);
