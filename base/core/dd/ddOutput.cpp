/* Decision-diagram output through the manager: the minterm listing on the
   package's report stream and the DOT, daVinci and BLIF dumps. */
#include "base/core/dd/DDMgr_private.h"
#include "kdd/kddOutput.h"

int dd_print_minterms(DDMgr_ptr dd, bdd_ptr f) { return Kdd_ListMinterms(dd->dd, f); }

int dd_dump_dot(DDMgr_ptr dd, int n, add_ptr* f, const char* const* inames, const char* const* onames,
                FILE* fp)
{
  return Kdd_WriteDot(dd->dd, n, f, inames, onames, fp);
}

int dd_dump_davinci(DDMgr_ptr dd, int n, add_ptr* f, const char* const* inames,
                    const char* const* onames, FILE* fp)
{
  return Kdd_WriteDaVinci(dd->dd, n, f, inames, onames, fp);
}

int dd_dump_blif(DDMgr_ptr dd, int n, add_ptr* f, const char* const* inames, const char* const* onames,
                 const char* mname, FILE* fp)
{
  return Kdd_WriteBlif(dd->dd, n, f, inames, onames, mname, fp);
}

int dd_dump_blif_body(DDMgr_ptr dd, int n, add_ptr* f, const char* const* inames,
                      const char* const* onames, FILE* fp)
{
  return Kdd_WriteBlifBody(dd->dd, n, f, inames, onames, fp);
}
