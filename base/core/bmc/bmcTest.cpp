/* The self-test of the LTL tableau. */
#include "base/core/bmc/bmcTest.h"

#include <stdlib.h>

#include <map>
#include <vector>

#include "base/core/bmc/bmc.h"
#include "base/core/bmc/bmcTableau.h"
#include "base/core/bmc/bmcUtils.h"
#include "base/core/bmc/conv/bmcConv.h"
#include "base/core/fsm/be/BeFsm.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/wff/ExprMgr.h"
#include "base/core/wff/wff.h"

namespace {

const char* const kModel = "Bmc_TestTableau.zdl";
const char* const kModelBmc = "Bmc_TestTableau_BMC.zdl";
const char* const kModelBdd = "Bmc_TestTableau_BDD.zdl";

/* The current-state variables in the encoding's order. */
std::vector<node_ptr> state_var_names(BeEnc_ptr be_enc)
{
  std::vector<node_ptr> names;
  for (int i = BeEnc_first_index_of_kinds(be_enc, BE_KIND_CURRENT); i != -1;
       i = BeEnc_next_index_of_kinds(be_enc, i, BE_KIND_CURRENT)) {
    names.push_back(BeEnc_name_of_index(be_enc, i));
  }
  return names;
}

/* A draw from 0 to n - 1 of the platform's generator. */
int draw(int n) { return (int)((double)rand() / 2147483648.0 * (double)n); }

node_ptr mk(KavloEnv_ptr env, int type, node_ptr l, node_ptr r = Nil)
{
  return NodeMgr_find_node(NodeMgr_get(env), type, l, r);
}

node_ptr next_n(KavloEnv_ptr env, node_ptr f, int n)
{
  for (int i = 0; i < n; ++i) f = mk(env, OP_NEXT, f);
  return f;
}

/* Opens a test model: created with its header by the first test (or when
   it does not exist yet, as the other mode's tests may have come first),
   appended to by later ones; null (with a message) when it cannot be
   opened. */
FILE* open_model(KavloEnv_ptr env, const char* name, int counter, int state_vars)
{
  FILE* existing = counter == 0 ? NULL : fopen(name, "r");
  const bool create = existing == NULL;
  if (existing != NULL) fclose(existing);
  FILE* f = fopen(name, create ? "w" : "a");
  if (f == NULL) {
    StreamMgr_print_error(StreamMgr_get(env), "Cannot open the file \"%s\".\n", name);
    return NULL;
  }
  if (create) {
    fprintf(f, "MODULE main\nVAR\n");
    for (int d = 0; d < state_vars; ++d) fprintf(f, "p%d: boolean;\n", d);
  }
  return f;
}

/* Closes a test model at the end of its scope, also when an error ends the
   writing. */
class ModelFile {
 public:
  explicit ModelFile(FILE* f) : f_(f) {}
  ~ModelFile()
  {
    if (f_ != NULL) fclose(f_);
  }
  ModelFile(const ModelFile&) = delete;
  ModelFile& operator=(const ModelFile&) = delete;
  FILE* get() const { return f_; }

 private:
  FILE* f_;
};

void write_comment(FILE* f, int counter, int k, const char* loop, int max_depth, int max_conns)
{
  fprintf(f, "\n\n-- Property %d (k=%d, l=%s, max_depth=%d, max_conns=%d): \n", counter, k, loop,
          max_depth, max_conns);
  fprintf(f, "LTLSPEC ");
}

void output(KavloEnv_ptr env, BeEnc_ptr be_enc, const std::map<node_ptr, int>& positions, FILE* f,
            node_ptr w)
{
  auto bin = [&](const char* op) {
    fprintf(f, "(");
    output(env, be_enc, positions, f, node_get_left(w));
    fprintf(f, " %s ", op);
    output(env, be_enc, positions, f, node_get_right(w));
    fprintf(f, ")");
  };
  auto un = [&](const char* op) {
    fprintf(f, "%s(", op);
    output(env, be_enc, positions, f, node_get_left(w));
    fprintf(f, ")");
  };
  switch (node_get_type(w)) {
    case FALSEEXP: fprintf(f, "FALSE"); return;
    case TRUEEXP: fprintf(f, "TRUE"); return;
    case IMPLIES: bin("->"); return;
    case IFF: bin("<->"); return;
    case OR: bin("|"); return;
    case AND: bin("&"); return;
    case NOT: un("!"); return;
    case SINCE: bin("S"); return;
    case UNTIL: bin("U"); return;
    case TRIGGERED: bin("T"); return;
    case RELEASES: bin("V"); return;
    case OP_GLOBAL: un("G"); return;
    case OP_FUTURE: un("F"); return;
    case OP_HISTORICAL: un("H"); return;
    case OP_ONCE: un("O"); return;
    case OP_NEXT:
    case OP_PREC:
    case OP_NOTPRECNOT: {
      const int type = node_get_type(w);
      const char* op = type == OP_NEXT ? "X(" : type == OP_PREC ? "Y(" : "Z(";
      int n = 0;
      for (; node_get_type(w) == type; w = node_get_left(w)) {
        fprintf(f, "%s", op);
        ++n;
      }
      output(env, be_enc, positions, f, w);
      for (int i = 0; i < n; ++i) fprintf(f, ")");
      return;
    }
    default: {
      auto found = positions.find(w);
      if (BeEnc_var_of_name(be_enc, w) == NULL || found == positions.end()) {
        ErrorMgr_internal_error(ErrorMgr_get(env),
                                "bmc_test_bexpr_output: given wff atom isn' in BE environ\n");
      }
      fprintf(f, "p%d", found->second);
      return;
    }
  }
}

node_ptr gen_wff(KavloEnv_ptr env, const std::vector<node_ptr>& vars, int max_depth,
                 int max_conns, boolean use_past)
{
  const int S = (int)vars.size();
  int c = draw(S + 15);
  while (!use_past && c >= 10 && c <= 14) c = draw(S + 15);
  if (max_depth < 0 || max_conns < 0) return vars[(size_t)draw(S)];
  --max_depth;
  --max_conns;
  ExprMgr_ptr exprs = ExprMgr_get(env);
  auto sub = [&]() { return gen_wff(env, vars, max_depth, max_conns, use_past); };
  /* binary operators: the right operand is drawn first */
  auto bin = [&](int type) {
    node_ptr r1 = sub();
    node_ptr r2 = sub();
    if (type == OR) return ExprMgr_or(exprs, r2, r1);
    if (type == AND) return ExprMgr_and(exprs, r2, r1);
    return mk(env, type, r2, r1);
  };
  switch (c) {
    case 0: return mk(env, NOT, sub());
    case 1: return bin(OR);
    case 2: return bin(AND);
    case 3: return bin(IMPLIES);
    case 4: return bin(IFF);
    case 5: return mk(env, OP_NEXT, sub());
    case 6: return mk(env, OP_FUTURE, sub());
    case 7: return mk(env, OP_GLOBAL, sub());
    case 8: return bin(UNTIL);
    case 9: return bin(RELEASES);
    case 10: return mk(env, OP_PREC, sub());
    case 11: return mk(env, OP_ONCE, sub());
    case 12: return mk(env, OP_HISTORICAL, sub());
    case 13: return bin(SINCE);
    case 14: return bin(TRIGGERED);
    default: return vars[(size_t)(c - 15)];
  }
}

}  // namespace

node_ptr bmc_test_gen_wff(KavloEnv_ptr env, BeEnc_ptr be_enc, int max_depth, int max_conns,
                          boolean use_past)
{
  const std::vector<node_ptr> vars = state_var_names(be_enc);
  if (vars.empty()) return ExprMgr_true(ExprMgr_get(env));
  return gen_wff(env, vars, max_depth, max_conns, use_past);
}

node_ptr bmc_test_loop_condition(KavloEnv_ptr env, BeEnc_ptr be_enc, int k, int l)
{
  ExprMgr_ptr exprs = ExprMgr_get(env);
  node_ptr cond = ExprMgr_true(exprs);
  for (node_ptr v : state_var_names(be_enc)) {
    cond = ExprMgr_and(exprs, cond, mk(env, IFF, v, next_n(env, v, k - l)));
  }
  return next_n(env, mk(env, OP_GLOBAL, cond), l);
}

void bmc_test_bexpr_output(KavloEnv_ptr env, BeEnc_ptr be_enc, FILE* file, node_ptr formula)
{
  std::map<node_ptr, int> positions;
  const std::vector<node_ptr> vars = state_var_names(be_enc);
  for (size_t i = 0; i < vars.size(); ++i) positions[vars[i]] = (int)i;
  output(env, be_enc, positions, file, formula);
}

int Bmc_Test_test_tableau(KavloEnv_ptr env, node_ptr formula, int op, int max_depth,
                          int max_conns, boolean use_past, boolean two_models, int k, int l)
{
  BeFsm_ptr fsm = BE_FSM(KavloEnv_get_value(env, ENV_BE_FSM));
  BeEnc_ptr be_enc = BeFsm_get_be_encoding(fsm);
  ExprMgr_ptr exprs = ExprMgr_get(env);
  const int S = BeEnc_count_state_vars(be_enc);

  if (formula == Nil) {
    auto r = [&]() { return bmc_test_gen_wff(env, be_enc, max_depth, max_conns, use_past); };
    auto bin = [&](int type) {
      node_ptr r1 = r();
      node_ptr r2 = r();
      return mk(env, type, r2, r1);
    };
    switch (op) {
      case BMC_TEST_OP_NONE: formula = r(); break;
      case BMC_TEST_OP_G: formula = mk(env, OP_GLOBAL, r()); break;
      case BMC_TEST_OP_F: formula = mk(env, OP_FUTURE, r()); break;
      case BMC_TEST_OP_U: formula = bin(UNTIL); break;
      case BMC_TEST_OP_R: formula = bin(RELEASES); break;
      case BMC_TEST_OP_H: formula = mk(env, OP_HISTORICAL, r()); break;
      case BMC_TEST_OP_O: formula = mk(env, OP_ONCE, r()); break;
      case BMC_TEST_OP_S: formula = bin(SINCE); break;
      case BMC_TEST_OP_T: formula = bin(TRIGGERED); break;
      default:
        ErrorMgr_internal_error(ErrorMgr_get(env), "%s:%d:%s: reached invalid code\n", __FILE__,
                                __LINE__, "Bmc_Test_test_tableau");
    }
  }
  formula = Wff_to_nnf(env, formula);

  char loop[BMC_LOOP_TEXT_SIZE];
  Bmc_Utils_ConvertLoopFromInteger(l, loop, (int)sizeof(loop));
  const int counter = bmc_test_get_counter();

  if (two_models) {
    ModelFile bmc(open_model(env, kModelBmc, counter, S));
    if (bmc.get() == NULL) return 1;
    ModelFile bdd(open_model(env, kModelBdd, counter, S));
    if (bdd.get() == NULL) return 1;
    write_comment(bmc.get(), counter, k, loop, max_depth, max_conns);
    write_comment(bdd.get(), counter, k, loop, max_depth, max_conns);
    bmc_test_next_counter();
    fprintf(bmc.get(), "\n");
    fprintf(bdd.get(), "\n");
    bmc_test_bexpr_output(env, be_enc, bmc.get(), formula);
    node_ptr bdd_formula = Bmc_Utils_IsNoLoopback(l)
                               ? formula
                               : mk(env, IMPLIES, bmc_test_loop_condition(env, be_enc, k, l), formula);
    bmc_test_bexpr_output(env, be_enc, bdd.get(), bdd_formula);
    fprintf(bmc.get(), "\n\n");
    fprintf(bdd.get(), "\n\n");
    return 0;
  }

  node_ptr tableau = Bmc_Conv_be2bexp(be_enc, Bmc_Tableau_GetFormula(be_enc, formula, k, l));
  if (!Bmc_Utils_IsNoLoopback(l)) {
    tableau = ExprMgr_and(exprs, tableau, bmc_test_loop_condition(env, be_enc, k, l));
  }
  node_ptr property = mk(env, IMPLIES, tableau, formula);
  ModelFile f(open_model(env, kModel, counter, S));
  if (f.get() == NULL) return 1;
  write_comment(f.get(), counter, k, loop, max_depth, max_conns);
  bmc_test_next_counter();
  fprintf(f.get(), "\n");
  bmc_test_bexpr_output(env, be_enc, f.get(), property);
  fprintf(f.get(), "\n\n");
  return 0;
}
