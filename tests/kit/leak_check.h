// Mesa's drivers leave allocations behind when they are unloaded, where no
// suppression can name them; GL set-up in tests runs inside this scope.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace qzt::test {

class ScopedLeakCheckOff {
public:
#if defined(__SANITIZE_ADDRESS__)
    ScopedLeakCheckOff() { __lsan_disable(); }
    ~ScopedLeakCheckOff() { __lsan_enable(); }
#else
    ScopedLeakCheckOff() = default;
#endif
    ScopedLeakCheckOff(const ScopedLeakCheckOff&) = delete;
    ScopedLeakCheckOff& operator=(const ScopedLeakCheckOff&) = delete;
};

}  // namespace qzt::test
