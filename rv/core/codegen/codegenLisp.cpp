/* The Common Lisp monitor writer: <name>.lisp with the tables as special
   variables, the classes of the monitor and its transition entries, and
   the two methods of run. */
#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/shell/cmd/cmd.h"
#include "rv/core/codegen/codegen.h"
#include "rv/core/codegen/codegenInt.h"

namespace {

/* A vector of integers from entry 0, twenty to a line. */
template <typename T>
void lisp_vector(FILE* f, const std::vector<T>& values, int count)
{
  fprintf(f, "  #(%lld ", (long long)values[0]);
  for (int e = 1; e < count; ++e) {
    fprintf(f, "%lld ", (long long)values[e]);
    if ((e + 1) % 20 == 0) fprintf(f, "; L%d\n    ", (e + 1) / 20);
  }
  fprintf(f, "%lld))\n\n", (long long)values[count]);
}

void lisp_write(FILE* f, const CgModel& m, const char* module, const char* name)
{
  fprintf(f, "(in-package :%s)\n\n", module);

  /* The reset table: at every level, so that a soft reset always finds
     its entry (at levels 1 and 2 each location leads to itself). */
  fprintf(f, ";; reset table\n");
  fprintf(f, "(defparameter *%s-reset-table*\n", name);
  lisp_vector(f, m.resets, m.count);

  for (int n : m.order) {
    fprintf(f, "(defparameter *%s-data-%d+\n  '(", name, n);
    for (size_t i = 0; i < m.sizes[n]; ++i) {
      if (i > 0) {
        if (i % 4 == 0) fprintf(f, " ; L%zu\n    ", i / 4);
        else fprintf(f, " ");
      }
      const RV_trans_entry& entry = m.entries[n][i];
      fprintf(f, "(#x%lx", (unsigned long)entry.key[0]);
      for (size_t k = 1; k < m.w; ++k) fprintf(f, " #x%lx", (unsigned long)entry.key[k]);
      fprintf(f, " %d %d)", entry.output, entry.next_loc);
    }
    fprintf(f, "))\n\n");
  }

  fprintf(f, "(defparameter *%s-data-table*\n  '#(nil\n     ", name);
  for (int e = 1; e < m.count; ++e) {
    fprintf(f, "*%s-data-%d+ ", name, e);
    if (e % 4 == 0) fprintf(f, "; L%d\n     ", e / 4);
  }
  fprintf(f, "*%s-data-%d+))\n\n", name, m.count);

  fprintf(f, "(defparameter *%s-size-table*\n", name);
  lisp_vector(f, m.sizes, m.count);

  fprintf(f, ";;; base monitor class\n");
  fprintf(f, "(defclass base-monitor ()\n");
  fprintf(f, "  ((current-loc :type fixnum :accessor current-loc :initform %d)\n", m.initial);
  fprintf(f, "   (reset-table :type simple-vector :reader reset-table)\n");
  fprintf(f, "   (trans-table :type simple-vector :reader trans-table))\n");
  fprintf(f, "  (:documentation \"Tesk base monitor class\"))\n\n");

  fprintf(f, ";;; generic function\n");
  fprintf(f, "(defgeneric run (instance states reset)\n");
  fprintf(f, "  (:documentation \"monitor entry function\"))\n\n");

  fprintf(f, ";; per-monitor structure\n");
  fprintf(f, "(defclass %s-trans ()\n", name);
  fprintf(f, "  ((input    :reader monitor-input  :initarg :input)\n");
  for (size_t k = 1; k < m.w; ++k) {
    fprintf(f, "   (input%zu   :reader monitor-input%zu :initarg :input%zu)\n", k, k, k);
  }
  fprintf(f, "   (output   :reader monitor-output :initarg :output)\n");
  fprintf(f, "   (next-loc :reader monitor-next-loc :initarg :next-loc))\n");
  fprintf(f, "  (:documentation \"per-monitor transition table entry\"))\n\n");

  fprintf(f, ";;; monitor class\n");
  fprintf(f, "(defclass %s (base-monitor)\n", name);
  fprintf(f, "  ()\n");
  fprintf(f, "  (:documentation \"Tesk monitor class\"))\n\n");

  /* The initialisation: one hash table per location. */
  std::string fields = "input";
  std::string args = ":input input";
  for (size_t k = 1; k < m.w; ++k) {
    fields += " input" + std::to_string(k);
    args += " :input" + std::to_string(k) + " input" + std::to_string(k);
  }
  fprintf(f, "(defmethod initialize-instance :after ((instance %s) &rest initargs)\n", name);
  fprintf(f, "  (declare (ignore initargs))\n");
  fprintf(f, "  (with-slots (reset-table trans-table) instance\n");
  fprintf(f, "    (setq reset-table (copy-seq *%s-reset-table*))\n", name);
  fprintf(f, "    (setq trans-table (make-sequence 'simple-vector %d\n", m.count + 1);
  fprintf(f, "                                     :initial-element nil))\n");
  fprintf(f, "    (loop for i from 1 upto %d\n", m.count);
  fprintf(f, "          do (let ((table (make-hash-table :test 'equal\n");
  fprintf(f, "                                           :size (svref *%s-size-table* i))))\n",
          name);
  fprintf(f, "               (setf (svref trans-table i) table)\n");
  fprintf(f, "               (dolist (row (symbol-value (svref *%s-data-table* i)))\n", name);
  fprintf(f, "                 (destructuring-bind (%s output next-loc) row\n", fields.c_str());
  fprintf(f, "                   (setf (gethash (list %s) table)\n", fields.c_str());
  fprintf(f, "                         (make-instance '%s-trans\n", name);
  fprintf(f, "                                        %s\n", args.c_str());
  fprintf(f, "                                        :output output\n");
  fprintf(f, "                                        :next-loc next-loc))))))))\n\n");

  /* The old API. */
  fprintf(f, ";;; old API\n");
  fprintf(f, "(defmethod run ((instance %s) (state fixnum) (reset symbol))\n", name);
  fprintf(f, "  (let ((states (make-sequence 'simple-vector %zu :initial-element 0))\n", m.ws);
  fprintf(f, "        (state state)\n");
  fprintf(f, "        (base 1))\n");
  if (m.nbits_all == 0) fprintf(f, "    (declare (ignorable state base))\n");
  RV_generate_state_split(m.monitor, f, name, RV_LANG_LISP, m.input_mask, m.nbits_all, m.base, 4);
  fprintf(f, "    (run instance states reset)))\n\n");

  /* The new API. */
  fprintf(f, ";;; new API\n");
  fprintf(f, "(defmethod run ((instance %s) (states sequence) (reset symbol))\n", name);
  fprintf(f, "  ;; validate inputs\n");
  fprintf(f, "  (unless (and (<= 1 (current-loc instance))\n");
  fprintf(f, "               (<= (current-loc instance) %d)\n", m.count);
  fprintf(f, "               (<= %zu (length states)))\n", m.w_all);
  fprintf(f, "      (return-from run :error))\n");
  fprintf(f, "  ;; handle resets\n");
  fprintf(f, "  (case reset\n");
  fprintf(f, "    (:hard (setf (current-loc instance) %d))\n", m.initial);
  fprintf(f, "    (:soft (setf (current-loc instance)\n");
  fprintf(f, "                 (svref (reset-table instance) (current-loc instance)))))\n");
  fprintf(f, "  ;; input filtering (if necessary)\n");
  if (m.filter) {
    fprintf(f, "  (let ((inputs (make-sequence 'simple-vector %zu :initial-element 0))\n", m.w);
    fprintf(f, "        (state (if (< 0 (length states)) (elt states 0) 0))\n");
    fprintf(f, "        (base 1))\n");
    fprintf(f, "    (declare (ignorable state base))\n");
    if (m.nbits_obs > 0) {
      RV_generate_input_filter(m.monitor, f, name, RV_LANG_LISP, m.input_mask, m.nbits_all,
                               m.obs_mask, m.nbits_obs, m.base, 4);
    }
  } else if (m.nbits_obs == 0) {
    fprintf(f, "  (let ((inputs (vector 0)))\n");
  } else {
    fprintf(f, "  (let ((inputs (subseq states 0 %zu)))\n", m.w);
  }
  fprintf(f, "    ;; perform hash-table search\n");
  fprintf(f, "    (let ((entry (gethash (concatenate 'list inputs)\n");
  fprintf(f, "                          (svref (trans-table instance) (current-loc instance)))))\n");
  fprintf(f, "      (if entry\n");
  fprintf(f, "          (progn\n");
  fprintf(f, "            (setf (current-loc instance) (monitor-next-loc entry))\n");
  fprintf(f, "            (ecase (monitor-output entry)\n");
  fprintf(f, "              (%d :unknown)\n", RV_UNKNOWN);
  fprintf(f, "              (%d :true)\n", RV_TRUE);
  fprintf(f, "              (%d :false)\n", RV_FALSE);
  fprintf(f, "              (%d :error)))\n", RV_ERROR);
  fprintf(f, "          :error))))\n");
}

}  // namespace

int RV_generate_lisp_code(RV_monitor_ptr monitor, const char* module, const char* name, int level,
                          boolean partial, bdd_ptr input_cube)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(monitor));
  char file_name[255];
  if (!cg_plain_file_name(file_name, name, "lisp")) return 1;
  CgModel m;
  if (!m.load(monitor, input_cube, level, partial)) return 1;
  FILE* f = CmdOpenFile(env, file_name);
  if (f == NULL) return 1;
  lisp_write(f, m, module, name);
  Cmd_close_file(f);
  return 0;
}
