/* Scoped references to decision diagrams.

   A DdRef owns one reference of a diagram of a manager and gives it back
   when it goes out of scope. Reported errors unwind the C++ stack (see
   ErrorMgr.h), so a function holding diagrams in handles frees them on
   every way out, an error included:

     BddRef acc(dd, bdd_true(dd));
     for (...) {
       BddRef step(dd, make_step(...));           (may report an error)
       bdd_and_accumulate(dd, acc.slot(), step.get());
     }
     return acc.release();                        (the caller owns it now)

   Handles move but do not copy; an empty handle holds NULL. The kind says
   how the reference is given back: BddRef with bdd_free, AddRef with
   add_free; other referenced values of a manager (ADD arrays) define a
   kind of their own the same way. */
#ifndef TESK_BASE_CORE_DD_DDREF_H
#define TESK_BASE_CORE_DD_DDREF_H

#include "base/core/dd/DDMgr.h"

template <typename Kind>
class DdRef {
 public:
  typedef typename Kind::type value_type;

  DdRef() : dd_(NULL), value_(NULL) {}
  /* Takes over one reference of value (NULL for an empty handle). */
  DdRef(DDMgr_ptr dd, value_type value) : dd_(dd), value_(value) {}
  ~DdRef() { drop(); }

  DdRef(DdRef&& other) noexcept : dd_(other.dd_), value_(other.value_) { other.value_ = NULL; }
  DdRef& operator=(DdRef&& other) noexcept
  {
    if (this != &other) {
      drop();
      dd_ = other.dd_;
      value_ = other.value_;
      other.value_ = NULL;
    }
    return *this;
  }
  DdRef(const DdRef&) = delete;
  DdRef& operator=(const DdRef&) = delete;

  /* The diagram, still owned by the handle. */
  value_type get() const { return value_; }
  DDMgr_ptr manager() const { return dd_; }
  /* Gives up ownership: the caller owns the reference; the handle is
     empty. */
  value_type release()
  {
    value_type v = value_;
    value_ = NULL;
    return v;
  }
  /* Where the handle keeps its diagram, for the operations that replace a
     referenced diagram in place (bdd_and_accumulate and the like): they
     leave a referenced diagram there also when they fail. */
  value_type* slot() { return &value_; }
  /* Frees the diagram held, then takes over the reference of value. The
     argument is made while the old diagram is still held; to give the old
     one back first (as the package's node counts would see it), call
     reset() before making the new one. */
  void reset(value_type value = NULL)
  {
    drop();
    value_ = value;
  }

 private:
  void drop()
  {
    if (value_ != NULL) Kind::free(dd_, value_);
    value_ = NULL;
  }

  DDMgr_ptr dd_;
  value_type value_;
};

struct DdBddKind {
  typedef bdd_ptr type;
  static void free(DDMgr_ptr dd, bdd_ptr f) { bdd_free(dd, f); }
};

struct DdAddKind {
  typedef add_ptr type;
  static void free(DDMgr_ptr dd, add_ptr f) { add_free(dd, f); }
};

typedef DdRef<DdBddKind> BddRef;
typedef DdRef<DdAddKind> AddRef;

#endif
