/* The expression daggifier: counting subexpressions, rewriting the shared
   ones into introduced names, and writing their definitions. */
#include "base/core/compile/compileDaggify.h"

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "base/core/compile/compileInt.h"
#include "base/core/compile/compileWriteInt.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/node.h"
#include "base/core/utils/node_types.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/UStringMgr.h"
#include "kdd/util/util.h"

namespace {

/* The count of reuses of an introduced name, kept in the environment (0
   while nothing is stored). */
#define COMPILE_DAG_HITS "compile_dag_hits"

inline node_ptr uint_node(unsigned int v) { return (node_ptr)(uintptr_t)v; }
inline unsigned int node_uint(node_ptr n) { return (unsigned int)(uintptr_t)n; }

/* Kinds that are never rewritten and count as leaves. Array structures and
   kinds outside the core expressions (PSL nodes) are opaque too: their
   children need not be expressions. */
bool is_leaf_kind(int kind)
{
  switch (kind) {
    case FAILURE: case ARRAY: case FALSEEXP: case TRUEEXP: case SELF: case ATOM: case NUMBER:
    case DOT: case BIT: case NUMBER_UNSIGNED_WORD: case NUMBER_SIGNED_WORD: case NUMBER_FRAC:
    case NUMBER_REAL: case NUMBER_EXP: case UWCONST: case SWCONST: case TIME:
    case INTERNAL_ARRAY_STRUCT: case TYPEOF:
      return true;
    default:
      return kind >= KAVLO_EXPR_SYMBOL_LAST;
  }
}

/* Kinds that are counted but never shared: the temporal operators. */
bool is_unshareable_kind(int kind)
{
  switch (kind) {
    case EU: case AU: case EBU: case ABU: case MINU: case MAXU: case EX: case AX: case EF:
    case AF: case EG: case AG: case SINCE: case BOUNDED_SINCE: case UNTIL: case BOUNDED_UNTIL:
    case TRIGGERED: case TRIGGERED + 1: case RELEASES: case RELEASES + 1: case EBF: case EBG:
    case ABF: case ABG: case OP_NEXT: case OP_GLOBAL: case OP_FUTURE: case OP_PREC:
    case OP_NOTPRECNOT: case OP_HISTORICAL: case OP_ONCE: case WAWRITE:
      return true;
    default:
      return false;
  }
}

/* What the counting of a subexpression gives back to its parent. */
struct DagInfo {
  unsigned int depth;
  bool shareable;
};

class DagCounter {
 public:
  DagCounter(NodeMgr_ptr nodes, hash_ptr table) : nodes_(nodes), table_(table) {}

  /* The info of n (stored only for the kinds that can be shared), and the
     stored record or Nil. */
  DagInfo count(node_ptr n, node_ptr* record = nullptr)
  {
    if (record != nullptr) *record = Nil;
    if (n == Nil) return {0, true};
    node_ptr stored = find_assoc(table_, n);
    if (stored != Nil) {
      node_ptr inner = node_get_left(stored);
      node_set_left(inner, uint_node(node_uint(node_get_left(inner)) + 1));
      if (record != nullptr) *record = stored;
      return {node_uint(node_get_right(inner)), node_get_right(stored) != Nil};
    }
    const int kind = node_get_type(n);
    if (is_leaf_kind(kind)) return {0, true};

    if (kind == WAWRITE) {
      node_ptr rest = node_get_right(n);
      const unsigned int d = max_depth({count(node_get_left(n)), count(node_get_left(rest)),
                                        count(node_get_right(rest))});
      return {d + 1, false};
    }
    const DagInfo l = count(node_get_left(n));
    const DagInfo r = count(node_get_right(n));
    const unsigned int depth = max_depth({l, r}) + 1;
    if (is_unshareable_kind(kind)) return {depth, false};
    const bool shareable = l.shareable && r.shareable;
    if (kind == COLON || kind == NEXT) return {depth, shareable};

    node_ptr inner = NodeMgr_new_node(nodes_, COLON, uint_node(1), uint_node(depth));
    node_ptr outer = NodeMgr_new_node(nodes_, COLON, inner, NODE_FROM_INT(shareable ? 1 : 0));
    insert_assoc(table_, n, outer);
    if (record != nullptr) *record = outer;
    return {depth, shareable};
  }

 private:
  static unsigned int max_depth(std::initializer_list<DagInfo> infos)
  {
    unsigned int d = 0;
    for (const DagInfo& i : infos) d = i.depth > d ? i.depth : d;
    return d;
  }

  NodeMgr_ptr nodes_;
  hash_ptr table_;
};

class DagRewriter {
 public:
  DagRewriter(const KavloEnv_ptr env, SymbTable_ptr st, hash_ptr dag_info, hash_ptr defines)
      : env_(env), nodes_(NodeMgr_get(env)), st_(st), dag_info_(dag_info), defines_(defines)
  {
    OptsHandler_ptr opts = OptsHandler_get(env);
    counter_threshold_ = get_daggifier_counter_threshold(opts);
    depth_threshold_ = get_daggifier_depth_threshold(opts);
  }

  node_ptr rewrite(node_ptr n)
  {
    if (n == Nil) return Nil;
    const int kind = node_get_type(n);
    if (is_leaf_kind(kind) || kind == NFUNCTION) return n;

    node_ptr entry = find_assoc(defines_, n);
    if (entry != Nil) {
      KavloEnv_set_value(env_, COMPILE_DAG_HITS,
                         (void*)(uintptr_t)(Compile_get_dag_hits(env_) + 1));
      node_set_right(entry, uint_node(node_uint(node_get_right(entry)) + 1));
      return node_get_left(node_get_left(entry));
    }
    node_ptr info = find_assoc(dag_info_, n);
    if (info != Nil && is_shared(info)) {
      node_ptr body = rebuild(n);
      node_ptr name = SymbTable_get_fresh_symbol_name(st_, COMPILE_DAG_DEFINE_PREFIX);
      node_ptr eqdef = NodeMgr_new_node(nodes_, EQDEF, name, body);
      insert_assoc(defines_, n, NodeMgr_new_node(nodes_, COLON, eqdef, uint_node(1)));
      return name;
    }
    return rebuild(n);
  }

 private:
  bool is_shared(node_ptr info) const
  {
    const long count = Compile_dag_info_get_count(info);
    const long depth = Compile_dag_info_get_depth(info);
    if (!Compile_dag_info_is_shareable(info)) return false;
    return count >= counter_threshold_ || (depth >= depth_threshold_ && count > 1);
  }

  /* n over its rewritten children (n itself when nothing changed). */
  node_ptr rebuild(node_ptr n)
  {
    const int kind = node_get_type(n);
    if (kind == WAWRITE) {
      node_ptr rest = node_get_right(n);
      node_ptr first = rewrite(node_get_left(n));
      node_ptr second = rewrite(node_get_left(rest));
      node_ptr third = rewrite(node_get_right(rest));
      return NodeMgr_find_node(nodes_, WAWRITE, first,
                               NodeMgr_find_node(nodes_, WAWRITE, second, third));
    }
    node_ptr l = rewrite(node_get_left(n));
    node_ptr r = rewrite(node_get_right(n));
    if (l == node_get_left(n) && r == node_get_right(n)) return n;
    return NodeMgr_find_node(nodes_, kind, l, r);
  }

  KavloEnv_ptr env_;
  NodeMgr_ptr nodes_;
  SymbTable_ptr st_;
  hash_ptr dag_info_;
  hash_ptr defines_;
  long counter_threshold_;
  long depth_threshold_;
};

struct WriteDefinesArg {
  NodeAnonymizerBase_ptr anonymizer;
  FILE* out;
  MasterPrinter_ptr printer;
  Logger_ptr logger;
  bool verbose;
  bool header_written;
};

void write_define_entry(node_ptr entry, WriteDefinesArg* w)
{
  const unsigned int count = Compile_dag_define_get_count(entry);
  if (count == 0) return;
  if (!w->header_written) {
    fprintf(w->out, "-- Symbols introduced by the dumper:\n");
    w->header_written = true;
  }
  if (w->verbose) Logger_log(w->logger, "-- occurrences: %d\n", count + 1);
  fprintf(w->out, "DEFINE ");
  node_ptr eqdef = Compile_dag_define_get_eqdef(entry);
  if (w->anonymizer != NULL) eqdef = NodeAnonymizerBase_map_expr(w->anonymizer, eqdef);
  MasterPrinter_fprint_node(w->printer, w->out, eqdef);
  fprintf(w->out, " ;\n\n");
}

int free_dag_record(void* key, void* value, void* nodes)
{
  UNUSED_PARAM(key);
  node_ptr record = NODE_PTR(value);
  NodeMgr_free_node(NODE_MGR(nodes), node_get_left(record));
  NodeMgr_free_node(NODE_MGR(nodes), record);
  return GENHASH_DELETE;
}

/* The text of an introduced name (DOT(Nil, ATOM)); empty for any other
   shape. */
const char* introduced_name_text(node_ptr name)
{
  if (name != Nil && node_get_type(name) == DOT && node_get_left(name) == Nil) name = node_get_right(name);
  if (name == Nil || node_get_type(name) != ATOM) return "";
  return UStringMgr_get_string_text((UString_ptr)node_get_left(name));
}

}  // namespace

/* ------------------------------------------------------------------ records */

unsigned int Compile_dag_info_get_count(node_ptr info) { return node_uint(node_get_left(node_get_left(info))); }
unsigned int Compile_dag_info_get_depth(node_ptr info) { return node_uint(node_get_right(node_get_left(info))); }
boolean Compile_dag_info_is_shareable(node_ptr info) { return node_get_right(info) != Nil; }
node_ptr Compile_dag_define_get_eqdef(node_ptr entry) { return node_get_left(entry); }
unsigned int Compile_dag_define_get_count(node_ptr entry) { return node_uint(node_get_right(entry)); }

void Compile_reset_dag_hits(const KavloEnv_ptr env)
{
  KavloEnv_remove_value(env, COMPILE_DAG_HITS);
}
unsigned int Compile_get_dag_hits(const KavloEnv_ptr env)
{
  return (unsigned int)(uintptr_t)KavloEnv_get_value(env, COMPILE_DAG_HITS);
}

/* ---------------------------------------------------------------- operations */

node_ptr Compile_make_dag_info(const KavloEnv_ptr env, node_ptr expr, hash_ptr dag_info)
{
  node_ptr record = Nil;
  DagCounter(NodeMgr_get(env), dag_info).count(compile_normalize_node(env, expr), &record);
  return record;
}

node_ptr Compile_convert_to_dag(const KavloEnv_ptr env, const SymbTable_ptr st, node_ptr expr,
                                hash_ptr dag_info, hash_ptr defines)
{
  node_ptr normal = compile_normalize_node(env, expr);
  if (dag_info == NULL || defines == NULL) return normal;
  return DagRewriter(env, st, dag_info, defines).rewrite(normal);
}

void Compile_write_dag_defines(const KavloEnv_ptr env, FILE* out, hash_ptr defines)
{
  compile_write_dag_defines_anonymized(env, out, defines, NULL);
}

void compile_write_dag_defines_anonymized(const KavloEnv_ptr env, FILE* out, hash_ptr defines,
                                          NodeAnonymizerBase_ptr anonymizer)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  WriteDefinesArg arg = {anonymizer, out, MasterPrinter_get(env),
                         Logger_get(env),
                         (bool)opt_verbose_level_gt(opts, 0), false};
  for (node_ptr entry : compile_dag_defines_in_order(defines)) write_define_entry(entry, &arg);
}

void Compile_print_dag_stats(const KavloEnv_ptr env, hash_ptr defines)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  const char* stars =
      "********************************************************************************";
  int entries = 0;
  if (defines != NULL) {
    assoc_foreach(
        defines, [](void*, void*, void* n) { ++*(int*)n; return (int)GENHASH_CONTINUE; }, &entries);
  }
  StreamMgr_print_error(streams, "%s\n DAG Statistics:\n", stars);
  StreamMgr_print_error(streams, "\tNumber of introduced defines: %d\n", entries);
  StreamMgr_print_error(streams, "\tNumber of hits: %d\n", (int)Compile_get_dag_hits(env));
  StreamMgr_print_error(streams, "%s\n", stars);
}

void Compile_destroy_dag_info(const KavloEnv_ptr env, hash_ptr dag_info, hash_ptr defines)
{
  NodeMgr_ptr nodes = NodeMgr_get(env);
  if (dag_info != NULL) assoc_foreach(dag_info, free_dag_record, nodes);
  if (defines != NULL) assoc_foreach(defines, free_dag_record, nodes);
}

void Compile_declare_dag_defines(SymbLayer_ptr layer, hash_ptr defines)
{
  for (node_ptr entry : compile_dag_defines_in_order(defines)) {
    if (Compile_dag_define_get_count(entry) == 0) continue;
    node_ptr eqdef = Compile_dag_define_get_eqdef(entry);
    SymbLayer_declare_define(layer, node_get_left(eqdef), Nil, node_get_right(eqdef));
  }
}

std::vector<node_ptr> compile_dag_defines_in_order(hash_ptr defines)
{
  if (defines == NULL) return {};
  std::vector<std::pair<const char*, node_ptr>> named;
  assoc_foreach(
      defines,
      [](void*, void* value, void* out) {
        node_ptr entry = NODE_PTR(value);
        node_ptr name = node_get_left(Compile_dag_define_get_eqdef(entry));
        ((std::vector<std::pair<const char*, node_ptr>>*)out)->emplace_back(introduced_name_text(name), entry);
        return (int)GENHASH_CONTINUE;
      },
      &named);
  /* The names carry the symbol table's counter, which only grows: ordered
     by that number they come in the order they were introduced, whatever
     the table's own order. */
  std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
    const size_t la = strlen(a.first), lb = strlen(b.first);
    return la != lb ? la < lb : strcmp(a.first, b.first) < 0;
  });
  std::vector<node_ptr> entries;
  entries.reserve(named.size());
  for (const auto& n : named) entries.push_back(n.second);
  return entries;
}
