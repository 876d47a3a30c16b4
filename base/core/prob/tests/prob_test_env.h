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
#include "base/core/utils/node_types.h"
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

  void SetUp() override
  {
    CoreEnvTest::SetUp();
    /* syntax errors of property texts are reported, not raised */
    unset_batch(opts());
    bring_up_core<CorePart::Props>();
    nm = node_mgr();
    dba = PropDbAccessor_get(env);
    db = ProblemDB_get(env);
    capture_output();
  }
  /* The formula body in the context (Nil: the main module). */
  node_ptr ctx(node_ptr context, node_ptr body) { return n(CONTEXT, context, body); }

  /* A property of the type over the formula, stored in the database. */
  Prop_ptr stored(node_ptr formula, Prop_Type type = Prop_Ctl)
  {
    Prop_ptr prop = Prop_create_partial(env, formula, type);
    PropDbAccessor_add(dba, prop);
    return prop;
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
};

#endif
