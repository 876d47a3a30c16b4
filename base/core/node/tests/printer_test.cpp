// Master printer and printer base: dispatch, channels, columns and
// indentation.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/node/printers/MasterPrinter_private.h"
#include "base/core/node/printers/PrinterBase_private.h"
#include "node_test_env.h"

namespace {

class PrinterTest : public NodeEnvTest {
 protected:
  void SetUp() override {
    NodeEnvTest::SetUp();
    printer_ = MasterPrinter_create(env_);
    core_ = tiny_printer_create(env_, "Tiny Core", KAVLO_CORE_SYMBOL_FIRST,
                                KAVLO_CORE_WALKER_TYPE_COUNT, tiny_print_node);
    psl_ = tiny_printer_create(env_, "Tiny PSL", PSL_OP_FIRST, PSL_OP_TYPE_COUNT,
                               tiny_psl_print_node);
    MasterNodeWalker_register_walker(MASTER_NODE_WALKER(printer_), NODE_WALKER(core_));
    MasterNodeWalker_register_walker(MASTER_NODE_WALKER(printer_), NODE_WALKER(psl_));
  }
  void TearDown() override {
    MasterNodeWalker_destroy(MASTER_NODE_WALKER(printer_));
    NodeEnvTest::TearDown();
  }
  std::string sprint(node_ptr n) {
    char* text = MasterPrinter_sprint_node(printer_, n);
    EXPECT_NE(nullptr, text);
    std::string result = text != nullptr ? text : "<null>";
    Mem_free(text);
    return result;
  }
  // Prints str in string mode from a clean state.
  std::string string_of(const char* str, int indent_at = -1) {
    MasterPrinter_set_stream_type(printer_, PRINTER_STREAM_STRING, NULL);
    MasterPrinter_reset_stream(printer_, 0);
    if (indent_at >= 0) {
      printer_->column = indent_at;
      MasterPrinter_push_indent(printer_);
    }
    EXPECT_EQ(1, MasterPrinter_print_string(printer_, str));
    return MasterPrinter_get_streamed_string(printer_);
  }

  MasterPrinter_ptr printer_ = nullptr;
  PrinterBase_ptr core_ = nullptr;
  PrinterBase_ptr psl_ = nullptr;
};

TEST_F(PrinterTest, NodesMixingFamiliesPrintThroughTheMaster) {
  node_ptr sere = NodeMgr_find_node(mgr_, PSL_SERE, plus(num(1), num(2)), Nil);
  node_ptr mixed = plus(sere, num(3));
  EXPECT_EQ("({(1 + 2)} + 3)", sprint(mixed));
}

TEST_F(PrinterTest, UnhandledNodesPrintNothingAndSucceed) {
  EXPECT_EQ("", sprint(NodeMgr_find_node(mgr_, 3500, Nil, Nil)));
  EXPECT_EQ("", sprint(Nil));
  EXPECT_EQ(1, MasterPrinter_fprint_node(printer_, out_, Nil));
  EXPECT_EQ("", drain(out_));
}

TEST_F(PrinterTest, StringPrintsDoNotAccumulate) {
  EXPECT_EQ("(1 + 2)", sprint(plus(num(1), num(2))));
  EXPECT_EQ("7", sprint(num(7)));
  EXPECT_EQ(PRINTER_STREAM_STRING, MasterPrinter_get_stream_type(printer_));
  char* at = MasterPrinter_sprint_node_at(printer_, num(8), 12);
  EXPECT_STREQ("8", at);
  EXPECT_EQ(13, printer_->column);
  Mem_free(at);
}

TEST_F(PrinterTest, StringModeAccumulatesUntilReset) {
  MasterPrinter_set_stream_type(printer_, PRINTER_STREAM_STRING, NULL);
  MasterPrinter_reset_stream(printer_, 0);
  MasterPrinter_print_node(printer_, num(1));
  MasterPrinter_set_stream_type(printer_, PRINTER_STREAM_STRING, NULL);  // keeps the text
  MasterPrinter_print_node(printer_, num(2));
  EXPECT_STREQ("12", MasterPrinter_get_streamed_string(printer_));
  MasterPrinter_close_stream(printer_);
  EXPECT_STREQ("", MasterPrinter_get_streamed_string(printer_));
  EXPECT_EQ(PRINTER_STREAM_DEFAULT, MasterPrinter_get_stream_type(printer_));
}

TEST_F(PrinterTest, LongStringsGrowTheBuffer) {
  std::string expected;
  MasterPrinter_set_stream_type(printer_, PRINTER_STREAM_STRING, NULL);
  MasterPrinter_reset_stream(printer_, 0);
  for (int i = 0; i < 2000; ++i) {
    std::string piece(i % 17, (char)('a' + i % 26));
    expected += piece;
    ASSERT_EQ(1, MasterPrinter_print_string(printer_, piece.c_str()));
  }
  EXPECT_EQ(expected, MasterPrinter_get_streamed_string(printer_));
  EXPECT_GT(printer_->capacity, printer_->length);
}

TEST_F(PrinterTest, PrintsToFilesAndStreams) {
  TempFile file_path;
  FILE* file = file_path.open();
  ASSERT_NE(nullptr, file);
  EXPECT_EQ(1, MasterPrinter_fprint_node(printer_, file, plus(num(4), num(5))));
  EXPECT_EQ("(4 + 5)", drain(file));
  EXPECT_EQ(PRINTER_STREAM_FILE, MasterPrinter_get_stream_type(printer_));
  EXPECT_EQ(1, MasterPrinter_fprint_node_at_start(printer_, file, num(6)));
  EXPECT_EQ("6", drain(file));
  MasterPrinter_close_stream(printer_);  // closes the caller's FILE
  EXPECT_EQ(PRINTER_STREAM_DEFAULT, MasterPrinter_get_stream_type(printer_));

  MasterPrinter_set_stream_type(printer_, PRINTER_STREAM_OUTPUT, NULL);
  MasterPrinter_reset_stream(printer_, 0);
  EXPECT_EQ(1, MasterPrinter_print_node(printer_, num(9)));
  EXPECT_EQ(1, MasterPrinter_flush_stream(printer_));
  EXPECT_EQ("9", drain(out_));

  TempFile err_path;
  FILE* err = err_path.open();
  ASSERT_NE(nullptr, err);
  StreamMgr_set_error_stream(streams_, err);
  MasterPrinter_set_stream_type(printer_, PRINTER_STREAM_ERROR, NULL);
  MasterPrinter_reset_stream(printer_, 0);
  EXPECT_EQ(1, MasterPrinter_print_node(printer_, num(10)));
  EXPECT_EQ(1, MasterPrinter_flush_stream(printer_));
  EXPECT_EQ("10", drain(err));
  StreamMgr_set_error_stream(streams_, stderr);  // closes err
}

TEST_F(PrinterTest, ClosingTheStreamManagersFileLeavesItOpen) {
  StreamTypeArg arg;
  arg.file = out_;
  MasterPrinter_set_stream_type(printer_, PRINTER_STREAM_FILE, &arg);
  MasterPrinter_close_stream(printer_);
  EXPECT_GT(fprintf(out_, "still open"), 0);
  EXPECT_EQ("still open", drain(out_));
}

TEST_F(PrinterTest, DefaultStreamWritesToTheOutputWithoutFlushing) {
  MasterPrinter_set_stream_type(printer_, PRINTER_STREAM_DEFAULT, NULL);
  MasterPrinter_reset_stream(printer_, 0);
  EXPECT_EQ(1, MasterPrinter_print_node(printer_, num(3)));
  EXPECT_EQ(1, MasterPrinter_flush_stream(printer_));
  EXPECT_EQ("3", drain(out_));
}

TEST_F(PrinterTest, NewlinesAreFollowedByTheIndentation) {
  EXPECT_EQ("a\n    b", string_of("a\nb", 4));
  EXPECT_EQ(5, printer_->column);
  EXPECT_EQ("x\n", string_of("x\n"));
  EXPECT_EQ(0, printer_->column);

  node_ptr c = NodeMgr_find_node(mgr_, CASE, num(1), plus(num(2), num(3)));
  EXPECT_EQ("case 1\n     (2 + 3)", sprint(c));
  EXPECT_EQ(0u, printer_->indent_count);
}

TEST_F(PrinterTest, ResetClampsTheColumnAndForgetsIndentation) {
  MasterPrinter_set_stream_type(printer_, PRINTER_STREAM_STRING, NULL);
  MasterPrinter_reset_stream(printer_, 3);
  EXPECT_EQ(3, printer_->column);
  MasterPrinter_push_indent(printer_);
  MasterPrinter_reset_stream(printer_, -5);
  EXPECT_EQ(0, printer_->column);
  EXPECT_EQ(0u, printer_->indent_count);
}

struct Calls {
  std::vector<std::string> texts;
  int fail_at = -1;
};

int record(const char* text, void* arg) {
  Calls* calls = static_cast<Calls*>(arg);
  calls->texts.push_back(text);
  return (int)calls->texts.size() - 1 != calls->fail_at;
}

TEST_F(PrinterTest, FunctionStreamGetsEveryPiece) {
  Calls calls;
  StreamTypeArg arg;
  arg.function.func = record;
  arg.function.argument = &calls;
  MasterPrinter_set_stream_type(printer_, PRINTER_STREAM_FUNCTION, &arg);
  MasterPrinter_reset_stream(printer_, 2);
  MasterPrinter_push_indent(printer_);

  EXPECT_EQ(1, MasterPrinter_print_string(printer_, ""));
  EXPECT_EQ(std::vector<std::string>({""}), calls.texts);

  calls.texts.clear();
  EXPECT_EQ(1, MasterPrinter_print_string(printer_, "\n"));
  EXPECT_EQ(std::vector<std::string>({"", "\n", " ", " ", ""}), calls.texts);
  EXPECT_EQ(1, MasterPrinter_flush_stream(printer_));

  // The first failed write stops the print.
  calls.texts.clear();
  calls.fail_at = 1;
  EXPECT_EQ(0, MasterPrinter_print_string(printer_, "a\nb"));
  EXPECT_EQ(std::vector<std::string>({"a", "\n"}), calls.texts);
}

TEST_F(PrinterTest, FailedWritesMakePrintsFail) {
  Calls calls;
  calls.fail_at = 0;
  StreamTypeArg arg;
  arg.function.func = record;
  arg.function.argument = &calls;
  MasterPrinter_set_stream_type(printer_, PRINTER_STREAM_FUNCTION, &arg);
  MasterPrinter_reset_stream(printer_, 0);
  EXPECT_EQ(0, MasterPrinter_print_node(printer_, plus(num(1), num(2))));
  EXPECT_EQ(1u, calls.texts.size());

  FILE* ro = fopen("/dev/null", "r");  // writes to it fail
  ASSERT_NE(nullptr, ro);
  EXPECT_EQ(0, MasterPrinter_fprint_node(printer_, ro, num(1)));
  fclose(ro);
}

node_ptr bump_numbers(NodeWalker_ptr, node_ptr n, void* data) {
  if (n->type != NUMBER) return n;
  NodeMgr_ptr mgr = static_cast<NodeMgr_ptr>(data);
  return NodeMgr_find_node(mgr, NUMBER, NODE_FROM_INT(NODE_TO_INT(n->left) + 1), Nil);
}

TEST_F(PrinterTest, NodeHooksApplyBeforePrinting) {
  NodeWalker_add_node_hook(NODE_WALKER(core_), bump_numbers, mgr_);
  EXPECT_EQ("(2 + 3)", sprint(plus(num(1), num(2))));
}

TEST_F(PrinterTest, ErrorsOfThePrinter) {
  EXPECT_EXIT(MasterPrinter_pop_indent(printer_), ::testing::ExitedWithCode(1),
              "internal error.*\n.*printout failure: empty indentation stack!");
  EXPECT_EXIT(MasterPrinter_set_stream_type(printer_, (StreamType)9, NULL),
              ::testing::ExitedWithCode(1),
              "MasterPrinter::set_stream_type: Invalid stream type");

  printer_->stream_type = (StreamType)9;
  EXPECT_EXIT(MasterPrinter_reset_stream(printer_, 0), ::testing::ExitedWithCode(4),
              "MasterPrinter_reset_stream: reached invalid code");
  EXPECT_EXIT(MasterPrinter_close_stream(printer_), ::testing::ExitedWithCode(4),
              "MasterPrinter_close_stream: reached invalid code");
  EXPECT_EXIT(MasterPrinter_flush_stream(printer_), ::testing::ExitedWithCode(4),
              "MasterPrinter_flush_stream: reached invalid code");
  EXPECT_EXIT(MasterPrinter_print_string(printer_, "x"), ::testing::ExitedWithCode(1),
              "MasterPrinter::print_string: Invalid stream type");
  printer_->stream_type = PRINTER_STREAM_DEFAULT;
}

TEST_F(PrinterTest, PrinterWithoutPrintNodeIsAnInternalError) {
  PrinterBase_ptr bare = PrinterBase_create(env_, "Bare", 3500, 4);
  MasterNodeWalker_register_walker(MASTER_NODE_WALKER(printer_), NODE_WALKER(bare));
  EXPECT_FALSE(NodeWalker_can_handle_null(NODE_WALKER(bare)));
  EXPECT_EXIT(MasterPrinter_sprint_node(printer_, NodeMgr_find_node(mgr_, 3501, Nil, Nil)),
              ::testing::ExitedWithCode(1),
              "PrinterBase: Pure virtual method print_node not implemented");
}

TEST_F(PrinterTest, MasterPrintersAreNotCopied) {
  EXPECT_EXIT(Object_copy(OBJECT(printer_)), ::testing::ExitedWithCode(4),
              "master_printer_copy: reached invalid code");
}

}  // namespace
