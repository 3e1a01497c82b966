// Character-set detection over files written in known encodings, and the command's refusals.

#include "AgentSession.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <sys/stat.h>

#include <stdexcept>

namespace systest {
namespace {

// Cyrillic sample text, convertible to WINDOWS-1251 and KOI8-R.
const char* const russianText =
    "В лесу родилась ёлочка, в лесу она росла. Зимой и летом стройная, зелёная была. "
    "Метель ей пела песенку: спи, ёлочка, бай-бай! Мороз снежком укутывал: смотри, не замерзай! "
    "Трусишка зайка серенький под ёлочкой скакал. Порою волк, сердитый волк, рысцою пробегал. "
    "Чу! Снег по лесу частому под полозом скрипит; лошадка мохноногая торопится, бежит. "
    "Везёт лошадка дровенки, а в дровнях мужичок. Срубил он нашу ёлочку под самый корешок. ";

// Japanese sample text, convertible to SHIFT_JIS.
const char* const japaneseText =
    "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所で"
    "ニャーニャー泣いていた事だけは記憶している。吾輩はここで始めて人間というものを見た。しかもあとで"
    "聞くとそれは書生という人間中で一番獰悪な種族であったそうだ。この書生というのは時々我々を捕えて"
    "煮て食うという話である。しかしその当時は何という考もなかったから別段恐しいとも思わなかった。";

// French sample text with accented letters, convertible to ISO-8859-1.
const char* const frenchText =
    "Le coeur a ses raisons que la raison ne connaît point. Où êtes-vous allés cet été ? "
    "À la fenêtre, la façade blanchâtre du château reflétait la lumière dorée du crépuscule. "
    "Les élèves étaient très fatigués après la fête ; ils ont mangé des crêpes et bu du café. "
    "Noël approche : les enfants préparent déjà leurs souliers près de la cheminée, ému et ravi. ";

// Converts UTF-8 text with iconv and throws when there is no converter or the text cannot be
// converted whole.
std::string convert(const std::string& text, const char* encoding)
{
  iconv_t converter = iconv_open(encoding, "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error(std::string("no converter to ") + encoding);
  // Four output bytes for each input byte leaves ample room for these encodings.
  std::string out(text.size() * 4, '\0');
  // iconv takes a non-const input pointer, though it only reads through it.
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  const size_t converted = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
  iconv_close(converter);
  if (converted == static_cast<size_t>(-1))
    throw std::runtime_error(std::string("text does not fit ") + encoding);
  // outLeft is the unused room, e.g. 100 input bytes written to a 400-byte buffer leave 300, so
  // 100 are kept.
  out.resize(out.size() - outLeft);
  return out;
}

// Each test gets its own temporary folder and its own agent.
class CharsetTest : public ::testing::Test {
protected:
  std::string writeFile(const std::string& name, const std::string& content)
  {
    // Returns the file's full path inside the test's folder, ready to send as "fpath".
    const std::string path = folder / name;
    testsupport::writeFile(path, content);
    return path;
  }

  Reply detect(const std::string& path) { return agent.request("charset", textArgs("fpath", path)); }

  testsupport::TempFolder folder;
  AgentSession agent;
};

TEST_F(CharsetTest, NamesTheCharacterSetOfEachFile)
{
  struct Case {
    const char* text;
    const char* encoding;
    const char* expected;
  };
  const Case cases[] = {
      {russianText, "UTF-8", "UTF-8"},
      {japaneseText, "UTF-8", "UTF-8"},
      {russianText, "WINDOWS-1251", "WINDOWS-1251"},
      {russianText, "KOI8-R", "KOI8-R"},
      {japaneseText, "SHIFT_JIS", "SHIFT_JIS"},
      {frenchText, "ISO-8859-1", "ISO-8859-1"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.encoding);
    std::string content;
    // Four copies give the detector more text to judge.
    for (int i = 0; i < 4; ++i)
      content += convert(item.text, item.encoding);
    // Files are named after their encoding, so each case writes its own file.
    const Reply reply = detect(writeFile(std::string("text-") + item.encoding, content));
    ASSERT_TRUE(reply.ok) << reply.error;
    ASSERT_TRUE(reply.result.isString());
    EXPECT_EQ(item.expected, reply.result.toString().toStdString());
  }
}

TEST_F(CharsetTest, SevenBitTextAndEmptyFilesHaveNoName)
{
  for (const auto& [name, content] : {std::pair<const char*, std::string>{"ascii.txt", "Plain text, nothing more.\n"},
                                      std::pair<const char*, std::string>{"empty.txt", ""}}) {
    SCOPED_TRACE(name);
    const Reply reply = detect(writeFile(name, content));
    ASSERT_TRUE(reply.ok) << reply.error;
    // A void result is a "res" of null: no character set named.
    EXPECT_TRUE(reply.result.isVoid());
  }
}

// Interleaving encodings and repeating the first checks that no state carries from one request to
// the next.
TEST_F(CharsetTest, RequestsInARowAreAnsweredIndependently)
{
  const std::string cyrillic = writeFile("cp1251.txt", convert(russianText, "WINDOWS-1251"));
  const std::string ascii = writeFile("ascii.txt", "Nothing but seven-bit text here.\n");
  const std::string koi = writeFile("koi8.txt", convert(russianText, "KOI8-R"));
  EXPECT_EQ("WINDOWS-1251", detect(cyrillic).result.toString().toStdString());
  EXPECT_TRUE(detect(ascii).result.isVoid());
  EXPECT_EQ("KOI8-R", detect(koi).result.toString().toStdString());
  EXPECT_EQ("WINDOWS-1251", detect(cyrillic).result.toString().toStdString());
}

TEST_F(CharsetTest, FilesUpToTenMebibytesAreRead)
{
  // 10485760 is 10 × 1024 × 1024 bytes: the largest file that may be read.
  const size_t limit = 10485760;
  std::string content;
  const std::string block = convert(russianText, "KOI8-R");
  while (content.size() < limit)
    content += block;
  // KOI8-R uses one byte per character, so cutting at the limit splits no character.
  content.resize(limit);

  const Reply atLimit = detect(writeFile("at-limit.txt", content));
  ASSERT_TRUE(atLimit.ok) << atLimit.error;
  EXPECT_EQ("KOI8-R", atLimit.result.toString().toStdString());

  const std::string over = writeFile("over-limit.txt", content + "x");
  // One byte past the limit is refused, and the error names the path.
  EXPECT_EQ("Charset file is too large: " + over, detect(over).error);
}

TEST_F(CharsetTest, RefusesWhatIsNoReadableFile)
{
  const std::string missing = folder / "missing.txt";
  const std::string fifo = folder / "fifo";
  const std::string folderPath = folder.path().string();
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  struct Case {
    std::string path;
    std::string error;
  };
  // A folder is reported like a missing file.
  const Case cases[] = {
      {missing, "Charset file does not exist: " + missing},
      {folderPath, "Charset file does not exist: " + folderPath},
      // Neither may be opened: a FIFO without a writer blocks, /dev/zero never ends.
      {fifo, "Charset error open file: " + fifo},
      {"/dev/zero", "Charset error open file: /dev/zero"},
  };
  for (const Case& item : cases)
    EXPECT_EQ(item.error, detect(item.path).error);
}

TEST_F(CharsetTest, ChecksItsArgument)
{
  struct Case {
    const char* line;
    const char* error;
  };
  // A missing argument, a non-text value, an array of arguments and a wrong key are all "missing";
  // only an empty value is "empty".
  const Case cases[] = {
      {"charset", "Missing 'fpath' argument"},
      {R"({"name":"charset","args":{"fpath":5}})", "Missing 'fpath' argument"},
      {R"({"name":"charset","args":["/etc/hostname"]})", "Missing 'fpath' argument"},
      {"charset?path=/etc/hostname", "Missing 'fpath' argument"},
      {"charset?fpath=", "Empty 'fpath' argument"},
  };
  for (const Case& item : cases)
    EXPECT_EQ(item.error, agent.request(item.line).error) << item.line;

  const std::string koi = writeFile("query.txt", convert(russianText, "KOI8-R"));
  // The query form also detects a real file when given a valid path.
  const Reply query = agent.request("charset?fpath=" + koi);
  ASSERT_TRUE(query.ok) << query.error;
  EXPECT_EQ("KOI8-R", query.result.toString().toStdString());
}

}  // namespace
}  // namespace systest
