/* The generated C monitor of a model with 43 observable bits (a counter c
   of eight values and 40 booleans tied to it), compiled with cc -O2 and
   stepped through <name>_ex over 10^7 pre-packed random observations:
   prints the steps per second (target: at least 10^7). The compiler and
   the stepping program run as separate processes (posix_spawn). */
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/prob/prop/PropDbAccessor.h"
#include "base/core/simulate/simulate.h"
#include "base/core/utils/StreamMgr.h"
#include "base/shell/cmd/cmd.h"
#include "kdd/util/util.h"
#include "rv/core/codegen/codegen.h"
#include "rv/core/rvsynth/rv.h"
#include "rv/shell/rvCmd.h"
#include "rv/tesk/tesk.h"
#include "tests/support/run_program.h"

namespace {

const int kBools = 40;
const int kValues = 8;
const long kSteps = 10000000;

}  // namespace

int main()
{
  char name[] = "/tmp/codegen_bench_XXXXXX";
  if (mkdtemp(name) == nullptr || chdir(name) != 0) return 1;
  std::string model = "MODULE main\nVAR c : 0..7;\n";
  for (int i = 0; i < kBools; ++i) model += "  b" + std::to_string(i) + " : boolean;\n";
  for (int i = 0; i < kBools; ++i) {
    model += "INVAR b" + std::to_string(i) + " = (c = " + std::to_string(i % kValues) + ");\n";
  }
  model += "LTLSPEC G (b0 -> F b1)\n";
  std::ofstream("m.zdl") << model;

  KavloCore_init_data();
  KavloEnv_ptr env = KavloEnv_create();
  FP_V_E pairs[][2] = {{TeskLite_Init, TeskLite_Quit},
                       {KavloCmd_init, KavloCmd_quit},
                       {Tesk_Init, Tesk_Quit}};
  KavloCore_init(env, pairs, 3);
  if (Cmd_execute_command_line(env, "read_model -i m.zdl") != 0 ||
      Cmd_execute_command_line(env, "go") != 0 ||
      Cmd_execute_command_line(env, "build_monitor -n 0") != 0 ||
      Cmd_execute_command_line(env, "generate_monitor -n 0 -l 2 -o mon") != 0) {
    fprintf(stderr, "generation failed\n");
    return 1;
  }
  RV_monitor_ptr monitor =
      RV_monitor_db_get(env, PropDbAccessor_get_prop_at_index(PropDbAccessor_get(env), 0));
  DDMgr_ptr dd = BddEnc_get_dd_manager(BddEnc_get(env));
  char* input_mask = nullptr;
  char* obs_mask = nullptr;
  size_t nbits_all = 0;
  size_t nbits_obs = 0;
  RV_count_input_bits(monitor, RV_monitor_get_obs_cube(monitor), &input_mask, &nbits_all,
                      &obs_mask, &nbits_obs);
  const size_t width = RV_codegen_width(nbits_all);

  /* The packed vector of each of the eight valid observations. */
  std::string keys;
  for (int v = 0; v < kValues; ++v) {
    std::string text = "c = " + std::to_string(v);
    for (int i = 0; i < kBools; ++i) {
      text += std::string(" & ") + (i % kValues == v ? "" : "!") + "b" + std::to_string(i);
    }
    bdd_ptr obs = simulate_get_constraints_from_string(env, text.c_str(), BddEnc_get(env), false,
                                                       true);
    long* key = RV_generate_labels(dd, obs, input_mask, nbits_all, 2);
    bdd_free(dd, obs);
    keys += "  {";
    for (size_t i = 0; i < width; ++i) keys += (i ? ", " : "") + std::to_string(key[i]) + "L";
    keys += "},\n";
    Mem_free(key);
  }
  Mem_free(input_mask);
  Mem_free(obs_mask);
  KavloCore_quit(env);
  KavloEnv_destroy(env);

  const std::string w = std::to_string(width);
  std::ofstream("run.c")
      << "#include <stdio.h>\n#include <stdlib.h>\n#include <time.h>\n#include \"mon.h\"\n"
      << "static long keys[" << kValues << "][" << w << "] = {\n"
      << keys << "};\n"
      << "int main(void)\n{\n"
      << "  long n = " << kSteps << "L, i, counts[7] = {0};\n"
      << "  long *obs = malloc(sizeof(long) * " << w << " * n);\n"
      << "  struct timespec a, b;\n  int loc = 0;\n  double s;\n"
      << "  srand(1);\n"
      << "  for (i = 0; i < n; ++i) {\n"
      << "    int k = rand() % " << kValues << ", j;\n"
      << "    for (j = 0; j < " << w << "; ++j) obs[i * " << w << " + j] = keys[k][j];\n"
      << "  }\n"
      << "  mon_ex(obs, " << w << ", HARD_RESET, &loc);\n"
      << "  clock_gettime(CLOCK_MONOTONIC, &a);\n"
      << "  for (i = 0; i < n; ++i) counts[mon_ex(obs + i * " << w << ", " << w
      << ", NO_RESET, &loc)]++;\n"
      << "  clock_gettime(CLOCK_MONOTONIC, &b);\n"
      << "  s = (b.tv_sec - a.tv_sec) + (b.tv_nsec - a.tv_nsec) / 1e9;\n"
      << "  printf(\"mon_ex: %ld steps over " << nbits_obs
      << " observable bits in %.3f s: %.3g steps/s (unknown %ld, true %ld, false %ld, error "
         "%ld)\\n\", n, s, n / s, counts[0], counts[1], counts[2], counts[3]);\n"
      << "  free(obs);\n  return 0;\n}\n";
  if (run_program({"/usr/bin/cc", "-O2", "-o", "run", "run.c", "mon.c"}) != 0) return 1;
  const int rc = run_program({std::string(name) + "/run"});
  run_program({"/bin/rm", "-rf", name});
  return rc;
}
