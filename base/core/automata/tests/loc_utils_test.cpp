/* The containers of locations: maps, pair maps, sets, list tables, the
   simulation relation and the location-set hash. */
#include "base/core/automata/tests/automata_env.h"

#include "base/core/automata/utils/AutomataLocListTable.h"
#include "base/core/automata/utils/AutomataLocMap.h"
#include "base/core/automata/utils/AutomataLocPairMap.h"
#include "base/core/automata/utils/AutomataLocSet.h"
#include "base/core/automata/utils/AutomataLocSetHash.h"
#include "base/core/automata/utils/AutomataLocTriple.h"
#include "base/core/automata/utils/AutomataSimRel.h"

class LocUtilsTest : public AutomataTest {
 protected:
  Automaton_ptr a = nullptr;
  AutomataLoc_ptr l[4] = {nullptr, nullptr, nullptr, nullptr}; /* l[i] numbered i */

  void SetUp() override
  {
    AutomataTest::SetUp();
    a = Automaton_create_from_manager(mgr);
    add_loc(a, false);
    add_loc(a, true);
    for (int i = 1; i <= 3; ++i) l[i] = Automaton_get_loc_by_id(a, i);
    at_teardown([this] { Automaton_destroy(a); });
  }

  AutomataLocSet_ptr set_of(std::initializer_list<int> ids)
  {
    AutomataLocSet_ptr s = AutomataLocSet_create(env);
    for (int i : ids) AutomataLocSet_add_loc(s, l[i]);
    return s;
  }
};

TEST_F(LocUtilsTest, LocationMaps)
{
  AutomataLocMap_ptr map = AutomataLocMap_create();
  EXPECT_FALSE(AutomataLocMap_has(map, l[1]));
  EXPECT_EQ(AutomataLocMap_get(map, l[1]), nullptr);
  AutomataLocMap_set(map, l[1], l[2]);
  AutomataLocMap_set(map, l[1], l[3]);
  EXPECT_TRUE(AutomataLocMap_has(map, l[1]));
  EXPECT_EQ(AutomataLocMap_get(map, l[1]), l[3]);
  AutomataLocMap_destroy(map);
}

TEST_F(LocUtilsTest, PairMapsAreKeyedByNumbers)
{
  AutomataLocPairMap_ptr map = AutomataLocPairMap_create(env);
  EXPECT_EQ(AutomataLocPairMap_get(map, l[1], l[2]), nullptr);
  EXPECT_FALSE(AutomataLocPairMap_has(map, l[1], l[2]));
  int v1 = 1, v2 = 2;
  AutomataLocPairMap_set(map, l[1], l[2], &v1);
  AutomataLocPairMap_set(map, l[1], l[2], &v2);
  AutomataLocPairMap_set(map, l[2], l[1], &v1);
  EXPECT_EQ(AutomataLocPairMap_get(map, l[1], l[2]), &v2);
  EXPECT_EQ(AutomataLocPairMap_get(map, l[2], l[1]), &v1);
  /* a location of another automaton with the same number meets it */
  Automaton_ptr other = Automaton_create_from_manager(mgr);
  add_loc(other, false);
  EXPECT_EQ(AutomataLocPairMap_get(map, Automaton_get_loc_by_id(other, 1), l[2]), &v2);
  Automaton_destroy(other);
  NodeList_ptr keys = AutomataLocPairMap_get_keys(map);
  ASSERT_EQ(NodeList_get_length(keys), 2);
  node_ptr first = NodeList_get_elem_at(keys, NodeList_get_first_iter(keys));
  EXPECT_EQ(first, n(CONS, num(1), num(2)));
  AutomataLocPairMap_destroy(map);
}

TEST_F(LocUtilsTest, Triples)
{
  AutomataLocTriple_ptr t = AutomataLocTriple_create(l[1], l[2], l[3]);
  EXPECT_EQ(AutomataLocTriple_get_first(t), l[1]);
  EXPECT_EQ(AutomataLocTriple_get_second(t), l[2]);
  EXPECT_EQ(AutomataLocTriple_get_third(t), l[3]);
  AutomataLocTriple_set_third(t, l[1]);
  EXPECT_EQ(AutomataLocTriple_get_third(t), l[1]);
  AutomataLocTriple_destroy(t);
}

TEST_F(LocUtilsTest, LocationSets)
{
  AutomataLocSet_ptr s = AutomataLocSet_create(env);
  EXPECT_TRUE(AutomataLocSet_is_empty(s));
  EXPECT_EQ(AutomataLocSet_get_max_number(s), 0);
  AutomataLocSet_add_loc(s, l[3]);
  AutomataLocSet_add_loc(s, l[3]);
  AutomataLocSet_add_loc(s, l[1]);
  EXPECT_EQ(Set_get_size(AutomataLocSet_get_locs(s)), 2);
  EXPECT_EQ(AutomataLocSet_get_max_number(s), 3);
  EXPECT_EQ(AutomataLocSet_get_loc_at(s, AutomataLocSet_get_first_iter(s)), l[3]);
  EXPECT_TRUE(AutomataLocSet_contains_loc(s, l[1]));
  EXPECT_TRUE(AutomataLocSet_contains_number(s, 3));
  EXPECT_TRUE(AutomataLocSet_contains_number_node(s, num(1)));
  EXPECT_FALSE(AutomataLocSet_contains_number(s, 2));

  AutomataLocSet_ptr c = AutomataLocSet_copy(s);
  AutomataLocSet_add_loc(c, l[2]);
  EXPECT_FALSE(AutomataLocSet_contains_number(s, 2));
  EXPECT_TRUE(AutomataLocSet_contains_number(c, 2));
  AutomataLocSet_ptr u = set_of({2});
  AutomataLocSet_union(u, s);
  EXPECT_EQ(Set_get_size(AutomataLocSet_get_locs(u)), 3);
  EXPECT_EQ(AutomataLocSet_get_max_number(u), 3);
  for (AutomataLocSet_ptr x : {s, c, u}) AutomataLocSet_destroy(x);
}

TEST_F(LocUtilsTest, ListTables)
{
  AutomataLocListTable_ptr table = AutomataLocListTable_create(3);
  EXPECT_TRUE(Slist_is_empty(AutomataLocListTable_get_list(table, l[2])));
  AutomataLocListTable_add(table, l[1], l[2]);
  AutomataLocListTable_add(table, l[1], l[1]);
  AutomataLocListTable_add(table, l[1], l[3]);
  Slist_ptr out = Slist_create();
  AutomataLocListTable_copy_except(table, l[1], out);
  ASSERT_EQ(Slist_get_size(out), 2u);
  EXPECT_EQ(Slist_pop(out), l[2]);
  EXPECT_EQ(Slist_pop(out), l[3]);
  AutomataLocListTable_copy_except(table, l[3], out);
  EXPECT_TRUE(Slist_is_empty(out));
  Slist_destroy(out);
  AutomataLocListTable_destroy(table);
}

TEST_F(LocUtilsTest, SimulationRelation)
{
  AutomataSimRel_ptr rel = AutomataSimRel_create(3);
  AutomataSimRel_add(rel, l[2], l[2]);
  AutomataSimRel_add(rel, l[3], l[3]);
  AutomataSimRel_add(rel, l[3], l[2]);
  EXPECT_TRUE(AutomataSimRel_is_in(rel, l[3], l[2]));
  EXPECT_FALSE(AutomataSimRel_is_in(rel, l[2], l[3]));
  EXPECT_EQ(AutomataSimRel_get_representative(rel, l[3]), l[3]);
  AutomataSimRel_add(rel, l[2], l[3]);
  EXPECT_EQ(AutomataSimRel_get_representative(rel, l[3]), l[2]);
  EXPECT_EQ(AutomataSimRel_get_representative(rel, l[1]), nullptr);
  Slist_ptr one = Slist_create();
  Slist_push(one, l[1]);
  AutomataSimRel_add_class(rel, one, l[1]);
  Slist_destroy(one);
  Set_t reps = AutomataSimRel_get_representatives(rel);
  EXPECT_EQ(Set_get_size(reps), 2);
  Set_release(reps);
  EXPECT_EQ(written_by([&](FILE* f) { AutomataSimRel_print(rel, f); }),
            "Simulation relation:\n(1, 1), (2, 2), (2, 3), (3, 3), (3, 2)\n");
  AutomataSimRel_destroy(rel);
}

TEST_F(LocUtilsTest, LocationSetHashDeclaresAFreshVariable)
{
  AutomataLocSetHash_ptr h1 = AutomataLocSetHash_create(BoolEnc_get(env), 3);
  SymbLayer_ptr layer = SymbTable_get_layer(st, AUTOMATA_LOC_HASH_LAYER);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(h1->var, atom("__AUTOMATA_LOC_HASH_VAR___0"));
  AutomataLocSetHash_ptr h2 = AutomataLocSetHash_create(BoolEnc_get(env), 3);
  EXPECT_EQ(h2->var, atom("__AUTOMATA_LOC_HASH_VAR___1"));
  AutomataLocSetHash_destroy(h2);
  AutomataLocSetHash_destroy(h1);
  /* the layer stays in the table: the next hash takes the next index */
  AutomataLocSetHash_ptr h3 = AutomataLocSetHash_create(BoolEnc_get(env), 1);
  EXPECT_EQ(h3->var, atom("__AUTOMATA_LOC_HASH_VAR___2"));
  AutomataLocSetHash_destroy(h3);
}

TEST_F(LocUtilsTest, LocationSetKeysAreCanonical)
{
  for (int size : {1, 2, 3, 7}) {
    AutomataLocSetHash_ptr h = AutomataLocSetHash_create(BoolEnc_get(env), size);
    AutomataLocSet_ptr empty = set_of({});
    EXPECT_EQ(AutomataLocSetHash_get_key(h, empty), num(0)) << size;
    AutomataLocSet_ptr one = set_of({1});
    EXPECT_NE(AutomataLocSetHash_get_key(h, one), AutomataLocSetHash_get_key(h, empty));
    AutomataLocSetHash_insert(h, one, l[2]);
    EXPECT_EQ(AutomataLocSetHash_find(h, one), l[2]);
    EXPECT_FALSE(AutomataLocSetHash_has(h, empty));
    AutomataLocSet_destroy(empty);
    AutomataLocSet_destroy(one);
    AutomataLocSetHash_destroy(h);
  }
  AutomataLocSetHash_ptr h = AutomataLocSetHash_create(BoolEnc_get(env), 3);
  AutomataLocSet_ptr s13 = set_of({1, 3});
  AutomataLocSet_ptr s31 = set_of({3, 1});
  AutomataLocSet_ptr s2 = set_of({2});
  AutomataLocSet_ptr s123 = set_of({1, 2, 3});
  EXPECT_EQ(AutomataLocSetHash_get_key(h, s13), AutomataLocSetHash_get_key(h, s31));
  EXPECT_NE(AutomataLocSetHash_get_key(h, s13), AutomataLocSetHash_get_key(h, s2));
  EXPECT_NE(AutomataLocSetHash_get_key(h, s13), AutomataLocSetHash_get_key(h, s123));
  AutomataLocSetHash_insert(h, s13, l[1]);
  AutomataLocSetHash_insert(h, s31, l[3]);
  EXPECT_EQ(AutomataLocSetHash_find(h, s13), l[3]);
  EXPECT_EQ(AutomataLocSetHash_find(h, s2), nullptr);
  for (AutomataLocSet_ptr s : {s13, s31, s2, s123}) AutomataLocSet_destroy(s);
  AutomataLocSetHash_destroy(h);
}
