/* Benchmark of the whole symbolic path on generated ZDL models: reading,
   flattening, encoding, building the BDD FSM and computing the reachable
   states, for an N-bit binary counter and an asynchronous token ring of N
   cells. These are the counter and ring workloads of kdd_bench written as
   models. Each workload first runs on the bare decision-diagram package
   (kdd_bench's loop) and then through the tool; its line gives the number
   of reachable states, the number of steps, the tool's total time and its
   time to the built FSM, the kernel's time, and the ratio of the tool's
   reachability time (from the built FSM to the count) to the kernel's,
   both measured in the same run.

   The tool keeps every layer of the search (the FSM's cache hands them to
   the invariant checker and the distance queries); the kernel's loop keeps
   only the current sets. On the larger rings the layers outgrow the
   manager's memory budget, which without a data-size limit is 64 MiB, and
   collections then come often: run under "ulimit -d" with a few GiB to
   see the search itself. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/fsm/bdd/BddFsm.h"
#include "bench/bench_models.h"
#include "bench/bench_tool.h"
#include "bench/kdd_reach.h"

const char* const bench::program = "reach_bench";

namespace {

using bench::Clock;
using bench::counter_model;
using bench::ring_model;
using bench::since;

/* ------------------------------------------------------------------ */
/* The tool's path                                                     */
/* ------------------------------------------------------------------ */

std::string count_text(double states)
{
  char buf[64];
  if (states < 1e15) snprintf(buf, sizeof buf, "%.0f", states);
  else snprintf(buf, sizeof buf, "%.6e", states);
  return buf;
}

/* Runs the kernel's loop, then reads the model, builds its BDD FSM and
   counts its reachable states; prints the workload's line. The core is
   reset afterwards. */
void run_workload(KavloEnv_ptr env, const std::string& label, const std::string& model,
                  const kddbench::ReachRun& kernel)
{
  const bench::ModelFile file(model);
  const std::string steps[] = {file.read_command(), "flatten_hierarchy", "encode_variables",
                               "build_model -m Monolithic"};

  const Clock::time_point t0 = Clock::now();
  for (const std::string& step : steps) bench::run(env, step);
  const double built = since(t0);

  BddFsm_ptr fsm = BddFsm_get(env);
  if (fsm == NULL) bench::fail("no BDD FSM after build_model");
  int diameter = 0;
  if (!BddFsm_compute_reachable(fsm, -1, -1, &diameter)) {
    bench::fail("reachable states not completed");
  }
  bdd_ptr reachable = BddFsm_get_reachable_states(fsm);
  const double states = BddEnc_count_states_of_bdd(BddFsm_get_bdd_encoding(fsm), reachable);
  bdd_free(BddEnc_get_dd_manager(BddFsm_get_bdd_encoding(fsm)), reachable);
  const double total = since(t0);
  if (states != kernel.states || diameter - 1 != kernel.steps) {
    bench::fail(label + ": the tool and the kernel disagree");
  }

  /* Layer 0 holds the initial states: a step per further layer. */
  printf("%-22s %-34s %8.3f s  (FSM built in %.3f s)  kernel %.3f s  ratio %.2f\n",
         label.c_str(),
         ("states " + count_text(states) + " in " + std::to_string(diameter - 1) + " steps")
             .c_str(),
         total, built, kernel.seconds, (total - built) / kernel.seconds);
  fflush(stdout);

  KavloCore_reset(env);
}

void counter(KavloEnv_ptr env, int bits)
{
  const kddbench::ReachRun kernel = kddbench::counter_reach(bits);
  run_workload(env, "counter N=" + std::to_string(bits), counter_model(bits), kernel);
}

void token_ring(KavloEnv_ptr env, int cells)
{
  const kddbench::ReachRun kernel = kddbench::ring_reach(cells);
  run_workload(env, "token ring N=" + std::to_string(cells), ring_model(cells), kernel);
}

}  // namespace

int main(int argc, char** argv)
{
  /* Optional arguments, as kdd_bench's: the workloads to run (letters c
     and r; both by default) and one size to run them at instead of their
     usual sizes (kdd_bench's). With "-p" as the first argument the
     generated model of the first workload is printed instead. */
  const boolean print_only = argc > 1 && strcmp(argv[1], "-p") == 0;
  if (print_only) {
    argv++;
    argc--;
  }
  const char* which = argc > 1 ? argv[1] : "cr";
  const int only = argc > 2 ? atoi(argv[2]) : 0;
  struct Workload {
    char letter;
    void (*run)(KavloEnv_ptr, int);
    std::string (*model)(int);
    std::vector<int> sizes;
  } workloads[] = {{'c', counter, counter_model, {18, 20}},
                   {'r', token_ring, ring_model, {60, 64, 70}}};

  if (print_only) {
    for (const Workload& w : workloads) {
      if (strchr(which, w.letter) == nullptr) continue;
      fputs(w.model(only > 0 ? only : w.sizes.front()).c_str(), stdout);
      return 0;
    }
    return 0;
  }

  KavloEnv_ptr env = bench::start_core();

  for (const Workload& w : workloads) {
    if (strchr(which, w.letter) == nullptr) continue;
    if (only > 0) w.run(env, only);
    else for (int n : w.sizes) w.run(env, n);
  }

  bench::stop_core(env);
  return 0;
}
