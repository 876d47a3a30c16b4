/* Properties: creation, texts, printing, formula views, checking and
   conversion to invariants. */
#include "base/core/prob/prop/Prop.h"

#include <string.h>

#include "base/core/compile/FormulaDependency.h"
#include "base/core/fsm/BoolSexpFsm.h"
#include "base/core/enc/BaseEnc.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/fsm/FsmBuilder.h"
#include "base/core/fsm/SexpFsm.h"
#include "base/core/fsm/bdd/BddFsm.h"
#include "base/core/fsm/be/BeFsm.h"
#include "base/core/enc/be/BeEnc.h"
#include "base/core/enc/BoolEncClient.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/compile/compile.h"
#include "base/core/compile/compileCoi.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/node.h"
#include "base/core/utils/node_types.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/parser/parser.h"
#include "base/core/parser/psl/pslConv.h"
#include "base/core/parser/psl/pslNode.h"
#include "base/core/prob/prop/Prop_private.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/utils.h"
#include "base/core/wff/rewriters/MasterWffRewriter.h"
#include "base/core/wff/rewriters/MasterWffRewriter_private.h"
#include "base/core/wff/wff.h"
#include "kdd/util/util.h"

/* A truncated formula shows this many characters. */
#define PROP_TRUNCATED_LENGTH 40

/* ---------------------------------------------------------------------- */
/* Environment services                                                    */

static KavloEnv_ptr prop_env(const Prop_ptr self)
{
  return EnvObject_get_environment(ENV_OBJECT(self));
}

/* The context (Nil when none) and the body of a formula. */
static node_ptr prop_split_formula(node_ptr formula, node_ptr* body)
{
  if (formula != Nil && node_get_type(formula) == CONTEXT) {
    *body = node_get_right(formula);
    return node_get_left(formula);
  }
  *body = formula;
  return Nil;
}

/* The FSMs a property owns: copies go with copies, and the property
   destroys its own. */
static void prop_destroy_fsms(Prop_ptr self)
{
  if (self->scalar_fsm != NULL) SexpFsm_destroy(self->scalar_fsm);
  if (self->bool_fsm != NULL) BoolSexpFsm_destroy(self->bool_fsm);
  if (self->bdd_fsm != NULL) BddFsm_destroy(self->bdd_fsm);
  if (self->be_fsm != NULL) BeFsm_destroy(self->be_fsm);
  self->scalar_fsm = NULL;
  self->bool_fsm = NULL;
  self->bdd_fsm = NULL;
  self->be_fsm = NULL;
}

static void prop_copy_fsms(Prop_ptr copy)
{
  if (copy->scalar_fsm != NULL) copy->scalar_fsm = SexpFsm_copy(copy->scalar_fsm);
  if (copy->bool_fsm != NULL) copy->bool_fsm = BoolSexpFsm_copy(copy->bool_fsm);
  if (copy->bdd_fsm != NULL) copy->bdd_fsm = BddFsm_copy(copy->bdd_fsm);
  if (copy->be_fsm != NULL) copy->be_fsm = BeFsm_copy(copy->be_fsm);
}

/* ---------------------------------------------------------------------- */
/* Life cycle                                                              */

static void prop_finalize(Object_ptr object, void* arg)
{
  (void)arg;
  Prop_ptr self = PROP(object);
  prop_deinit(self);
  FREE(self);
}

static Object_ptr prop_copy(const Object_ptr object)
{
  Prop_ptr copy = ALLOC(Prop, 1);
  prop_copy_aux(PROP(object), copy);
  return OBJECT(copy);
}

void prop_init(Prop_ptr self, const KavloEnv_ptr env)
{
  problem_init(PROBLEM(self), env);
  OBJECT(self)->finalize = prop_finalize;
  OBJECT(self)->copy = prop_copy;

  self->index = 0;
  self->prop = Nil;
  self->name = Nil;
  self->cone = Set_make_empty();
  self->own_cone = Set_make_empty();
  self->type = Prop_NoType;
  self->status = Prop_NoStatus;
  self->number = PROP_NUMBER_UNCHECKED;
  self->trace = 0;
  self->scalar_fsm = NULL;
  self->bool_fsm = NULL;
  self->bdd_fsm = NULL;
  self->be_fsm = NULL;

  self->get_expr = prop_get_expr;
  self->get_type_as_string = prop_get_type_as_string;
  self->print = prop_print;
  self->print_truncated = prop_print_truncated;
  self->print_db_tabular = prop_print_db_tabular;
  self->print_db_xml = prop_print_db_xml;
  self->verify = prop_verify;
  self->convert_to_invar = prop_convert_to_invar;
  self->set_environment_fsms = prop_set_environment_fsms;
}

void prop_deinit(Prop_ptr self)
{
  prop_destroy_fsms(self);
  Set_release(self->own_cone);
  self->own_cone = Set_make_empty();
  problem_deinit(PROBLEM(self));
}

void prop_copy_aux(const Prop_ptr self, Prop_ptr copy)
{
  problem_copy_aux(PROBLEM(self), PROBLEM(copy));
  const Problem parent = copy->__parent__;
  *copy = *self; /* fields, the shared cone and the operation slots */
  copy->__parent__ = parent;
  copy->own_cone = Set_copy(self->own_cone);
  prop_copy_fsms(copy);
}

Prop_ptr Prop_create(const KavloEnv_ptr env)
{
  Prop_ptr self = ALLOC(Prop, 1);
  prop_init(self, env);
  return self;
}

Prop_ptr Prop_create_partial(const KavloEnv_ptr env, node_ptr formula, Prop_Type type)
{
  Prop_ptr self = Prop_create(env);
  self->index = -1;
  self->prop = formula;
  self->type = type;
  self->status = Prop_Unchecked;
  return self;
}

Set_t prop_create_set_from_list(const KavloEnv_ptr env, node_ptr list, Prop_Type type)
{
  Set_t result = Set_make_empty();
  for (node_ptr iter = list; iter != Nil; iter = node_get_right(iter)) {
    result = Set_add_member(result, NODE_PTR(Prop_create_partial(env, node_get_left(iter), type)));
  }
  return result;
}

Prop_ptr Prop_copy(const Prop_ptr self)
{
  PROP_CHECK_INSTANCE(self);
  return PROP(Object_copy(OBJECT(self)));
}

void Prop_destroy(Prop_ptr self)
{
  PROP_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

KavloEnv_ptr Prop_get_environment(const Prop_ptr self) { return prop_env(self); }

/* ---------------------------------------------------------------------- */
/* Parsing                                                                 */

int prop_parse_formula(const KavloEnv_ptr env, const char* text, Prop_Type type,
                       boolean stop_on_unparsable_type, node_ptr* formula)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  node_ptr parsed = Nil;

  switch (type) {
    case Prop_NoType:
      StreamMgr_print_error(streams, "Required to parse a property of unknonw type.\n");
      if (stop_on_unparsable_type) error_unreachable_code();
      return 1;

    case Prop_CompId:
      StreamMgr_print_error(streams,
                            "Required to parse a property of Prop_CompId. Use "
                            "PropDbAccessor_prop_parse_name instead\n");
      if (stop_on_unparsable_type) error_unreachable_code();
      return 1;

    case Prop_Psl: {
      const char* argv[1] = {text};
      if (Parser_read_psl_from_string(env, 1, argv, &parsed) != 0 || parsed == Nil) {
        StreamMgr_print_error(streams, "Parsing error: expected an \"%s\" expression.\n", "PSL");
        return 1;
      }
      NodeMgr_ptr nodemgr = NodeMgr_get(env);
      if (node_get_type(parsed) == CONTEXT) {
        *formula = PslNode_new_context(
            nodemgr, Compile_join_context_and_name(env, Nil, node_get_left(parsed)),
            node_get_right(parsed));
      }
      else {
        *formula = PslNode_new_context(nodemgr, Nil, parsed);
      }
      return 0;
    }

    case Prop_Ctl:
    case Prop_Ltl:
    case Prop_Invar:
    case Prop_Compute: {
      const char* argv[2] = {"", text};
      if (Parser_read_cmd_from_string(env, 2, argv, PropType_to_parsing_string(type), ";\n",
                                      &parsed) != 0 ||
          parsed == Nil) {
        StreamMgr_print_error(streams, "Parsing error: expected an \"%s\" expression.\n",
                              PropType_to_string(type));
        return 1;
      }
      *formula = node_get_left(parsed);
      return 0;
    }

    default:
      StreamMgr_print_error(streams, "Required to parse a property of unsupported type.\n");
      return 1;
  }
}

Prop_ptr Prop_create_from_string(const KavloEnv_ptr env, const char* text, Prop_Type type)
{
  node_ptr formula = Nil;
  if (prop_parse_formula(env, text, type, true, &formula) != 0) return NULL;

  Prop_ptr self = Prop_create(env);
  self->type = type;
  self->prop = formula;
  return self;
}

/* ---------------------------------------------------------------------- */
/* Accessors                                                               */

int Prop_get_index(const Prop_ptr self) { return self->index; }
void Prop_set_index(Prop_ptr self, int index) { self->index = index; }
Prop_Type Prop_get_type(const Prop_ptr self) { return self->type; }
Prop_Status Prop_get_status(const Prop_ptr self) { return self->status; }
void Prop_set_status(Prop_ptr self, Prop_Status status) { self->status = status; }
int Prop_get_number(const Prop_ptr self) { return self->number; }
void Prop_set_number(Prop_ptr self, int number) { self->number = number; }
void Prop_set_number_infinite(Prop_ptr self) { self->number = PROP_NUMBER_INFINITE; }
void Prop_set_number_undefined(Prop_ptr self) { self->number = PROP_NUMBER_UNDEFINED; }
int Prop_get_trace(const Prop_ptr self) { return self->trace; }
void Prop_set_trace(Prop_ptr self, int trace) { self->trace = trace; }
node_ptr Prop_get_name(const Prop_ptr self) { return self->name; }
void Prop_set_name(Prop_ptr self, node_ptr name) { self->name = name; }
Set_t Prop_get_cone(const Prop_ptr self) { return self->cone; }
void Prop_set_cone(Prop_ptr self, Set_t cone) { self->cone = cone; }
SexpFsm_ptr Prop_get_scalar_sexp_fsm(const Prop_ptr self) { return self->scalar_fsm; }
BoolSexpFsm_ptr Prop_get_bool_sexp_fsm(const Prop_ptr self) { return self->bool_fsm; }
BddFsm_ptr Prop_get_bdd_fsm(const Prop_ptr self) { return self->bdd_fsm; }
BeFsm_ptr Prop_get_be_fsm(const Prop_ptr self) { return self->be_fsm; }

/* ---------------------------------------------------------------------- */
/* Types and texts                                                         */

const char* PropType_to_string(const Prop_Type type)
{
  switch (type) {
    case Prop_NoType: return "NoType";
    case Prop_Ctl: return "CTL";
    case Prop_Ltl: return "LTL";
    case Prop_Psl: return "PSL";
    case Prop_Invar: return "Invar";
    case Prop_Compute: return "Quantitative";
    case Prop_CompId:
      puts("COMPID unhandled!");
      error_unreachable_code();
    default: error_unreachable_code();
  }
}

int PropType_to_node_type(const Prop_Type type)
{
  switch (type) {
    case Prop_Ctl: return SPEC;
    case Prop_Ltl: return LTLSPEC;
    case Prop_Psl: return PSLSPEC;
    case Prop_Invar: return INVARSPEC;
    case Prop_Compute: return COMPUTE;
    case Prop_CompId:
      puts("COMPID unhandled!");
      error_unreachable_code();
    default: error_unreachable_code();
  }
}

const char* PropType_to_parsing_string(const Prop_Type type)
{
  switch (type) {
    case Prop_NoType: return "SIMPWFF ";
    case Prop_Ctl: return "CTLWFF ";
    case Prop_Ltl: return "LTLWFF ";
    case Prop_Psl: return "PSLWFF ";
    case Prop_Invar: return "NEXTWFF ";
    case Prop_Compute: return "COMPWFF ";
    case Prop_CompId: return "COMPID ";
    default: error_unreachable_code();
  }
}

const char* Prop_get_status_as_string(const Prop_ptr self)
{
  switch (self->status) {
    case Prop_NoStatus: return "NoStatus";
    case Prop_Unchecked: return "Unchecked";
    case Prop_True: return "True";
    case Prop_False: return "False";
    case Prop_Number: return "Number";
    default: error_unreachable_code();
  }
}

/* The status word of the XML listing. */
static const char* prop_status_xml_word(const Prop_ptr self)
{
  switch (self->status) {
    case Prop_NoStatus: return "UNKNOWN";
    case Prop_Unchecked: return "UNCHECKED";
    case Prop_True: return "TRUE";
    case Prop_False: return "FALSE";
    case Prop_Number: return "NUMBER";
    default: error_unreachable_code();
  }
}

const char* Prop_get_type_as_string(const Prop_ptr self) { return self->get_type_as_string(self); }

const char* prop_get_type_as_string(const Prop_ptr self) { return PropType_to_string(self->type); }

char* Prop_get_name_as_string(const Prop_ptr self)
{
  return MasterPrinter_sprint_node(MasterPrinter_get(prop_env(self)), self->name);
}

char* Prop_get_number_as_string(const Prop_ptr self)
{
  switch (self->number) {
    case PROP_NUMBER_UNCHECKED: return Mem_strdup("Unchecked");
    case PROP_NUMBER_INFINITE: return Mem_strdup("Infinite");
    case PROP_NUMBER_UNDEFINED: return Mem_strdup("Undefined");
    default: return Utils_int_to_str(self->number);
  }
}

char* Prop_get_context_text(const Prop_ptr self)
{
  node_ptr body;
  node_ptr context = prop_split_formula(Prop_get_expr(self), &body);
  if (context == Nil) return Mem_strdup("Main");
  return MasterPrinter_sprint_node(MasterPrinter_get(prop_env(self)), context);
}

char* Prop_get_text(const Prop_ptr self)
{
  node_ptr body;
  (void)prop_split_formula(Prop_get_expr(self), &body);
  return MasterPrinter_sprint_node(MasterPrinter_get(prop_env(self)), body);
}

/* ---------------------------------------------------------------------- */
/* Formula views                                                           */

node_ptr Prop_get_expr(const Prop_ptr self) { return self->get_expr(self); }

node_ptr prop_get_expr(const Prop_ptr self) { return self->prop; }

/* The formula in core form: PSL converted, bounded operators unrolled when
   asked, simplified. */
static node_ptr prop_get_core(const Prop_ptr self, boolean unroll_bounded)
{
  const KavloEnv_ptr env = prop_env(self);
  node_ptr result = Prop_get_expr(self);
  if (self->type == Prop_Psl) result = PslNode_convert_to_core(env, result);
  if (unroll_bounded) result = Compile_rewrite_bounded_operators(env, result);
  return Compile_simplify_formula(env, result);
}

node_ptr Prop_get_expr_core(const Prop_ptr self) { return prop_get_core(self, true); }

node_ptr Prop_get_simplified_expr_core(const Prop_ptr self) { return prop_get_core(self, false); }

node_ptr Prop_get_simplified_expr(const Prop_ptr self)
{
  const KavloEnv_ptr env = prop_env(self);
  if (self->type == Prop_Psl) return psl_node_expand_replicators(env, Prop_get_expr(self));
  return Compile_simplify_formula(env, Prop_get_expr(self));
}

node_ptr Prop_get_flat_expr(const Prop_ptr self, SymbTable_ptr symb_table)
{
  node_ptr core = Prop_get_expr_core(self);
  if (core != Nil && node_get_type(core) == CONTEXT) {
    return Compile_flatten_expression(symb_table, node_get_right(core), node_get_left(core));
  }
  return core;
}

boolean Prop_is_psl_ltl(const Prop_ptr self)
{
  if (self->type != Prop_Psl) return false;
  const KavloEnv_ptr env = prop_env(self);
  return psl_node_is_handled_psl(env, psl_node_expand_replicators(env, Prop_get_expr(self)));
}

boolean Prop_is_psl_ctl(const Prop_ptr self)
{
  return self->type == Prop_Psl && psl_node_is_obe(Prop_get_expr(self));
}

/* ---------------------------------------------------------------------- */
/* Printing                                                                */

void prop_print(const Prop_ptr self, OStream_ptr stream)
{
  MasterPrinter_ptr printer = MasterPrinter_get(prop_env(self));
  node_ptr body;
  node_ptr context = prop_split_formula(Prop_get_expr(self), &body);
  OStream_nprintf(stream, printer, "%N ", body);
  if (context != Nil) OStream_nprintf(stream, printer, "IN %N", context);
}

void prop_print_truncated(const Prop_ptr self, OStream_ptr stream)
{
  MasterPrinter_ptr printer = MasterPrinter_get(prop_env(self));
  node_ptr body;
  node_ptr context = prop_split_formula(Prop_get_expr(self), &body);
  char* text = MasterPrinter_sprint_node(printer, body);
  if (text != NULL && strlen(text) > PROP_TRUNCATED_LENGTH) {
    text[PROP_TRUNCATED_LENGTH] = '\0';
    OStream_printf(stream, "%s [...]", text);
  }
  else if (text != NULL) {
    OStream_printf(stream, "%s", text);
  }
  FREE(text);
  if (context != Nil) OStream_nprintf(stream, printer, "IN %N", context);
}

void Prop_print(const Prop_ptr self, OStream_ptr stream, int format)
{
  switch (format) {
    case PROP_PRINT_FMT_NAME:
      if (self->name != Nil) {
        OStream_nprintf(stream, MasterPrinter_get(prop_env(self)), "'%N'", self->name);
        break;
      }
      /* fall through */
    case PROP_PRINT_FMT_INDEX:
      if (self->index != -1) {
        OStream_printf(stream, "[%d] ", self->index);
        break;
      }
      /* fall through */
    case PROP_PRINT_FMT_FORMULA_TRUNC:
      self->print_truncated(self, stream);
      break;
    case PROP_PRINT_FMT_FORMULA:
      self->print(self, stream);
      break;
    default:
      error_unreachable_code();
  }
}

void prop_print_to_file(FILE* file, const Prop_ptr self, int format)
{
  OStream_ptr stream = OStream_create(file);
  Prop_print(self, stream, format);
  OStream_destroy_safe(stream);
}

void prop_print_db_tabular(const Prop_ptr self, OStream_ptr stream)
{
  OStream_printf(stream, "%.3d :", self->index);
  Prop_print(self, stream, PROP_PRINT_FMT_FORMULA);
  OStream_printf(stream, "\n");

  OStream_printf(stream, "  [%-15s", Prop_get_type_as_string(self));
  if (self->type == Prop_Compute) {
    char* number = Prop_get_number_as_string(self);
    OStream_printf(stream, "%-15s", number);
    FREE(number);
  }
  else {
    OStream_printf(stream, "%-15s", Prop_get_status_as_string(self));
  }
  if (self->trace != 0) OStream_printf(stream, "%-7d", self->trace);
  else OStream_printf(stream, "N/A    ");
  if (self->name != Nil) {
    OStream_nprintf(stream, MasterPrinter_get(prop_env(self)), "%N", self->name);
  }
  else {
    OStream_printf(stream, "N/A");
  }
  OStream_printf(stream, "]\n");
}

void prop_print_db_xml(const Prop_ptr self, OStream_ptr stream)
{
  FILE* file = OStream_get_stream(stream);

  OStream_printf(stream, "  <property>\n");
  OStream_printf(stream, "    <name>");
  if (self->name != Nil) {
    char* name = Prop_get_name_as_string(self);
    OStream_flush(stream);
    Utils_fprint_xml_escaped(name, file);
    FREE(name);
  }
  OStream_printf(stream, "</name>\n");
  OStream_printf(stream, "    <index>%d</index>\n", self->index);
  OStream_printf(stream, "    <formula><![CDATA[\n");
  Prop_print(self, stream, PROP_PRINT_FMT_FORMULA);
  OStream_printf(stream, "\n]]>\n");
  OStream_printf(stream, "</formula>\n");
  OStream_printf(stream, "    <type>");
  OStream_flush(stream);
  Utils_fprint_xml_escaped(Prop_get_type_as_string(self), file);
  OStream_printf(stream, "</type>\n");
  OStream_printf(stream, "    <status>");
  OStream_flush(stream);
  Utils_fprint_xml_escaped(prop_status_xml_word(self), file);
  OStream_printf(stream, "</status>\n");
  OStream_printf(stream, "    <bound>-1</bound>\n");
  OStream_printf(stream, "    <trace>%d</trace>\n", self->trace);
  OStream_printf(stream, " </property>\n\n");
}

void Prop_print_db(const Prop_ptr self, OStream_ptr stream, int format)
{
  switch (format) {
    case PROP_DB_PRINT_FMT_TABULAR: self->print_db_tabular(self, stream); break;
    case PROP_DB_PRINT_FMT_XML: self->print_db_xml(self, stream); break;
    default:
      ErrorMgr_internal_error(ErrorMgr_get(prop_env(self)), "Unsupported print format");
  }
}

/* ---------------------------------------------------------------------- */
/* Checking and conversion                                                 */

/* The checker slots, filled by the model-checking packages at start-up. */
static Prop_checker_fun prop_checkers[PROP_CHECKER_COUNT] = {NULL, NULL, NULL, NULL, NULL};

static const char* const prop_checker_names[PROP_CHECKER_COUNT] = {
    "CTL checker", "AG-only CTL checker", "LTL checker", "invariant checker",
    "quantitative checker"};

void Prop_set_checker(Prop_CheckerKind kind, Prop_checker_fun checker)
{
  core_assert(kind >= 0 && kind < PROP_CHECKER_COUNT);
  prop_checkers[kind] = checker;
}

Prop_checker_fun Prop_get_checker(Prop_CheckerKind kind)
{
  core_assert(kind >= 0 && kind < PROP_CHECKER_COUNT);
  return prop_checkers[kind];
}

/* Runs the checker of the slot; an empty slot is an internal error rather
   than a property left silently unchecked. */
static void prop_run_checker(Prop_ptr self, Prop_CheckerKind kind)
{
  Prop_checker_fun checker = prop_checkers[kind];
  if (checker == NULL) {
    ErrorMgr_internal_error(ErrorMgr_get(prop_env(self)), "the %s is not part of this program",
                            prop_checker_names[kind]);
  }
  checker(prop_env(self), self);
}

static void prop_verify_ctl(Prop_ptr self)
{
  OptsHandler_ptr opts = OptsHandler_get(prop_env(self));
  if (opt_ag_only_search(opts)) {
    if (opt_forward_search(opts)) {
      prop_run_checker(self, PROP_CHECKER_CTL_AG_ONLY);
      return;
    }
    ErrorMgr_warning_ag_only_without_reachables(ErrorMgr_get(prop_env(self)));
  }
  prop_run_checker(self, PROP_CHECKER_CTL);
}

void Prop_verify(Prop_ptr self) { self->verify(self); }

void prop_verify(Prop_ptr self)
{
  if (self->status != Prop_Unchecked) return;

  switch (self->type) {
    case Prop_Ltl: prop_run_checker(self, PROP_CHECKER_LTL); break;
    case Prop_Psl:
      if (Prop_is_psl_ltl(self)) {
        prop_run_checker(self, PROP_CHECKER_LTL);
        break;
      }
      if (Prop_is_psl_ctl(self)) {
        prop_verify_ctl(self);
        break;
      }
      ErrorMgr_error_psl_not_supported_feature(ErrorMgr_get(prop_env(self)));
    case Prop_Ctl: prop_verify_ctl(self); break;
    case Prop_Invar: prop_run_checker(self, PROP_CHECKER_INVAR); break;
    case Prop_Compute: prop_run_checker(self, PROP_CHECKER_COMPUTE); break;
    default: error_unreachable_code();
  }
}

/* ---------------------------------------------------------------------- */
/* FSMs                                                                    */

void prop_set_scalar_sexp_fsm(Prop_ptr self, SexpFsm_ptr fsm, boolean duplicate)
{
  if (self->scalar_fsm == fsm && !duplicate) return;
  if (self->scalar_fsm != NULL) SexpFsm_destroy(self->scalar_fsm);
  self->scalar_fsm = (duplicate && fsm != NULL) ? SexpFsm_copy(fsm) : fsm;
}

void prop_set_bool_sexp_fsm(Prop_ptr self, BoolSexpFsm_ptr fsm, boolean duplicate)
{
  if (self->bool_fsm == fsm && !duplicate) return;
  if (self->bool_fsm != NULL) BoolSexpFsm_destroy(self->bool_fsm);
  self->bool_fsm = (duplicate && fsm != NULL) ? BoolSexpFsm_copy(fsm) : fsm;
}

void prop_set_bdd_fsm(Prop_ptr self, BddFsm_ptr fsm, boolean duplicate)
{
  if (self->bdd_fsm == fsm && !duplicate) return;
  if (self->bdd_fsm != NULL) BddFsm_destroy(self->bdd_fsm);
  self->bdd_fsm = (duplicate && fsm != NULL) ? BddFsm_copy(fsm) : fsm;
}

/* The copy is made before the held FSM goes, so that a property may be
   given its own FSM back. */
void Prop_set_scalar_sexp_fsm(Prop_ptr self, SexpFsm_ptr fsm)
{
  prop_set_scalar_sexp_fsm(self, fsm != NULL ? SexpFsm_copy(fsm) : NULL, false);
}

void Prop_set_bool_sexp_fsm(Prop_ptr self, BoolSexpFsm_ptr fsm)
{
  prop_set_bool_sexp_fsm(self, fsm != NULL ? BoolSexpFsm_copy(fsm) : NULL, false);
}

void Prop_set_bdd_fsm(Prop_ptr self, BddFsm_ptr fsm)
{
  prop_set_bdd_fsm(self, fsm != NULL ? BddFsm_copy(fsm) : NULL, false);
}

void prop_set_be_fsm(Prop_ptr self, BeFsm_ptr fsm, boolean duplicate)
{
  if (self->be_fsm == fsm && !duplicate) return;
  if (self->be_fsm != NULL) BeFsm_destroy(self->be_fsm);
  self->be_fsm = (duplicate && fsm != NULL) ? BeFsm_copy(fsm) : fsm;
}

void Prop_set_be_fsm(Prop_ptr self, BeFsm_ptr fsm)
{
  prop_set_be_fsm(self, fsm != NULL ? BeFsm_copy(fsm) : NULL, false);
}

void Prop_set_environment_fsms(const KavloEnv_ptr env, Prop_ptr self)
{
  self->set_environment_fsms(env, self);
}

void prop_set_environment_fsms(const KavloEnv_ptr env, Prop_ptr self)
{
  SexpFsm_ptr scalar = SexpFsm_get(env);
  if (scalar != NULL) Prop_set_scalar_sexp_fsm(self, scalar);
  BoolSexpFsm_ptr boolean_fsm = BoolSexpFsm_get(env);
  if (boolean_fsm != NULL) Prop_set_bool_sexp_fsm(self, boolean_fsm);
  BddFsm_ptr bdd = BddFsm_get(env);
  if (bdd != NULL) Prop_set_bdd_fsm(self, bdd);
  BeFsm_ptr be = BeFsm_get(env);
  if (be != NULL) Prop_set_be_fsm(self, be);
}

BeFsm_ptr Prop_compute_be_fsm(const KavloEnv_ptr env, Prop_ptr self)
{
  if (opt_cone_of_influence(OptsHandler_get(env))) Prop_apply_coi_for_bmc(env, self);
  if (self->be_fsm == NULL) Prop_set_environment_fsms(env, self);
  return self->be_fsm;
}

SexpFsm_ptr Prop_compute_sexp_fsm(const KavloEnv_ptr env, Prop_ptr self)
{
  if (opt_cone_of_influence(OptsHandler_get(env))) Prop_apply_coi_for_sexp(env, self);
  if (self->scalar_fsm == NULL) Prop_set_environment_fsms(env, self);
  return self->scalar_fsm;
}

BddFsm_ptr Prop_compute_bdd_fsm(const KavloEnv_ptr env, Prop_ptr self)
{
  if (opt_cone_of_influence(OptsHandler_get(env))) Prop_apply_coi_for_bdd(env, self);
  if (self->bdd_fsm == NULL) Prop_set_environment_fsms(env, self);
  return self->bdd_fsm;
}

void Prop_apply_coi_for_sexp(const KavloEnv_ptr env, Prop_ptr self)
{
  FlatHierarchy_ptr hierarchy = FlatHierarchy_get(env);
  Set_t cone = Prop_compute_cone(self, hierarchy, SymbTable_get(env));
  if (opt_verbose_level_gt(OptsHandler_get(env), 0)) {
    Logger_log(Logger_get(env), "Using cone of influence\n");
  }
  SexpFsm_ptr fsm = FsmBuilder_create_scalar_fsm(FsmBuilder_get(env), hierarchy, cone);
  cone = Set_freeze(cone);
  Set_release(self->own_cone);
  self->own_cone = cone;
  Prop_set_cone(self, cone);
  prop_set_scalar_sexp_fsm(self, fsm, false);
}

void Prop_apply_coi_for_bdd(const KavloEnv_ptr env, Prop_ptr self)
{
  const boolean verbose = opt_verbose_level_gt(OptsHandler_get(env), 0);
  if (self->scalar_fsm == NULL) {
    Prop_apply_coi_for_sexp(env, self);
    if (self->bdd_fsm != NULL) return;
  }
  else if (self->bdd_fsm != NULL) {
    if (verbose) Logger_log(Logger_get(env), "Using previously built model for COI...\n");
    return;
  }
  BddFsm_ptr fsm = FsmBuilder_create_bdd_fsm(FsmBuilder_get(env), BddEnc_get(env),
                                             self->scalar_fsm,
                                             (TransType)get_partition_method(OptsHandler_get(env)));
  prop_set_bdd_fsm(self, fsm, false);
}

/* The name of the layer of the determinisation variables of the cone of
   the property with the index. */
static void prop_coi_layer_name(int index, char* buffer, size_t size)
{
  const int n = snprintf(buffer, size, "%s_%03d", "determ", index);
  SNPRINTF_CHECK(n, size);
}

void Prop_apply_coi_for_bmc(const KavloEnv_ptr env, Prop_ptr self)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  const boolean verbose = opt_verbose_level_gt(opts, 0);
  if (self->bool_fsm != NULL && self->be_fsm == NULL) {
    if (verbose) Logger_log(Logger_get(env), "BeFsm was found unexpectedly to be constructed\n");
    prop_set_be_fsm(self, BeFsm_create_from_sexp_fsm(BeEnc_get(env), self->bool_fsm), false);
    return;
  }
  if (self->bool_fsm != NULL && self->be_fsm != NULL) {
    if (verbose) Logger_log(Logger_get(env), "Using previously built model for COI...\n");
    return;
  }
  FlatHierarchy_ptr hierarchy = FlatHierarchy_get(env);
  SymbTable_ptr st = SymbTable_get(env);
  Set_t cone = Prop_compute_cone(self, hierarchy, st);
  if (verbose) Logger_log(Logger_get(env), "Using cone of influence\n");
  /* room for any index an int can hold */
  char name[32];
  prop_coi_layer_name(Prop_get_index(self), name, sizeof(name));
  SymbLayer_ptr layer = SymbTable_create_layer(st, name, LAYER_INSERT_LAST);
  BeEnc_ptr be_enc = BeEnc_get(env);
  BoolSexpFsm_ptr bool_fsm = FsmBuilder_create_boolean_sexp_fsm(FsmBuilder_get(env), hierarchy,
                                                                cone, BddEnc_get(env), layer);
  BaseEnc_commit_layer(BASE_ENC(BoolEncClient_get_bool_enc(BOOL_ENC_CLIENT(be_enc))), name);
  BaseEnc_commit_layer(BASE_ENC(be_enc), name);
  BaseEnc_commit_layer(BASE_ENC(BddEnc_get(env)), name);
  cone = Set_freeze(cone);
  Set_release(self->own_cone);
  self->own_cone = cone;
  Prop_set_cone(self, cone);
  prop_set_bool_sexp_fsm(self, bool_fsm, false);
  prop_set_be_fsm(self, BeFsm_create_from_sexp_fsm(be_enc, bool_fsm), false);
}

void Prop_destroy_coi_for_bmc(Prop_ptr self)
{
  if (self->be_fsm == NULL) return;
  KavloEnv_ptr env = prop_env(self);
  char name[32];
  prop_coi_layer_name(Prop_get_index(self), name, sizeof(name));
  BeEnc_ptr be_enc = BeFsm_get_be_encoding(self->be_fsm);
  SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(be_enc));
  if (!SymbTable_has_layer(st, name)) return;
  BaseEnc_ptr bool_enc = BASE_ENC(BoolEncClient_get_bool_enc(BOOL_ENC_CLIENT(be_enc)));
  if (BaseEnc_layer_occurs(BASE_ENC(be_enc), name)) BaseEnc_remove_layer(BASE_ENC(be_enc), name);
  BddEnc_ptr bdd_enc = BddEnc_get(env);
  if (bdd_enc != NULL && BaseEnc_layer_occurs(BASE_ENC(bdd_enc), name)) {
    BaseEnc_remove_layer(BASE_ENC(bdd_enc), name);
  }
  if (BaseEnc_layer_occurs(bool_enc, name)) BaseEnc_remove_layer(bool_enc, name);
  SymbTable_remove_layer(st, SymbTable_get_layer(st, name));
}

SymbTable_ptr Prop_get_symb_table(const Prop_ptr self)
{
  if (self->bdd_fsm != NULL) {
    return BaseEnc_get_symb_table(BASE_ENC(BddFsm_get_bdd_encoding(self->bdd_fsm)));
  }
  if (self->be_fsm != NULL) {
    return BaseEnc_get_symb_table(BASE_ENC(BeFsm_get_be_encoding(self->be_fsm)));
  }
  if (self->scalar_fsm != NULL) return SexpFsm_get_symb_table(self->scalar_fsm);
  return NULL;
}

Prop_ptr Prop_convert_to_invar(Prop_ptr self) { return self->convert_to_invar(self); }

Prop_ptr prop_convert_to_invar(Prop_ptr self)
{
  int outer;
  switch (self->type) {
    case Prop_Ctl: outer = AG; break;
    case Prop_Ltl: outer = OP_GLOBAL; break;
    case Prop_Psl:
    case Prop_Invar:
    case Prop_Compute: return NULL;
    default: error_unreachable_code();
  }

  node_ptr formula = Prop_get_expr(self);
  if (formula == Nil || node_get_type(formula) != CONTEXT) return NULL;
  node_ptr context = node_get_left(formula);
  node_ptr body = node_get_right(formula);
  if (body == Nil || node_get_type(body) != outer) return NULL;

  const KavloEnv_ptr env = prop_env(self);
  node_ptr operand = node_get_left(body);
  SymbTable_ptr st = SymbTable_get(env);
  if (!Wff_is_propositional(st, operand, context, true)) return NULL;

  node_ptr invar = NodeMgr_find_node(NodeMgr_get(env), CONTEXT, context, operand);
  return Prop_create_partial(env, invar, Prop_Invar);
}

int Prop_check_type(const Prop_ptr self, Prop_Type type)
{
  if (self->type == type) return 0;

  StreamMgr_ptr streams = StreamMgr_get(prop_env(self));
  if (type >= Prop_NoType && type <= Prop_CompId) {
    StreamMgr_print_error(streams,
                          "Error: specified property type is %s, but type %s was expected.\n",
                          Prop_get_type_as_string(self), PropType_to_string(type));
  }
  else {
    StreamMgr_print_error(
        streams, "Error: specified property type is %s, but a different type (%d) was expected.\n",
        Prop_get_type_as_string(self), (int)type);
  }
  return 1;
}

void ErrorMgr_error_property_contains_input_vars(ErrorMgr_ptr errmgr, const Prop_ptr prop)
{
  StreamMgr_ptr streams = StreamMgr_get(prop_env(prop));
  ErrorMgr_print_error_location(errmgr);
  StreamMgr_print_error(streams, "Property contains input variables:\n");
  Prop_print_db(prop, StreamMgr_get_error_ostream(streams), PROP_DB_PRINT_FMT_TABULAR);
  ErrorMgr_finish_error(errmgr);
}

Set_t Prop_compute_cone(const Prop_ptr self, FlatHierarchy_ptr hierarchy,
                        SymbTable_ptr symb_table)
{
  const KavloEnv_ptr env = prop_env(self);
  node_ptr formula = Prop_get_expr(self);
  if (self->type == Prop_Psl) formula = psl_node_expand_replicators(env, formula);
  formula = Compile_simplify_formula(env, formula);

  Set_t dependencies = Compile_get_formulae_dependencies_of_kinds(
      symb_table, formula, FlatHierarchy_get_justice(hierarchy),
      FlatHierarchy_get_compassion(hierarchy), DEP_ALL_VARS | DEP_FUNCTION, false);
  Set_t cone = Compile_compute_coi(symb_table, hierarchy, dependencies);
  Set_release(dependencies);
  return cone;
}

boolean Prop_needs_rewriting(SymbTable_ptr symb_table, const Prop_ptr self)
{
  PROP_CHECK_INSTANCE(self);
  if (self->type == Prop_Psl) return false;
  MasterWffRewriter_ptr rewriter = MasterWffRewriter_create(prop_env(self));
  struct Destroy {
    MasterWffRewriter_ptr r;
    ~Destroy() { MasterWffRewriter_destroy(r); }
  } destroy{rewriter};
  return master_wff_rewriter_throw_is_rewriting_needed(rewriter, symb_table,
                                                       WFF_REWRITE_INPUTS_AND_NEXT,
                                                       Prop_get_expr_core(self), Nil);
}
