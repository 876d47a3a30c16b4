/* Test environment of the model reader: the core up to the reader, models
   written into a scratch directory, and a compact text form of parse
   trees. */
#ifndef TESK_BASE_CORE_PARSER_TESTS_PARSER_FIXTURE_H
#define TESK_BASE_CORE_PARSER_TESTS_PARSER_FIXTURE_H

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/parser/parser.h"
#include "base/core/utils/defs.h"
#include "tests/support/core_env.h"

/* Result of a guarded call: the reader's result, or RAISED when an error
   unwound out of it. */
enum { RAISED = -1 };

class ParserReaderTest : public CoreEnvTest {
 protected:
  void SetUp() override;

  /* Writes a file in the scratch directory and returns its path. */
  std::string write_file(const std::string& name, const std::string& text);
  /* Parser_read_model on a file holding the text, in a guarded block. */
  int read_model_text(const std::string& text);
  int read_model_file(const char* path);
  /* The module list as text (see tree_text). */
  std::string modules_text();
  void set_option(const char* name, const char* value);
  void set_lax(bool lax) { set_option("parser_is_lax", lax ? "1" : "0"); }
  /* Messages of the syntax-error list, in reading order, one a line. */
  std::string syntax_errors();

  TempDir dir;
};

/* Runs a reader in a guarded block: RAISED when an error unwound. */
int guarded(KavloEnv_ptr env, const std::function<int()>& read);
int guarded_model_read(KavloEnv_ptr env, const char* path);
int guarded_cmd_read(KavloEnv_ptr env, const char* head, const char* text, node_ptr* tree);
int guarded_psl_string_read(KavloEnv_ptr env, const char* text, node_ptr* tree);
int guarded_psl_file_read(KavloEnv_ptr env, const char* path, node_ptr* tree);
/* Guarded blocks of the error manager taken at the moment. */
int frame_depth(KavloEnv_ptr env);

/* "(KIND left right)" with Nil children left out, names as their text,
   numbers as their value; lists are CONS nodes like any other. */
std::string tree_text(node_ptr n);

#endif
