#include "base/core/parser/tests/parser_fixture.h"


#include "base/core/node/node.h"
#include "base/core/parser/parser_int.h"
#include "base/core/parser/symbols.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/WordNumberMgr.h"
#include "base/core/utils/ustring.h"

void ParserReaderTest::SetUp() {
  CoreEnvTest::SetUp();
  bring_up_core<CorePart::Parser>();
  /* A syntax error is reported and the read goes on; the reader checks the
     preprocessor options itself, so they take any value here. */
  unset_batch(opts());
  const struct {
    const char* name;
    const char* def;
  } plain[] = {{"pp_list", ""}, {"pp_cpp_path", NULL}, {"pp_m4_path", NULL}};
  for (const auto& o : plain) {
    ASSERT_TRUE(OptsHandler_unregister_option(opts(), o.name)) << o.name;
    ASSERT_TRUE(OptsHandler_register_option(opts(), o.name, o.def, true)) << o.name;
  }
  ASSERT_TRUE(OptsHandler_set_option_value(opts(), "program_name", "tesk"));
}

std::string ParserReaderTest::write_file(const std::string& name, const std::string& text) {
  return dir.write(name, text);
}

int ParserReaderTest::read_model_file(const char* path) {
  if (path != NULL) set_option("input_file", path);
  return guarded_model_read(env, path);
}

int ParserReaderTest::read_model_text(const std::string& text) {
  std::string path = write_file("m.zdl", text);
  return read_model_file(path.c_str());
}

std::string ParserReaderTest::modules_text() { return tree_text(Parser_get_parsed_tree(env)); }

void ParserReaderTest::set_option(const char* name, const char* value) {
  if (value == NULL) {
    OptsHandler_reset_option_value(opts(), name);
  } else {
    ASSERT_TRUE(OptsHandler_set_option_value(opts(), name, value)) << name;
  }
}

std::string ParserReaderTest::syntax_errors() {
  std::string text;
  for (node_ptr l = Parser_get_syntax_errors_list(env); l != Nil; l = node_get_right(l)) {
    const char* message;
    Parser_get_syntax_error(node_get_left(l), NULL, NULL, NULL, &message);
    text += message;
    text += "\n";
  }
  return text;
}

/* ------------------------------------------------------------ guarded calls */

int guarded(KavloEnv_ptr env, const std::function<int()>& read) {
  int result = RAISED;
  if (!ErrorMgr_guard(ErrorMgr_get(env), [&] { result = read(); })) return RAISED;
  return result;
}

int guarded_model_read(KavloEnv_ptr env, const char* path) {
  return guarded(env, [&] { return Parser_read_model(env, path); });
}

int guarded_cmd_read(KavloEnv_ptr env, const char* head, const char* text, node_ptr* tree) {
  const char* argv[2] = {"", text};
  return guarded(env, [&] { return Parser_read_cmd_from_string(env, 2, argv, head, ";\n", tree); });
}

int guarded_psl_string_read(KavloEnv_ptr env, const char* text, node_ptr* tree) {
  const char* argv[1] = {text};
  return guarded(env, [&] { return Parser_read_psl_from_string(env, 1, argv, tree); });
}

int guarded_psl_file_read(KavloEnv_ptr env, const char* path, node_ptr* tree) {
  return guarded(env, [&] { return Parser_read_psl_from_file(env, path, tree); });
}

int frame_depth(KavloEnv_ptr env) { return ErrorMgr_get_jmp_depth(ErrorMgr_get(env)); }

/* ---------------------------------------------------------------- tree text */

static std::string kind_name(int type) {
  switch (type) {
    case PLUS_INFINITY: return "PLUS_INFINITY";
    case AT_NEXT: return "AT_NEXT";
    case AT_LAST: return "AT_LAST";
    case PSYNTH_PROB_BODY: return "PSYNTH_PROB_BODY";
    case PSYNTH_PROB_VALID: return "PSYNTH_PROB_VALID";
    case PSYNTH_PROB_SAT: return "PSYNTH_PROB_SAT";
    case MONOPOS: return "MONOPOS";
    case MONONEG: return "MONONEG";
    case KLTL_PROB_BODY: return "KLTL_PROB_BODY";
    case KLTL_AGENT: return "KLTL_AGENT";
    case K: return "K";
    case POW_FUN: return "POW_FUN";
    case SIN_FUN: return "SIN_FUN";
    case PI_CONST: return "PI";
    case INITIALLY_OCCURS: return "INITIALLY_OCCURS";
    case ALWAYS_HOLDS_AFTER: return "ALWAYS_HOLDS_AFTER";
    case DELAY_EVENT: return "DELAY_EVENT";
    default: break;
  }
  if (type >= 1000 && type <= 1061) return "PSL" + std::to_string(type);
  return node_type_get_name(type);
}

std::string tree_text(node_ptr n) {
  if (n == Nil) return "nil";
  int type = node_get_type(n);
  switch (type) {
    case ATOM:
    case NUMBER_REAL:
    case NUMBER_FRAC:
    case NUMBER_EXP:
      return UStringMgr_get_string_text((UString_ptr)node_get_left(n));
    case NUMBER:
      return std::to_string(NODE_TO_INT(node_get_left(n)));
    case TRUEEXP: return "TRUE";
    case FALSEEXP: return "FALSE";
    case FAILURE: return "FAILURE";
    case NUMBER_UNSIGNED_WORD: return "UWORD";
    case NUMBER_SIGNED_WORD: return "SWORD";
    default: break;
  }
  std::string text = "(" + kind_name(type);
  if (node_get_left(n) != Nil || node_get_right(n) != Nil)
    text += " " + tree_text(node_get_left(n));
  if (node_get_right(n) != Nil) text += " " + tree_text(node_get_right(n));
  return text + ")";
}
