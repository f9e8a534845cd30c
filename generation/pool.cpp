/* The pool: host numbers fetched ahead for the batches of many runs, in
 * stream order. */
#include "pool.h"

#include <stdint.h>
#include <string.h>

/* Numbers a request asks for beyond the batch being served, at most: it
 * bounds the pool's memory (8 MB) whatever the number of runs. */
static const int32_t POOL_NUMBERS = 1 << 20;

void openPool(UniformPool *p, int64_t laterFirst, PollClock *clock) {
  p->source.clock = clock;
  openBatch(&p->source);
  p->straddle = NULL;
  p->straddleSlots = 0;
  p->laterFirst = laterFirst;
}

/* Replaces the latest request by a fresh one, after the `left` numbers of
 * the old one not yet served, when the batch being served needs K.  The
 * runs are certain to consume K and then every later run's first batch;
 * the request takes no more than that, and no more than POOL_NUMBERS
 * beyond K.  The old request's numbers are all served or copied by then. */
static void requestMore(UniformPool *p, int32_t K, int32_t left) {
  const int64_t certain = (int64_t)K + p->laterFirst;
  const int64_t ahead = (K > POOL_NUMBERS) ? K : POOL_NUMBERS;
  const int64_t want = (certain < ahead) ? certain : ahead;
  fetchUniforms(&p->source, (int32_t)(want - left));
}

void servePooledBatch(UniformPool *p, UniformBatch *b, int32_t K) {
  const int32_t left = p->source.count - p->source.pos;
  b->batch = NULL;
  b->count = K;
  b->pos = 0;
  if (left >= K) { /* the common case: a view of the latest request */
    b->U = p->source.U + p->source.pos;
    p->source.pos += K;
    return;
  }
  if (left == 0) {
    requestMore(p, K, 0);
    b->U = p->source.U;
    p->source.pos = K;
    return;
  }
  /* The batch starts with the old request's last numbers and goes on with
   * the new one's first: both are copied into the straddle block. */
  if (p->straddleSlots < K) {
    mxFree(p->straddle);
    p->straddle = NULL;
    p->straddle = (double *)mxMalloc((size_t)K * sizeof(double));
    p->straddleSlots = K;
  }
  memcpy(p->straddle, p->source.U + p->source.pos, (size_t)left * sizeof(double));
  /* A large batch is fetched in requests of POOL_NUMBERS, each copied on
   * at once, so that no more than one such request is alive beside the
   * straddle block: the batch then takes the memory of the one request a
   * run of its own would make, and the stream's numbers are the same. */
  int32_t filled = left;
  while (K - filled > POOL_NUMBERS) {
    fetchUniforms(&p->source, POOL_NUMBERS);
    memcpy(p->straddle + filled, p->source.U, (size_t)POOL_NUMBERS * sizeof(double));
    filled += POOL_NUMBERS;
  }
  if (filled == left)
    requestMore(p, K, left);
  else
    requestMore(p, K - filled, 0);
  memcpy(p->straddle + filled, p->source.U, (size_t)(K - filled) * sizeof(double));
  p->source.pos = K - filled;
  b->U = p->straddle;
}

void startPooledBatch(UniformPool *p, UniformBatch *b, int32_t first) {
  b->SizeVector = NULL;
  b->pool = p;
  /* laterFirst stays 0 for runs that fetch their numbers on their own. */
  p->laterFirst = (p->laterFirst > first) ? p->laterFirst - first : 0;
  servePooledBatch(p, b, first);
}

void closePool(UniformPool *p) {
  closeBatch(&p->source);
  mxFree(p->straddle);
  p->straddle = NULL;
}
