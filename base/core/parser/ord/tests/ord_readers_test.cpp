// The readers of variable-ordering and identifier-list files: tokens,
// comments, name nodes, repeated names, errors and long files.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "base/core/parser/ord/ParserIdList.h"
#include "base/core/parser/ord/ParserOrd.h"
#include "base/core/utils/UStringMgr.h"
#include "tests/support/core_env.h"

namespace {

class OrdReaderTest : public CoreEnvTest {
 protected:
  NodeMgr_ptr nm = nullptr;

  void SetUp() override
  {
    CoreEnvTest::SetUp();
    nm = NodeMgr_get(env);
  }
  void TearDown() override
  {
    CoreEnvTest::TearDown();
    current_line_number = 0;
  }

  node_ptr n(int type, node_ptr l = Nil, node_ptr r = Nil) { return NodeMgr_find_node(nm, type, l, r); }
  node_ptr num(int v) { return n(NUMBER, NODE_FROM_INT(v)); }
  node_ptr atom(const char* name)
  {
    UStringMgr_ptr strings = UStringMgr_get(env);
    return n(ATOM, NODE_PTR(UStringMgr_find_string(strings, name)));
  }
  node_ptr top(const char* name) { return n(DOT, Nil, atom(name)); }

  std::vector<node_ptr> elements(NodeList_ptr list)
  {
    std::vector<node_ptr> result;
    for (NodeListIter it = NodeList_get_first_iter(list); !NodeListIter_is_end(it);
         it = NodeListIter_get_next(it)) {
      result.push_back(NodeList_get_elem_at(list, it));
    }
    return result;
  }

  /* The names of an ordering text, read from a string. */
  std::vector<node_ptr> ord(const std::string& text)
  {
    ParserOrd_ptr reader = ParserOrd_create(env);
    ParserOrd_parse_from_string(reader, text.c_str());
    std::vector<node_ptr> result = elements(ParserOrd_get_vars_list(reader));
    ParserOrd_destroy(reader);
    return result;
  }

  /* Reads the text as a file into the reader; true when no error unwound. */
  template <typename Reader, typename Parse>
  bool read_file(Reader reader, Parse parse, const std::string& text)
  {
    FILE* f = fmemopen((void*)text.data(), text.size(), "r");
    bool ok = ErrorMgr_guard(errmgr(), [&] { parse(reader, f); });
    fclose(f);
    return ok;
  }

  std::vector<node_ptr> idlist(const std::string& text, bool* ok = nullptr)
  {
    ParserIdList_ptr reader = ParserIdList_create(env);
    bool result = read_file(reader, ParserIdList_parse_from_file, text);
    if (ok != nullptr) *ok = result;
    std::vector<node_ptr> names = elements(ParserIdList_get_id_list(reader));
    ParserIdList_destroy(reader);
    return names;
  }
};

/* --------------------------------------------------------------- ordering */

TEST_F(OrdReaderTest, NameNodes)
{
  node_ptr abc = n(DOT, n(DOT, top("a"), atom("b")), atom("c"));
  EXPECT_EQ((std::vector<node_ptr>{abc}), ord("a.b.c"));
  EXPECT_EQ((std::vector<node_ptr>{n(BIT, top("x"), NODE_FROM_INT(3))}), ord("x.3"));
  EXPECT_EQ((std::vector<node_ptr>{n(ARRAY, top("v"), num(2)), n(ARRAY, top("v"), num(-2))}),
            ord("v[2] v [ - 2 ]"));
  EXPECT_EQ((std::vector<node_ptr>{top("\"a b\""), top("y")}), ord("\"a b\" y"));
  EXPECT_EQ((std::vector<node_ptr>{top("a--b"), top("c$#-")}), ord("a--b c$#-"));
  EXPECT_EQ((std::vector<node_ptr>{top("a")}), ord("a --b c\n"));
}

TEST_F(OrdReaderTest, EmptyTextsAndComments)
{
  EXPECT_TRUE(ord("").empty());
  EXPECT_TRUE(ord("-- only a comment\n  /-- and\n another --/ ").empty());
  EXPECT_EQ((std::vector<node_ptr>{top("b")}), ord("/--/ a --/ b"));
  EXPECT_EQ((std::vector<node_ptr>{top("b")}), ord("/-- -/ a --/ b"));
  testing::internal::CaptureStdout();
  EXPECT_EQ((std::vector<node_ptr>{top("a")}), ord("a /-- b c"));
  EXPECT_EQ("\n Warning: There is no terminator for multiline comment!\n",
            testing::internal::GetCapturedStdout());
}

TEST_F(OrdReaderTest, RepeatedNamesKeepTheirLastPlace)
{
  EXPECT_EQ((std::vector<node_ptr>{top("b"), top("a")}), ord("a b a"));
  EXPECT_EQ("\n********   WARNING   ********\nvariable appears twice in order file:a", take_err());
  EXPECT_EQ((std::vector<node_ptr>{top("a")}), ord("a a a"));
  EXPECT_EQ("\n********   WARNING   ********\nvariable appears twice in order file:a"
            "\n********   WARNING   ********\nvariable appears twice in order file:a",
            take_err());
}

TEST_F(OrdReaderTest, SyntaxErrorsLeaveTheListUnchanged)
{
  unset_batch(opts());
  ParserOrd_ptr reader = ParserOrd_create(env);
  ParserOrd_parse_from_string(reader, "x y");
  EXPECT_TRUE(read_file(reader, ParserOrd_parse_from_file, "a\nb\n3 c"));
  EXPECT_EQ("\nfile stdin: line 3: at token \"3\": syntax error\n", take_err());
  EXPECT_TRUE(read_file(reader, ParserOrd_parse_from_file, "a[2"));
  EXPECT_EQ("\nfile stdin: line 1: at token \"\": syntax error\n", take_err());
  EXPECT_TRUE(read_file(reader, ParserOrd_parse_from_file, "-5"));
  EXPECT_EQ("\nfile stdin: line 1: at token \"-\": syntax error\n", take_err());
  EXPECT_EQ((std::vector<node_ptr>{top("x"), top("y")}), elements(ParserOrd_get_vars_list(reader)));

  /* in batch mode the error unwinds to the caller's frame */
  set_batch(opts());
  EXPECT_FALSE(read_file(reader, ParserOrd_parse_from_file, "\n\n]"));
  EXPECT_EQ(0u, take_err().find("\nfile stdin: line 3: at token \"]\": syntax error\n"));
  EXPECT_TRUE(read_file(reader, ParserOrd_parse_from_file, "z"));
  EXPECT_EQ((std::vector<node_ptr>{top("z"), top("x"), top("y")}), elements(ParserOrd_get_vars_list(reader)));
  ParserOrd_destroy(reader);
}

TEST_F(OrdReaderTest, IllegalCharacterEndsTheReading)
{
  testing::internal::CaptureStdout();
  EXPECT_TRUE(ord("a % b").empty());
  EXPECT_EQ("While parsing variable ordering: illegal character\n", testing::internal::GetCapturedStdout());
  EXPECT_EQ("", take_err());
}

TEST_F(OrdReaderTest, ReadsFiftyThousandNames)
{
  std::string text;
  for (int i = 0; i < 50000; ++i) text += "v" + std::to_string(i) + (i % 10 == 9 ? "\n" : " ");
  std::vector<node_ptr> names = ord(text);
  ASSERT_EQ(50000u, names.size());
  EXPECT_EQ(top("v0"), names.front());
  EXPECT_EQ(top("v49999"), names.back());
  EXPECT_EQ("", take_err());
}

/* --------------------------------------------------------- identifier lists */

TEST_F(OrdReaderTest, IdListNameNodes)
{
  EXPECT_TRUE(idlist("").empty());
  EXPECT_EQ((std::vector<node_ptr>{n(DOT, atom("m"), atom("x")),
                                   n(DOT, n(DOT, atom("m"), atom("x")), num(2)),
                                   n(ARRAY, atom("a"), num(3))}),
            idlist("m.x -- comment\n m.x.2 /-- more\n--/ a[3]"));
  EXPECT_EQ((std::vector<node_ptr>{atom("b"), atom("a")}), idlist("a b a"));
  EXPECT_EQ("\n********   WARNING   ********\nID appears twice in id list file :a\n", take_err());
}

TEST_F(OrdReaderTest, IdListErrorsUnwindWithStatusOne)
{
  struct Case {
    const char* text;
    const char* report;
  };
  std::vector<Case> cases = {
      {"a\n\"b\"", "\nIn id list file line 2: at token \"\"\": illegal character\n"},
      {"a - b", "\nIn id list file line 1: at token \"-\": illegal character\n"},
      {"a\n\n]", "\nIn id list file line 3: at token \"]\": syntax error\n"},
  };
  for (const Case& c : cases) {
    bool ok = true;
    EXPECT_TRUE(idlist(c.text, &ok).empty()) << c.text;
    EXPECT_FALSE(ok) << c.text;
    EXPECT_EQ(0u, take_err().find(c.report)) << c.text;
  }
  /* the reader state was cleared: a later parse works */
  bool ok = false;
  EXPECT_EQ((std::vector<node_ptr>{atom("q")}), idlist("q", &ok));
  EXPECT_TRUE(ok);
}

TEST_F(OrdReaderTest, IdListReadsFiftyThousandNames)
{
  std::string text;
  for (int i = 0; i < 50000; ++i) text += "m.v" + std::to_string(i) + "\n";
  std::vector<node_ptr> names = idlist(text);
  ASSERT_EQ(50000u, names.size());
  EXPECT_EQ(n(DOT, atom("m"), atom("v49999")), names.back());
}

}  // namespace
