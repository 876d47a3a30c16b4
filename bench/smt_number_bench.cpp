/* The solver's exact rationals against GMP's mpq_class on two workloads:
   10^7 mixed additions, products, comparisons and floors of fractions
   whose parts stay below 2^20 (the machine-word form), and rational
   Gaussian elimination of 40x40 matrices of small entries, whose values
   grow into the GMP form. Both sides compute the same values; the program
   checks that they agree and prints the times and their ratios.

   Usage: smt_number_bench [operations] [matrices] */
#include <gmpxx.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <random>
#include <string>
#include <vector>

#include "smt/Number.h"

namespace {

/* The CPU time of this thread, so that other load on the machine counts
   less. */
struct Clock {
  typedef double time_point;
  static double now()
  {
    struct timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }
};

double since(double t0) { return Clock::now() - t0; }

[[noreturn]] void fail(const std::string& what)
{
  fprintf(stderr, "smt_number_bench: %s\n", what.c_str());
  exit(2);
}

const size_t kPool = 4096;
const size_t kSlots = 256;

struct Fraction {
  long num;
  long den;
};

std::vector<Fraction> small_fractions()
{
  std::mt19937_64 random(33);
  std::vector<Fraction> v;
  for (size_t i = 0; i < kPool; ++i) {
    const long num = static_cast<long>(random() % (1u << 21)) - (1l << 20) + 1;
    const long den = static_cast<long>(random() % ((1u << 20) - 1)) + 1;
    v.push_back({num, den});
  }
  return v;
}

/* The operands of step i and what is done with them. */
inline size_t first(size_t i) { return i & (kPool - 1); }
inline size_t second(size_t i) { return (i * 7 + 3) & (kPool - 1); }

double small_tblt(const std::vector<Fraction>& fr, size_t ops, std::vector<std::string>& out,
                  long& less)
{
  std::vector<tblt::Number> pool;
  for (const Fraction& f : fr) pool.push_back(tblt::Number(f.num) / tblt::Number(f.den));
  std::vector<tblt::Number> res(kSlots);
  long count = 0;
  const Clock::time_point t0 = Clock::now();
  for (size_t i = 0; i < ops; ++i) {
    const tblt::Number& a = pool[first(i)];
    const tblt::Number& b = pool[second(i)];
    switch (i & 3) {
      case 0: res[i & (kSlots - 1)] = a + b; break;
      case 1: res[i & (kSlots - 1)] = a * b; break;
      case 2: count += a < b; break;
      default: res[i & (kSlots - 1)] = a.floor(); break;
    }
  }
  const double t = since(t0);
  for (const tblt::Number& r : res) out.push_back(r.to_str());
  less = count;
  return t;
}

double small_mpq(const std::vector<Fraction>& fr, size_t ops, std::vector<std::string>& out,
                 long& less)
{
  std::vector<mpq_class> pool;
  for (const Fraction& f : fr) {
    mpq_class q(f.num, f.den);
    q.canonicalize();
    pool.push_back(q);
  }
  std::vector<mpq_class> res(kSlots);
  long count = 0;
  const Clock::time_point t0 = Clock::now();
  for (size_t i = 0; i < ops; ++i) {
    const mpq_class& a = pool[first(i)];
    const mpq_class& b = pool[second(i)];
    switch (i & 3) {
      case 0: res[i & (kSlots - 1)] = a + b; break;
      case 1: res[i & (kSlots - 1)] = a * b; break;
      case 2: count += a < b; break;
      default: {
        mpq_class& r = res[i & (kSlots - 1)];
        mpz_fdiv_q(r.get_num_mpz_t(), a.get_num_mpz_t(), a.get_den_mpz_t());
        mpz_set_ui(r.get_den_mpz_t(), 1);
        break;
      }
    }
  }
  const double t = since(t0);
  for (const mpq_class& r : res) out.push_back(r.get_str());
  less = count;
  return t;
}

const int kSide = 40;

std::vector<int> matrix_entries(int m)
{
  std::mt19937 random(1000 + m);
  std::vector<int> v;
  for (int i = 0; i < kSide * kSide; ++i) v.push_back(static_cast<int>(random() % 19) - 9);
  return v;
}

/* The determinant by elimination over the rationals. */
template <class Q>
Q determinant(const std::vector<int>& entries)
{
  std::vector<std::vector<Q> > a(kSide, std::vector<Q>(kSide));
  for (int i = 0; i < kSide; ++i) {
    for (int j = 0; j < kSide; ++j) a[i][j] = Q(static_cast<long>(entries[i * kSide + j]));
  }
  Q det(1L);
  const Q zero(0L);
  for (int k = 0; k < kSide; ++k) {
    int p = k;
    while (p < kSide && a[p][k] == zero) ++p;
    if (p == kSide) return zero;
    if (p != k) {
      a[p].swap(a[k]);
      det = -det;
    }
    det *= a[k][k];
    for (int i = k + 1; i < kSide; ++i) {
      if (a[i][k] == zero) continue;
      const Q f = a[i][k] / a[k][k];
      for (int j = k + 1; j < kSide; ++j) a[i][j] -= f * a[k][j];
    }
  }
  return det;
}

std::string text(const tblt::Number& x) { return x.to_str(); }
std::string text(const mpq_class& x) { return x.get_str(); }

template <class Q>
double big_run(int matrices, std::vector<std::string>& out)
{
  std::vector<std::vector<int> > all;
  for (int m = 0; m < matrices; ++m) all.push_back(matrix_entries(m));
  const Clock::time_point t0 = Clock::now();
  for (int m = 0; m < matrices; ++m) out.push_back(text(determinant<Q>(all[m])));
  return since(t0);
}

}  // namespace

int main(int argc, char** argv)
{
  const size_t ops = argc > 1 ? strtoul(argv[1], nullptr, 10) : 10000000;
  const int matrices = argc > 2 ? atoi(argv[2]) : 20;

  const std::vector<Fraction> fr = small_fractions();
  std::vector<std::string> rt, rm;
  long lt = 0, lm = 0;
  const double tt = small_tblt(fr, ops, rt, lt);
  const double tm = small_mpq(fr, ops, rm, lm);
  if (rt != rm || lt != lm) fail("the small workload differs from mpq_class");
  printf("small workload (%zu mixed +, *, <, floor; parts below 2^20)\n", ops);
  printf("  tblt::Number %8.3f s   mpq_class %8.3f s   mpq_class / Number %6.2f (target >= 5)\n",
         tt, tm, tm / tt);

  std::vector<std::string> dt, dm;
  const double bt = big_run<tblt::Number>(matrices, dt);
  const double bm = big_run<mpq_class>(matrices, dm);
  if (dt != dm) fail("the determinants differ from mpq_class");
  printf("growing workload (Gaussian elimination, %d matrices %dx%d, entries -9..9; "
         "determinant %zu digits)\n",
         matrices, kSide, kSide, dt.empty() ? 0 : dt[0].size());
  printf("  tblt::Number %8.3f s   mpq_class %8.3f s   Number / mpq_class %6.2f (target <= 1.5)\n",
         bt, bm, bt / bm);
  return 0;
}
