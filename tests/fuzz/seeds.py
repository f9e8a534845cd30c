#!/usr/bin/env python3
"""Writes the seeds of tests/fuzz/corpus that no random search finds soon:
calls whose first host number lies just below 1, so that a threshold falls
below the rounding of the running sum, where the interpolated time as
computed would land at 0, just below 0, or before the previous event; and
calls whose first host number lies outside (0, 1), which end the call.

The harness reads its input from the end, one draw after another, as
FuzzedDataProvider does: an integer in [lo, hi] takes as many bytes as the
range needs, most significant first.  The draws below follow the order of
LLVMFuzzerTestOneInput; change them together.

    tests/fuzz/seeds.py [CORPUS_DIR]
"""
import os
import sys


class Input:
    def __init__(self):
        self.reads = []

    def int(self, lo, hi, v):
        span, x = hi - lo, v - lo
        assert 0 <= x <= span
        n = 0
        while n < 8 and (span >> (8 * n)) > 0:
            n += 1
        self.reads += [(x >> (8 * (n - 1 - i))) & 0xFF for i in range(n)]

    def u64(self, v):
        self.int(0, 2**64 - 1, v)

    def bool(self, b):
        self.reads.append(1 if b else 0)

    def bytes(self):
        return bytes(reversed(self.reads))


# The harness's numbers outside (0, 1), kOutside, in its order.
OUTSIDE = ["1", "0", "-0", "-1e-300", "1+2^-52", "2", "-1", "Inf", "-Inf", "NaN"]


def call(rate, method, first_numbers, strings=0):
    """tickgen(rate * ones(1, n), 0.1, method) with the given first numbers
    from "rand" (1 - k 2^-53 for an int k, a name from OUTSIDE, or an exact
    double in (0, 1)), the method a char row, or with strings=1 a 1x1 MATLAB
    string."""
    value, n = rate
    x = Input()
    x.u64(12345)                         # seed of the stream after them
    x.int(0, 3, 0)                       # numbers given first
    x.int(1, 6, len(first_numbers))
    for u in first_numbers:
        if isinstance(u, int):           # 1 - u 2^-53
            x.int(0, 5, 0)
            x.int(1, 64, u)
        elif isinstance(u, str):         # outside (0, 1)
            x.int(0, 5, 5)
            x.int(0, 3, 0)
            x.int(0, len(OUTSIDE) - 1, OUTSIDE.index(u))
        else:                            # u = k / (2^64 - 1)
            k = round(u * 2**64)
            assert float(k) / float(2**64 - 1) == u
            x.int(0, 5, 3)
            x.u64(k)
    x.int(0, 3, 1)                       # no host failure
    x.int(0, 2, 1)                       # nlhs
    x.int(0, 4, 3)                       # nrhs
    # rate: a double row of n equal integer samples
    x.int(0, 9, 0); x.bool(True); x.int(2, 12, n); x.int(0, 5, 2)
    x.int(0, 11, 6); x.int(-3, 300, value); x.int(0, 6, 0)
    # dt: the scalar 0.1 from the list of periods
    x.int(0, 9, 0); x.bool(True); x.int(2, 12, 2); x.int(0, 5, 0)
    x.int(0, 11, 10); x.int(0, 7, 0); x.int(0, 6, 0)
    # the method name, unedited, as a row
    x.int(0, 9, 6); x.bool(True); x.int(2, 12, 2); x.int(0, 5, 0)
    x.bool(True); x.int(0, 2, ["approx", "transform", "integ&fire"].index(method)); x.int(0, 3, 0); x.int(0, 5, 0)
    x.int(0, 3, strings)                 # char arguments: 0 stay char, 1 become strings
    return x.bytes()


SEEDS = {
    # 20 * 0.1 / 20 rounds to 0.1 exactly: the first event lands on 0.
    "transform-rounding-first-event-at-zero": call((20, 2), "transform", [1]),
    # 24 * 0.1 / 24 rounds above 0.1: the first event lands just below 0.
    "integ-fire-rounding-first-event-below-zero": call((24, 2), "integ&fire", [1]),
    # An event at the end of bin 0, then one interpolated a step before it.
    "transform-rounding-event-before-the-previous": call((41, 3), "transform", [0.016572675401761234, 1]),
    # The same first event at zero, the method given as a MATLAB string.
    "transform-string-method-rounding-first-event-at-zero": call((20, 2), "transform", [1], strings=1),
    # A rand of the user's own that gives 1, NaN or -0: refused at once.
    "transform-rand-outside-the-unit-interval": call((20, 2), "transform", ["1"]),
    "integ-fire-rand-outside-the-unit-interval": call((20, 2), "integ&fire", ["-0"]),
    "approx-rand-outside-the-unit-interval": call((20, 2), "approx", ["NaN"]),
}

if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus")
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
