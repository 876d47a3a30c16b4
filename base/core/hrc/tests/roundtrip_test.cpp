/* A ZDL dump of a read model reads back into an equal hierarchy, and
   dumping that hierarchy again gives the same text. */
#include "base/core/hrc/tests/hrc_fixture.h"

namespace {

struct RoundTripCase {
  const char* name;
  const char* model;
};

const RoundTripCase round_trip_cases[] = {
    {"single_module",
     "MODULE main\n"
     "VAR x : boolean; y : 0..7;\n"
     "ASSIGN init(x) := TRUE; next(x) := !x;\n"
     "INVARSPEC NAME safe := y < 7;\n"},

    {"instances_and_parameters",
     "MODULE counter(enable, limit)\n"
     "VAR c : 0..15;\n"
     "DEFINE wrap := c = limit;\n"
     "ASSIGN init(c) := 0;\n"
     "  next(c) := case enable & !wrap : c + 1; TRUE : 0; esac;\n"
     "JUSTICE enable;\n"
     "MODULE main\n"
     "IVAR go : boolean;\n"
     "VAR a : counter(go, 3); b : counter(!go, 5); st : {idle, busy, done};\n"
     "FROZENVAR mode : boolean;\n"
     "INIT st = idle;\n"
     "TRANS next(st) != st -> go;\n"
     "LTLSPEC NAME p := G (a.wrap -> F b.wrap);\n"
     "CTLSPEC AG EF st = done;\n"
     "PSLSPEC always (go -> next st = busy);\n"},

    {"words_arrays_constraints",
     "MODULE main\n"
     "VAR w : unsigned word[8]; s : signed word[4];\n"
     "    arr : array 0..3 of boolean; ws : array 1..2 of unsigned word[2];\n"
     "CONSTANTS red, green;\n"
     "DEFINE d := w + 0ud8_1; tab := [1, 2, 3];\n"
     "ASSIGN s := -0sd4_1;\n"
     "INVAR arr[0] | arr[1];\n"
     "COMPASSION (arr[2], arr[3]);\n"
     "COMPUTE MIN[arr[0], arr[1]];\n"},

    {"nested_modules",
     "MODULE leaf(v)\n"
     "VAR on : boolean;\n"
     "ASSIGN on := v;\n"
     "MODULE mid(v)\n"
     "VAR l1 : leaf(v); l2 : leaf(!v);\n"
     "MODULE main\n"
     "VAR m : mid(TRUE); k : leaf(FALSE);\n"},
};

class HrcRoundTripTest : public HrcTest,
                         public testing::WithParamInterface<RoundTripCase> {};

TEST_P(HrcRoundTripTest, ZdlDumpReadsBackIntoAnEqualHierarchy)
{
  build_from_model(hierarchy(), GetParam().model);
  const std::string first = dump(HDF_ZDL);

  HrcNode_ptr again = HrcNode_create(env);
  build_from_model(again, first);
  expect_same_hierarchy(hierarchy(), again);
  EXPECT_EQ(first, dump_tree(again, HDF_ZDL));
  HrcNode_destroy_recur(again);
}

INSTANTIATE_TEST_SUITE_P(Models, HrcRoundTripTest, testing::ValuesIn(round_trip_cases),
                         [](const testing::TestParamInfo<RoundTripCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
