/* A fixture with the core packages, the parser, the symbol table and the
   property package, output captured in memory, and short builders for
   names and formulas. */
#ifndef TESK_BASE_CORE_PROB_TESTS_PROB_TEST_ENV_H
#define TESK_BASE_CORE_PROB_TESTS_PROB_TEST_ENV_H

#include <gtest/gtest.h>

#include <string>

#include "base/core/compile/compilePkg.h"
#include "base/core/compile/symb_table/symb_table.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/node_types.h"
#include "base/core/parser/parser.h"
#include "base/core/prob/prop/PropDbAccessor.h"
#include "base/core/utils/Set.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/WordNumberMgr.h"
#include "base/core/wff/wff.h"
#include "kdd/util/util.h"
#include "tests/support/core_env.h"

class ProbTest : public CoreEnvTest {
 protected:
  NodeMgr_ptr nm = nullptr;
  PropDbAccessor_ptr dba = nullptr;
  ProblemDB_ptr db = nullptr;
  char* out_buf = nullptr;
  size_t out_len = 0;
  FILE* out = nullptr;

  void SetUp() override
  {
    CoreEnvTest::SetUp();
    /* syntax errors of property texts are reported, not raised */
    unset_batch(opts());
    Set_init();
    words_pkg_init(env);
    PropPkg_init(env);
    Parser_init(env);
    wff_pkg_init(env);
    CompilePkg_init(env);
    nm = NODE_MGR(KavloEnv_get_value(env, ENV_NODE_MGR));
    dba = PROP_DB_ACCESSOR(KavloEnv_get_value(env, ENV_PROP_DBA));
    db = PROBLEM_DB(KavloEnv_get_value(env, ENV_PROBLEM_DB));
    out = open_memstream(&out_buf, &out_len);
    StreamMgr_set_output_stream(streams(), out);
  }

  void TearDown() override
  {
    CompilePkg_quit(env);
    wff_pkg_quit(env);
    Parser_quit(env);
    PropPkg_quit(env);
    words_pkg_quit(env);
    Set_quit();
    CoreEnvTest::TearDown();
    free(out_buf);
  }

  node_ptr n(int type, node_ptr l = Nil, node_ptr r = Nil)
  {
    return NodeMgr_find_node(nm, type, l, r);
  }
  node_ptr atom(const char* name)
  {
    UStringMgr_ptr strings = USTRING_MGR(KavloEnv_get_value(env, ENV_STRING_MGR));
    return n(ATOM, NODE_PTR(UStringMgr_find_string(strings, name)));
  }
  /* The top-level name x. */
  node_ptr var(const char* name) { return n(DOT, Nil, atom(name)); }
  /* The formula body in the context (Nil: the main module). */
  node_ptr ctx(node_ptr context, node_ptr body) { return n(CONTEXT, context, body); }

  /* A property of the type over the formula, stored in the database. */
  Prop_ptr stored(node_ptr formula, Prop_Type type = Prop_Ctl)
  {
    Prop_ptr prop = Prop_create_partial(env, formula, type);
    PropDbAccessor_add(dba, prop);
    return prop;
  }

  /* What was written on the output stream so far; clears it. */
  std::string take_out()
  {
    fflush(out);
    std::string s(out_buf, out_len);
    fseek(out, 0, SEEK_SET);
    out_len = 0;
    if (out_buf) out_buf[0] = '\0';
    return s;
  }

  /* A FILE in memory, closed and freed however the test leaves it. */
  struct MemFile {
    char* buf = nullptr;
    size_t len = 0;
    FILE* file = open_memstream(&buf, &len);
    ~MemFile()
    {
      if (file != nullptr) fclose(file);
      free(buf);
    }
    std::string text()
    {
      fclose(file);
      file = nullptr;
      return std::string(buf, len);
    }
  };

  /* What printing does on a FILE in memory. */
  template <typename Print>
  std::string printed(Print print)
  {
    MemFile mem;
    print(mem.file);
    return mem.text();
  }

  /* The property in one of the print formats. */
  std::string shown(Prop_ptr prop, int format)
  {
    return printed([&](FILE* file) { prop_print_to_file(file, prop, format); });
  }

  /* Runs body guarded; true when it ended with an error. */
  template <typename Body>
  bool fails(Body body)
  {
    return !ErrorMgr_guard(errmgr(), body);
  }
};

#endif
