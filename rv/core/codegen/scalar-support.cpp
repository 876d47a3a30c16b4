/* The scalar interface of generated monitors: a record with one field per
   model variable, a record of observability flags, and <name>_scalar
   (C) or the method run (Python) that packs the values into the key of
   the transition tables. Symbolic constants get global codes and each
   enumerative variable a map from its values to its encoding bits. */
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/enc/bool/BoolEnc.h"
#include "base/core/node/MasterNodeWalker.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/node_types.h"
#include "rv/core/codegen/codegen.h"
#include "rv/core/codegen/codegenInt.h"
#include "rv/core/codegen/printers/CCodePrinter.h"
#include "rv/core/codegen/printers/PythonCodePrinter.h"
#include "rv/core/rvsynth/rvInt.h"
#include "rv/core/rvsynth/rvSynth.h"

/* ---------------------------------------------------------------------- */
/* Shared helpers                                                          */

CgPrinter::CgPrinter(KavloEnv_ptr env, boolean python) : env_(env)
{
  master_ = MasterPrinter_create(env);
  if (python) {
    MasterNodeWalker_register_walker(
        MASTER_NODE_WALKER(master_),
        NODE_WALKER(PythonCodePrinter_create(env, PYTHON_CODE_PRINTER_NAME)));
  } else {
    MasterNodeWalker_register_walker(MASTER_NODE_WALKER(master_),
                                     NODE_WALKER(CCodePrinter_create(env, C_CODE_PRINTER_NAME)));
  }
}

CgPrinter::~CgPrinter() { MasterNodeWalker_destroy(MASTER_NODE_WALKER(master_)); }

std::string CgPrinter::code(node_ptr node) const { return cg_sprint(master_, node); }

std::string CgPrinter::model(node_ptr node) const { return cg_sprint(MasterPrinter_get(env_), node); }

std::string cg_sprint(MasterPrinter_ptr printer, node_ptr node)
{
  char* text = MasterPrinter_sprint_node(printer, node);
  std::string result = text != NULL ? text : "";
  if (text != NULL) Mem_free(text);
  return result;
}

std::string cg_c_string(const std::string& text)
{
  std::string out;
  for (char ch : text) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  return out;
}

const char* codegen_var_type_to_c_type(void* type_ptr)
{
  SymbType_ptr type = (SymbType_ptr)type_ptr;
  if (SymbType_is_boolean(type) || SymbType_is_enum(type)) return "int";
  if (SymbType_is_unsigned_word(type) || SymbType_is_signed_word(type)) {
    const boolean sign = SymbType_is_signed_word(type);
    const int width = SymbType_get_word_width(type);
    if (width <= 8) return sign ? "int8_t" : "uint8_t";
    if (width <= 16) return sign ? "int16_t" : "uint16_t";
    if (width <= 32) return sign ? "int32_t" : "uint32_t";
    if (width <= 64) return sign ? "int64_t" : "uint64_t";
    return sign ? "long long" : "unsigned long long";
  }
  if (SymbType_is_integer(type)) return "int";
  if (SymbType_is_real(type)) return "float";
  return NULL;
}

void RV_free_constant_codes(RV_constant_codes_ptr codes)
{
  if (codes == NULL) return;
  if (codes->codes != NULL) free_assoc(codes->codes);
  if (codes->constants != NULL) NodeList_destroy(codes->constants);
  if (codes->table != NULL) Mem_free(codes->table);
  Mem_free(codes);
}

namespace {

/* The leaves of an encoding with the integer of the bits set on their
   path (bit i of the variable's encoding weighing 2^i). */
void cg_collect_leaves(BoolEnc_ptr bool_enc, node_ptr encoding, unsigned long bits,
                       std::vector<std::pair<node_ptr, unsigned long>>& leaves)
{
  while (encoding != Nil && node_get_type(encoding) == IFTHENELSE) {
    node_ptr cond = node_get_left(node_get_left(encoding));
    const int index = BoolEnc_get_index_from_bit(bool_enc, cond);
    cg_collect_leaves(bool_enc, node_get_right(node_get_left(encoding)), bits | (1UL << index),
                      leaves);
    encoding = node_get_right(encoding);
  }
  leaves.emplace_back(encoding, bits);
}

struct CgScalar {
  RV_monitor_ptr monitor;
  KavloEnv_ptr env;
  SymbTable_ptr st;
  BoolEnc_ptr bool_enc;
  ErrorMgr_ptr errmgr;
  StreamMgr_ptr streams;
  boolean python;
  CgPrinter* printer;
  RV_constant_codes_ptr codes;
  std::map<node_ptr, int> positions;  /* observable bit -> position */
  std::map<node_ptr, int> map_sizes;   /* variable -> number of map entries */
};

int cg_constant_number(RV_constant_codes_ptr codes, node_ptr constant)
{
  return NODE_TO_INT(find_assoc(codes->codes, constant));
}

/* The code of a leaf: an integer's value, a constant's code. */
long cg_leaf_code(CgScalar& s, node_ptr leaf)
{
  if (node_get_type(leaf) == NUMBER) return NODE_TO_INT(node_get_left(leaf));
  return cg_constant_number(s.codes, leaf) - 1;
}

void cg_fail(CgScalar& s, const char* message)
{
  StreamMgr_print_error(s.streams, "%s", message);
  ErrorMgr_report_error(s.errmgr, "Code generation of variable type refused.\n");
}

boolean cg_is_array_element(CgScalar& s, node_ptr var)
{
  (void)s;
  return node_get_type(var) == ARRAY;
}

/* The array of an element; a multi-dimensional array is refused. */
node_ptr cg_array_of(CgScalar& s, node_ptr element)
{
  node_ptr array = node_get_left(element);
  if (!SymbTable_is_symbol_variable_array(s.st, array)) {
    cg_fail(s, "Multi-dimensional ZDL arrays encountered!\n");
  }
  return array;
}

/* Step 2: codes of the symbolic constants. */
void cg_number_constants(CgScalar& s, NodeList_ptr vars)
{
  s.codes = ALLOC(RV_constant_codes, 1);
  s.codes->codes = new_assoc();
  s.codes->constants = NodeList_create();
  s.codes->count = 0;
  s.codes->table = NULL;
  for (NodeListIter it = NodeList_get_first_iter(vars); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr var = NodeList_get_elem_at(vars, it);
    SymbType_ptr type = SymbTable_get_var_type(s.st, var);
    if (type == NULL) continue;
    if (!SymbType_is_pure_symbolic_enum(type) && !SymbType_is_int_symbolic_enum(type)) continue;
    if (opt_verbose_level_ge(OptsHandler_get(s.env), 2)) {
      StreamMgr_nprint_error(s.streams, MasterPrinter_get(s.env),
                             "[RV_generate_c_code, 1st round] current var = %N\n", var);
    }
    std::vector<std::pair<node_ptr, unsigned long>> leaves;
    cg_collect_leaves(s.bool_enc, BoolEnc_get_var_encoding(s.bool_enc, var), 0, leaves);
    std::set<long> ints;
    std::vector<node_ptr> constants;
    for (auto& leaf : leaves) {
      node_ptr value = leaf.first;
      if (node_get_type(value) == NUMBER) {
        ints.insert(NODE_TO_INT(node_get_left(value)));
      } else if (SymbTable_is_symbol_constant(s.st, value)) {
        if (find_assoc(s.codes->codes, value) == Nil) {
          s.codes->count += 1;
          insert_assoc(s.codes->codes, value, NODE_FROM_INT(s.codes->count));
          NodeList_append(s.codes->constants, value);
        }
        constants.push_back(value);
      } else {
        cg_fail(s, "Error: an encoding leaf is neither a constant nor an integer\n");
      }
    }
    for (node_ptr constant : constants) {
      int number = cg_constant_number(s.codes, constant);
      if (ints.count(number - 1) == 0) continue;
      number = s.codes->count + 1;
      while (ints.count(number - 1) != 0) ++number;
      s.codes->count = number;
      insert_assoc(s.codes->codes, constant, NODE_FROM_INT(number));
    }
  }
  s.codes->table = ALLOC(node_ptr, s.codes->count > 0 ? s.codes->count : 1);
  for (int c = 0; c < s.codes->count; ++c) s.codes->table[c] = Nil;
  for (NodeListIter it = NodeList_get_first_iter(s.codes->constants); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr constant = NodeList_get_elem_at(s.codes->constants, it);
    const int code = cg_constant_number(s.codes, constant) - 1;
    if (code >= 0 && code < s.codes->count) s.codes->table[code] = constant;
  }
}

/* The positions of the observable bits in the key: the order of their
   digits in the transition tables. */
void cg_positions(CgScalar& s)
{
  array_t* bits = RV_monitor_get_obs_bits(s.monitor);
  array_t* names = RV_monitor_get_obs_exprs(s.monitor);
  if (bits == NULL || names == NULL) return;
  DDMgr_ptr dd = BddEnc_get_dd_manager(BddEnc_get(s.env));
  const int n = array_n(bits);
  if (RV_monitor_is_partial(s.monitor)) {
    /* Keys of a monitor with explicit observables follow the array. */
    for (int i = 0; i < n; ++i) s.positions[array_fetch(node_ptr, names, i)] = i;
    return;
  }
  std::vector<std::pair<int, int>> order;
  for (int i = 0; i < n; ++i) {
    order.emplace_back(bdd_get_lowest_var_index(dd, array_fetch(bdd_ptr, bits, i)), i);
  }
  std::sort(order.begin(), order.end());
  for (size_t rank = 0; rank < order.size(); ++rank) {
    s.positions[array_fetch(node_ptr, names, order[rank].second)] = (int)rank;
  }
}

int cg_position(CgScalar& s, node_ptr bit)
{
  auto it = s.positions.find(bit);
  return it != s.positions.end() ? it->second : -1;
}

/* The values of an enumerative variable with their bit patterns, by code. */
std::vector<std::pair<node_ptr, unsigned long>> cg_enum_values(CgScalar& s, node_ptr var)
{
  std::vector<std::pair<node_ptr, unsigned long>> leaves;
  cg_collect_leaves(s.bool_enc, BoolEnc_get_var_encoding(s.bool_enc, var), 0, leaves);
  std::stable_sort(leaves.begin(), leaves.end(),
                   [&](const std::pair<node_ptr, unsigned long>& a,
                       const std::pair<node_ptr, unsigned long>& b) {
                     return cg_leaf_code(s, a.first) < cg_leaf_code(s, b.first);
                   });
  return leaves;
}

std::string cg_value_text(CgScalar& s, node_ptr value)
{
  if (node_get_type(value) == NUMBER) return std::to_string(NODE_TO_INT(node_get_left(value)));
  return s.printer->code(value);
}

boolean cg_is_enum(SymbType_ptr type)
{
  return SymbType_is_enum(type) && !SymbType_is_boolean(type);
}

}  // namespace

int RV_generate_scalar_interface(RV_monitor_ptr monitor, const char* name, FILE* source,
                                 FILE* header, size_t width, int language, boolean symbolic,
                                 boolean infinite, boolean wrapper, RV_codegen_declare_fn hook,
                                 RV_constant_codes_ptr* codes)
{
  if (language != RV_SCALAR_C && language != RV_SCALAR_PYTHON) return -1;
  CgScalar s;
  s.monitor = monitor;
  s.env = EnvObject_get_environment(ENV_OBJECT(monitor));
  s.st = monitor->symb_table;
  s.bool_enc = BoolEnc_get(s.env);
  s.errmgr = ErrorMgr_get(s.env);
  s.streams = StreamMgr_get(s.env);
  s.python = language == RV_SCALAR_PYTHON;
  CgPrinter printer(s.env, s.python);
  s.printer = &printer;
  s.codes = NULL;
  const boolean use_hook = wrapper && hook != NULL;
  /* Header text goes nowhere without a header. */
  FILE* h = header;
  FILE* c = source;
  const size_t w = width > 0 ? width : 1;
  NodeList_ptr vars = RV_monitor_get_model_vars(monitor);
  NodeList_ptr observables = RV_monitor_get_observables(monitor);
  struct Cleanup {
    CgScalar& s;
    RV_constant_codes_ptr* out;
    ~Cleanup()
    {
      if (out != NULL && s.codes != NULL) {
        *out = s.codes;
      } else {
        RV_free_constant_codes(s.codes);
      }
    }
  } cleanup{s, codes};

  /* 1. */
  if (!s.python && !symbolic) {
    fprintf(c, "/* scalar support */\n");
    fprintf(c, "typedef struct {int key; int value;} scalar_t;\n\n");
    fprintf(c, "static int scalar_cmp (const void *lhs, const void *rhs)\n");
    fprintf(c, "{\n");
    fprintf(c, "  const scalar_t *_lhs = (const scalar_t *)lhs;\n");
    fprintf(c, "  const scalar_t *_rhs = (const scalar_t *)rhs;\n");
    fprintf(c, "\n  return (_lhs -> key - _rhs -> key);\n}\n\n");
  }
  /* 2. */
  cg_number_constants(s, vars);
  /* 3. */
  if (s.codes->count > 0 || NodeList_get_length(s.codes->constants) > 0) {
    if (!s.python) {
      if (h != NULL) {
        fprintf(h, "/* constants used in the model */\n");
        for (NodeListIter it = NodeList_get_first_iter(s.codes->constants);
             !NodeListIter_is_end(it); it = NodeListIter_get_next(it)) {
          node_ptr constant = NodeList_get_elem_at(s.codes->constants, it);
          const std::string text = printer.code(constant);
          fprintf(h, "#ifndef _tesk_constant_%s\n", text.c_str());
          fprintf(h, "#define _tesk_constant_%s\n", text.c_str());
          fprintf(h, "#define %s %d\n", text.c_str(), cg_constant_number(s.codes, constant) - 1);
          fprintf(h, "#endif\n");
        }
        fprintf(h, "\n");
      }
    } else {
      fprintf(c, "# constants used in the model\n");
      for (NodeListIter it = NodeList_get_first_iter(s.codes->constants); !NodeListIter_is_end(it);
           it = NodeListIter_get_next(it)) {
        node_ptr constant = NodeList_get_elem_at(s.codes->constants, it);
        fprintf(c, "%s = %d\n", printer.code(constant).c_str(),
                cg_constant_number(s.codes, constant) - 1);
      }
      fprintf(c, "\n");
    }
    if (!s.python && symbolic) {
      fprintf(c, "static char *constant_table[] = {\n  ");
      for (int code = 0; code < s.codes->count; ++code) {
        if (code > 0) fprintf(c, ", ");
        node_ptr constant = s.codes->table[code];
        if (constant != Nil) {
          fprintf(c, "\"%s\"", cg_c_string(printer.model(constant)).c_str());
        } else {
          fprintf(c, "NULL");
        }
      }
      fprintf(c, "\n};\n\n");
    }
  }

  cg_positions(s);

  /* 5. Constant maps. */
  std::set<node_ptr> arrays_done;
  if (!symbolic) {
    for (NodeListIter it = NodeList_get_first_iter(vars); !NodeListIter_is_end(it);
         it = NodeListIter_get_next(it)) {
      node_ptr var = NodeList_get_elem_at(vars, it);
      SymbType_ptr type = SymbTable_get_var_type(s.st, var);
      if (type == NULL || !cg_is_enum(type)) continue;
      node_ptr map_var = var;
      if (cg_is_array_element(s, var)) {
        map_var = cg_array_of(s, var);
        if (arrays_done.count(map_var) != 0) {
          s.map_sizes[var] = s.map_sizes[map_var];
          continue;
        }
        arrays_done.insert(map_var);
      }
      auto values = cg_enum_values(s, var);
      const std::string map_name = printer.code(map_var);
      if (!s.python) {
        fprintf(c, "static scalar_t %s_map[%zu] = {\n", map_name.c_str(), values.size());
      } else {
        fprintf(c, "%s_map = {\n", map_name.c_str());
      }
      for (size_t i = 0; i < values.size(); ++i) {
        const std::string key = cg_value_text(s, values[i].first);
        const char* sep = i == 0 ? "  " : (i % 4 == 0 ? ",\n  " : ", ");
        if (!s.python) {
          fprintf(c, "%s{%s, 0x%lx}", sep, key.c_str(), values[i].second);
        } else {
          fprintf(c, "%s%s : 0x%lx", sep, key.c_str(), values[i].second);
        }
      }
      fprintf(c, s.python ? "\n}\n\n" : "\n};\n\n");
      s.map_sizes[var] = (int)values.size();
      s.map_sizes[map_var] = (int)values.size();
    }

    /* 6. Input ordering. */
    if (h != NULL && !s.python) {
      fprintf(h, "/* INFO: input ordering:\n");
      array_t* names = RV_monitor_get_obs_exprs(monitor);
      const int n = names != NULL ? array_n(names) : 0;
      for (int i = 0; i < n; ++i) {
        node_ptr bit = array_fetch(node_ptr, names, i);
        const int p = cg_position(s, bit);
        node_ptr expr = find_assoc(monitor->bit_to_expr, bit);
        if (p < 0) {
          fprintf(h, "   %s : unused\n", printer.model(bit).c_str());
        } else if (expr != Nil) {
          fprintf(h, "   %s (%s) : %d\n", printer.model(bit).c_str(), printer.model(expr).c_str(),
                  p);
        } else {
          fprintf(h, "   %s (%s) : %d\n", printer.code(bit).c_str(), printer.model(bit).c_str(), p);
        }
      }
      fprintf(h, "*/\n\n");
    }
  }

  /* 7. Input record. */
  NodeList_ptr printed = NodeList_create();
  struct ListGuard {
    NodeList_ptr list;
    ~ListGuard() { NodeList_destroy(list); }
  } printed_guard{printed};
  std::set<node_ptr> arrays_declared;
  std::vector<node_ptr> array_fields; /* arrays with a field, in order */
  if (h != NULL && !s.python) {
    fprintf(h, "/* input data */\n");
    fprintf(h, "typedef struct {\n");
  }
  for (NodeListIter it = NodeList_get_first_iter(vars); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr var = NodeList_get_elem_at(vars, it);
    SymbType_ptr type = SymbTable_get_var_type(s.st, var);
    if (type == NULL) continue;
    const char* c_type = codegen_var_type_to_c_type(type);
    if (c_type == NULL) cg_fail(s, "Error: unsupported ZDL variable types\n");
    if (cg_is_array_element(s, var)) {
      node_ptr array = cg_array_of(s, var);
      if (arrays_declared.count(array) != 0) continue;
      arrays_declared.insert(array);
      SymbType_ptr array_type = SymbTable_get_variable_array_type(s.st, array);
      const std::string array_name = printer.code(array);
      node_ptr index = node_get_right(var);
      boolean valid = false;
      if (array_type != NULL && SymbType_is_array(array_type)) {
        const int lower = SymbType_get_array_lower_bound(array_type);
        const int upper = SymbType_get_array_upper_bound(array_type);
        const boolean numeric = index != Nil && node_get_type(index) == NUMBER;
        const int at = numeric ? NODE_TO_INT(node_get_left(index)) : 0;
        if (numeric && at >= lower && at <= upper) {
          valid = true;
          if (h != NULL && !s.python) {
            if (lower < 0) {
              fprintf(h, "  %s %s_padding_[%d];\n", c_type, array_name.c_str(), -lower);
            }
            fprintf(h, "  %s %s[%d];\n", c_type, array_name.c_str(), upper < 0 ? 1 : upper + 1);
          }
        }
      } else if (array_type != NULL && SymbType_is_wordarray(array_type)) {
        valid = true;
        if (h != NULL && !s.python) {
          fprintf(h, "  %s %s[%d];\n", c_type, array_name.c_str(),
                  2 << SymbType_get_wordarray_awidth(array_type));
        }
      }
      if (!valid) {
        StreamMgr_print_error(s.streams, "Invalid access of ZDL arrays encountered!\n");
        continue;
      }
      array_fields.push_back(array);
      continue;
    }
    if (h != NULL && !s.python) {
      if (use_hook) {
        hook(printed, s.env, var, c_type, printer.master(), h, 2);
      } else {
        fprintf(h, "  %s %s;\n", c_type, printer.code(var).c_str());
      }
    }
  }
  if (h != NULL && !s.python) fprintf(h, "} %s_input_t;\n\n", name);

  /* 8. Mask record. */
  if (h != NULL && !s.python) {
    fprintf(h, "/* input masks (0: not observable, 1: observable) */\n");
    fprintf(h, "typedef struct {\n");
  }
  std::set<node_ptr> arrays_masked;
  for (NodeListIter it = NodeList_get_first_iter(vars); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr var = NodeList_get_elem_at(vars, it);
    SymbType_ptr type = SymbTable_get_var_type(s.st, var);
    if (type == NULL) continue;
    if (cg_is_array_element(s, var)) {
      node_ptr array = node_get_left(var);
      if (std::find(array_fields.begin(), array_fields.end(), array) == array_fields.end() ||
          arrays_masked.count(array) != 0) {
        continue;
      }
      arrays_masked.insert(array);
      if (h != NULL && !s.python) {
        fprintf(h, "  unsigned int %s : 1;\n", printer.code(array).c_str());
      }
      continue;
    }
    if (!SymbType_is_boolean(type) && !SymbType_is_enum(type) && !SymbType_is_word(type)) {
      cg_fail(s, "Error: integer and real variables are not supported by generated code\n");
    }
    if (h != NULL && !s.python) {
      if (use_hook) {
        hook(printed, s.env, var, NULL, printer.master(), h, 3);
      } else {
        fprintf(h, "  unsigned int %s : 1;\n", printer.code(var).c_str());
      }
    }
  }
  if (h != NULL && !s.python) fprintf(h, "} %s_mask_t;\n\n", name);

  if (!s.python) {
    /* 9. */
    if (h != NULL) {
      fprintf(h, "/* 3. scalar API */\n");
      fprintf(h, "RV_value %s_scalar\n", name);
      fprintf(h, "  (%s_input_t *input,\n", name);
      fprintf(h, "   %s_mask_t *masks, /* NULL (no masks) means fully observable */\n", name);
      fprintf(h, "   RV_reset reset,\n");
      fprintf(h, "   int *current_loc);\n");
    }
    fprintf(c, "/* 5. The scalar monitor interface */\n");
    if (symbolic) {
      fprintf(c, "static KavloEnv_ptr %s_env = NULL;\n", name);
      fprintf(c, "static RV_monitor_ptr %s_monitor = NULL;\n\n", name);
    }
    fprintf(c, "RV_value %s_scalar\n", name);
    fprintf(c, "  (%s_input_t *input,\n", name);
    fprintf(c, "   %s_mask_t *masks,\n", name);
    fprintf(c, "   RV_reset reset,\n");
    fprintf(c, "   int *current_loc)\n");
    fprintf(c, "{\n");
    if (symbolic) {
      const CgBuffers sizes = cg_constraint_buffers(monitor, printer, s.codes);
      fprintf(c, "  char constraints[%zu], temp[%zu];\n", sizes.constraints, sizes.term);
    } else {
      fprintf(c, "  long inputs[%zu];\n", w);
      fprintf(c, "  scalar_t item, *result = NULL;\n");
    }
    std::set<node_ptr> arrays_copied;
    for (NodeListIter it = NodeList_get_first_iter(vars); !NodeListIter_is_end(it);
         it = NodeListIter_get_next(it)) {
      node_ptr var = NodeList_get_elem_at(vars, it);
      SymbType_ptr type = SymbTable_get_var_type(s.st, var);
      if (type == NULL) continue;
      const char* c_type = codegen_var_type_to_c_type(type);
      if (cg_is_array_element(s, var)) {
        node_ptr array = node_get_left(var);
        if (std::find(array_fields.begin(), array_fields.end(), array) == array_fields.end() ||
            arrays_copied.count(array) != 0) {
          continue;
        }
        arrays_copied.insert(array);
        const std::string text = printer.code(array);
        fprintf(c, "  %s *%s = input->%s;\n", c_type, text.c_str(), text.c_str());
        continue;
      }
      if (use_hook) {
        hook(printed, s.env, var, c_type, printer.master(), c, 1);
      } else {
        const std::string text = printer.code(var);
        fprintf(c, "  %s %s = input->%s;\n", c_type, text.c_str(), text.c_str());
      }
    }
    if (symbolic) {
      RV_generate_symbolic_interface(monitor, name, c, h, infinite);
      fprintf(c, "}\n");
      return 0;
    }
    fprintf(c, "  int bit, bits;\n\n");
    fprintf(c, "  memset((void *)inputs, 0, %zu * sizeof(long));\n", w);
  } else {
    /* 10. */
    fprintf(c, "class %s:\n", "Monitor");
    fprintf(c, "    def __init__(self):\n");
    fprintf(c, "        self.current_loc = 1\n");
    fprintf(c, "        # Load the shared library into ctypes\n");
    fprintf(c, "        libname = pathlib.Path().absolute() / \"lib%s.so\"\n", name);
    fprintf(c, "        self.c_lib = CDLL(libname)\n");
    fprintf(c, "        self.c_lib.%s_ffi.restype = c_int\n", name);
    fprintf(c, "        self.c_lib.%s_ffi.argtypes = [", name);
    for (size_t i = 0; i < w; ++i) fprintf(c, "c_long, ");
    fprintf(c, "c_int, c_int]\n");
    fprintf(c, "    \n");
    fprintf(c, "    # type: dict * RV_reset -> RV_value\n");
    fprintf(c, "    def run(self, input, reset):\n");
    for (NodeListIter it = NodeList_get_first_iter(vars); !NodeListIter_is_end(it);
         it = NodeListIter_get_next(it)) {
      node_ptr var = NodeList_get_elem_at(vars, it);
      if (use_hook) {
        hook(printed, s.env, var, NULL, printer.master(), c, 4);
      } else {
        const std::string text = printer.code(var);
        fprintf(c, "        %s = input['%s']\n", text.c_str(), text.c_str());
      }
    }
    for (size_t i = 0; i < w; ++i) fprintf(c, "        input%zu = 0\n", i);
  }

  /* The packing of the observables. */
  for (NodeListIter it = NodeList_get_first_iter(observables); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr o = NodeList_get_elem_at(observables, it);
    const std::string text = printer.code(o);
    node_ptr fresh = find_assoc(monitor->expr_to_bit, o);
    if (fresh != Nil || !SymbTable_is_symbol_var(s.st, o)) {
      const int p = cg_position(s, fresh);
      if (p < 0) continue;
      if (!s.python) {
        fprintf(c, "  inputs[%d] += (%s) ? 0x%lxL : 0L /* 2^%d */;\n", p / RV_CODEGEN_SEGMENT,
                text.c_str(), 1UL << (p % RV_CODEGEN_SEGMENT), p % RV_CODEGEN_SEGMENT);
      } else {
        fprintf(c, "        input%d += 0x%lx if %s else 0 # 2^%d\n", p / RV_CODEGEN_SEGMENT,
                1UL << (p % RV_CODEGEN_SEGMENT), text.c_str(), p % RV_CODEGEN_SEGMENT);
      }
      continue;
    }
    SymbType_ptr type = SymbTable_get_var_type(s.st, o);
    if (SymbType_is_boolean(type)) {
      const int p = cg_position(s, o);
      if (p < 0) continue;
      if (!s.python) {
        fprintf(c, "  inputs[%d] += (%s) ? 0x%lxL : 0L;\n", p / RV_CODEGEN_SEGMENT, text.c_str(),
                1UL << (p % RV_CODEGEN_SEGMENT));
      } else {
        fprintf(c, "        input%d += 0x%lx if %s else 0\n", p / RV_CODEGEN_SEGMENT,
                1UL << (p % RV_CODEGEN_SEGMENT), text.c_str());
      }
      continue;
    }
    if (!cg_is_enum(type) && !SymbType_is_word(type)) {
      cg_fail(s, "Error: unsupported ZDL variable types\n");
    }
    const boolean is_enum = cg_is_enum(type);
    if (is_enum) {
      node_ptr map_var = cg_is_array_element(s, o) ? node_get_left(o) : o;
      const std::string map_name = printer.code(map_var);
      if (!s.python) {
        fprintf(c, "  item.key = %s;\n", text.c_str());
        fprintf(c, "  result = (scalar_t *)bsearch(&item, %s_map, %d, sizeof(scalar_t), scalar_cmp);\n",
                map_name.c_str(), s.map_sizes[o]);
        fprintf(c, "  if ((scalar_t *)NULL == result) { return RV_INVALID_ARG; }\n");
        fprintf(c, "  bits = result->value;\n");
      } else {
        fprintf(c, "        bits = %s_map[%s]\n", map_name.c_str(), text.c_str());
      }
    }
    NodeList_ptr bits = BoolEnc_get_var_bits(s.bool_enc, o);
    for (NodeListIter b = NodeList_get_first_iter(bits); !NodeListIter_is_end(b);
         b = NodeListIter_get_next(b)) {
      node_ptr bit = NodeList_get_elem_at(bits, b);
      const int i = BoolEnc_get_index_from_bit(s.bool_enc, bit);
      const int p = cg_position(s, bit);
      if (p < 0) continue;
      const int word = p / RV_CODEGEN_SEGMENT;
      const int shift = p % RV_CODEGEN_SEGMENT;
      if (!s.python) {
        if (is_enum) {
          if (i == 0) fprintf(c, "  bit = bits & 1;\n");
          else fprintf(c, "  bit = (bits >> %d) & 1;\n", i);
        } else {
          fprintf(c, "  bit = (%s >> %d) & 1;\n", text.c_str(), i);
        }
        fprintf(c, "  inputs[%d] += (bit == 1) ? 0x%lxL /* 2^%d */ : 0L;\n", word, 1UL << shift,
                shift);
      } else if (is_enum) {
        fprintf(c, "        input%d += ((bits >> %d) & 1) * 0x%lx\n", word, i, 1UL << shift);
      } else {
        fprintf(c, "        input%d += ((%s >> %d) & 1) * 0x%lx # 2^%d\n", word, text.c_str(), i,
                1UL << shift, shift);
      }
    }
    NodeList_destroy(bits);
  }

  if (!s.python) {
    fprintf(c, "\n  return %s_internal(inputs, %zu, reset, current_loc);\n", name, w);
    fprintf(c, "}\n");
  } else {
    fprintf(c, "        results = self.c_lib.%s_ffi(", name);
    for (size_t i = 0; i < w; ++i) fprintf(c, "input%zu, ", i);
    fprintf(c, "reset.value, self.current_loc)\n");
    /* Codes of invalid calls come back negated and leave the location. */
    fprintf(c, "        if results < 0:\n");
    fprintf(c, "            return RV_value(-results)\n");
    fprintf(c, "        verdict = RV_value(results & 0b11)\n");
    fprintf(c, "        next_loc = results >> 2\n");
    fprintf(c, "        self.current_loc = next_loc\n");
    fprintf(c, "        return verdict\n");
    fprintf(c, "\n");
  }
  return 0;
}
