/* Views of the problem database. */
#include "base/core/prob/prop/ProblemDbAccessor.h"

#include "base/core/prob/prop/ProblemDbAccessor_private.h"
#include "kdd/util/util.h"

static void problem_db_accessor_finalize(Object_ptr object, void* arg)
{
  (void)arg;
  ProblemDbAccessor_ptr self = PROBLEM_DB_ACCESSOR(object);
  problem_db_accessor_deinit(self);
  FREE(self);
}

void problem_db_accessor_init(ProblemDbAccessor_ptr self, ProblemDB_ptr db, uint64_t mask)
{
  env_object_init(ENV_OBJECT(self), EnvObject_get_environment(ENV_OBJECT(db)));
  OBJECT(self)->finalize = problem_db_accessor_finalize;
  OBJECT(self)->copy = NULL;
  self->db = db;
  self->type_mask = mask;
  self->print = problem_db_accessor_print;
}

void problem_db_accessor_deinit(ProblemDbAccessor_ptr self)
{
  self->db = NULL;
  env_object_deinit(ENV_OBJECT(self));
}

ProblemDbAccessor_ptr ProblemDbAccessor_create(ProblemDB_ptr db, uint64_t mask)
{
  ProblemDbAccessor_ptr self = ALLOC(ProblemDbAccessor, 1);
  problem_db_accessor_init(self, db, mask);
  return self;
}

void ProblemDbAccessor_destroy(ProblemDbAccessor_ptr self)
{
  PROBLEM_DB_ACCESSOR_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

ProblemDB_ptr ProblemDbAccessor_get_db(const ProblemDbAccessor_ptr self) { return self->db; }

uint64_t ProblemDbAccessor_get_type_mask(const ProblemDbAccessor_ptr self)
{
  return self->type_mask;
}

int ProblemDbAccessor_add_problem(ProblemDbAccessor_ptr self, Problem_ptr problem)
{
  return ProblemDB_add_problem(self->db, problem);
}

int ProblemDbAccessor_clean(ProblemDbAccessor_ptr self)
{
  return ProblemDB_remove_problems(self->db, self->type_mask);
}

int ProblemDbAccessor_get_size(const ProblemDbAccessor_ptr self)
{
  return ProblemDB_count_type(self->db, self->type_mask);
}

PtrVector_ptr ProblemDbAccessor_get_problems(const ProblemDbAccessor_ptr self)
{
  PtrVector_ptr result = PtrVector_create();
  ProblemDBIter iter;
  for (ProblemDB_iter_first(self->db, self->type_mask, &iter);
       !ProblemDB_iter_is_end(self->db, &iter); ProblemDB_iter_next(self->db, &iter)) {
    PtrVector_push(result, ProblemDB_iter_get_problem(self->db, &iter));
  }
  return result;
}

Problem_ptr ProblemDbAccessor_get_problem_at_index(const ProblemDbAccessor_ptr self, int index)
{
  if (!ProblemDB_is_valid_index(self->db, index)) return NULL;
  Problem_ptr problem = ProblemDB_get_problem(self->db, index);
  if (problem == NULL) return NULL;
  const uint64_t tags = ProblemDB_get_problem_tags(self->db, problem);
  return tags == 0 || (tags & self->type_mask) != 0 ? problem : NULL;
}

boolean ProblemDbAccessor_has_problem_at_index(const ProblemDbAccessor_ptr self, int index)
{
  return ProblemDbAccessor_get_problem_at_index(self, index) != NULL;
}

boolean ProblemDbAccessor_iter_has_problem(const ProblemDbAccessor_ptr self,
                                           const ProblemDBIter* iter)
{
  return ProblemDbAccessor_iter_get_problem(self, iter) != NULL;
}

Problem_ptr ProblemDbAccessor_iter_get_problem(const ProblemDbAccessor_ptr self,
                                               const ProblemDBIter* iter)
{
  if (ProblemDB_iter_is_end(self->db, iter)) return NULL;
  return ProblemDB_iter_get_problem(self->db, iter);
}

Problem_ptr ProblemDbAccessor_get_first_problem(const ProblemDbAccessor_ptr self,
                                                int* out_index)
{
  ProblemDBIter iter;
  ProblemDB_iter_first(self->db, self->type_mask, &iter);
  if (out_index != NULL) *out_index = iter.index;
  return ProblemDbAccessor_iter_get_problem(self, &iter);
}

Problem_ptr ProblemDbAccessor_get_last_problem(const ProblemDbAccessor_ptr self,
                                               int* out_index)
{
  int last = -1;
  ProblemDBIter iter;
  for (ProblemDB_iter_first(self->db, self->type_mask, &iter);
       !ProblemDB_iter_is_end(self->db, &iter); ProblemDB_iter_next(self->db, &iter)) {
    last = iter.index;
  }
  if (out_index != NULL) *out_index = last;
  return last < 0 ? NULL : ProblemDB_get_problem(self->db, last);
}

Problem_ptr ProblemDbAccessor_get_problems_range(const ProblemDbAccessor_ptr self,
                                                 int* out_first, int* out_last)
{
  (void)ProblemDbAccessor_get_first_problem(self, out_first);
  return ProblemDbAccessor_get_last_problem(self, out_last);
}

void ProblemDbAccessor_print(const ProblemDbAccessor_ptr self, OStream_ptr stream,
                             uint64_t mask)
{
  self->print(self, stream, mask);
}

void problem_db_accessor_print(const ProblemDbAccessor_ptr self, OStream_ptr stream,
                               uint64_t mask)
{
  ProblemDBIter iter;
  for (ProblemDB_iter_first(self->db, mask & self->type_mask, &iter);
       !ProblemDB_iter_is_end(self->db, &iter); ProblemDB_iter_next(self->db, &iter)) {
    OStream_printf(stream, "%03d: ", iter.index);
    Problem_print(ProblemDB_iter_get_problem(self->db, &iter), stream);
    OStream_printf(stream, "\n");
  }
}
