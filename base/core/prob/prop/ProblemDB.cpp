/* The problem database. */
#include "base/core/prob/prop/ProblemDB.h"

#include <stdint.h>
#include <string.h>

#include <unordered_map>
#include <vector>

#include "base/core/prob/prop/Problem_private.h"
#include "base/core/utils/EnvObject_private.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/utils.h"
#include "kdd/util/util.h"

typedef struct ProblemDB_TAG {
  EnvObject __parent__;

  std::vector<Problem_ptr> problems; /* null for a removed problem */
  /* problem -> 1 + position of its tag value in tag_values */
  std::unordered_map<Problem_ptr, size_t> problem_tags;
  UStringMgr_ptr strings;
  /* interned tag name -> 1 + position in tag_values */
  std::unordered_map<UString_ptr, size_t> tag_names;
  std::vector<UString_ptr> tag_name_list; /* by position, null when unnamed */
  std::vector<uint64_t> tag_values;
  uint64_t next_tag_bit;
} ProblemDB;

/* ---------------------------------------------------------------------- */
/* Tag tables                                                              */

/* The first position holding the value, or -1. */
static long problem_db_find_value(const ProblemDB_ptr self, uint64_t value)
{
  for (size_t i = 0; i < self->tag_values.size(); i++) {
    if (self->tag_values[i] == value) return (long)i;
  }
  return -1;
}

/* The position of the value, added without a name when new. */
static size_t problem_db_value_position(ProblemDB_ptr self, uint64_t value)
{
  const long found = problem_db_find_value(self, value);
  if (found >= 0) return (size_t)found;
  self->tag_values.push_back(value);
  self->tag_name_list.push_back(NULL);
  return self->tag_values.size() - 1;
}

/* Gives the name the position of the value (a new one when needed). */
static void problem_db_attach_name(ProblemDB_ptr self, UString_ptr name, uint64_t value)
{
  const size_t pos = problem_db_value_position(self, value);
  self->tag_names[name] = pos + 1;
  if (self->tag_name_list[pos] == NULL) self->tag_name_list[pos] = name;
}

/* The position of a known name, or -1. */
static long problem_db_name_position(const ProblemDB_ptr self, const char* name)
{
  UString_ptr key = UStringMgr_find_string(self->strings, name);
  auto it = self->tag_names.find(key);
  return it == self->tag_names.end() ? -1 : (long)(it->second - 1);
}

static boolean problem_db_is_visible(const ProblemDB_ptr self, const Problem_ptr problem,
                                     uint64_t mask)
{
  const uint64_t tags = ProblemDB_get_problem_tags(self, problem);
  return tags == 0 || (tags & mask) != 0;
}

/* Takes the problem out of the database's hands and destroys it. */
static void problem_db_release(ProblemDB_ptr self, Problem_ptr problem)
{
  self->problem_tags.erase(problem);
  Problem_dec_holders(problem);
  Problem_destroy(problem);
}

/* ---------------------------------------------------------------------- */
/* Life cycle                                                              */

static void problem_db_finalize(Object_ptr object, void* arg)
{
  (void)arg;
  ProblemDB_ptr self = PROBLEM_DB(object);
  for (Problem_ptr problem : self->problems) {
    if (problem != NULL) problem_db_release(self, problem);
  }
  UStringMgr_destroy(self->strings);
  env_object_deinit(ENV_OBJECT(self));
  delete self;
}

ProblemDB_ptr ProblemDB_create(const KavloEnv_ptr env)
{
  ProblemDB_ptr self = new ProblemDB();
  env_object_init(ENV_OBJECT(self), env);
  OBJECT(self)->finalize = problem_db_finalize;
  OBJECT(self)->copy = NULL;

  self->strings = UStringMgr_create();
  self->next_tag_bit = 1;
  ProblemDB_set_tag(self, "no-tag", 0);
  ProblemDB_set_tag(self, "all-tags", PROBLEM_DB_ALL_TAGS);
  return self;
}

void ProblemDB_destroy(ProblemDB_ptr self)
{
  PROBLEM_DB_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

ProblemDB_ptr ProblemDB_get(const KavloEnv_ptr env)
{
  return PROBLEM_DB(KavloEnv_get_value(env, ENV_PROBLEM_DB));
}

/* ---------------------------------------------------------------------- */
/* Slots                                                                   */

int ProblemDB_add_problem(ProblemDB_ptr self, Problem_ptr problem)
{
  PROBLEM_CHECK_INSTANCE(problem);
  Problem_inc_holders(problem);
  self->problems.push_back(problem);
  return (int)self->problems.size() - 1;
}

int ProblemDB_get_size(const ProblemDB_ptr self) { return (int)self->problems.size(); }

boolean ProblemDB_is_valid_index(const ProblemDB_ptr self, int index)
{
  return index >= 0 && index < ProblemDB_get_size(self);
}

Problem_ptr ProblemDB_get_problem(const ProblemDB_ptr self, int index)
{
  if (!ProblemDB_is_valid_index(self, index)) {
    ErrorMgr_report_error(ErrorMgr_get(EnvObject_get_environment(ENV_OBJECT(self))),
                          "ProblemDB %lx: invalid problem index %d", (unsigned long)(uintptr_t)self,
                          index);
  }
  return self->problems[(size_t)index];
}

int ProblemDB_get_problem_index(const ProblemDB_ptr self, const Problem_ptr problem)
{
  for (size_t i = 0; i < self->problems.size(); i++) {
    if (self->problems[i] == problem) return (int)i;
  }
  return -1;
}

Problem_ptr ProblemDB_get_last_problem(const ProblemDB_ptr self)
{
  return self->problems.empty() ? NULL : self->problems.back();
}

int ProblemDB_remove_problem(ProblemDB_ptr self, Problem_ptr problem)
{
  const int index = problem == NULL ? -1 : ProblemDB_get_problem_index(self, problem);
  if (index < 0) return -1;
  self->problems[(size_t)index] = NULL;
  problem_db_release(self, problem);
  return index;
}

int ProblemDB_remove_problems(ProblemDB_ptr self, uint64_t mask)
{
  int removed = 0;
  for (size_t i = 0; i < self->problems.size(); i++) {
    Problem_ptr problem = self->problems[i];
    if (problem == NULL) continue;
    if (mask == PROBLEM_DB_ALL_TAGS || (ProblemDB_get_problem_tags(self, problem) & mask) != 0) {
      self->problems[i] = NULL;
      problem_db_release(self, problem);
      removed++;
    }
  }
  return removed;
}

/* ---------------------------------------------------------------------- */
/* Tags                                                                    */

uint64_t ProblemDB_get_problem_tags(const ProblemDB_ptr self, const Problem_ptr problem)
{
  auto it = self->problem_tags.find(problem);
  return it == self->problem_tags.end() ? 0 : self->tag_values[it->second - 1];
}

void ProblemDB_set_problem_tags(ProblemDB_ptr self, const Problem_ptr problem, uint64_t value)
{
  self->problem_tags[problem] = problem_db_value_position(self, value) + 1;
}

void ProblemDB_add_problem_tags(ProblemDB_ptr self, const Problem_ptr problem, uint64_t value)
{
  ProblemDB_set_problem_tags(self, problem, ProblemDB_get_problem_tags(self, problem) | value);
}

void ProblemDB_remove_problem_tags(ProblemDB_ptr self, const Problem_ptr problem,
                                   uint64_t value)
{
  ProblemDB_set_problem_tags(self, problem, ProblemDB_get_problem_tags(self, problem) & ~value);
}

uint64_t ProblemDB_get_or_create_tag(ProblemDB_ptr self, const char* name)
{
  const long pos = problem_db_name_position(self, name);
  if (pos >= 0) return self->tag_values[(size_t)pos];

  const uint64_t value = self->next_tag_bit;
  if (value == 0) {
    ErrorMgr_internal_error(ErrorMgr_get(EnvObject_get_environment(ENV_OBJECT(self))),
                            "ProblemDB: no tag bit left for tag '%s'", name);
  }
  self->next_tag_bit <<= 1;
  problem_db_attach_name(self, UStringMgr_find_string(self->strings, name), value);
  return value;
}

boolean ProblemDB_has_tag(const ProblemDB_ptr self, const char* name)
{
  return problem_db_name_position(self, name) >= 0;
}

uint64_t ProblemDB_set_tag(ProblemDB_ptr self, const char* name, uint64_t value)
{
  const long pos = problem_db_name_position(self, name);
  if (pos >= 0) {
    const uint64_t previous = self->tag_values[(size_t)pos];
    self->tag_values[(size_t)pos] = value;
    return previous;
  }
  problem_db_attach_name(self, UStringMgr_find_string(self->strings, name), value);
  return 0;
}

const char* ProblemDB_get_tag_name(const ProblemDB_ptr self, uint64_t value)
{
  const long pos = problem_db_find_value(self, value);
  if (pos < 0 || self->tag_name_list[(size_t)pos] == NULL) return NULL;
  return UStringMgr_get_string_text(self->tag_name_list[(size_t)pos]);
}

/* ---------------------------------------------------------------------- */
/* Iteration                                                               */

/* Moves the iterator to the first visible problem at or after index. */
static void problem_db_iter_seek(const ProblemDB_ptr self, int index, ProblemDBIter* iter)
{
  for (int i = index; i >= 0 && i < ProblemDB_get_size(self); i++) {
    Problem_ptr problem = self->problems[(size_t)i];
    if (problem != NULL && problem_db_is_visible(self, problem, iter->mask)) {
      iter->index = i;
      return;
    }
  }
  iter->index = -1;
}

void ProblemDB_iter_first(const ProblemDB_ptr self, uint64_t mask, ProblemDBIter* iter)
{
  ProblemDB_iter_from(self, 0, mask, iter);
}

void ProblemDB_iter_from(const ProblemDB_ptr self, int index, uint64_t mask,
                         ProblemDBIter* iter)
{
  iter->mask = mask;
  problem_db_iter_seek(self, index, iter);
}

void ProblemDB_iter_next(const ProblemDB_ptr self, ProblemDBIter* iter)
{
  if (iter->index >= 0) problem_db_iter_seek(self, iter->index + 1, iter);
}

boolean ProblemDB_iter_is_end(const ProblemDB_ptr self, const ProblemDBIter* iter)
{
  (void)self;
  return iter->index < 0;
}

Problem_ptr ProblemDB_iter_get_problem(const ProblemDB_ptr self, const ProblemDBIter* iter)
{
  core_assert(iter->index >= 0);
  return self->problems[(size_t)iter->index];
}

int ProblemDB_count_type(const ProblemDB_ptr self, uint64_t mask)
{
  int count = 0;
  ProblemDBIter iter;
  for (ProblemDB_iter_first(self, mask, &iter); !ProblemDB_iter_is_end(self, &iter);
       ProblemDB_iter_next(self, &iter)) {
    count++;
  }
  return count;
}

/* ---------------------------------------------------------------------- */
/* Index lists                                                             */

PtrVector_ptr ProblemDB_get_problems_from_string(const ProblemDB_ptr self, const char* text,
                                                 uint64_t mask)
{
  ErrorMgr_ptr errmgr = ErrorMgr_get(EnvObject_get_environment(ENV_OBJECT(self)));
  char* copy = Mem_strdup(text);
  PtrVector_ptr result = PtrVector_create();
  auto discard = [&]() {
    FREE(copy);
    PtrVector_destroy(result);
  };

  /* An empty number (as in "-1" or "2-") is refused like any other text
     that is not an integer. */
  auto read_index = [&](const char* number, int* index) {
    if (number[0] == '\0' || Utils_str_to_int(number, index) != 0) {
      ErrorMgr_error_not_an_integer(errmgr, number);
      discard();
      ErrorMgr_finish_error(errmgr);
    }
  };

  char* save = NULL;
  for (char* piece = strtok_r(copy, ",:", &save); piece != NULL;
       piece = strtok_r(NULL, ",:", &save)) {
    char* second = strchr(piece, '-');
    if (second != NULL) *second++ = '\0';

    int first_index = 0;
    int last_index = 0;
    read_index(piece, &first_index);
    if (second == NULL) last_index = first_index;
    else read_index(second, &last_index);
    if (last_index < first_index) {
      discard();
      ErrorMgr_report_error(errmgr, "Range error: %d-%d", first_index, last_index);
    }

    for (int index = first_index; index <= last_index; index++) {
      Problem_ptr problem = NULL;
      if (!ErrorMgr_guard(errmgr, [&] { problem = ProblemDB_get_problem(self, index); })) {
        discard();
        ErrorMgr_report_error(errmgr, "Problem index %d is not valid (must be in the range [0,%d])",
                              index, ProblemDB_get_size(self) - 1);
      }
      if (problem == NULL) continue;
      if (mask == PROBLEM_DB_ALL_TAGS || (ProblemDB_get_problem_tags(self, problem) & mask) != 0) {
        PtrVector_push(result, problem);
      }
    }
  }
  FREE(copy);
  return result;
}
