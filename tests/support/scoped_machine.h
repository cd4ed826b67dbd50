// A headless machine (or a test's own kind of it) installed for as long as
// the object lives; the null machine comes back when it goes.
//
//     testsupport::ScopedMachine<> machine(script, limitMicros);
//     machine->tones();
#pragma once

#include <cstdint>
#include <utility>

#include "platform/backend.h"
#include "host/headless/headless_backend.h"
#include "platform/machine.h"

namespace testsupport {

// The longest run the runner allows: 10^9 virtual seconds.
inline constexpr int64_t LongestRunMicros = 1'000'000'000'000'000;

// Whether the machine starts from power-on or keeps the screen and input
// state a test has already set up.
enum class Start { PowerOn, AsItIs };

template <class Machine = platform::headless::HeadlessBackend>
class ScopedMachine {
public:
    template <class... Args>
    explicit ScopedMachine(Start start, Args&&... args) : backend(std::forward<Args>(args)...) {
        platform::setBackend(&backend);
        if (start == Start::PowerOn) platform::resetMachine();
    }
    ~ScopedMachine() {
        // A newer machine may already have taken over; it stays.
        if (&platform::backend() == &backend) platform::setBackend(nullptr);
    }
    ScopedMachine(const ScopedMachine&) = delete;
    ScopedMachine& operator=(const ScopedMachine&) = delete;

    Machine& operator*() { return backend; }
    Machine* operator->() { return &backend; }

private:
    Machine backend;
};

}  // namespace testsupport
