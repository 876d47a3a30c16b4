#include "base/core/utils/assoc.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>


namespace {

inline node_ptr N(intptr_t i) { return NODE_FROM_INT(i); }

/* The bucket holding the key, or -1. */
int bucket_of(hash_ptr t, const void* key)
{
  for (int b = 0; b < t->num_bins; ++b) {
    for (GenHashEntry* e = t->bins[b]; e != NULL; e = e->next) {
      if (e->key == key) return b;
    }
  }
  return -1;
}

TEST(Assoc, NodeTablesStartWith127BucketsAndGrowAt636)
{
  hash_ptr t = new_assoc();
  EXPECT_EQ(t->num_bins, 127);
  EXPECT_EQ(t->max_density, 5);
  EXPECT_DOUBLE_EQ(t->grow_factor, 2.0);
  for (intptr_t k = 1; k <= 635; ++k) insert_assoc(t, N(k), N(k + 1));
  EXPECT_EQ(t->num_bins, 127);
  EXPECT_EQ(insert_assoc(t, N(636), N(637)), 0);
  EXPECT_EQ(t->num_bins, 255);
  for (intptr_t k = 1; k <= 636; ++k) ASSERT_EQ(find_assoc(t, N(k)), N(k + 1));

  clear_assoc(t);
  EXPECT_EQ(t->num_entries, 0);
  EXPECT_EQ(t->num_bins, 255);
  EXPECT_EQ(find_assoc(t, N(5)), Nil);
  free_assoc(t);
}

TEST(Assoc, NodeHashIsTheKeyWordUnshifted)
{
  hash_ptr t = new_assoc();
  insert_assoc(t, N(130), N(1));
  insert_assoc(t, N(-1), N(2));
  EXPECT_EQ(bucket_of(t, N(130)), 130 % 127);
  EXPECT_EQ(bucket_of(t, N(-1)), (int)(UINT64_MAX % 127));
  free_assoc(t);

  for (int size : {0, 11}) {
    hash_ptr s = new_assoc_with_size(size);
    EXPECT_EQ(s->num_bins, size > 0 ? size : 1);
    EXPECT_EQ(s->max_density, 5);
    free_assoc(s);
  }
  hash_ptr p = new_assoc_with_params(GenHash_num_compare, GenHash_num_hash);
  EXPECT_EQ(p->num_bins, 127);
  EXPECT_EQ(p->hash, GenHash_num_hash);
  free_assoc(p);
}

TEST(Assoc, FindInsertRemove)
{
  hash_ptr t = new_assoc();
  EXPECT_EQ(find_assoc(t, N(8)), Nil);
  EXPECT_EQ(insert_assoc(t, N(8), N(80)), 0);
  EXPECT_EQ(insert_assoc(t, N(8), N(81)), 1);
  EXPECT_EQ(find_assoc(t, N(8)), N(81));
  /* A null value cannot be told from an absent key by find_assoc. */
  EXPECT_EQ(insert_assoc(t, N(16), Nil), 0);
  EXPECT_EQ(find_assoc(t, N(16)), Nil);
  EXPECT_EQ(GenHash_lookup(t, N(16), NULL), 1);

  EXPECT_EQ(remove_assoc(t, N(8)), N(81));
  EXPECT_EQ(remove_assoc(t, N(8)), Nil);
  EXPECT_EQ(find_assoc(t, N(8)), Nil);
  EXPECT_EQ(t->num_entries, 1);
  free_assoc(t);
}

TEST(Assoc, StringKeysCompareTexts)
{
  hash_ptr t = new_assoc_string_key();
  EXPECT_EQ(t->num_bins, 127);
  std::string a1 = "counter.state";
  std::string a2 = "counter.state";
  ASSERT_NE(a1.c_str(), a2.c_str());
  EXPECT_EQ(insert_assoc(t, a1.c_str(), N(1)), 0);
  EXPECT_EQ(find_assoc(t, a2.c_str()), N(1));
  EXPECT_EQ(insert_assoc(t, a2.c_str(), N(2)), 1);
  EXPECT_EQ(find_assoc(t, a1.c_str()), N(2));

  /* Buckets of the shift-and-xor text hash. */
  struct {
    const char* text;
    int bucket;
  } cases[] = {{"", 0}, {"a", 13}, {"name", 49}, {"\xe9t\xe9", 75}, {"x_1", 81}};
  for (const auto& c : cases) {
    insert_assoc(t, c.text, N(3));
    EXPECT_EQ(bucket_of(t, c.text), c.bucket) << c.text;
  }
  EXPECT_EQ(bucket_of(t, a1.c_str()), 78);
  EXPECT_EQ(remove_assoc(t, std::string("name").c_str()), N(3));
  EXPECT_EQ(find_assoc(t, "name"), Nil);
  free_assoc(t);
}

int double_into(void* key, void* value, void* arg)
{
  insert_assoc((hash_ptr)arg, key, NODE_FROM_INT(2 * NODE_TO_INT((node_ptr)value)));
  return GENHASH_CONTINUE;
}

TEST(Assoc, Copies)
{
  hash_ptr t = new_assoc_with_size(3);
  for (intptr_t k = 1; k <= 40; ++k) insert_assoc(t, N(k), N(k));

  hash_ptr c = copy_assoc(t);
  EXPECT_EQ(c->num_bins, t->num_bins);
  EXPECT_EQ(c->num_entries, 40);
  insert_assoc(c, N(1), N(100));
  EXPECT_EQ(find_assoc(t, N(1)), N(1));

  hash_ptr d = copy_assoc_with_fn(t, double_into);
  EXPECT_EQ(d->num_entries, 40);
  EXPECT_EQ(d->max_density, 5);
  for (intptr_t k = 1; k <= 40; ++k) EXPECT_EQ(find_assoc(d, N(k)), N(2 * k));
  free_assoc(d);
  free_assoc(c);
  free_assoc(t);
}

int count_entry(void*, void*, void* arg)
{
  if (arg != NULL) ++*(int*)arg;
  return GENHASH_CONTINUE;
}

TEST(Assoc, Foreach)
{
  hash_ptr t = new_assoc();
  for (intptr_t k = 1; k <= 10; ++k) insert_assoc(t, N(k), N(k));
  int n = 0;
  EXPECT_EQ(assoc_foreach(t, count_entry, &n), 1);
  EXPECT_EQ(n, 10);
  EXPECT_EQ(assoc_foreach_simple(t, count_entry), 1);
  free_assoc(t);
}

TEST(AssocDeath, ConstructorOutOfMemoryIsAnImpossibleCase)
{
  EXPECT_EXIT(
      {
        dup2(2, 1); /* the message goes to the standard output */
        unsigned long pages = 0;
        FILE* f = fopen("/proc/self/statm", "r");
        if (f == NULL || fscanf(f, "%lu", &pages) != 1) exit(9);
        fclose(f);
        struct rlimit cap;
        getrlimit(RLIMIT_AS, &cap);
        cap.rlim_cur = (rlim_t)pages * (rlim_t)sysconf(_SC_PAGESIZE) + ((rlim_t)256 << 20);
        setrlimit(RLIMIT_AS, &cap);
        Mem_out_of_memory_hook = NULL;
        new_assoc_with_size(1 << 28);
      },
      testing::ExitedWithCode(4),
      "^new_assoc: Out of Memory\n.*assoc.cpp:[0-9]+:new_assoc_with_size: reached invalid code");
}

} // namespace
