/* The symbolic interface of generated monitors: code that links the tool's
   own library, rebuilds the model and the monitor at the first call, and
   steps it on a constraint text built from each observation. */
#include <string.h>

#include <algorithm>
#include <string>

#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/StreamMgr.h"
#include "rv/core/codegen/codegen.h"
#include "rv/core/codegen/codegenInt.h"
#include "rv/core/rvsynth/rvInt.h"

namespace {

/* Room for a decimal int with its sign. */
const size_t cg_int_digits = 11;

enum CgObsKind { CG_OBS_SKIP, CG_OBS_BOOL, CG_OBS_SYMBOLIC, CG_OBS_INT, CG_OBS_UWORD, CG_OBS_SWORD, CG_OBS_OTHER };

CgObsKind cg_obs_kind(RV_monitor_ptr monitor, node_ptr o)
{
  SymbTable_ptr st = monitor->symb_table;
  if (!SymbTable_is_symbol_var(st, o)) return CG_OBS_SKIP;
  SymbType_ptr type = SymbTable_get_var_type(st, o);
  if (type == NULL) return CG_OBS_OTHER;
  if (SymbType_is_boolean(type)) return CG_OBS_BOOL;
  if (SymbType_is_pure_symbolic_enum(type) || SymbType_is_int_symbolic_enum(type)) {
    return CG_OBS_SYMBOLIC;
  }
  if (SymbType_is_pure_int_enum(type)) return CG_OBS_INT;
  if (SymbType_is_unsigned_word(type)) return CG_OBS_UWORD;
  if (SymbType_is_signed_word(type)) return CG_OBS_SWORD;
  return CG_OBS_OTHER;
}

}  // namespace

CgBuffers cg_constraint_buffers(RV_monitor_ptr monitor, const CgPrinter& printer,
                                RV_constant_codes_ptr codes)
{
  size_t longest_constant = 0;
  if (codes != NULL) {
    for (int c = 0; c < codes->count; ++c) {
      if (codes->table[c] != Nil) {
        longest_constant = std::max(longest_constant, printer.model(codes->table[c]).size());
      }
    }
  }
  const size_t value = std::max(longest_constant, cg_int_digits);
  CgBuffers sizes = {strlen("TRUE") + 1, 1};
  NodeList_ptr observables = RV_monitor_get_observables(monitor);
  for (NodeListIter it = NodeList_get_first_iter(observables); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr o = NodeList_get_elem_at(observables, it);
    const size_t name = printer.model(o).size();
    size_t term = 0;
    switch (cg_obs_kind(monitor, o)) {
      case CG_OBS_BOOL: term = name + 1; break;
      case CG_OBS_SYMBOLIC: term = name + strlen("( = )") + value; break;
      case CG_OBS_INT: term = name + strlen("( = )") + cg_int_digits; break;
      default: break;
    }
    sizes.constraints += strlen(" & ") + term;
    sizes.term = std::max(sizes.term, term + 1);
  }
  /* Round up a little: the sizes are exact bounds. */
  sizes.constraints += 8;
  sizes.term += 8;
  return sizes;
}

void RV_generate_symbolic_interface(RV_monitor_ptr monitor, const char* name, FILE* source,
                                    FILE* header, boolean infinite)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(monitor));
  CgPrinter printer(env, false);
  FILE* h = header;
  FILE* c = source;

  if (h != NULL) {
    fprintf(h, "#ifndef TESK_LIBRARY_API\n");
    fprintf(h, "#define TESK_LIBRARY_API\n");
    fprintf(h, "#ifdef __cplusplus\n");
    fprintf(h, "typedef bool boolean;\n");
    fprintf(h, "#else\n");
    fprintf(h, "typedef enum {false=0, true=1} boolean;\n");
    fprintf(h, "#endif\n");
    fprintf(h, "#ifdef __cplusplus\n");
    fprintf(h, "extern \"C\" {\n");
    fprintf(h, "#endif\n");
    const char* handles[] = {"BddEnc_ptr",    "DDMgr_ptr",          "ErrorMgr_ptr",
                             "NodeList_ptr",  "EnvObject_ptr",      "KavloEnv_ptr",
                             "StreamMgr_ptr", "OptsHandler_ptr",    "SymbTable_ptr",
                             "Prop_ptr",      "PropDbAccessor_ptr", "RV_monitor_ptr",
                             "bdd_ptr",       "node_ptr"};
    for (const char* handle : handles) fprintf(h, "typedef void*%*s;\n", 20, handle);
    fprintf(h, "typedef node_ptr        Expr_ptr;\n");
    for (const char* handle : {"cmp_struct_ptr", "lsList", "lsHandle", "lsGeneric"}) {
      fprintf(h, "typedef void*%*s;\n", 20, handle);
    }
    fprintf(h, "typedef int             lsStatus;\n");
    fprintf(h, "typedef void (*FP_V_E)(KavloEnv_ptr);\n");
    fprintf(h, "typedef enum { TRANS_TYPE_INVALID = -1 } TransType;\n");
    fprintf(h, "typedef enum {\n");
    fprintf(h, "  Prop_Prop_Type_First = 100, /* Do not touch this */\n");
    fprintf(h, "  Prop_NoType,\n");
    fprintf(h, "  Prop_Ctl,\n");
    fprintf(h, "  Prop_Ltl\n");
    fprintf(h, "} Prop_Type;\n");
    fprintf(h, "#define Nil                    ((node_ptr)0)\n");
    fprintf(h, "#define BDD_ENC(x)             ((BddEnc_ptr)(x))\n");
    fprintf(h, "#define DD_MGR(x)              ((DDMgr_ptr)(x))\n");
    fprintf(h, "#define ERROR_MGR(x)           ((ErrorMgr_ptr)(x))\n");
    fprintf(h, "#define NIL(type)              ((type *) 0)\n");
    fprintf(h, "#define OPTS_HANDLER(x)        ((OptsHandler_ptr)(x))\n");
    fprintf(h, "#define PROP_DB_ACCESSOR(x)    ((PropDbAccessor_ptr)(x))\n");
    fprintf(h, "#define STREAM_MGR(x)          ((StreamMgr_ptr)(x))\n");
    fprintf(h, "#define SYMB_TABLE(x)          ((SymbTable_ptr)(x))\n");
    fprintf(h, "#define ENV_OBJECT(x)          ((EnvObject_ptr)(x))\n");
    fprintf(h, "#define ENV_BDD_ENCODER        \"+:_bdd_enc\"\n");
    fprintf(h, "#define ENV_DD_MGR             \"+2_dd_manager\"\n");
    fprintf(h, "#define ENV_ERROR_MANAGER      \"+&_error_manager\"\n");
    fprintf(h, "#define ENV_OPTS_HANDLER       \"+,_opts_handler\"\n");
    fprintf(h, "#define ENV_PROP_DBA           \"+/_prop_dba\"\n");
    fprintf(h, "#define ENV_STREAM_MANAGER     \"+\\\"_stream_mgr\"\n");
    fprintf(h, "#define ENV_SYMB_TABLE         \"+-_symb_table\"\n");
    const char* prototypes[] = {
        "KavloEnv_ptr KavloEnv_create(void);",
        "void KavloEnv_destroy(KavloEnv_ptr);",
        "void* KavloEnv_get_value(KavloEnv_ptr, char*);",
        "KavloEnv_ptr EnvObject_get_environment(EnvObject_ptr self);",
        "void Tesk_Init(KavloEnv_ptr);",
        "void Tesk_Quit(KavloEnv_ptr);",
        /* The package pair that the initialisation always names. */
        "void Orbek_Init(KavloEnv_ptr);",
        "void Orbek_Quit(KavloEnv_ptr);",
        "void KavloCore_init_data(void);",
        "void KavloCore_init(KavloEnv_ptr, FP_V_E [][2], int);",
        "void KavloCore_quit(KavloEnv_ptr);",
        "void set_verbose_level(OptsHandler_ptr, int);",
        "void bdd_free(DDMgr_ptr, bdd_ptr);",
        "char *get_input_file(OptsHandler_ptr);",
        "int cmp_struct_get_read_model(cmp_struct_ptr);",
        "int cmp_struct_get_flatten_hrc(cmp_struct_ptr);",
        "int cmp_struct_get_encode_variables(cmp_struct_ptr);",
        "int cmp_struct_get_build_flat_model(cmp_struct_ptr);",
        "int cmp_struct_get_build_model(cmp_struct_ptr);",
        "int Parser_read_model(KavloEnv_ptr, char*);",
        "int Parser_ReadIdentifierExprFromString(KavloEnv_ptr, const char*, node_ptr*);",
        "int CompileFlatten_flatten_zdl(KavloEnv_ptr, boolean);",
        "int Compile_create_flat_model(KavloEnv_ptr);",
        "int Compile_encode_variables(KavloEnv_ptr, char*, boolean);",
        "int Compile_build_model(KavloEnv_ptr, TransType);",
        "Prop_ptr PropDbAccessor_get_prop_at_index(PropDbAccessor_ptr, int);",
        "int PropDbAccessor_prop_parse_and_add(PropDbAccessor_ptr, SymbTable_ptr, char*, "
        "Prop_Type, node_ptr);",
        "lsList lsSingleton(lsGeneric, lsHandle*);",
        "NodeList_ptr NodeList_create(void);",
        "RV_monitor_ptr RV_build_monitor_from_props(KavloEnv_ptr, lsList, boolean, bdd_ptr, "
        "NodeList_ptr);",
        "int RV_heartbeat_internal(RV_monitor_ptr, bdd_ptr);",
        "int RV_reset_internal(RV_monitor_ptr, boolean);",
        "RV_value RV_output_value(RV_monitor_ptr);",
        "bdd_ptr simulate_get_constraints_from_string(KavloEnv_ptr, char*, BddEnc_ptr, boolean, "
        "boolean);",
        "Expr_ptr Compile_compile_simpwff_from_string(KavloEnv_ptr, SymbTable_ptr, char*);",
        "extern cmp_struct_ptr cmps;",
    };
    for (const char* line : prototypes) fprintf(h, "%s\n", line);
    fprintf(h, "#ifdef __cplusplus\n");
    fprintf(h, "} /* extern \"C\" */\n");
    fprintf(h, "#endif\n");
    fprintf(h, "#endif /* TESK_LIBRARY_API */\n");
    if (infinite) {
      fprintf(h, "#ifndef TESK_LIBRARY_API_EX\n");
      fprintf(h, "#define TESK_LIBRARY_API_EX\n");
      fprintf(h, "#ifdef __cplusplus\n");
      fprintf(h, "extern \"C\" {\n");
      fprintf(h, "#endif\n");
      fprintf(h, "int Tamblet_go(KavloEnv_ptr, boolean);\n");
      fprintf(h, "RV_monitor_ptr TbltRV_build_monitor_from_prop (Prop_ptr, int, boolean, "
                 "NodeList_ptr);\n");
      fprintf(h, "int TbltRV_heartbeat_internal(RV_monitor_ptr, Expr_ptr);\n");
      fprintf(h, "int TbltRV_reset_internal(RV_monitor_ptr, boolean);\n");
      fprintf(h, "#ifdef __cplusplus\n");
      fprintf(h, "} /* extern \"C\" */\n");
      fprintf(h, "#endif\n");
      fprintf(h, "#endif /* TESK_LIBRARY_API_EX */\n");
    }
    fprintf(h, "\n");
    fprintf(h, "int %s_init(void);\n", name);
    fprintf(h, "void %s_deinit(void);\n", name);
  }

  /* The body of <name>_scalar after the local copies. */
  fprintf(c, "  RV_value output;\n\n");
  fprintf(c, "  if (NULL == %s_monitor) {\n", name);
  fprintf(c, "    int status = %s_init();\n", name);
  fprintf(c, "    if (status) return RV_INVALID_MON;\n");
  fprintf(c, "  }\n\n");
  fprintf(c, "  strcpy(constraints, \"TRUE\");\n");
  NodeList_ptr observables = RV_monitor_get_observables(monitor);
  for (NodeListIter it = NodeList_get_first_iter(observables); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr o = NodeList_get_elem_at(observables, it);
    const CgObsKind kind = cg_obs_kind(monitor, o);
    if (kind == CG_OBS_SKIP) continue;
    const std::string model = cg_c_string(printer.model(o));
    const std::string code = printer.code(o);
    fprintf(c, "  strcat(constraints, \" & \");\n");
    switch (kind) {
      case CG_OBS_BOOL:
        fprintf(c, "  if (%s) { strcat(constraints, \"%s\"); }\n", code.c_str(), model.c_str());
        fprintf(c, "  else    { strcat(constraints, \"!%s\"); }\n", model.c_str());
        break;
      case CG_OBS_SYMBOLIC:
        fprintf(c, "  if (%s >= 0 && %s < (int)(sizeof(constant_table)/sizeof(constant_table[0]))"
                   " && constant_table[%s]) {\n",
                code.c_str(), code.c_str(), code.c_str());
        fprintf(c, "    sprintf(temp, \"(%s = %%s)\", constant_table[%s]);\n", model.c_str(),
                code.c_str());
        fprintf(c, "  } else {\n");
        fprintf(c, "    sprintf(temp, \"(%s = %%d)\", %s);\n", model.c_str(), code.c_str());
        fprintf(c, "  }\n");
        fprintf(c, "  strcat(constraints, temp);\n");
        break;
      case CG_OBS_INT:
        fprintf(c, "  sprintf(temp, \"(%s = %%d)\", %s);\n", model.c_str(), code.c_str());
        fprintf(c, "  strcat(constraints, temp);\n");
        break;
      case CG_OBS_UWORD: fprintf(c, "#error \"unsigned words are not supported yet\"\n"); break;
      case CG_OBS_SWORD: fprintf(c, "#error \"signed words are not supported yet\"\n"); break;
      default:
        fprintf(c, "#error \"other unsupported variable types\"\n");
        StreamMgr_print_error(StreamMgr_get(env), "Error: unsupported ZDL variable types\n");
        ErrorMgr_report_error(ErrorMgr_get(env), "Code generation of variable type refused.\n");
    }
  }
  fprintf(c, "#if DEBUG\n");
  fprintf(c, "  printf(\"constraints := (%%s)\\n\", constraints);\n");
  fprintf(c, "#endif\n");
  fprintf(c, "  {\n");
  if (infinite) {
    fprintf(c, "    SymbTable_ptr symb_table = SYMB_TABLE(KavloEnv_get_value(%s_env, "
               "ENV_SYMB_TABLE));\n",
            name);
    fprintf(c, "    Expr_ptr wff_constraints =\n");
    fprintf(c, "      Compile_compile_simpwff_from_string(%s_env, symb_table, constraints);\n",
            name);
    fprintf(c, "    if (Nil == wff_constraints) return RV_INVALID_ARG;\n");
    fprintf(c, "    if (reset) {\n");
    fprintf(c, "      TbltRV_reset_internal(%s_monitor, (HARD_RESET == reset));\n", name);
    fprintf(c, "    }\n");
    fprintf(c, "    TbltRV_heartbeat_internal(%s_monitor, wff_constraints);\n", name);
  } else {
    fprintf(c, "    BddEnc_ptr bdd_enc = BDD_ENC(KavloEnv_get_value(%s_env, ENV_BDD_ENCODER));\n",
            name);
    fprintf(c, "    DDMgr_ptr dd = DD_MGR(KavloEnv_get_value(%s_env, ENV_DD_MGR));\n", name);
    fprintf(c, "    bdd_ptr bdd_constraints =\n");
    fprintf(c, "      simulate_get_constraints_from_string(%s_env, constraints, bdd_enc, false, "
               "true);\n",
            name);
    fprintf(c, "    if ((bdd_ptr) NULL == bdd_constraints) return RV_INVALID_ARG;\n");
    fprintf(c, "    if (reset) {\n");
    fprintf(c, "      RV_reset_internal(%s_monitor, (HARD_RESET == reset));\n", name);
    fprintf(c, "    }\n");
    fprintf(c, "    RV_heartbeat_internal(%s_monitor, bdd_constraints);\n", name);
    fprintf(c, "    bdd_free(dd, bdd_constraints);\n");
  }
  fprintf(c, "    output = RV_output_value(%s_monitor);\n", name);
  fprintf(c, "    return output;\n");
  fprintf(c, "  }\n");
}

void RV_generate_symbolic_init(RV_monitor_ptr monitor, const char* name, FILE* source,
                               boolean infinite)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(monitor));
  FILE* c = source;
  const char* input_file = get_input_file(OptsHandler_get(env));
  Prop_ptr prop = RV_monitor_get_prop(monitor);
  const std::string property =
      prop != NULL ? cg_sprint(MasterPrinter_get(env), Prop_get_expr(prop)) : std::string("TRUE");

  if (infinite) fprintf(c, "\nstatic int max_k = 100; /* TODO */\n");
  fprintf(c, "\nint %s_init()\n", name);
  fprintf(c, "{\n");
  fprintf(c, "  int status;\n");
  fprintf(c, "  static char *input_file = \"%s\";\n",
          cg_c_string(input_file != NULL ? input_file : "").c_str());
  fprintf(c, "  static char *property = \"%s\";\n", cg_c_string(property).c_str());
  fprintf(c, "  static FP_V_E iq_fns[][2] = {{Orbek_Init, Orbek_Quit},\n");
  fprintf(c, "                               {Tesk_Init, Tesk_Quit}};\n");
  fprintf(c, "  StreamMgr_ptr streams;\n");
  fprintf(c, "  ErrorMgr_ptr errmgr;\n");
  fprintf(c, "  OptsHandler_ptr opts;\n");
  fprintf(c, "  SymbTable_ptr symb_table;\n");
  fprintf(c, "  PropDbAccessor_ptr prop_dba;\n");
  fprintf(c, "  Prop_ptr prop;\n");
  fprintf(c, "  lsList props;\n");
  fprintf(c, "  NodeList_ptr observables;\n");
  fprintf(c, "  bdd_ptr bdd_constraints;\n");
  fprintf(c, "  int propno = 0;\n");
  fprintf(c, "\n");
  fprintf(c, "  KavloCore_init_data();\n");
  fprintf(c, "  %s_env = KavloEnv_create();\n", name);
  fprintf(c, "  KavloCore_init(%s_env, iq_fns, sizeof(iq_fns)/sizeof(iq_fns[0]));\n", name);
  fprintf(c, "  streams = STREAM_MGR(KavloEnv_get_value(%s_env, ENV_STREAM_MANAGER));\n", name);
  fprintf(c, "  errmgr = ERROR_MGR(KavloEnv_get_value(%s_env, ENV_ERROR_MANAGER));\n", name);
  fprintf(c, "  opts = OPTS_HANDLER(KavloEnv_get_value(%s_env, ENV_OPTS_HANDLER));\n", name);
  fprintf(c, "  symb_table = SYMB_TABLE(KavloEnv_get_value(%s_env, ENV_SYMB_TABLE));\n", name);
  fprintf(c, "  set_verbose_level(opts, 0);\n");
  fprintf(c, "  if (cmp_struct_get_read_model(cmps) == 0) {\n");
  fprintf(c, "    if (Parser_read_model(%s_env, input_file)) return 1;\n", name);
  fprintf(c, "  }\n");
  if (infinite) {
    fprintf(c, "  if (Tamblet_go(%s_env, false /* force_build */)) return 1;\n", name);
  } else {
    fprintf(c, "  if (cmp_struct_get_flatten_hrc(cmps) == 0) {\n");
    fprintf(c, "    if (CompileFlatten_flatten_zdl(%s_env, true)) return 1;\n", name);
    fprintf(c, "  }\n");
    fprintf(c, "  if (cmp_struct_get_build_flat_model(cmps) == 0) {\n");
    fprintf(c, "    if (Compile_create_flat_model(%s_env)) return 1;\n", name);
    fprintf(c, "  }\n");
    fprintf(c, "  if (cmp_struct_get_encode_variables(cmps) == 0) {\n");
    fprintf(c, "    if (Compile_encode_variables(%s_env, NIL(char), false)) return 1;\n", name);
    fprintf(c, "  }\n");
    fprintf(c, "  if (cmp_struct_get_build_model(cmps) == 0) {\n");
    fprintf(c, "    if (Compile_build_model(%s_env, TRANS_TYPE_INVALID)) return 1;\n", name);
    fprintf(c, "  }\n");
  }
  fprintf(c, "  prop_dba = PROP_DB_ACCESSOR(KavloEnv_get_value(%s_env, ENV_PROP_DBA));\n", name);
  fprintf(c, "  propno = PropDbAccessor_prop_parse_and_add(prop_dba, symb_table, property,\n");
  fprintf(c, "             Prop_Ltl, Nil);\n");
  fprintf(c, "  prop = PropDbAccessor_get_prop_at_index(prop_dba, propno);\n");
  fprintf(c, "  observables = NodeList_create();\n");
  if (infinite) {
    fprintf(c, "  %s_monitor =\n", name);
    fprintf(c, "    TbltRV_build_monitor_from_prop (prop, max_k, false /* ptLTL */, observables);\n");
  } else {
    fprintf(c, "  props = lsSingleton ((lsGeneric)prop, (lsHandle *)NULL);\n");
    fprintf(c, "  bdd_constraints = (bdd_ptr) NULL;\n");
    fprintf(c, "  %s_monitor =\n", name);
    fprintf(c, "    RV_build_monitor_from_props(%s_env, props, false /* ptLTL */,\n", name);
    fprintf(c, "                                bdd_constraints, observables);\n");
  }
  fprintf(c, "  return ((NULL == %s_monitor) ? 1 : 0);\n", name);
  fprintf(c, "}\n");
  fprintf(c, "\nvoid %s_deinit()\n", name);
  fprintf(c, "{\n");
  fprintf(c, "  KavloCore_quit(%s_env);\n", name);
  fprintf(c, "  KavloEnv_destroy(%s_env);\n", name);
  fprintf(c, "}\n");
}
