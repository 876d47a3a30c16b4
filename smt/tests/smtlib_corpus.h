/* SMT-LIB inputs written by hand for the reader tests: version 2 scripts
   that use every command, sort form, literal form, binding, quantifier and
   attribute the reader knows, and version 1 benchmarks. */
#ifndef TESK_SMT_TESTS_SMTLIB_CORPUS_H
#define TESK_SMT_TESTS_SMTLIB_CORPUS_H

namespace smtlib_corpus {

/* Scripts written by hand. */
const char* const kScripts[] = {
    "(set-logic ALL)(set-info :source |hand written|)(set-option :produce-models true)\n"
    "(declare-fun x () Int)(declare-const y Int)(declare-fun r () Real)\n"
    "(declare-fun f (Int Real) Int)(declare-fun p (Int) Bool)\n"
    "(define-fun inc ((a Int)) Int (+ a 1))(define-const two Int 2)(define-fun one () Int 1)\n"
    "(assert (! (> x 0) :named positive))(assert (= (inc x) (f y (/ r 3.5))))\n"
    "(assert (let ((s (+ x y)) (t (* 2 x))) (and (<= s t) (>= s (- t)) (< (- x y 7) (div x 3)))))\n"
    "(assert (= (mod x 5) (abs (- y two one))))\n"
    "(assert (forall ((z Int) (w Real)) (=> (p z) (exists ((v Int)) (< (to_real v) w)))))\n"
    "(assert (! (distinct x y 3) :pattern ((f x r))))(assert (is_int (to_real (to_int r))))\n"
    "(assert (xor (p x) (p y) (p 1)))\n"
    "(check-sat)(get-model)(get-value (x y))(exit)",

    "(declare-const a (_ BitVec 8))(declare-const b (_ BitVec 8))(declare-const c (_ BitVec 4))\n"
    "(assert (= (bvadd a b #x0f) (bvmul a (_ bv3 8) #b00000101)))\n"
    "(assert (bvult (bvudiv a b) (bvurem a b)))(assert (bvsle (bvsdiv a b) (bvsrem a b)))\n"
    "(assert (= (bvsmod a b) (bvsub a b)))(assert (= (bvshl a b) (bvlshr a (bvashr b a))))\n"
    "(assert (= ((_ extract 3 0) a) (bvnot c)))(assert (= (concat c c) (bvneg b)))\n"
    "(assert (= ((_ zero_extend 4) c) ((_ sign_extend 4) c)))\n"
    "(assert (= ((_ rotate_left 3) a) ((_ rotate_right 5) a)))(assert (= ((_ repeat 2) c) a))\n"
    "(assert (= (bvand a b) (bvor a (bvxor a b) (bvnand a b) (bvnor a b) (bvxnor a b))))\n"
    "(assert (bvuge a b))(assert (bvugt a b))(assert (bvsge a b))(assert (bvsgt a b))\n"
    "(assert (= #b1 (bvcomp a b) (bvredor a) (bvredand b)))",

    "(declare-const u Float32)(declare-const v (_ FloatingPoint 8 24))(declare-const d Float64)\n"
    "(declare-const m RoundingMode)(declare-const h Float16)\n"
    "(assert (fp.eq (fp.add RNE u v) (fp.sub roundTowardZero u (fp #b0 #x7f "
    "#b00000000000000000000001))))\n"
    "(assert (fp.lt (fp.mul RTP u v) (fp.div RTN u v) (_ +oo 8 24)))\n"
    "(assert (fp.leq (_ -oo 8 24) (fp.sqrt m u) (fp.roundToIntegral m v)))\n"
    "(assert (fp.gt (fp.abs u) (fp.neg v) (fp.min u v)))(assert (fp.geq (fp.max u v) (_ +zero 8 "
    "24)))\n"
    "(assert (or (fp.isNaN u) (fp.isInfinite v) (fp.isZero u) (fp.isSubnormal v) (fp.isNormal u)\n"
    "            (fp.isPositive v) (fp.isNegative u) (fp.isNaN (_ NaN 8 24)) (fp.isZero (_ -zero 8 "
    "24))))\n"
    "(assert (= ((_ to_fp 11 53) RNE u) d))(assert (= ((_ to_fp 8 24) RNE 0.1) u))\n"
    "(assert (= ((_ to_fp 8 24) m 2.5) u))(assert (= ((_ to_fp 8 24) #x3f800000) v))\n"
    "(assert (= ((_ to_fp 8 24) RNE #x00000003) v))(assert (= ((_ to_fp_unsigned 8 24) RNE #x03) "
    "v))\n"
    "(assert (= ((_ fp.to_ubv 8) RNE u) ((_ fp.to_sbv 8) RTZ v)))",

    "(declare-sort U 0)(declare-sort L 1)(define-sort A (X) (Array X X))(define-sort I () Int)\n"
    "(declare-const a (A I))(declare-const b (Array U Int))(declare-const u U)(declare-const w U)\n"
    "(declare-const l (L Int))(declare-const k (L U))(declare-const m (L (L Int)))\n"
    "(declare-datatypes ((Color 0)) (((red) (green) (|light blue|))))\n"
    "(declare-enum-sort Shape (circle square))(declare-const c Color)(declare-const s Shape)\n"
    "(assert (= (select (store a 1 2) 3) (select ((as const (Array Int Int)) 0) 4)))\n"
    "(assert (= 0 (select b u)))(assert (distinct u w))(assert (not (= c |light blue|)))\n"
    "(assert (= l (select (store ((as const (Array Int (L Int))) l) 1 l) 2)))\n"
    "(assert (distinct k k))(assert (= m m))\n"
    "(assert (= s circle))(assert (= (ite (= c red) 1 2) (select a 0)))",

    /* names that the reference programs do not all know */
    "(declare-const x Int)(declare-const a (_ BitVec 8))(declare-const b (_ BitVec 8))\n"
    "(declare-const h Float16)\n"
    "(assert ((_ divisible 3) x))(assert (= (ubv_to_int a) (sbv_to_int b)))\n"
    "(assert (= a ((_ to_bv 8) 3)))(assert (= (fp.as_ieee_bv h) #x0000))",
};

/* Benchmarks written by hand. */
const char* const kBenchmarks[] = {
    "(benchmark b :extrafuns ((x Int) (y Int) (r Real) (f Int Real Int)) :extrapreds ((p Int))\n"
    " :formula (and (p (f x r)) (< (+ x y) (* 2 y)) (let (?s (- x y)) (= ?s ?s))\n"
    "   (flet ($q (p x)) (and $q (or $q (p y)))) (implies (p x) (not (p y)))\n"
    "   (iff (p x) (= x (ite (p y) 1 (~ 2)))) (>= r 1.5) (distinct x y)))",
    "(benchmark b :extrafuns ((a BitVec[8]) (b BitVec[8]) (m Array[8:8]))\n"
    " :formula (and (= (bvadd a b) bv3[8]) (bvult a (select (store m a b) b))\n"
    "   (= (extract[3:0] a) bvbin0101) (= (concat a b) (zero_extend[8] a))\n"
    "   (= bvhexff (bvand a (bvnot b))) (= bit1 (extract[0:0] a))))",
};

}  // namespace smtlib_corpus

#endif
