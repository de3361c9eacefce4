#pragma once

#include "driver/TransportLayer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class TraceCall;

// Makes the library calls of a recorded trace again, straight into the stand-in libraries
// and without the program around them: the time they take is what the libraries cost.
// The calls are prepared once (arguments parsed, buffers allocated), so that a run makes
// nothing but the calls themselves.
class TraceReplayer {
public:
    // Throws std::invalid_argument for a line it cannot replay.
    explicit TraceReplayer(const std::vector<std::string>& lines);

    size_t callCount() const { return steps_.size(); }
    // The number of calls to functions whose name begins with `prefix`.
    size_t CallsOf(const std::string& prefix) const;

    // Makes every call once, in order; answers how many answered otherwise than traced.
    size_t Run() const;
    // One run, timed call by call: the seconds spent in each function, with its count.
    struct Cost {
        size_t calls = 0;
        double seconds = 0;
    };
    std::map<std::string, Cost> Profile() const;

private:
    using Call = std::function<int32_t()>;
    struct Step {
        std::string name;
        int32_t expected;
        Call call;
    };

    Call Prepare(const TraceCall& call) const;

    TransportLayer library_;
    std::vector<Step> steps_;
};
