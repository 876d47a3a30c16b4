/* Output of decision diagrams: DOT, daVinci, BLIF, node equations and
   factored forms, the vertex listing, the minterm listings and the package
   version.

   The exchange writers take n >= 1 outputs, an optional array of input
   names indexed by variable index (a null entry is written as the index),
   an optional array of n output names and the stream; they return 1, or 0
   on a failed write, a failed table insertion, a missing vertex or a leaf
   the format cannot express (the output written so far stays). */
#ifndef TESK_KDD_KDDOUTPUT_H
#define TESK_KDD_KDDOUTPUT_H

#include <stdio.h>

#include "kdd/kdd.h"

int Kdd_WriteDot(DdKernel* k, int n, DdEdge* f, const char* const* inames, const char* const* onames,
                 FILE* fp);
int Kdd_WriteDaVinci(DdKernel* k, int n, DdEdge* f, const char* const* inames, const char* const* onames,
                     FILE* fp);
/* BLIF knows only the TRUE and FALSE leaves. The model name may be null. */
int Kdd_WriteBlif(DdKernel* k, int n, DdEdge* f, const char* const* inames, const char* const* onames,
                  const char* mname, FILE* fp);
int Kdd_WriteBlifBody(DdKernel* k, int n, DdEdge* f, const char* const* inames, const char* const* onames,
                      FILE* fp);
int Kdd_WriteNodeEquations(DdKernel* k, int n, DdEdge* f, const char* const* inames,
                           const char* const* onames, FILE* fp);
int Kdd_WriteFactoredForm(DdKernel* k, int n, DdEdge* f, const char* const* inames,
                          const char* const* onames, FILE* fp);

/* The vertices of f, one line each, on the report stream; 1 or 0. */
int kddPrintNodeGraph(DdKernel* k, DdEdge f);
/* One line per path of f to a leaf other than the background and the
   logical zero, on the report stream; 1, or 0 when out of memory. */
int Kdd_ListMinterms(DdKernel* k, DdEdge f);
/* The same lines as one new text (freed by the caller); null and
   *success 0 on failure. */
char* Kdd_MintermsToText(DdKernel* k, DdEdge f, int* success);
/* Writes the package version and a newline; the result of the write. */
int Kdd_PrintPackageVersion(FILE* fp);

#endif
