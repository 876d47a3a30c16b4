/* Dumps of BMC problems: DIMACS files with the table that maps CNF
   variables back to model variables and times, and daVinci and GDL
   drawings of the expression; the file names come from templates with
   the macros @F, @f, @k, @l, @n and @@. */
#ifndef TESK_BASE_CORE_BMC_BMCDUMP_H
#define TESK_BASE_CORE_BMC_BMCDUMP_H

#include <stdio.h>

#include "base/core/be/BeCnf.h"
#include "base/core/enc/be/BeEnc.h"
#include "base/core/prob/prop/Prop.h"

typedef enum Bmc_DumpType_TAG {
  BMC_DUMP_NONE = 0,
  BMC_DUMP_DIMACS = 1,
  BMC_DUMP_DA_VINCI = 2,
  BMC_DUMP_GDL = 3
} Bmc_DumpType;

/* The size of the buffers of dump file names. */
#define BMC_DUMP_NAME_SIZE 4096

void Bmc_DumpProblem(const BeEnc_ptr be_enc, const BeCnf_ptr cnf, Prop_ptr prop, int k, int l,
                     int dump_type, const char* templ);
int Bmc_Dump_DimacsProblemFile(const BeEnc_ptr be_enc, const BeCnf_ptr cnf, const char* name,
                               int k);
int Bmc_Dump_DimacsInvarProblemFile(const BeEnc_ptr be_enc, const BeCnf_ptr cnf, const char* name);
void bmc_dump_dimacs_write(const BeEnc_ptr be_enc, const BeCnf_ptr cnf, int k, FILE* out);
void bmc_dump_dimacs_invar_write(const BeEnc_ptr be_enc, const BeCnf_ptr cnf, FILE* out);

/* The expanded file name (without extension) of the template for (k, l,
   prop) in the buffer of BMC_DUMP_NAME_SIZE bytes. A name that does not
   fit is cut, with a warning. */
void bmc_dump_expand_name(KavloEnv_ptr env, const char* templ, Prop_ptr prop, int k, int l,
                          char* buffer);

#endif
