// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_BENCH_MEMORYCOUNTER_H
#define BLOCKORDER_BENCH_MEMORYCOUNTER_H

#include <cstddef>

/**
 * @short Counts the bytes that operator new hands out in this process, so a
 * benchmark can report the peak that one call adds.
 */
namespace MemoryCounter {

/** @short Starts a measurement: the peak is reset to what is live now. */
void reset();

/** @return the number of bytes live now. */
std::size_t live();

/** @return the highest number of live bytes since reset(), minus those live then. */
std::size_t peakSinceReset();

} // namespace MemoryCounter

#endif // BLOCKORDER_BENCH_MEMORYCOUNTER_H
