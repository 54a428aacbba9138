// The yardstick of the picture benchmarks: how many bytes per second memcpy
// moves on this machine, measured in the same run as the code it is set
// against, on buffers of the same size.
#pragma once

#include <cstddef>

namespace qzt::test {

// Bytes per second of copying `bytes` bytes between two warm buffers, timed
// over about a fifth of a second; measured once per size and process.
double memcpyBytesPerSecond(size_t bytes);

}  // namespace qzt::test
