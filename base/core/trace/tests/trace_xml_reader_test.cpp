/* The trace XML reader: what it hands to its sink for a document written
   the way the XML dumper writes it, and the message and failure for every
   kind of broken document. */
#include <random>
#include <string>
#include <vector>

#include "base/core/parser/parser.h"
#include "base/core/parser/symbols.h"
#include "base/core/trace/loaders/TraceXmlReader.h"
#include "base/core/utils/WordNumberMgr.h"
#include "tests/support/core_env.h"

namespace {

/* Writes down what the reader hands over, one line a piece. */
class RecordingSink : public TraceXmlSink {
 public:
  std::string log;
  int steps = 1;
  bool refuse_values = false;

  void set_type(int type) override { log += "type " + std::to_string(type) + "\n"; }
  void set_desc(const char* desc) override { log += std::string("desc ") + desc + "\n"; }
  bool next_step() override
  {
    ++steps;
    log += "step\n";
    return true;
  }
  bool put_value(TraceXmlSection section, int time, const char* name, const char* text) override
  {
    log += "value " + std::to_string((int)section) + " " + std::to_string(time) + " " + name +
           " = " + text + "\n";
    return !refuse_values;
  }
  bool finish(const std::vector<int>& loops) override
  {
    log += "loops";
    for (int k : loops) log += " " + std::to_string(k);
    log += "\n";
    return true;
  }
};

class TraceXmlReaderTest : public CoreEnvTest {
 protected:
  void SetUp() override
  {
    CoreEnvTest::SetUp();
    bring_up(words_pkg_init, words_pkg_quit);
    bring_up(Parser_init, Parser_quit);
  }

  /* Reads the text as a document; the sink's log is left in sink. */
  bool read(const std::string& text)
  {
    sink = RecordingSink();
    TempFile file(text);
    FILE* f = fopen(file.path.c_str(), "r");
    EXPECT_NE(nullptr, f);
    const bool ok = TraceXmlReader_read(env, f, "t.xml", &sink);
    fclose(f);
    EXPECT_EQ(0, ErrorMgr_get_jmp_depth(errmgr()));
    return ok;
  }

  RecordingSink sink;
};

const char* const kDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<counter-example type=\"0\" id=\"1\" desc=\"a &lt;b&gt; &quot;c&quot;\" >\n"
    "\t<node>\n"
    "\t\t<state id=\"1\">\n"
    "\t\t\t<value variable=\"x\">1</value>\n"
    "\t\t</state>\n"
    "\t\t<input id=\"2\">\n"
    "\t\t\t<value variable=\"i\">TRUE</value>\n"
    "\t\t</input>\n"
    "\t</node>\n"
    "\t<node>\n"
    "\t\t<state id=\"2\">\n"
    "\t\t\t<value variable=\"a.b[-1]\">1, 2</value>\n"
    "\t\t</state>\n"
    "\t</node>\n"
    "\t<loops> 2 ,4 </loops>\n"
    "</counter-example>\n";

TEST_F(TraceXmlReaderTest, ADumpedDocumentReachesTheSinkInOrder)
{
  ASSERT_TRUE(read(kDocument)) << take_err();
  EXPECT_EQ(
      "type 0\n"
      "desc a <b> \"c\"\n"
      "value 2 1 x = 1\n"
      "step\n"
      "value 4 2 i = TRUE\n"
      "value 2 2 a.b[-1] = 1, 2\n"
      "loops 2 4\n",
      sink.log);
}

TEST_F(TraceXmlReaderTest, SkippedStepsAreAppendedAndShortTagsAreKnown)
{
  ASSERT_TRUE(read("<counter type=\"1\"><node><state id=\"1\"/></node><node><state id=\"4\">"
                   "</state></node><loops>0, -2, x, 3</loops></counter>"))
      << take_err();
  EXPECT_EQ("type 1\nstep\nstep\nstep\nloops 3\n", sink.log);
}

struct Broken {
  const char* what;
  std::string document;
  const char* message;
};

TEST_F(TraceXmlReaderTest, BrokenDocumentsFailWithTheirMessage)
{
  const std::string head = "<counter-example type=\"0\" desc=\"\"><node>";
  const std::string big(100 * 1024, 'x');
  const std::vector<Broken> cases = {
      {"truncated", head + "<state id=\"1\"><value variable=\"x\">1</va", "At line 1: "},
      {"unknown element", head + "<bogus/></node></counter-example>",
       "Invalid TAG : <bogus> Encountered in XML File\n"},
      {"decreasing id", head + "<state id=\"3\"/><state id=\"2\"/></node></counter-example>",
       "Invalid time : <2> detected in XML File\n"},
      {"negative id", head + "<state id=\"-1\"/></node></counter-example>",
       "Invalid time : <-1> detected in XML File\n"},
      {"zero id", head + "<state id=\"0\"/></node></counter-example>",
       "Invalid time : <0> detected in XML File\n"},
      {"huge id", head + "<state id=\"4000000000\"/></node></counter-example>",
       "Invalid time : <4000000000> detected in XML File\n"},
      {"far jump", head + "<state id=\"2000000000\"/></node></counter-example>",
       "Invalid time : <2000000000> detected in XML File\n"},
      {"not a number", head + "<state id=\"2x\"/></node></counter-example>",
       "Invalid time : <2x> detected in XML File\n"},
      {"100 kB name", head + "<state id=\"1\"><value variable=\"" + big +
                          "\">1</value></state></node></counter-example>",
       "Text longer than 16381 characters in XML File\n"},
      {"100 kB text", head + "<state id=\"1\"><value variable=\"x\">" + big +
                          "</value></state></node></counter-example>",
       "Text longer than 16381 characters in XML File\n"},
      {"100 kB loops", head + "</node><loops>" + big + "</loops></counter-example>",
       "Text longer than 16381 characters in XML File\n"},
      {"empty file", "", "At line 1: "},
      {"unknown type", "<counter-example type=\"77\" desc=\"\"></counter-example>",
       "Invalid trace type : <77> detected in XML File\n"},
      {"huge type", "<counter-example type=\"99999999999\"></counter-example>",
       "Invalid trace type : <99999999999> detected in XML File\n"},
  };
  for (const Broken& c : cases) {
    EXPECT_FALSE(read(c.document)) << c.what;
    const std::string err = take_err();
    EXPECT_EQ(0u, err.find(c.message)) << c.what << ": " << err;
  }
}

TEST_F(TraceXmlReaderTest, TheSinkRefusingAValueEndsTheRead)
{
  RecordingSink refusing;
  refusing.refuse_values = true;
  TempFile file(kDocument);
  FILE* f = fopen(file.path.c_str(), "r");
  EXPECT_FALSE(TraceXmlReader_read(env, f, "t.xml", &refusing));
  fclose(f);
  EXPECT_EQ("type 0\ndesc a <b> \"c\"\nvalue 2 1 x = 1\n", refusing.log);
  EXPECT_EQ("", take_err());
}

TEST_F(TraceXmlReaderTest, InputFileIsTheDocumentDuringTheReadAndRestoredAfter)
{
  set_input_file(opts(), "model.zdl");
  struct Probe : RecordingSink {
    KavloEnv_ptr env;
    std::string seen;
    bool put_value(TraceXmlSection, int, const char*, const char*) override
    {
      seen = get_input_file(OptsHandler_get(env));
      return false;
    }
  } probe;
  probe.env = env;
  TempFile file(kDocument);
  FILE* f = fopen(file.path.c_str(), "r");
  EXPECT_FALSE(TraceXmlReader_read(env, f, "t.xml", &probe));
  fclose(f);
  EXPECT_EQ("t.xml", probe.seen);
  EXPECT_STREQ("model.zdl", get_input_file(opts()));
}

TEST_F(TraceXmlReaderTest, ValuesParseOnlyAsAssignmentOrMembership)
{
  node_ptr symbol = Nil;
  node_ptr value = Nil;
  ASSERT_TRUE(TraceXml_parse_value(env, "x", "1", &symbol, &value)) << take_err();
  EXPECT_EQ(NUMBER, node_get_type(value));
  ASSERT_TRUE(TraceXml_parse_value(env, "m.a[-1]", "red", &symbol, &value)) << take_err();
  EXPECT_EQ(ARRAY, node_get_type(symbol));
  ASSERT_TRUE(TraceXml_parse_value(env, "w", "0ud4_3", &symbol, &value)) << take_err();
  ASSERT_TRUE(TraceXml_parse_value(env, "f(1, x)", "3", &symbol, &value)) << take_err();
  EXPECT_EQ(NFUNCTION, node_get_type(symbol));
  ASSERT_TRUE(TraceXml_parse_value(env, "s", "1, 2", &symbol, &value)) << take_err();
  EXPECT_EQ(UNION, node_get_type(value));

  const char* const refused[][2] = {
      {"x", "1 | y = 2"},     {"x", "1 & y"},          {"x = 1 & y", "2"},
      {"x", "1 } | y in { 2, 3"}, {"x", "1 = 1"},      {"x + y", "1"},
      {"x", "1 IN m"},        {"x", ""},               {"x", "1; y"},
      {"", "1"},              {"x", "("},              {"next(x)", "1"},
  };
  for (const auto& c : refused) {
    EXPECT_FALSE(TraceXml_parse_value(env, c[0], c[1], &symbol, &value)) << c[0] << " / " << c[1];
    EXPECT_EQ(0, ErrorMgr_get_jmp_depth(errmgr()));
    const std::string err = take_err();
    EXPECT_TRUE(contains(err, "detected in XML File\n")) << c[0] << " / " << c[1] << ": " << err;
  }
}

TEST_F(TraceXmlReaderTest, MutatedDocumentsEndWithAResult)
{
  std::mt19937 random(20261217);
  const std::string doc = kDocument;
  const char* const pieces[] = {"<", ">", "/", "\"", "<state id=\"9\">", "</node>", "<value>",
                                "&", "1", ",", "id=\"-3\"", "<loops>", "\0"};
  for (int round = 0; round < 200; ++round) {
    std::string text = doc;
    const int edits = 1 + (int)(random() % 4);
    for (int e = 0; e < edits; ++e) {
      const size_t at = random() % (text.size() + 1);
      switch (random() % 3) {
        case 0:
          text.erase(at, random() % 8);
          break;
        case 1:
          text.insert(at, pieces[random() % (sizeof(pieces) / sizeof(pieces[0]))]);
          break;
        default:
          text = text.substr(0, at);
          break;
      }
    }
    read(text);
    take_err();
  }
}

}  // namespace
