// Test environment of the node package: fixtures with an environment, a
// node manager and a stream manager, and a tiny printer walker for a few
// core types.
#ifndef TESK_BASE_CORE_NODE_TESTS_NODE_TEST_ENV_H
#define TESK_BASE_CORE_NODE_TESTS_NODE_TEST_ENV_H

#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

#include <string>

#include "base/core/utils/KavloEnv.h"
#include "base/core/node/node.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/node/printers/PrinterBase_private.h"
#include "base/core/utils/StreamMgr.h"
#include "tests/support/temp_file.h"

// Prints NUMBER as its value, PLUS as "(l + r)", CASE as "case" with its
// children on indented lines, and any other handled type as its name.
inline int tiny_print_node(PrinterBase_ptr self, node_ptr n, int priority) {
  switch (n->type) {
    case NUMBER: {
      char text[32];
      snprintf(text, sizeof(text), "%d", NODE_TO_INT(n->left));
      return printer_base_print_string(self, text);
    }
    case PLUS:
      return printer_base_print_string(self, "(") &&
             printer_base_print_or_delegate(self, n->left, priority) &&
             printer_base_print_string(self, " + ") &&
             printer_base_print_or_delegate(self, n->right, priority) &&
             printer_base_print_string(self, ")");
    case CASE: {
      MasterPrinter_ptr master = MASTER_PRINTER(NODE_WALKER(self)->master);
      return printer_base_print_string(self, "case ") &&
             MasterPrinter_push_indent(master) &&
             printer_base_print_or_delegate(self, n->left, priority) &&
             printer_base_print_string(self, "\n") &&
             printer_base_print_or_delegate(self, n->right, priority) &&
             MasterPrinter_pop_indent(master);
    }
    default:
      return printer_base_print_string(self, node_type_get_name(n->type));
  }
}

// Prints a PSL node as "{" left "}", its child through the master.
inline int tiny_psl_print_node(PrinterBase_ptr self, node_ptr n, int priority) {
  return printer_base_print_string(self, "{") &&
         printer_base_print_or_delegate(self, n->left, priority) &&
         printer_base_print_string(self, "}");
}

inline PrinterBase_ptr tiny_printer_create(KavloEnv_ptr env, const char* name,
                                           int first, int count,
                                           PrinterBase_print_node_fn print) {
  PrinterBase_ptr p = PrinterBase_create(env, name, first, count);
  p->print_node = print;
  return p;
}

// Everything written to the FILE so far; the FILE is emptied.
inline std::string drain(FILE* f) {
  fflush(f);
  rewind(f);
  std::string text;
  int c;
  while ((c = fgetc(f)) != EOF) text += (char)c;
  rewind(f);
  EXPECT_EQ(0, ftruncate(fileno(f), 0));
  return text;
}

// An environment with a private node manager.
class NodeMgrTestBase : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = KavloEnv_create();
    mgr_ = NodeMgr_create(env_);
  }
  void TearDown() override {
    NodeMgr_destroy(mgr_);
    KavloEnv_destroy(env_);
  }
  node_ptr num(int i) { return NodeMgr_find_node(mgr_, NUMBER, NODE_FROM_INT(i), Nil); }

  KavloEnv_ptr env_ = nullptr;
  NodeMgr_ptr mgr_ = nullptr;
};

// The same with a stream manager whose output goes to a temporary file.
class NodeEnvTest : public NodeMgrTestBase {
 protected:
  void SetUp() override {
    NodeMgrTestBase::SetUp();
    stream_pkg_init(env_);
    streams_ = StreamMgr_get(env_);
    out_ = out_file_.open();
    ASSERT_NE(nullptr, out_);
    StreamMgr_set_output_stream(streams_, out_);
  }
  void TearDown() override {
    stream_pkg_quit(env_);  // closes the temporary output file
    NodeMgrTestBase::TearDown();
  }

  node_ptr plus(node_ptr a, node_ptr b) { return NodeMgr_find_node(mgr_, PLUS, a, b); }

  StreamMgr_ptr streams_ = nullptr;
  TempFile out_file_;
  FILE* out_ = nullptr;
};

#endif
