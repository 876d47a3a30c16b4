/* Window reordering: every order of a window of two, three or four adjacent
   levels is tried and the best kept, window after window down a range; the
   converging forms look again at the windows next to one that changed. */
#include <initializer_list>

#include "kdd/kddInt.h"

/* The orders of a window: the swaps that visit them all (p, q, r exchange
   the window's levels 0-1, 1-2 and 2-3), the number of the order reached
   after each swap, and for each order number the swaps that bring the
   window back to it from the last order visited. */
typedef struct DdWindowOrders {
  const char* visit;
  const int* reached;
  const char* const* back; /* indexed by order number */
} DdWindowOrders;

static const int dd_reached3[] = {2, 3, 4, 5, 6};
static const char* const dd_back3[] = {NULL, "q", "qp", "qpq", "pq", "p", ""};
static const DdWindowOrders dd_orders3 = {"pqpqp", dd_reached3, dd_back3};

static const int dd_reached4[] = {7,  13, 8,  14, 9,  15, 20, 23, 19, 21, 24, 22,
                                  18, 12, 17, 11, 16, 10, 5,  3,  6,  4,  2};
static const char* const dd_back4[] = {NULL,   "q",    "",     "p",     "r",     "pq",   "pr",
                                       "qp",   "qr",   "rq",   "qpq",   "pqr",   "prq",  "qpr",
                                       "rqr",  "rqp",  "qpqr", "prqr",  "prqp",  "qprq", "rqpr",
                                       "qprqr", "rqpqr", "qprqp", "rqprqr"};
static const DdWindowOrders dd_orders4 = {"prpqrprqprpqrprqprpqrpr", dd_reached4, dd_back4};

/* Neighbour windows to look at again after a window kept an order, as a
   mask over the offsets -3..3 (bit offset + 3), by order number. */
#define DD_NB(...) dd_offsets({__VA_ARGS__})
static constexpr unsigned dd_offsets(std::initializer_list<int> offsets)
{
  unsigned m = 0;
  for (int o : offsets) m |= 1u << (o + 3);
  return m;
}
static const unsigned dd_marks2[] = {0, 0, DD_NB(-1, 1)};
static const unsigned dd_marks3[] = {0,
                                     0,
                                     DD_NB(-2, 1),
                                     DD_NB(-2, -1, 1, 2),
                                     DD_NB(-2, -1, 1, 2),
                                     DD_NB(-2, -1, 1, 2),
                                     DD_NB(-1, 2)};
static unsigned dd_marks4(int order)
{
  switch (order) {
  case 1: return 0;
  case 2: return DD_NB(-2, 2);
  case 7: return DD_NB(-3, 1);
  case 8: return DD_NB(-1, 3);
  case 13: return DD_NB(-3, -1, 1, 3);
  case 3:
  case 5:
  case 10: return DD_NB(-3, -2, 1, 2);
  case 4:
  case 9:
  case 14: return DD_NB(-2, -1, 2, 3);
  default: return DD_NB(-3, -2, -1, 1, 2, 3);
  }
}

static inline int64_t dd_window_swap(DdKernel* k, int x, char which)
{
  const int a = x + (which - 'p');
  return kddSwapInPlace(k, a, a + 1);
}

/* Tries every order of the window at x; leaves the best (the smaller
   number on equal sizes) and returns its number, or 0. */
static int dd_try_orders(DdKernel* k, int x, const DdWindowOrders* w)
{
  int best = 1;
  int64_t best_size = kddSizeMeasure(k);
  for (int i = 0; w->visit[i] != '\0'; i++) {
    const int64_t size = dd_window_swap(k, x, w->visit[i]);
    if (size == 0) return 0;
    const int n = w->reached[i];
    if (size < best_size || (size == best_size && n < best)) {
      best = n;
      best_size = size;
    }
  }
  for (const char* c = w->back[best]; *c != '\0'; c++) {
    if (dd_window_swap(k, x, *c) == 0) return 0;
  }
  return best;
}

int ddTryOrdersOf3(DdKernel* k, int x) { return dd_try_orders(k, x, &dd_orders3); }
int ddTryOrdersOf4(DdKernel* k, int x) { return dd_try_orders(k, x, &dd_orders4); }

/* Exchanges the pair at x when that makes the diagrams smaller: 2 when it
   was kept, 1 when undone, 0 on failure. */
static int dd_try_pair(DdKernel* k, int x)
{
  const int64_t before = kddSizeMeasure(k);
  const int64_t size = kddSwapInPlace(k, x, x + 1);
  if (size == 0) return 0;
  if (size < before) return 2;
  return kddSwapInPlace(k, x, x + 1) != 0 ? 1 : 0;
}

typedef int (*DD_WINDOW_FN)(DdKernel*, int);

/* One pass over the windows at low .. low + count - 1. */
static int dd_window_pass(DdKernel* k, int low, int count, DD_WINDOW_FN try_window)
{
  for (int i = 0; i < count; i++) {
    if (try_window(k, low + i) == 0) return 0;
  }
  return 1;
}

/* Passes over the windows at low .. low + count - 1 until no window changes:
   a window that keeps another order than its first flags its neighbours. */
template <typename Marks>
static int dd_window_converge(DdKernel* k, int low, int count, DD_WINDOW_FN try_window, Marks marks)
{
  char* flags = (char*)kddAllocQuiet((size_t)count);
  if (flags == NULL) {
    k->error_code = DdErr_NoMemory;
    return 0;
  }
  for (int i = 0; i < count; i++) flags[i] = 1;
  bool again = true;
  while (again) {
    again = false;
    for (int i = 0; i < count; i++) {
      if (!flags[i]) continue;
      const int order = try_window(k, low + i);
      if (order == 0) {
        Mem_free(flags);
        return 0;
      }
      flags[i] = 0;
      const unsigned m = marks(order);
      for (int o = -3; o <= 3; o++) {
        if ((m >> (o + 3)) & 1 && i + o >= 0 && i + o < count) flags[i + o] = 1;
      }
      again = again || order != 1;
    }
  }
  Mem_free(flags);
  return 1;
}

int ddConvergePairs(DdKernel* k, int low, int high)
{
  return dd_window_converge(k, low, high - low, dd_try_pair, [](int o) { return dd_marks2[o]; });
}

int ddConvergeTriples(DdKernel* k, int low, int high)
{
  if (high - low < 2) return ddConvergePairs(k, low, high);
  return dd_window_converge(k, low, high - low - 1, ddTryOrdersOf3,
                            [](int o) { return dd_marks3[o]; });
}

int kddReorderWindows(DdKernel* k, int low, int high, int method)
{
  if (method < DD_REORDER_WINDOW2 || method > DD_REORDER_WINDOW4_CONV) return 0;
  const int span = high - low;
  if (span < 1) return 0;
  const bool converge = method >= DD_REORDER_WINDOW2_CONV;
  int width = method - (converge ? DD_REORDER_WINDOW2_CONV : DD_REORDER_WINDOW2) + 2;
  if (width > span + 1) width = span + 1;
  if (!converge) {
    const DD_WINDOW_FN fn[] = {dd_try_pair, ddTryOrdersOf3, ddTryOrdersOf4};
    return dd_window_pass(k, low, span - width + 2, fn[width - 2]);
  }
  if (width == 2) return ddConvergePairs(k, low, high);
  if (width == 3) return ddConvergeTriples(k, low, high);
  return dd_window_converge(k, low, span - 2, ddTryOrdersOf4, dd_marks4);
}
