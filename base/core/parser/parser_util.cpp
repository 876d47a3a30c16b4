/* The reader's services: the error manager and streams, option reads, node
   construction and the growth of the parser stacks. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "base/core/node/node.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/parser/parser_int.h"
#include "base/core/parser/symbols.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/UStringMgr.h"

ParserReader parser_reader = {NULL, READ_MODEL, NULL, Nil, Nil, false};

void parser_set_environment(KavloEnv_ptr env) { parser_reader.env = env; }

void parser_set_parsed_tree(node_ptr tree) {
  core_assert(parser_reader.env != NULL);
  KavloEnv_set_value(parser_reader.env, PARSER_PARSED_TREE, tree);
}

node_ptr Parser_get_parsed_tree(KavloEnv_ptr env) {
  return NODE_PTR(KavloEnv_get_value(env, PARSER_PARSED_TREE));
}

/* ------------------------------------------------------- error reporting */

static StreamMgr_ptr parser_streams(void) {
  if (parser_reader.env == NULL) return NULL;
  return StreamMgr_get(parser_reader.env);
}

FILE* parser_error_stream(void) {
  StreamMgr_ptr streams = parser_streams();
  return streams != NULL ? StreamMgr_get_error_stream(streams) : stderr;
}

ErrorMgr_ptr parser_errmgr(void) {
  core_assert(parser_reader.env != NULL);
  ErrorMgr_ptr errmgr = ErrorMgr_get(parser_reader.env);
  core_assert(errmgr != NULL);
  return errmgr;
}

/* ----------------------------------------------------------------- options */

static OptsHandler_ptr parser_opts(void) {
  if (parser_reader.env == NULL) return NULL;
  return OptsHandler_get(parser_reader.env);
}

boolean parser_opt_bool(const char* name) {
  OptsHandler_ptr opts = parser_opts();
  if (opts == NULL || !OptsHandler_is_option_registered(opts, name)) return false;
  return OptsHandler_get_bool_option_value(opts, name);
}

const char* parser_opt_string(const char* name) {
  OptsHandler_ptr opts = parser_opts();
  if (opts == NULL || !OptsHandler_is_option_registered(opts, name)) return NULL;
  return OptsHandler_get_string_option_value(opts, name);
}

int parser_opt_verbose_level(void) {
  OptsHandler_ptr opts = parser_opts();
  if (opts == NULL || !OptsHandler_is_option_registered(opts, "verbose_level")) return 0;
  return OptsHandler_get_int_option_value(opts, "verbose_level");
}

void parser_set_input_file(const char* name) {
  OptsHandler_ptr opts = parser_opts();
  if (opts == NULL || !OptsHandler_is_option_registered(opts, "input_file")) return;
  if (name != NULL) {
    OptsHandler_set_option_value(opts, "input_file", name);
  } else {
    OptsHandler_reset_option_value(opts, "input_file");
  }
}

/* ------------------------------------------------------------------- nodes */

NodeMgr_ptr parser_node_mgr(void) {
  core_assert(parser_reader.env != NULL);
  return NodeMgr_get(parser_reader.env);
}

/* The nesting depth of every node the reader built during the read in
   progress. A slot that holds a payload instead of a node is never a key,
   so it counts as a leaf. */
static std::unordered_map<node_ptr, int> parser_depths;

void parser_depth_reset(void) { std::unordered_map<node_ptr, int>().swap(parser_depths); }

static int parser_depth_of(node_ptr n) {
  if (n == Nil) return 0;
  auto it = parser_depths.find(n);
  return it == parser_depths.end() ? 1 : it->second;
}

/* A list of modules, sections or declarations: its walks go along it, so
   its tail adds no level (expression lists, such as call arguments, are
   walked recursively and count in full). */
static boolean parser_is_declaration_list(node_ptr n) {
  if (node_get_type(n) != CONS || node_get_left(n) == Nil) return false;
  const int head = node_get_type(node_get_left(n));
  return (head > KAVLO_CORE_SYMBOL_FIRST && head < KAVLO_STATEMENTS_SYMBOL_LAST) || head == VAR ||
         head == FROZENVAR || head == IVAR || head == FUN || head == COLON || head == EQDEF;
}

/* Records the depth of a new node; beyond the bound the read stops before
   any recursive walk (of the reader's actions or of later stages) meets
   the node. */
static node_ptr parser_depth_record(node_ptr n) {
  const int tail = parser_depth_of(node_get_right(n));
  const int depth = std::max(1 + parser_depth_of(node_get_left(n)),
                             parser_is_declaration_list(n) ? tail : 1 + tail);
  if (depth > PARSER_MAX_NESTING_DEPTH) {
    parser_depth_reset();
    ErrorMgr_report_error(parser_errmgr(), "expression nesting too deep (more than %d levels)",
                          PARSER_MAX_NESTING_DEPTH);
  }
  parser_depths[n] = depth;
  return n;
}

node_ptr parser_new(int type, node_ptr left, node_ptr right) {
  return parser_depth_record(NodeMgr_new_node(parser_node_mgr(), type, left, right));
}

node_ptr parser_new_lined(int type, node_ptr left, node_ptr right, int line) {
  return parser_depth_record(NodeMgr_new_lined_node(parser_node_mgr(), type, left, right, line));
}

node_ptr parser_find(int type, node_ptr left, node_ptr right) {
  return parser_depth_record(NodeMgr_find_node(parser_node_mgr(), type, left, right));
}

node_ptr parser_cons(node_ptr head, node_ptr tail) {
  return parser_depth_record(NodeMgr_cons(parser_node_mgr(), head, tail));
}

node_ptr parser_list_reverse(node_ptr list) {
  node_ptr reversed = node_list_reverse(list);
  /* the cells changed their tails: their depths again, tail first */
  std::vector<node_ptr> cells;
  for (node_ptr l = reversed; l != Nil; l = node_get_right(l)) cells.push_back(l);
  for (auto it = cells.rbegin(); it != cells.rend(); ++it) parser_depth_record(*it);
  return reversed;
}

void parser_free_node(node_ptr n) { NodeMgr_free_node(parser_node_mgr(), n); }

node_ptr parser_intern(const char* text) {
  UStringMgr_ptr strings = UStringMgr_get(parser_reader.env);
  return (node_ptr)UStringMgr_find_string(strings, text);
}

node_ptr parser_new_atom(const char* text) {
  return parser_new(ATOM, parser_intern(text), Nil);
}

static node_ptr parser_normalize(node_ptr n) {
  if (n == Nil) return Nil;
  int type = node_get_type(n);
  /* leaves and names hold payloads rather than children */
  if (node_is_leaf(n) || type == ATOM) {
    return parser_find(type, node_get_left(n), node_get_right(n));
  }
  return parser_find(type, parser_normalize(node_get_left(n)),
                     parser_normalize(node_get_right(n)));
}

/* Gives back the plain nodes of a name tree (which is never a DAG). */
static void parser_free_name(node_ptr n) {
  if (n == Nil) return;
  switch (node_get_type(n)) {
    case DOT:
    case ARRAY:
      parser_free_name(node_get_left(n));
      parser_free_name(node_get_right(n));
      parser_free_node(n);
      break;
    case ATOM:
    case NUMBER:
    case TRUEEXP:
    case FALSEEXP:
      parser_free_node(n);
      break;
    default:
      break;
  }
}

node_ptr parser_share(node_ptr n) {
  node_ptr shared = parser_normalize(n);
  if (shared != n) parser_free_name(n);
  return shared;
}

node_ptr parser_command_body(node_ptr body) {
  if (body != Nil && node_get_type(body) == CONTEXT) {
    /* the context as a dotted name in the empty outer context */
    node_ptr context = Compile_join_context_and_name(parser_reader.env, Nil, node_get_left(body));
    return parser_find(CONTEXT, context, node_get_right(body));
  }
  return parser_find(CONTEXT, Nil, body);
}

/* ------------------------------------------------------------ parser stacks */

static std::vector<void*> parser_stack_blocks;

static void parser_release_block(void* block) {
  auto it = std::find(parser_stack_blocks.begin(), parser_stack_blocks.end(), block);
  if (it == parser_stack_blocks.end()) return; /* the parser's initial array */
  parser_stack_blocks.erase(it);
  free(block);
}

boolean parser_grow_stacks(void** states, size_t states_bytes, size_t state_size,
                           void** values, size_t values_bytes, size_t value_size,
                           long* stack_size, long max_size) {
  if (*stack_size >= max_size) return false;
  long size = *stack_size * 2;
  if (size > max_size || size <= 0) size = max_size;
  void* new_states = malloc((size_t)size * state_size);
  void* new_values = malloc((size_t)size * value_size);
  if (new_states == NULL || new_values == NULL) {
    free(new_states);
    free(new_values);
    return false;
  }
  memcpy(new_states, *states, states_bytes);
  memcpy(new_values, *values, values_bytes);
  parser_release_block(*states);
  parser_release_block(*values);
  parser_stack_blocks.push_back(new_states);
  parser_stack_blocks.push_back(new_values);
  *states = new_states;
  *values = new_values;
  *stack_size = size;
  return true;
}

void parser_release_stacks(void) {
  for (void* block : parser_stack_blocks) free(block);
  parser_stack_blocks.clear();
  std::vector<void*>().swap(parser_stack_blocks);
}
