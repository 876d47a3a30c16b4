/* Drives a generated FMI 2 unit of the model
     VAR a : boolean; mode : {idle, busy, done}; w : unsigned word[3];
   (value references a 0, mode 1, w 2, _output 3, _soft_reset 4) beside the
   C monitor cmon of the same monitor: random traces with soft resets must
   give the same verdicts, and the accessors keep their contracts. Prints
   each broken check and the number of each verdict met; the exit status
   is the number of broken checks. Argument: the unit's GUID. */
#include <fmi2Functions.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "cmon.h"

static int failures = 0;
#define CHECK(cond)                                    \
  do {                                                 \
    if (!(cond)) {                                     \
      printf("line %d: %s\n", __LINE__, #cond);        \
      failures++;                                      \
    }                                                  \
  } while (0)

static unsigned long long seed = 20261217ULL;
static int rnd(int n)
{
  seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
  return (int)((seed >> 33) % (unsigned long long)n);
}

static int allocations = 0;
static void* counting_alloc(size_t n, size_t size)
{
  allocations++;
  return calloc(n, size);
}
static void counting_free(void* p)
{
  if (p != NULL) allocations--;
  free(p);
}

static const fmi2ValueReference A = 0, MODE = 1, W = 2, OUT = 3, SOFT = 4;

static void set_inputs(fmi2Component u, const cmon_input_t* in, int by_name)
{
  static const char* const names[] = {"idle", "busy", "done"};
  fmi2Boolean a = in->a;
  fmi2Integer w = in->w;
  CHECK(fmi2SetBoolean(u, &A, 1, &a) == fmi2OK);
  if (by_name) {
    fmi2String name = in->mode == idle ? names[0] : in->mode == busy ? names[1] : names[2];
    CHECK(fmi2SetString(u, &MODE, 1, &name) == fmi2OK);
  } else {
    fmi2Integer mode = in->mode;
    CHECK(fmi2SetInteger(u, &MODE, 1, &mode) == fmi2OK);
  }
  CHECK(fmi2SetInteger(u, &W, 1, &w) == fmi2OK);
}

static RV_value verdict(fmi2Component u)
{
  fmi2Integer code = -1;
  fmi2String text = NULL;
  CHECK(fmi2GetInteger(u, &OUT, 1, &code) == fmi2OK);
  CHECK(fmi2GetString(u, &OUT, 1, &text) == fmi2OK);
  CHECK(text != NULL && strcmp(text, RV_value_string((RV_value)code)) == 0);
  return (RV_value)code;
}

int main(int argc, char** argv)
{
  if (argc != 2) return 100;
  const char* guid = argv[1];
  CHECK(fmi2Instantiate("u", fmi2CoSimulation, "{not-this-one}", "", NULL, 0, 0) == NULL);
  CHECK(fmi2Instantiate("u", fmi2ModelExchange, guid, "", NULL, 0, 0) == NULL);
  fmi2Component u = fmi2Instantiate("u", fmi2CoSimulation, guid, "", NULL, 0, 0);
  if (u == NULL) return 101;

  /* Random traces: a hard reset of the C monitor where the unit is reset. */
  const int codes[] = {idle, busy, done};
  int seen[4] = {0, 0, 0, 0};
  int soft_resets = 0;
  for (int trace = 0; trace < 60; trace++) {
    int loc = 1;
    CHECK(fmi2Reset(u) == fmi2OK);
    for (int step = 0; step < 10; step++) {
      cmon_input_t in;
      memset(&in, 0, sizeof(in));
      in.a = rnd(2);
      in.mode = codes[rnd(3)];
      in.w = (uint8_t)rnd(8);
      const int soft = step > 0 && rnd(4) == 0;
      set_inputs(u, &in, rnd(2));
      if (soft) {
        const fmi2Boolean on = fmi2True;
        CHECK(fmi2SetBoolean(u, &SOFT, 1, &on) == fmi2OK);
        soft_resets++;
      }
      const RV_value expected =
          cmon_scalar(&in, NULL, step == 0 ? HARD_RESET : soft ? SOFT_RESET : NO_RESET, &loc);
      CHECK(fmi2DoStep(u, step, 1.0, fmi2True) == fmi2OK);
      const RV_value got = verdict(u);
      if (got != expected) printf("trace %d step %d: %d, expected %d\n", trace, step, got, expected);
      CHECK(got == expected);
      if (expected >= 0 && expected < 4) seen[expected]++;
    }
  }
  printf("verdicts %d %d %d %d, soft resets %d\n", seen[0], seen[1], seen[2], seen[3],
         soft_resets > 0);

  /* Several references in one call, in the caller's order. */
  cmon_input_t in = {0};
  in.a = 1;
  in.mode = busy;
  in.w = 5;
  set_inputs(u, &in, 0);
  {
    const fmi2ValueReference vr[] = {W, OUT, A, MODE};
    fmi2Integer v[4] = {-1, -1, -1, -1};
    CHECK(fmi2GetInteger(u, vr, 4, v) == fmi2OK);
    CHECK(v[0] == 5 && v[2] == 1 && v[3] == busy);
    fmi2String s = NULL;
    CHECK(fmi2GetString(u, &MODE, 1, &s) == fmi2OK && strcmp(s, "busy") == 0);
    fmi2Boolean b = 0;
    CHECK(fmi2GetBoolean(u, &A, 1, &b) == fmi2OK && b == 1);
  }
  /* Unserved references: the others are still copied. */
  {
    const fmi2ValueReference vr[] = {99, A};
    fmi2Integer v[2] = {-1, -1};
    CHECK(fmi2GetInteger(u, vr, 2, v) == fmi2Warning && v[1] == 1);
    CHECK(fmi2SetInteger(u, vr, 2, v) == fmi2Discard);
    fmi2Boolean b[2] = {0, 0};
    CHECK(fmi2GetBoolean(u, &W, 1, b) == fmi2Warning);
    CHECK(fmi2SetBoolean(u, &MODE, 1, b) == fmi2Discard);
    fmi2String s = NULL;
    CHECK(fmi2GetString(u, &W, 1, &s) == fmi2Warning);
    fmi2Real r = 0;
    CHECK(fmi2GetReal(u, &A, 1, &r) == fmi2Warning);
    CHECK(fmi2SetReal(u, &A, 1, &r) == fmi2Discard);
    CHECK(fmi2GetInteger(u, NULL, 1, v) == fmi2Error);
    CHECK(fmi2SetBoolean(u, &A, 1, NULL) == fmi2Error);
  }
  /* A text that names no constant is read as a number; an unknown code is
     an invalid input: an error, and the verdict stays. */
  {
    CHECK(fmi2DoStep(u, 0, 1.0, fmi2True) == fmi2OK);
    const RV_value before = verdict(u);
    fmi2String seven = "7";
    CHECK(fmi2SetString(u, &MODE, 1, &seven) == fmi2OK);
    fmi2Integer mode = -1;
    CHECK(fmi2GetInteger(u, &MODE, 1, &mode) == fmi2OK && mode == 7);
    fmi2String s = NULL;
    CHECK(fmi2GetString(u, &MODE, 1, &s) == fmi2OK && strcmp(s, "") == 0);
    CHECK(fmi2DoStep(u, 0, 1.0, fmi2True) == fmi2Error);
    CHECK(verdict(u) == before);
  }
  /* The saved state is the location: restoring it repeats a step. */
  {
    fmi2Reset(u);
    in.a = 1;
    in.mode = idle;
    set_inputs(u, &in, 1);
    CHECK(fmi2DoStep(u, 0, 1.0, fmi2True) == fmi2OK);
    fmi2FMUstate state = NULL;
    CHECK(fmi2GetFMUstate(u, NULL) == fmi2Error);
    CHECK(fmi2GetFMUstate(u, &state) == fmi2OK && state != NULL);
    in.a = 0;
    set_inputs(u, &in, 0);
    CHECK(fmi2DoStep(u, 1, 1.0, fmi2True) == fmi2OK);
    const RV_value first = verdict(u);
    in.a = 1;
    set_inputs(u, &in, 0);
    CHECK(fmi2DoStep(u, 2, 1.0, fmi2True) == fmi2OK);
    CHECK(fmi2SetFMUstate(u, state) == fmi2OK);
    in.a = 0;
    set_inputs(u, &in, 0);
    CHECK(fmi2DoStep(u, 1, 1.0, fmi2True) == fmi2OK);
    CHECK(verdict(u) == first);
    CHECK(fmi2FreeFMUstate(u, &state) == fmi2OK && state == NULL);
    CHECK(fmi2FreeFMUstate(u, &state) == fmi2OK);
    CHECK(fmi2SetFMUstate(u, NULL) == fmi2Error);
  }
  CHECK(fmi2SerializeFMUstate(u, NULL, NULL, 0) == fmi2Warning);
  CHECK(fmi2SetRealInputDerivatives(u, NULL, 0, NULL, NULL) == fmi2Discard);
  CHECK(strcmp(fmi2GetVersion(), fmi2Version) == 0);
  fmi2FreeInstance(u);

  /* The environment's memory functions allocate and free the instance. */
  fmi2CallbackFunctions functions = {NULL, counting_alloc, counting_free, NULL, NULL};
  u = fmi2Instantiate("counted", fmi2CoSimulation, guid, "", &functions, 0, 0);
  CHECK(u != NULL && allocations == 2);
  fmi2FMUstate state = NULL;
  CHECK(fmi2GetFMUstate(u, &state) == fmi2OK && allocations == 3);
  CHECK(fmi2FreeFMUstate(u, &state) == fmi2OK && allocations == 2);
  fmi2FreeInstance(u);
  CHECK(allocations == 0);
  return failures;
}
