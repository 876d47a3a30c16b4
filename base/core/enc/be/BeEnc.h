/* The BE encoding: every boolean variable of the committed layers as
   variables of the boolean-expression layer, untimed (with an untimed
   next-state copy of each state variable) and at every time of a bounded
   path.

   Logical layout, with S state, F frozen and I input variables, B = S+F+I
   and M the largest time built (-1 for none):
     0 .. S-1            untimed current-state variables
     S .. S+F-1          untimed frozen variables
     S+F .. B-1          untimed input variables
     B .. B+S-1          untimed next-state variables
     base(t) .. +B-1     time t: state, frozen, input; base(t) = 2S+F+I+t*B
   A frozen variable has one physical index at all times. Indices in the
   interface are physical indices (the index of the variable in the BE
   manager). */
#ifndef TESK_BASE_CORE_ENC_BE_BEENC_H
#define TESK_BASE_CORE_ENC_BE_BEENC_H

#include "base/core/be/be.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/enc/BoolEncClient.h"
#include "base/core/enc/bool/BoolEnc.h"

typedef struct BeEnc_TAG* BeEnc_ptr;
#define BE_ENC(x) ((BeEnc_ptr)(x))
#define BE_ENC_CHECK_INSTANCE(x) core_assert(BE_ENC(x) != NULL)

#define BE_KIND_CURRENT 1
#define BE_KIND_FROZEN 2
#define BE_KIND_INPUT 4
#define BE_KIND_NEXT 8
#define BE_KIND_TIMED 16

#define BE_TIME_NEXT_UNTIMED -1
#define BE_TIME_CURRENT_UNTIMED -2
#define BE_TIME_AS_IS -3
#define BE_TIME_FORBIDDEN -4

BeEnc_ptr BeEnc_create(SymbTable_ptr symb_table, BoolEnc_ptr bool_enc);
/* The environment's BE encoding (null when none); Enc_init_be_encoding
   creates it over the environment's boolean encoding, Enc_quit_encodings
   destroys it. */
BeEnc_ptr BeEnc_get(const KavloEnv_ptr env);
void Enc_init_be_encoding(KavloEnv_ptr env);
void BeEnc_destroy(BeEnc_ptr self);

BeMgr_ptr BeEnc_get_be_manager(const BeEnc_ptr self);
int BeEnc_count_state_vars(const BeEnc_ptr self);
int BeEnc_count_frozen_vars(const BeEnc_ptr self);
int BeEnc_count_input_vars(const BeEnc_ptr self);
int BeEnc_count_untimed_vars(const BeEnc_ptr self);
int BeEnc_max_time(const BeEnc_ptr self);
int BeEnc_max_phy_index(const BeEnc_ptr self);

be_ptr BeEnc_var_of_name(const BeEnc_ptr self, node_ptr name);
int BeEnc_index_of_name(const BeEnc_ptr self, node_ptr name);
node_ptr BeEnc_name_of_index(const BeEnc_ptr self, int index);
node_ptr BeEnc_name_of_var(const BeEnc_ptr self, be_ptr var);
be_ptr BeEnc_var_of_index(const BeEnc_ptr self, int index);
int BeEnc_index_of_var(const BeEnc_ptr self, be_ptr var);
be_ptr BeEnc_timed_var_of_index(const BeEnc_ptr self, int index, int time);
be_ptr BeEnc_timed_var_of_var(const BeEnc_ptr self, be_ptr var, int time);
be_ptr BeEnc_timed_var_of_name(const BeEnc_ptr self, node_ptr name, int time);
int BeEnc_untimed_index_of_index(const BeEnc_ptr self, int index);
be_ptr BeEnc_untimed_var_of_var(const BeEnc_ptr self, be_ptr var);
int BeEnc_time_of_index(const BeEnc_ptr self, int index);
be_ptr BeEnc_next_var_of_curr(const BeEnc_ptr self, be_ptr var);
be_ptr BeEnc_curr_var_of_next(const BeEnc_ptr self, be_ptr var);

boolean BeEnc_index_is_untimed(const BeEnc_ptr self, int index);
boolean BeEnc_index_is_untimed_current(const BeEnc_ptr self, int index);
boolean BeEnc_index_is_untimed_frozen(const BeEnc_ptr self, int index);
boolean BeEnc_index_is_untimed_input(const BeEnc_ptr self, int index);
boolean BeEnc_index_is_untimed_current_frozen_input(const BeEnc_ptr self, int index);
boolean BeEnc_index_is_untimed_next(const BeEnc_ptr self, int index);
boolean BeEnc_index_is_state(const BeEnc_ptr self, int index);
boolean BeEnc_index_is_input(const BeEnc_ptr self, int index);
boolean BeEnc_index_is_frozen(const BeEnc_ptr self, int index);

int BeEnc_first_index_of_kinds(const BeEnc_ptr self, int mask);
boolean BeEnc_index_is_valid(const BeEnc_ptr self, int index);
int BeEnc_next_index_of_kinds(const BeEnc_ptr self, int index, int mask);
int BeEnc_get_var_index_with_offset(const BeEnc_ptr self, int index, int offset, int mask);

/* The untimed expression at time t (next-state variables at t+1). */
be_ptr BeEnc_untimed_expr_to_timed(const BeEnc_ptr self, be_ptr expr, int time);
be_ptr be_enc_shift_exp_at_times(const BeEnc_ptr self, be_ptr expr, int ctime, int ftime,
                                 int itime, int ntime);
be_ptr BeEnc_untimed_curr_to_next(const BeEnc_ptr self, be_ptr expr);
be_ptr BeEnc_timed_conjunction(const BeEnc_ptr self, be_ptr expr, int from, int to);
be_ptr BeEnc_timed_disjunction(const BeEnc_ptr self, be_ptr expr, int from, int to);

#endif
