/* The fixture of the code printers' tests: a master printer holding the
   printer under test, with a few atoms and makers of numbers and word
   constants. */
#ifndef TESK_RV_CORE_CODEGEN_TESTS_CODE_PRINTER_FIXTURE_H
#define TESK_RV_CORE_CODEGEN_TESTS_CODE_PRINTER_FIXTURE_H

#include <stdint.h>

#include <string>

#include "base/core/node/MasterNodeWalker.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/WordNumberMgr.h"
#include "tests/support/core_env.h"

class CodePrinterTest : public CoreEnvTest {
 protected:
  /* The printer under test, made for the environment. */
  virtual NodeWalker_ptr create_printer() = 0;

  void SetUp() override
  {
    CoreEnvTest::SetUp();
    bring_up_core<CorePart::Words>();
    master_ = MasterPrinter_create(env);
    MasterNodeWalker_register_walker(MASTER_NODE_WALKER(master_), create_printer());
    a = atom("a");
    b = atom("b");
    c = atom("c");
  }
  void TearDown() override
  {
    MasterNodeWalker_destroy(MASTER_NODE_WALKER(master_));
    CoreEnvTest::TearDown();
  }
  /* The text of expr, or "<failed>" when printing fails. */
  std::string print(node_ptr expr)
  {
    char* text = MasterPrinter_sprint_node(master_, expr);
    std::string s = text != nullptr ? text : "<failed>";
    Mem_free(text);
    return s;
  }
  node_ptr num(int i) { return n(NUMBER, NODE_FROM_INT(i)); }
  node_ptr signed_word(int64_t value, int width)
  {
    return n(NUMBER_SIGNED_WORD, NODE_PTR(WordNumberMgr_signed_integer_to_word_number(
                                     WordNumberMgr_get(env), value, width)));
  }
  node_ptr unsigned_word(uint64_t value, int width)
  {
    return n(NUMBER_UNSIGNED_WORD, NODE_PTR(WordNumberMgr_integer_to_word_number(
                                       WordNumberMgr_get(env), value, width)));
  }

  MasterPrinter_ptr master_ = nullptr;
  node_ptr a = Nil, b = Nil, c = Nil;
};

/* An expression and the text it prints as. */
struct PrinterCase {
  node_ptr expr;
  const char* expected;
};

#endif
