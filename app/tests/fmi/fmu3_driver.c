/* Drives a generated FMI 3 unit of the model
     VAR arr : array 0..2 of boolean; b : boolean; mode : {idle, busy, done};
   (value references arr 0 with three values, b 1, mode 2, _output 3,
   _soft_reset 4, time 5) beside the C monitor cmon of
   the same monitor: random traces with soft resets must give the same
   verdicts, and the typed accessors serve the inputs their widths allow.
   Prints each broken check and the number of each verdict met; the exit
   status is the number of broken checks. Argument: the unit's token. */
#include <fmi3Functions.h>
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

static unsigned long long seed = 17122026ULL;
static int rnd(int n)
{
  seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
  return (int)((seed >> 33) % (unsigned long long)n);
}

enum { ARR, B, MODE, OUT, SOFT, TIME };
static const fmi3ValueReference vr_arr = ARR, vr_b = B, vr_mode = MODE, vr_out = OUT,
                                vr_soft = SOFT;

static void set_inputs(fmi3Instance u, const cmon_input_t* in, int by_name)
{
  static const char* const names[] = {"idle", "busy", "done"};
  const fmi3Boolean arr[3] = {in->arr[0], in->arr[1], in->arr[2]};
  const fmi3Boolean b = in->b;
  CHECK(fmi3SetBoolean(u, &vr_arr, 1, arr, 3) == fmi3OK);
  CHECK(fmi3SetBoolean(u, &vr_b, 1, &b, 1) == fmi3OK);
  if (by_name) {
    fmi3String name = in->mode == idle ? names[0] : in->mode == busy ? names[1] : names[2];
    CHECK(fmi3SetString(u, &vr_mode, 1, &name, 1) == fmi3OK);
  } else {
    const fmi3Int32 mode = in->mode;
    CHECK(fmi3SetInt32(u, &vr_mode, 1, &mode, 1) == fmi3OK);
  }
}

static RV_value verdict(fmi3Instance u)
{
  fmi3Int32 code = -1;
  fmi3String text = NULL;
  CHECK(fmi3GetInt32(u, &vr_out, 1, &code, 1) == fmi3OK);
  CHECK(fmi3GetString(u, &vr_out, 1, &text, 1) == fmi3OK);
  CHECK(text != NULL && strcmp(text, RV_value_string((RV_value)code)) == 0);
  return (RV_value)code;
}

static fmi3Status step(fmi3Instance u)
{
  fmi3Boolean event = true, terminate = true, early = true;
  fmi3Float64 last = 0;
  const fmi3Status status = fmi3DoStep(u, 2.5, 0.5, true, &event, &terminate, &early, &last);
  CHECK(last == 3.0 && !event && !terminate && !early);
  return status;
}

int main(int argc, char** argv)
{
  if (argc != 2) return 100;
  const char* token = argv[1];
  CHECK(fmi3InstantiateCoSimulation("u", "{not-this-one}", "", false, false, false, false, NULL,
                                    0, NULL, NULL, NULL) == NULL);
  CHECK(fmi3InstantiateModelExchange("u", token, "", false, false, NULL, NULL) == NULL);
  fmi3Instance u = fmi3InstantiateCoSimulation("u", token, "", false, false, false, false, NULL,
                                               0, NULL, NULL, NULL);
  if (u == NULL) return 101;

  const int codes[] = {idle, busy, done};
  int seen[4] = {0, 0, 0, 0};
  for (int trace = 0; trace < 60; trace++) {
    int loc = 1;
    CHECK(fmi3Reset(u) == fmi3OK);
    for (int k = 0; k < 10; k++) {
      cmon_input_t in;
      memset(&in, 0, sizeof(in));
      for (int i = 0; i < 3; i++) in.arr[i] = rnd(2);
      in.b = rnd(2);
      in.mode = codes[rnd(3)];
      const int soft = k > 0 && rnd(4) == 0;
      set_inputs(u, &in, rnd(2));
      if (soft) {
        const fmi3Boolean on = true;
        CHECK(fmi3SetBoolean(u, &vr_soft, 1, &on, 1) == fmi3OK);
      }
      const RV_value expected =
          cmon_scalar(&in, NULL, k == 0 ? HARD_RESET : soft ? SOFT_RESET : NO_RESET, &loc);
      CHECK(step(u) == fmi3OK);
      const RV_value got = verdict(u);
      if (got != expected) printf("trace %d step %d: %d, expected %d\n", trace, k, got, expected);
      CHECK(got == expected);
      if (expected >= 0 && expected < 4) seen[expected]++;
    }
  }
  printf("verdicts %d %d %d %d\n", seen[0], seen[1], seen[2], seen[3]);

  cmon_input_t in;
  memset(&in, 0, sizeof(in));
  in.arr[0] = 1;
  in.arr[2] = 1;
  in.b = 1;
  in.mode = busy;
  set_inputs(u, &in, 0);

  /* The values of an array input follow each other in the value array. */
  {
    const fmi3ValueReference vr[] = {ARR, B};
    fmi3Boolean v[4] = {false, true, false, false};
    CHECK(fmi3GetBoolean(u, vr, 2, v, 4) == fmi3OK);
    CHECK(v[0] && !v[1] && v[2] && v[3]);
    fmi3Int32 w[2] = {-1, -1};
    const fmi3ValueReference vo[] = {OUT, B};
    CHECK(fmi3GetInt32(u, vo, 2, w, 2) == fmi3OK && w[1] == 1);
    /* Values that would run past nValues. */
    CHECK(fmi3GetBoolean(u, vr, 2, v, 3) == fmi3Error);
    const fmi3ValueReference va[] = {ARR, OUT};
    fmi3Int32 w4[4] = {0, 0, 0, 0};
    CHECK(fmi3GetInt32(u, va, 2, w4, 3) == fmi3Error);
    CHECK(fmi3GetBoolean(u, vr, 3, v, 2) == fmi3Error);
    CHECK(fmi3GetBoolean(u, NULL, 1, v, 1) == fmi3Error);
    /* An unserved reference before a served one takes one value. */
    const fmi3ValueReference vu[] = {4000000000u, B};
    v[1] = false;
    CHECK(fmi3GetBoolean(u, vu, 2, v, 2) == fmi3Warning && v[1]);
  }
  /* Enumerations as text: the constant's name, or a number's digits. */
  {
    const fmi3ValueReference vr[] = {MODE, OUT};
    fmi3String s[2] = {NULL, NULL};
    CHECK(fmi3GetString(u, vr, 2, s, 2) == fmi3OK);
    CHECK(s[0] != NULL && strcmp(s[0], "busy") == 0);
    fmi3String t = "done";
    CHECK(fmi3SetString(u, vr, 1, &t, 1) == fmi3OK);
    fmi3Int32 v = -1;
    CHECK(fmi3GetInt32(u, vr, 1, &v, 1) == fmi3OK && v == done);
    t = "7";
    CHECK(fmi3SetString(u, vr, 1, &t, 1) == fmi3OK);
    fmi3Int64 wide = -1;
    CHECK(fmi3GetInt64(u, vr, 1, &wide, 1) == fmi3OK && wide == 7);
    fmi3Boolean bo = false;
    CHECK(fmi3GetBoolean(u, &vr_mode, 1, &bo, 1) == fmi3Warning);
    const fmi3Int8 code = busy;
    CHECK(fmi3SetInt8(u, &vr_mode, 1, &code, 1) == fmi3OK);
  }
  /* Reals are not served without the booleanizer; time by no accessor. */
  {
    fmi3Float64 r = 0;
    CHECK(fmi3GetFloat64(u, &vr_b, 1, &r, 1) == fmi3Warning);
    CHECK(fmi3SetFloat64(u, &vr_b, 1, &r, 1) == fmi3Discard);
    const fmi3ValueReference t = TIME;
    fmi3Int32 v = 0;
    CHECK(fmi3GetInt32(u, &t, 1, &v, 1) == fmi3Warning);
  }
  /* The saved state is the location. */
  {
    fmi3FMUState state = NULL;
    CHECK(fmi3GetFMUState(u, &state) == fmi3OK && state != NULL);
    CHECK(fmi3SetFMUState(u, state) == fmi3OK);
    CHECK(fmi3FreeFMUState(u, &state) == fmi3OK && state == NULL);
    CHECK(fmi3GetFMUState(u, NULL) == fmi3Error);
  }
  CHECK(strcmp(fmi3GetVersion(), fmi3Version) == 0);
  fmi3FreeInstance(u);
  return failures;
}
