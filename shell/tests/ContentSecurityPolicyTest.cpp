// Which Content-Security-Policy header values give a document an opaque origin: a sandbox
// directive without "allow-same-origin", in any of several policies, whatever the letter case.
#include "CaseName.h"
#include "windows/ContentSecurityPolicy.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One Content-Security-Policy header value and whether sandboxesToOpaqueOrigin must answer true
// for it; the name labels the case in test output.
struct PolicyCase {
  const char* name;
  const char* header;
  bool opaque;
};

// Test listings show the case's name, not its bytes.
void PrintTo(const PolicyCase& c, std::ostream* out)
{
  *out << c.name;
}

class SandboxPolicy : public testing::TestWithParam<PolicyCase> {};

TEST_P(SandboxPolicy, DecidesAnOpaqueOrigin)
{
  // The function gets only the raw header text, so splitting, letter case and whitespace are all
  // its own work.
  EXPECT_EQ(brevlan::sandboxesToOpaqueOrigin(GetParam().header), GetParam().opaque);
}

// Commas separate policies and any single policy that sandboxes without allow-same-origin makes
// the origin opaque; inside one policy only the first sandbox directive counts, so "sandbox
// allow-same-origin; sandbox" stays false while "sandbox; sandbox allow-same-origin" is true;
// names and flags match whole tokens only, so "sandboxed" is no sandbox and "allow-same-origins"
// keeps nothing.
INSTANTIATE_TEST_SUITE_P(
    Headers, SandboxPolicy,
    testing::Values(PolicyCase{"Empty", "", false}, PolicyCase{"NoSandbox", "default-src 'self'; script-src *", false},
                    PolicyCase{"SandboxAlone", "sandbox", true},
                    PolicyCase{"SandboxAllowingScripts", "sandbox allow-scripts", true},
                    PolicyCase{"SandboxKeepingTheOrigin", "sandbox allow-scripts allow-same-origin", false},
                    PolicyCase{"NamesInCapitals", "default-src 'self'; SANDBOX Allow-Scripts", true},
                    PolicyCase{"FlagInCapitals", "Sandbox ALLOW-SAME-ORIGIN", false},
                    PolicyCase{"TabsAndSpaces", "img-src *;\tsandbox\tallow-forms ;", true},
                    PolicyCase{"SecondPolicySandboxes", "sandbox allow-same-origin, script-src 'self'; sandbox", true},
                    PolicyCase{"EveryPolicyKeepsTheOrigin", "sandbox allow-same-origin, sandbox allow-same-origin",
                               false},
                    PolicyCase{"FirstOfTwoSandboxesCounts", "sandbox allow-same-origin; sandbox", false},
                    PolicyCase{"LaterSandboxOfOnePolicyIgnored", "sandbox; sandbox allow-same-origin", true},
                    PolicyCase{"FlagAsPartOfAWord", "sandbox allow-same-origins", true},
                    PolicyCase{"NameAsPartOfAWord", "sandboxed", false}, PolicyCase{"EmptyDirectives", ";;, ;", false}),
    testsupport::CaseName());

}  // namespace
