/* Benchmark of the BDD checkers on the generated counter and token-ring
   models of reach_bench: for each model, the time to count the reachable
   states and the times of an invariant checked forward, an AG and an EF
   property, and a G F property checked through the LTL tableau. The
   checks run to their fixpoints (the counter's invariant fails at its
   last state). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "base/core/fsm/bdd/BddFsm.h"
#include "bench/bench_models.h"
#include "bench/bench_tool.h"

const char* const bench::program = "check_bench";

namespace {

using bench::Clock;
using bench::counter_model;
using bench::ring_model;
using bench::since;

/* A conjunction of the literals of the variables, negated or not. */
std::string cube(const char* prefix, int n, bool value)
{
  std::string s;
  for (int i = 0; i < n; i++) {
    s += std::string(i ? " & " : "") + (value ? "" : "!") + prefix + std::to_string(i);
  }
  return s;
}

struct Properties {
  std::string invar, ag, ef, gf;
};

/* Counter: every state is reachable, so the invariant "never all bits
   set" fails, at the last state the forward search meets; the initial
   state can always be reached again; the full count is reachable; the top
   bit is set infinitely often (the fair-cycle search of the LTL check is
   quadratic in the counter's period, hence the counter's small sizes). */
Properties counter_properties(int bits)
{
  const std::string top = "x" + std::to_string(bits - 1);
  return {"!(" + cube("x", bits, true) + ")", "AG EF (" + cube("x", bits, false) + ")",
          "EF (" + cube("x", bits, true) + ")", "G F " + top};
}

/* Ring: the tokens are kept, so the ring is never empty (as an invariant,
   under AG, and infinitely often along every run); the state with the
   tokens in the second half is reachable. */
Properties ring_properties(int cells)
{
  std::string second_half;
  for (int i = 0; i < cells; i++) {
    second_half += std::string(i ? " & " : "") + (i < cells / 2 ? "!c" : "c") + std::to_string(i);
  }
  const std::string empty = "(" + cube("c", cells, false) + ")";
  return {"!" + empty, "AG !" + empty, "EF (" + second_half + ")", "G F !" + empty};
}

void run_workload(KavloEnv_ptr env, const std::string& label, const std::string& model,
                  const Properties& props)
{
  const bench::ModelFile file(model);
  bench::run(env, file.read_command());
  bench::run(env, "flatten_hierarchy");
  bench::run(env, "encode_variables");
  bench::run(env, "build_model -m Monolithic");
  bench::run(env, "set counter_examples 0");

  Clock::time_point t0 = Clock::now();
  BddFsm_ptr fsm = BddFsm_get(env);
  if (fsm == NULL || !BddFsm_compute_reachable(fsm, -1, -1, NULL)) bench::fail("reachable states");
  const double reach = since(t0);

  /* The invariant check starts from the layers computed above; a fresh
     model gives it its own reachability run. */
  KavloCore_reset(env);
  bench::run(env, file.read_command());
  bench::run(env, "flatten_hierarchy");
  bench::run(env, "encode_variables");
  bench::run(env, "build_model -m Monolithic");
  bench::run(env, "set counter_examples 0");

  const struct {
    const char* name;
    std::string line;
  } checks[] = {{"invar", "check_invar -s forward -p \"" + props.invar + "\""},
                {"AG", "check_ctlspec -p \"" + props.ag + "\""},
                {"EF", "check_ctlspec -p \"" + props.ef + "\""},
                {"G F", "check_ltlspec -p \"" + props.gf + "\""}};
  printf("%-18s reach %7.3f s", label.c_str(), reach);
  for (const auto& check : checks) {
    t0 = Clock::now();
    bench::run(env, check.line);
    printf("  %s %7.3f s", check.name, since(t0));
  }
  printf("\n");
  fflush(stdout);
  KavloCore_reset(env);
}

}  // namespace

int main(int argc, char** argv)
{
  /* Optional arguments: the workloads (letters c and r; both by default)
     and one size to run them at instead of their usual sizes. */
  const char* which = argc > 1 ? argv[1] : "cr";
  const int only = argc > 2 ? atoi(argv[2]) : 0;
  struct Workload {
    char letter;
    const char* name;
    std::string (*model)(int);
    Properties (*props)(int);
    std::vector<int> sizes;
  } workloads[] = {{'c', "counter N=", counter_model, counter_properties, {8, 10}},
                   {'r', "token ring N=", ring_model, ring_properties, {24, 48}}};

  KavloEnv_ptr env = bench::start_core();
  /* The verdict lines are not the benchmark's output. */
  bench::run(env, "set kavlo_stdout /dev/null");
  for (const Workload& w : workloads) {
    if (strchr(which, w.letter) == nullptr) continue;
    std::vector<int> sizes = w.sizes;
    if (only > 0) sizes = {only};
    for (int n : sizes) run_workload(env, w.name + std::to_string(n), w.model(n), w.props(n));
  }
  bench::stop_core(env);
  return 0;
}
