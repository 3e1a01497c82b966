#pragma once
// The developer's regular-expression tester: prompts for a pattern and subjects on the given
// streams and prints what the pattern captures from each subject.

#include <iosfwd>
#include <string>

// Writes the prompt and reads one line (line feed as delimiter); end of input gives "".
std::string promptLine(const std::string& prompt, std::istream& in, std::ostream& out);

// Runs the tester until an empty line or end of input. The subject "xx" asks for a new pattern.
// A pattern that does not compile throws Poco::RegularExpressionException.
void runRegexTest(std::istream& in, std::ostream& out);
