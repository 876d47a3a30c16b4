/* The ZDL models the benchmarks of the tool's path generate: an N-bit
   binary counter and an asynchronous token ring of N cells (the counter
   and ring workloads of kdd_bench written as models). */
#ifndef TESK_BENCH_BENCH_MODELS_H
#define TESK_BENCH_BENCH_MODELS_H

#include <string>

namespace bench {

/* x_i toggles when every bit below it is set; all bits start at 0. */
inline std::string counter_model(int bits)
{
  std::string m = "MODULE main\nVAR\n";
  for (int i = 0; i < bits; i++) m += "  x" + std::to_string(i) + " : boolean;\n";
  m += "DEFINE\n  carry0 := TRUE;\n";
  for (int i = 0; i + 1 < bits; i++) {
    const std::string n = std::to_string(i);
    m += "  carry" + std::to_string(i + 1) + " := carry" + n + " & x" + n + ";\n";
  }
  m += "ASSIGN\n";
  for (int i = 0; i < bits; i++) {
    const std::string n = std::to_string(i);
    m += "  init(x" + n + ") := FALSE;\n";
    m += "  next(x" + n + ") := x" + n + " xor carry" + n + ";\n";
  }
  return m;
}

/* Cell i passes its token to cell i+1 when that one is empty (the last
   cell passes to cell 0), every other cell keeping its value: the
   transition relation is the disjunction of the N moves with their frame
   conditions, as kdd_bench's ring builds it. The first half of the cells
   start with a token. */
inline std::string ring_model(int cells)
{
  auto c = [](int i) { return "c" + std::to_string(i); };
  std::string m = "MODULE main\nVAR\n";
  for (int i = 0; i < cells; i++) m += "  " + c(i) + " : boolean;\n";
  m += "INIT\n ";
  for (int i = 0; i < cells; i++) m += std::string(i ? " &" : "") + (i < cells / 2 ? " " : " !") + c(i);
  m += ";\nTRANS\n";
  for (int i = 0; i < cells; i++) {
    const int j = (i + 1) % cells;
    m += std::string(i ? "  | " : "    ") + "(" + c(i) + " & !" + c(j) + " & !next(" + c(i) + ") & next(" + c(j) + ")";
    for (int k = 0; k < cells; k++) {
      if (k != i && k != j) m += " & next(" + c(k) + ") = " + c(k);
    }
    m += ")\n";
  }
  m += ";\n";
  return m;
}

}  // namespace bench

#endif
