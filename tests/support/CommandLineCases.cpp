/*
 * Holds the one table of command lines and the arguments expected from them, built once and handed
 * out by reference, and prints each case by its name alone, so failure messages name the case
 * instead of dumping its line.
 */
#include "CommandLineCases.h"

const std::vector<CommandLineCase>& commandLineCases()
{
  // A function-local static, built on the first call and shared after that. Names must stay unique
  // because CommandLineCaseName uses them as test names. In an argument, backslashes mean
  // something only before a quote: in a\\"b c" the two backslashes halve to one, and the quote
  // then opens a group holding "b c".
  static const std::vector<CommandLineCase> cases = {
      {"ProgramAlone", "prog", {"prog"}},
      {"LeadingBlankGivesEmptyProgram", " prog", {"", "prog"}},
      {"QuotedPathsKeepTheirBlanks",
       R"("/opt/my tools/ff mpeg" -i "/media/a movie.mkv" -)",
       {"/opt/my tools/ff mpeg", "-i", "/media/a movie.mkv", "-"}},
      {"UnquotedBlanksSeparate", "prog -i /media/a movie.mkv", {"prog", "-i", "/media/a", "movie.mkv"}},
      {"RunsOfBlanksAndTabsSeparateOnce", "prog\t a\t\tb ", {"prog", "a", "b"}},
      {"TrailingBlanksAddNothing", "p   ", {"p"}},
      {"EmptyQuotedArgument", R"(prog "" x)", {"prog", "", "x"}},
      {"ProgramTakesBackslashesLiterally", R"(C:\tools\ffmpeg.exe a\b)", {R"(C:\tools\ffmpeg.exe)", R"(a\b)"}},
      {"ProgramBackslashDoesNotEscapeItsQuote", R"("C:\tools\" x)", {R"(C:\tools\)", "x"}},
      {"ProgramQuoteAfterBackslashStillGroups", R"("C:\dir\"x y)", {R"(C:\dir\x)", "y"}},
      {"ProgramQuotesGroupMidWord", R"(pro"g x"y z)", {"prog xy", "z"}},
      {"BackslashesBeforeOtherCharactersAreLiteral", R"(p a\\b a\b\c)", {"p", R"(a\\b)", R"(a\b\c)"}},
      {"EvenBackslashesHalveAndTheQuoteGroups", R"(prog a\\"b c")", {"prog", R"(a\b c)"}},
      {"OddBackslashesGiveALiteralQuote", R"(prog a\"b)", {"prog", R"(a"b)"}},
      {"ThreeBackslashesGiveOneAndALiteralQuote", R"(prog a\\\"b)", {"prog", R"(a\"b)"}},
      {"DoubledQuoteInsideGroupIsLiteral", R"(prog "a ""quoted"" word")", {"prog", R"(a "quoted" word)"}},
      {"DoubledQuoteThenBlankStaysGrouped", R"(p "a""b" c)", {"p", R"(a"b)", "c"}},
      {"DoubledQuoteOutsideGroupOpensAndCloses", R"(p a""b)", {"p", "ab"}},
      {"QuotesGroupMidWord", R"(prog ab"c d"e)", {"prog", "abc de"}},
      {"UnterminatedGroupRunsToTheEnd", R"(prog "unterminated group)", {"prog", "unterminated group"}},
      {"TrailingBackslashesAreLiteral", R"(p a\\)", {"p", R"(a\\)"}},
  };
  return cases;
}

void PrintTo(const CommandLineCase& c, std::ostream* out)
{
  *out << c.name;
}
