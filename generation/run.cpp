/* The refill of a spent batch: from the pool when the batch has one, else
 * from a "rand" call of its own. */
#include "run.h"

#include "pool.h"

void refillBatch(UniformBatch *b, int32_t K) {
  if (b->pool != NULL)
    servePooledBatch(b->pool, b, K);
  else
    fetchUniforms(b, K);
}
